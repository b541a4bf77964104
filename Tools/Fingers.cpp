#include "Fingers.h"

#include <cmath>

#include "Engine/Core/Registry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Touch.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Input/MOX_Input.h"
#include "Input/MOX_InteractiveController.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_PlayerController.h"

namespace Tools {
namespace {

namespace In = Engine::Input;

// How far the stick finger moves from where it went down (pixels): well past the dead zone.
constexpr float kStickReach = 90.f;

// The screen rectangle of one of the router's areas; the matching half of the screen without one.
Engine::UI::ScreenRect AreaRect(bool left) {
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  Engine::UI::ScreenRect half{left ? glm::vec2(0.f) : glm::vec2(screen.x * 0.5f, 0.f),
                              left ? glm::vec2(screen.x * 0.5f, screen.y) : screen};
  auto* router = Engine::Registry<MOX_UserInput>::First();
  MOX_Input* area = router ? (left ? router->leftScreenInput : router->rightScreenInput) : nullptr;
  if (!area || !area->rect) return half;
  return Engine::UI::Canvas::ScreenRectOf(area->rect);
}

// Whether the camera's ray through a screen point would reach a world sign. A finger that becomes
// the primary pointer there would tap the sign as well, as a player's thumb would.
bool OverSign(const glm::vec2& p) {
  auto* signs = Engine::Registry<MOX_InteractiveController>::First();
  Engine::Camera* cam = Engine::Camera::main();
  if (!signs || !cam) return false;
  const Engine::Ray ray = cam->ScreenPointToRay(p);
  Engine::RaycastHit hit;
  return Engine::Physics::Raycast(ray.origin, ray.direction, hit, MOX_InteractiveController::kRayLength,
                                  static_cast<int32_t>(signs->layerItem), Engine::QueryTriggerInteraction::Collide) &&
         hit.collider && hit.collider->gameObject()->CompareTag(MOX_InteractiveController::kInteractiveTag);
}

// A point inside an area where a thumb can rest: clear of HUD elements (a touch that starts on one
// is never routed) and of world signs behind it.
glm::vec2 FreePointIn(const Engine::UI::ScreenRect& r) {
  const glm::vec2 size = r.size();
  for (float fy : {0.45f, 0.6f, 0.3f, 0.75f, 0.15f, 0.9f})
    for (float fx : {0.35f, 0.5f, 0.2f, 0.65f, 0.8f}) {
      const glm::vec2 p = r.min + size * glm::vec2(fx, fy);
      if (!Engine::UI::EventSystem::IsPointOverGameObject(p) && !OverSign(p)) return p;
    }
  return r.center();
}

}  // namespace

void Fingers::Steer(const glm::vec2& dir) {
  if (!stickDown_ && glm::length(dir) > 1e-4f) {
    SteerFrom(FreePointIn(AreaRect(true)), dir);
    return;
  }
  SteerFrom(stickOrigin_, dir);
}

void Fingers::SteerFrom(const glm::vec2& origin, const glm::vec2& dir) {
  const float len = glm::length(dir);
  if (!(len > 1e-4f)) {
    Lift();
    return;
  }
  if (!stickDown_) {
    stickOrigin_ = origin;
    // Each new thumb on the stick is a new finger, as on a phone; ids 11, 21, 31, ... in turn.
    stickId_ = stickId_ >= kStickFinger + 90 ? kStickFinger : stickId_ + 10;
    In::Control::Down(stickId_, stickOrigin_);
    stickDown_ = true;
    return;  // the joystick starts at the down point; the direction follows next frame
  }
  In::Control::Move(stickId_, stickOrigin_ + dir / len * kStickReach);
}

void Fingers::Lift() {
  if (!stickDown_) return;
  In::Control::Up(stickId_);
  stickDown_ = false;
}

void Fingers::DragCamera(const glm::vec2& pixels, int frames) { DragCameraFrom(FreePointIn(AreaRect(false)), pixels, frames); }

void Fingers::DragCameraFrom(const glm::vec2& origin, const glm::vec2& pixels, int frames) {
  if (dragDown_) In::Control::Up(dragId_);
  turning_ = false;
  frames = frames < 1 ? 1 : frames;
  dragAt_ = origin;
  dragStep_ = pixels / static_cast<float>(frames);
  dragFramesLeft_ = frames;
  NextDragId();
  In::Control::Down(dragId_, dragAt_);
  dragDown_ = true;
  dragFresh_ = true;  // a frame sees it down before it moves
}

void Fingers::Tap(const glm::vec2& screen) {
  // World signs answer the primary pointer, which a finger becomes only while no other finger is
  // primary: the other fingers come up first and the tap goes down once a frame has seen that.
  tapAt_ = screen;
  tapPhase_ = 2;
  if (stickDown_ || dragDown_) {
    Lift();
    if (dragDown_) In::Control::Up(dragId_);
    dragDown_ = false;
    dragFramesLeft_ = 0;
    turning_ = false;
    tapPhase_ = 1;
  }
}

bool Fingers::NextFrameHasPhysicsStep() {
  // The world-sign ray runs in physics steps and looks at the press of the current frame, and at
  // 60 frames and 50 steps a second one frame in six has no step: a press in it would be lost.
  // The steps so far follow game time; a step boundary must lie clearly inside the next frame.
  const double step = Engine::Time::FixedDeltaTime();
  if (!(step > 0)) return true;
  const double now = Engine::Time::GameTime() / step;
  const double next = (Engine::Time::GameTime() + kFrame * Engine::Time::TimeScale()) / step;
  return std::floor(next - 1e-4) >= std::floor(now + 1e-4) + 1;
}

bool Fingers::TapWorld(const glm::vec3& world) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) {
    Engine::Log::Error("tap: there is no main camera");
    return false;
  }
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  const glm::vec2 size = cam->pixelSize();
  if (s.z <= 0.f || s.x < 0.f || s.y < 0.f || s.x > size.x || s.y > size.y) {
    Engine::Log::Errorf("tap: ({:.2f}, {:.2f}, {:.2f}) is not on the screen", world.x, world.y, world.z);
    return false;
  }
  Tap({s.x, s.y});
  return true;
}

