#include "CameraFPS/MOX_CameraPlayerController.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/Time.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_UserInput.h"

namespace {

/// The rotation of Euler angles in degrees: roll about z, then pitch about x, then yaw about y.
glm::quat FromEuler(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

/// Euler angles in degrees (pitch, yaw, roll) of a rotation, in the order FromEuler builds them.
glm::vec3 ToEuler(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  const glm::vec3 r = q * glm::vec3(1, 0, 0);
  const glm::vec3 u = q * glm::vec3(0, 1, 0);
  const float pitch = std::asin(glm::clamp(-f.y, -1.f, 1.f));
  float yaw, roll;
  if (std::abs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {  // looking straight up or down: put the whole turn in the yaw
    yaw = std::atan2(-r.z, r.x);
    roll = 0.f;
  }
  return glm::degrees(glm::vec3(pitch, yaw, roll));
}

/// Angle in degrees between two rotations; 0 when they are practically the same.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::abs(glm::dot(a, b));
  if (d > 0.999999f) return 0.f;
  return glm::degrees(2.f * std::acos(std::min(d, 1.f)));
}

/// `from` turned towards `to` by at most maxDegrees along the shortest arc.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle <= maxDegrees || angle == 0.f) return to;
  glm::quat target = glm::dot(from, to) < 0.f ? -to : to;
  return glm::normalize(glm::slerp(from, target, maxDegrees / angle));
}

float Wrap360(float deg) {
  float w = std::fmod(deg, 360.f);
  if (w < 0.f) w += 360.f;
  return w;
}

}  // namespace

void MOX_CameraPlayerController::Start() {
  moveListener_ = MOX_UserInput::UpdateMove.Add([this](glm::vec2 m) { SetMovement(m); });
  MOX_UserInput::UpdateRotate.Clear();  // the camera is the drag's only listener
  MOX_UserInput::UpdateRotate.Add([this](glm::vec2 r) { SetTargetRotate(r); });
  listening_ = true;
  ResetAngle();
}

void MOX_CameraPlayerController::OnDestroy() {
  if (!listening_) return;
  MOX_UserInput::UpdateMove.Remove(moveListener_);
  MOX_UserInput::UpdateRotate.Clear();
  listening_ = false;
}

void MOX_CameraPlayerController::SetTargetRotate(const glm::vec2& r) {
  vecRotation = r;
  targetAngle.x = glm::clamp(targetAngle.x - r.y * rotateSpeed, minXAngle, maxXAngle);
  targetAngle.y += r.x * rotateSpeed;
}

void MOX_CameraPlayerController::SetMovement(const glm::vec2& m) {
  vecMovement = m;
  agle = glm::degrees(std::atan2(m.x, m.y));
}

void MOX_CameraPlayerController::SetCurrentCamera(const glm::vec3& target) {
  targetAngle = target;
  if (camFollowTarget) camFollowTarget->SetLocalRotation(FromEuler(target));
}

void MOX_CameraPlayerController::ChangeCamTPS_FPS(bool isTPS) {
  if (cams[0]) cams[0]->SetActive(isTPS);
  if (cams[1]) cams[1]->SetActive(!isTPS);
}

void MOX_CameraPlayerController::ResetAngle() {
  targetAngle = glm::vec3(0.f);
  if (camFollowTarget) camFollowTarget->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

bool MOX_CameraPlayerController::AutoSwingApplies() const {
  if (!isUseAutoMove || !playerRotation) return false;
  if (vecRotation != glm::vec2(0.f) || vecMovement == glm::vec2(0.f)) return false;
  const float half = agleMove / 2.f;
  if (!(half - 180.f < agle && agle < 180.f - half)) return false;  // inside the backward sector
  return !(agle > -20.f && agle < 20.f);                             // nor near straight ahead
}

void MOX_CameraPlayerController::Tick(float deltaTime) {
  if (!camFollowTarget || isPause) return;
  if (!MOX_GameManager::Instance()->playerCamAbleToTrack) return;

  glm::quat q;
  if (AutoSwingApplies()) {
    const glm::vec3 current = ToEuler(camFollowTarget->rotation());
    const float yaw = ToEuler(playerRotation->rotation()).y;
    const glm::quat wanted = FromEuler({current.x, yaw, current.z});
    q = RotateTowards(camFollowTarget->localRotation(), wanted, rotateSpeedStart * deltaTime);
    const glm::vec3 e = ToEuler(q);
    float pitch = Wrap360(e.x);
    if (pitch > 180.f) pitch -= 360.f;
    targetAngle.x = pitch;
    targetAngle.y = Wrap360(e.y);
  } else {
    q = FromEuler(targetAngle);
  }

  const glm::quat local = camFollowTarget->localRotation();
  if (AngleBetween(local, q) < thresold) return;
  const float t = rotateSpeed * static_cast<float>(Engine::Time::TimeScale());
  const glm::quat to = glm::dot(local, q) < 0.f ? -q : q;  // the short way round
  const glm::quat blended = local * (1.f - t) + to * t;
  const float len = glm::length(blended);
  if (len > 1e-6f) camFollowTarget->SetLocalRotation(blended / len);
}

void MOX_CameraPlayerController::Update() { Tick(static_cast<float>(Engine::Time::DeltaTime())); }
