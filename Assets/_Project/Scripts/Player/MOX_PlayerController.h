#pragma once
// MOX_PlayerController — the top of the player's character. It takes the joystick direction
// (MOX_UserInput::UpdateMove), turns it into a walking direction relative to the camera follow
// target's horizontal forward, hands that to the move controller every physics step, turns the
// visible model towards the walking direction every frame, keeps a detection capsule in front of
// the model, watches for climbable walls in front and carries the shield of the shield booster.
// Ins is the live instance.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Event.h"
#include "Player/MOX_BaseCharacterController.h"

namespace Engine {
class CapsuleCollider;
class Animator;
}  // namespace Engine

class MOX_PlayerController : public MOX_BaseCharacterController {
 public:
  static constexpr float kClimbRayLength = 1.5f;
  static constexpr float kFirstStepNudge = 0.1f;
  static constexpr float kFacingTolerance = 2.f;
  static constexpr float kShieldHideDelay = 2.f;

  static MOX_PlayerController* Ins;

  /// Scene: turning speed of the model, degrees per second.
  float rotateSpeed = 720.f;
  /// Scene: length of the move vector handed to the move controller.
  float moveSpeed = 1.f;
  /// Scene: the camera's follow target; its forward is forward for the joystick.
  Engine::Transform* camFollowTarget = nullptr;
  /// Scene: what counts as a climbable wall.
  int32_t climbCheckMask = 0;
  /// Scene: origin and direction of the wall ray.
  Engine::Transform* posCheckClimb = nullptr;
  /// The joystick is deflected.
  bool isMoving_ = false;
  /// The speed factor handed to the move controller.
  float moveSpeedBoost = 1.f;
  /// The yaw (degrees) the model turns towards.
  float targetPlayerAngle = 0.f;
  /// The last joystick direction.
  glm::vec2 moveVect{0.f};
  /// Called with (a wall is in front, the yaw of its normal in degrees) when that changes.
  Engine::Event<bool, float> actionClimb;
  /// The last move vector handed to the move controller.
  glm::vec3 movePl{0.f};
  /// Scene: a detection capsule kept `radius` in front of the model.
  Engine::CapsuleCollider* detectCollider = nullptr;
  /// 0 for the third-person view, 1.8 for the first-person view.
  float radius = 1.f;
  /// A wall is in front.
  bool isClimb = false;
  /// The shield is up (the move controller ignores slaps meanwhile).
  bool isHaveShield = false;
  /// Scene: the visible shield and its animator (bool "Off").
  Engine::GameObject* shield = nullptr;
  Engine::Animator* shieldAnim = nullptr;

  /// The player's luck (0 to 1): shown on the HUD's side panel.
  float lucky = 0.f;
  /// Changes the luck: stores it and shows it on the side panel.
  void SetLucky(float value);

  /// MOX_UserInput::UpdateMove: stores the joystick direction.
  void GetInput(glm::vec2 moveVect);
  /// Adds a handler to actionClimb.
  void SetActionClimb(std::function<void(bool, float)> action);
  void TurnShield();
  void OffShield();
  bool IsMoving() const { return isMoving_; }
  void OnAnimationEvent(const std::string& eventName) override {}

  /// The walking direction (unit, horizontal) for stick `stick` with the follow target as it is;
  /// zero when the target looks straight up or down.
  glm::vec3 WalkDirection(glm::vec2 stick) const;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MoveStep();
  void CheckClimb();
  void OnEndJump() {}
  Engine::Event<glm::vec2>::Id inputId_ = 0;
  bool inputAdded_ = false;
  Engine::RoutineHandle shieldHide_{};
};