void Fingers::NextDragId() { dragId_ = dragId_ >= kDragFinger + 90 ? kDragFinger : dragId_ + 10; }

bool Fingers::InView(const glm::vec3& world) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return false;
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  const glm::vec2 size = cam->pixelSize();
  return s.z > 0.f && s.x >= size.x * 0.15f && s.x <= size.x * 0.85f && s.y >= size.y * 0.1f && s.y <= size.y * 0.9f;
}

bool Fingers::RayReaches(const glm::vec3& world, const Engine::GameObject* sign) {
  auto* signs = Engine::Registry<MOX_InteractiveController>::First();
  Engine::Camera* cam = Engine::Camera::main();
  if (!signs || !cam || !sign) return false;
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0.f) return false;
  const Engine::Ray ray = cam->ScreenPointToRay({s.x, s.y});
  Engine::RaycastHit hit;
  return Engine::Physics::Raycast(ray.origin, ray.direction, hit, MOX_InteractiveController::kRayLength,
                                  static_cast<int32_t>(signs->layerItem), Engine::QueryTriggerInteraction::Collide) &&
         hit.collider && hit.collider->gameObject() == sign;
}

bool Fingers::TurnToward(const glm::vec3& world) { return Turn(world, false); }

bool Fingers::TurnToward(const Engine::GameObject* sign) {
  if (!sign) return false;
  const auto* c = sign->GetComponent<Engine::Collider>();
  const glm::vec3 at = c ? c->bounds().center() : sign->transform()->position();
  if (InView(at) && !RayReaches(at, sign)) return Turn(at, true);
  return Turn(at, false);
}

