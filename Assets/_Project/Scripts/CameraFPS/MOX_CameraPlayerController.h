#pragma once
// MOX_CameraPlayerController — turns the camera follow target (`camFollowTarget`), whose
// orientation the active rig copies. Camera drags turn the wanted angles (`targetAngle`: x pitch,
// clamped to [minXAngle, maxXAngle]; y yaw, never wrapped); while the player walks sideways
// without dragging, the target swings towards the yaw of `playerRotation` at `rotateSpeedStart`
// degrees per second. Every frame (when the game lets the camera track and it is not paused) the
// target's local rotation blends towards the wanted one by `rotateSpeed` × time scale, unless the
// two already lie within `thresold` degrees.
// It listens to MOX_UserInput's UpdateMove (added) and UpdateRotate (sole listener) from Start.
#include <array>

#include <glm/glm.hpp>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"

class MOX_CameraPlayerController : public Engine::Component {
 public:
  /// Degrees of turn per unit of drag; also the per-frame blend factor of the smoothing.
  float rotateSpeed = 0.2f;
  /// Degrees per second of the automatic swing.
  float rotateSpeedStart = 5.f;
  Engine::Transform* camFollowTarget = nullptr;
  float minXAngle = -30.f;
  float maxXAngle = 60.f;
  /// Below this angle (degrees) between the current and the wanted orientation nothing moves.
  float thresold = 0.1f;
  /// The character's model pivot whose yaw the automatic swing follows.
  Engine::Transform* playerRotation = nullptr;
  /// Width (degrees) of the backward stick sector in which the automatic swing stays off.
  float agleMove = 90.f;
  bool isUseAutoMove = true;
  glm::vec3 targetAngle{0.f};
  glm::vec2 vecRotation{0.f};
  glm::vec2 vecMovement{0.f};
  bool isPause = false;
  /// Joystick angle in degrees: atan2(x, y); 0 straight up, positive to the right.
  float agle = 0.f;
  /// The third-person rig (0) and the first-person rig (1).
  std::array<Engine::GameObject*, 2> cams{nullptr, nullptr};

  void SetTargetRotate(const glm::vec2& rotateVector);
  void SetMovement(const glm::vec2& moveTarget);
  /// Snaps the wanted angles and the target to these Euler angles (degrees).
  void SetCurrentCamera(const glm::vec3& target);
  /// Activates the third-person rig when isTPS, else the first-person one.
  void ChangeCamTPS_FPS(bool isTPS);
  /// Wanted angles zero; the target's world rotation the identity.
  void ResetAngle();
  void SetPauseGame(bool status) { isPause = status; }

  /// True when the automatic swing would act on the current stick and drag.
  bool AutoSwingApplies() const;
  /// One frame of turning (Update calls it; tests may too).
  void Tick(float deltaTime);

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  uint64_t moveListener_ = 0;
  bool listening_ = false;
};
