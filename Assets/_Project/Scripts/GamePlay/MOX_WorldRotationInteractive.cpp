#include "GamePlay/MOX_WorldRotationInteractive.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawing.h"

namespace {

struct LiveList {
  std::vector<MOX_WorldRotationInteractive*> items;
  std::vector<MOX_WorldRotationInteractive*> snapshot;  // what one RefreshAll walks
  bool hooked = false;
  Engine::Event<>::Id hook = 0;
  Engine::Weak<Engine::Camera> camera;
  double lastLookup = -1e9;
};

LiveList& L() {
  static auto* l = new LiveList;  // outlives captions destroyed at exit
  return *l;
}

constexpr double kCameraLookupEvery = 0.5;  // seconds between searches for a missing camera

}  // namespace

const std::vector<MOX_WorldRotationInteractive*>& MOX_WorldRotationInteractive::Live() { return L().items; }

MOX_WorldRotationInteractive::~MOX_WorldRotationInteractive() { Leave(); }

void MOX_WorldRotationInteractive::OnEnable() {
  // The next drawn frame updates at once.
  lastUpdateTime = static_cast<float>(Engine::Time::GameTime()) - updateInterval;
  if (Engine::Render::Drawing()) Join();
}

void MOX_WorldRotationInteractive::OnDisable() { Leave(); }

void MOX_WorldRotationInteractive::Join() {
  LiveList& l = L();
  if (liveIndex_ >= 0) return;
  liveIndex_ = static_cast<int>(l.items.size());
  l.items.push_back(this);
  // The hooks are cleared by a runtime reset; a stale id is harmless to remove, so the flag is
  // only trusted while the list is not empty.
  if (!l.hooked) {
    l.hook = Engine::Loop::GetHooks().render.Add([] { RefreshAll(); });
    l.hooked = true;
  }
}

void MOX_WorldRotationInteractive::Leave() {
  if (liveIndex_ < 0) return;
  LiveList& l = L();
  const size_t i = static_cast<size_t>(liveIndex_);
  l.items[i] = l.items.back();
  l.items[i]->liveIndex_ = liveIndex_;
  l.items.pop_back();
  liveIndex_ = -1;
  if (l.items.empty()) {
    // The next caption looks for the camera at once, also in a run whose clock starts again.
    l.camera.Reset();
    l.lastLookup = -1e9;
    if (l.hooked) {
      Engine::Loop::GetHooks().render.Remove(l.hook);
      l.hooked = false;
    }
  }
}

void MOX_WorldRotationInteractive::RefreshAll() {
  LiveList& l = L();
  if (l.items.empty()) return;
  const double now = Engine::Time::GameTime();
  Engine::Camera* camera = l.camera.Get();
  if (!camera && now - l.lastLookup >= kCameraLookupEvery) {
    l.lastLookup = now;
    camera = Engine::Camera::main();
    l.camera = camera;
  }
  if (!camera) return;
  const glm::vec3 eye = camera->transform()->position();
  const float dt = static_cast<float>(Engine::Time::DeltaTime());
  // A caption may show or hide others (its attachments): walk a copy, skipping any that left.
  l.snapshot = l.items;
  for (MOX_WorldRotationInteractive* c : l.snapshot) {
    if (c->liveIndex_ < 0) continue;
    c->mainCamera = camera;
    c->Refresh(eye, static_cast<float>(now), dt);
  }
}

float MOX_WorldRotationInteractive::TargetScale(float cameraDistance) const {
  float t = 0.f;
  if (maxDistance > minDistance) t = std::clamp((cameraDistance - minDistance) / (maxDistance - minDistance), 0.f, 1.f);
  return scaleAtNear + t * (scaleAtFar - scaleAtNear);
}

void MOX_WorldRotationInteractive::Refresh(const glm::vec3& cameraPosition, float now, float dt) {
  if (updateInterval > 0.f) {
    if (now - lastUpdateTime < updateInterval) return;
    lastUpdateTime = now;
  }
  Engine::Transform* t = transform();
  const glm::vec3 position = t->position();
  glm::vec3 d = cameraPosition - position;
  if (faceCamera && yOnly) d.y = 0.f;

  if (faceCamera) {
    const glm::quat current = t->rotation();
    // Straight above or below (or at the camera): no direction to face, the rotation stays.
    if (glm::dot(d, d) < 0.0001f) {
      targetRotation = current;
    } else {
      const glm::vec3 along = glm::normalize(d);
      const glm::vec3 up = std::abs(along.y) > 0.9999f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
      targetRotation = glm::quatLookAtRH(-along, up);  // +Z along d
    }
    if (rotationSmooth > 0.f) {
      const float s = updateInterval > 0.f ? updateInterval : dt;
      const float f = std::clamp(dt * rotationSmooth * std::min(s, dt) * 60.f, 0.f, 1.f);
      t->SetRotation(glm::slerp(current, targetRotation, f));
    } else {
      t->SetRotation(targetRotation);
    }
  }

  if (checkDis) {
    const glm::vec3 full = cameraPosition - position;
    distance = glm::dot(full, full);
    const bool show = minrangeOff < distance && distance < rangeCheck;
    for (Engine::GameObject* g : objectCheckDis)
      if (g) g->SetActive(show);
  }

  if (isScale) {
    const float target = TargetScale(glm::length(d));
    const float f = std::clamp(scaleSmooth * dt, 0.f, 1.f);
    const glm::vec3 s = t->localScale();
    t->SetLocalScale(s + (glm::vec3(target) - s) * f);
  }
}