bool Fingers::Turn(const glm::vec3& world, bool blocked) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return false;
  if (!blocked && InView(world)) {
    if (turning_ && dragDown_) {
      In::Control::Up(dragId_);
      dragDown_ = false;
    }
    turning_ = false;
    return true;
  }
  // Which way: the point's side of the camera's forward (yaw), and above or below the screen's
  // middle (pitch). Dragging right turns right; dragging up looks up.
  // The third-person camera circles the player's follow target: a point nearer the camera than
  // the target (between the two, or behind the camera) never comes into view by pitching, since
  // looking down lifts the camera over it. Such a point needs the camera swung round to the
  // target's far side: the yaw that looks from the target at the point.
  const glm::vec3 camAt = cam->transform()->position();
  const glm::vec3 f = cam->transform()->forward();
  glm::vec3 to = world - camAt;
  const glm::vec3 flat = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? glm::normalize(glm::vec3(f.x, 0.f, f.z)) : f;
  bool orbit = false;
  if (MOX_PlayerController::Ins && MOX_PlayerController::Ins->camFollowTarget) {
    const glm::vec3 pivot = MOX_PlayerController::Ins->camFollowTarget->position();
    if (blocked || glm::dot(to, flat) < glm::dot(pivot - camAt, flat)) {
      to = world - pivot;
      orbit = true;
    }
  }
  const float side = f.z * to.x - f.x * to.z;  // > 0: the point lies to the right
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  glm::vec2 step{side >= 0.f ? 6.f : -6.f, 0.f};
  if (orbit) {
    step.x *= 2.f;  // a long way round
  } else if (s.z > 0.f && s.x >= cam->pixelSize().x * 0.15f && s.x <= cam->pixelSize().x * 0.85f) {
    step.x = 0.f;
    step.y = s.y < cam->pixelSize().y * 0.1f ? -4.f : 4.f;
  }
  if (!dragDown_ || !turning_) {
    if (dragDown_) In::Control::Up(dragId_);
    dragAt_ = FreePointIn(AreaRect(false));
    NextDragId();
    In::Control::Down(dragId_, dragAt_);
    dragDown_ = true;
    dragFramesLeft_ = 0;
    turning_ = true;
    return false;
  }
  // Keep the finger inside the area: start over from its middle when it nears an edge.
  const Engine::UI::ScreenRect area = AreaRect(false);
  const glm::vec2 next = dragAt_ + step;
  if (!area.Contains(next)) {
    In::Control::Up(dragId_);
    dragDown_ = false;
    return false;
  }
  dragAt_ = next;
  In::Control::Move(dragId_, dragAt_);
  return false;
}

void Fingers::Tick() {
  if (tapPhase_ == 3) {
    In::Control::Up(kTapFinger);
    tapPhase_ = 0;
  } else if (tapPhase_ == 2 && NextFrameHasPhysicsStep()) {
    In::Control::Down(kTapFinger, tapAt_);
    tapPhase_ = 3;
  } else if (tapPhase_ == 1) {
    tapPhase_ = 2;
  }
  if (dragDown_ && !turning_ && dragFresh_) {
    dragFresh_ = false;
  } else if (dragDown_ && !turning_) {
    if (dragFramesLeft_ > 0) {
      dragAt_ += dragStep_;
      In::Control::Move(dragId_, dragAt_);
      --dragFramesLeft_;
    } else {
      In::Control::Up(dragId_);
      dragDown_ = false;
    }
  }
}

void Fingers::LiftAll() {
  Lift();
  if (dragDown_) In::Control::Up(dragId_);
  dragDown_ = false;
  dragFramesLeft_ = 0;
  turning_ = false;
  if (tapPhase_ == 3) In::Control::Up(kTapFinger);
  tapPhase_ = 0;
}

glm::vec2 Fingers::StickFor(const glm::vec3& world) {
  // The player walks along the follow target's horizontal forward when the stick points up and
  // along its right when the stick points right; without the player's rig, the main camera's.
  const Engine::Transform* frame = nullptr;
  if (MOX_PlayerController::Ins && MOX_PlayerController::Ins->camFollowTarget)
    frame = MOX_PlayerController::Ins->camFollowTarget;
  else if (Engine::Camera* cam = Engine::Camera::main())
    frame = cam->transform();
  if (!frame) return glm::vec2(0.f);
  glm::vec3 f = frame->forward();
  f.y = 0.f;
  glm::vec3 d{world.x, 0.f, world.z};
  if (glm::length(f) <= 1e-5f || glm::length(d) <= 1e-5f) return glm::vec2(0.f);
  f = glm::normalize(f);
  d = glm::normalize(d);
  const glm::vec3 right{f.z, 0.f, -f.x};
  return {glm::dot(d, right), glm::dot(d, f)};
}

bool Fingers::Pressable(const Engine::UI::Button* b) {
  if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
  auto* rt = b->gameObject()->GetComponent<Engine::UI::RectTransform>();
  if (!rt) return false;
  const glm::vec2 at = Engine::UI::Canvas::ScreenRectOf(rt).center(), screen = Engine::UI::Canvas::ScreenSize();
  return at.x >= 0.f && at.y >= 0.f && at.x <= screen.x && at.y <= screen.y;
}

bool Fingers::Press(const Engine::UI::Button* b) {
  if (!Pressable(b)) return false;
  Tap(Engine::UI::Canvas::ScreenRectOf(b->gameObject()->GetComponent<Engine::UI::RectTransform>()).center());
  return true;
}

}  // namespace Tools
