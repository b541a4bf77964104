#pragma once
// MOX_PlayerMoveController — moves the player's character capsule (Engine::CharacterController,
// moved by displacement) from the player controller's wish to move. It owns the walking speed and
// all that changes it (speed level, boosters and spring speed, the carry slowdown, slow mode),
// gravity and the jump, the ground checks, climbing walls, riding moving platforms, carpet flight,
// the knock-back of a slap and the animation parameters of movement.
//
// Speed. With m = max(upSpeed + speedRebirth - speedBrainrotDelay, 0.1):
//   in Move:               speed = (moveSpeedAdd + speedMoverment * m) * speedBooster
//   in the airborne step:  speed = moveSpeedAdd + speedBooster * speedMoverment * m
//   in slow mode either is capped at speedMoverment, and "Velocity" at 1.
// Vertical displacement per physics step is speedMoverment * gravity * dt; a jump sets gravity to
// jumpForce and each airborne step takes gravityScale off it.
//
// All motion happens in physics steps (Move from MOX_PlayerController, then this component's own
// airborne step); the per-frame part only watches the falling state.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Player/MOX_BaseCharacterMoveController.h"

namespace Engine {
class CharacterController;
}
class MOX_PlayerAnimationHandle;
class MOX_Attack;
class MOX_PlayerController;
class MOX_PlayerProcessing;

class MOX_PlayerMoveController : public MOX_BaseCharacterMoveController {
 public:
  static constexpr float kClimbSpeed = 5.f;
  static constexpr float kGroundRayLength = 1.5f;
  static constexpr float kGroundRayLift = 0.5f;

  /// Scene: animation access.
  MOX_PlayerAnimationHandle* playerAnimationHandle = nullptr;
  /// Scene: the slap component; its hand item is put back after a knock-back.
  MOX_Attack* playerAttack = nullptr;
  /// Scene: the value gravity takes when a jump starts.
  float jumpForce = 1.2f;
  /// Scene: the capsule that is moved.
  Engine::CharacterController* characterController = nullptr;
  /// Scene: what counts as ground (bit n = layer n).
  int32_t groundLayer = -1;
  /// Scene: moving platforms the player rides.
  int32_t obstacleLayer = 0;
  /// Scene: the model pivot; its down axis aims the ground ray, its right axis the climbing motion.
  Engine::Transform* rotatePlayer = nullptr;
  /// Scene: the player controller and the player's game state.
  MOX_PlayerController* playerController = nullptr;
  MOX_PlayerProcessing* playerProcessing = nullptr;
  /// Scene: parent given back when leaving a platform (none: the scene root).
  Engine::Transform* posMainScene = nullptr;
  /// Scene: platform riding is on.
  bool isUseMoveFollow = false;
  /// Scene: base walking speed, also the scale of vertical motion.
  float speedMoverment = 10.f;
  /// Scene: radius of the ground-overlap sphere.
  float rangeGround = 1.f;
  bool isJumping = false;
  /// Falling (after a jump's apex or off a ledge).
  bool isJumpDown = false;
  /// Carpet flight is on.
  bool isRunBooster = false;
  /// Scene: taken off gravity per physics step while airborne.
  float gravityScale = 0.06f;
  /// False during a knock-back: all movement stops.
  bool isPlaying = true;
  /// Called when a jump ends.
  std::function<void()> onEndJump;
  /// The last target given to Move.
  glm::vec3 curMoveVect{0.f};
  /// Vertical speed factor.
  float gravity = 0.f;
  /// Ground state remembered between physics steps for landing detection.
  bool isOnGround = true;
  /// Sound effects are on.
  bool runSfx = true;
  /// Carpet climb / descend held.
  bool flyUp = false;
  bool flyDown = false;
  /// Riding a moving platform.
  bool isParent = false;
  /// The speed factor of the last Move.
  float speedBooster = 1.f;
  /// Slowdown while carrying a brainrot (its delayPlayer); 0 when not carrying.
  float speedBrainrotDelay = 0.f;
  /// The first-jump tutorial step has been completed.
  bool isFirstTut = false;
  /// A knock-back is running.
  bool isSlaped = false;
  /// Climbing a wall.
  bool isClimb = false;
  /// Scene: footstep and climbing clip names.
  std::vector<std::string> listClipsWalk, listClipsClamb;
  /// Index of the last walking clip played.
  int32_t countWalk = 0;
  /// Speed multiplier from a speed booster or spring speed; 1 = none.
  float upSpeed = 1.f;
  /// Speed added by the speed level.
  float moveSpeedAdd = 0.f;
  /// Share of the base speed added by the rebirth stage: 0.1 per stage reached.
  float speedRebirth = 0.f;
  /// Speed added per speed level (configuration entry 24).
  float moveSpeedAddMulti = 0.05f;
  /// Entry 24 has been read (or the attempt made).
  bool isGetSpeedMulti = false;
  /// Slow mode: speed never above speedMoverment.
  bool isSlowMode = false;

  void Move(glm::vec3 target, glm::vec3 moveVec, float speedBooster) override;
  /// The HUD's jump button: starts a jump when allowed.
  void Jump();
  /// Knock-back (a slap, a boss's swat); ignored under the shield or during a knock-back.
  void BeSlap(glm::vec3 dir, float pow) override;
  /// The player controller's wall check: a wall in front starts (true) or stops being seen;
  /// `agle` is the yaw of the wall's normal in degrees.
  void SetClamb(bool status, float agle);
  /// Carpet flight on or off.
  void RunBooster(bool value);
  /// upSpeed = upSpeedBooster + 1.
  void SetUpSpeed(float upSpeedBooster = 0.f);
  /// moveSpeedAdd = moveSpeedAddMulti * value (the speed level).
  void SetSpeedAdd(int32_t value);
  /// speedRebirth = 0.1 * stage (the stored rebirth stage at start; the map after a rebirth).
  void SetRebirthSpeed(int32_t stage);
  /// Reads configuration entry 24 into moveSpeedAddMulti when the fetch is complete.
  void GetMoveSpeedAddMulti();
  void SetFly(bool up, bool down);
  void SetFlyUp(bool up);
  void SetFlyDown(bool down);
  void SetSlowMode(bool value) { isSlowMode = value; }
  /// The footstep animation event: plays the next step (or climbing) sound.
  void RunAudio();
  void Teleport(glm::vec3 pos) override;
  void TurnOnOffMover(bool isOn) override {}
  void TurnOffAll() override {}
  void CheckUpdateState() override;
  void Setup() override;

  /// The multiplier m of the speed law above.
  float SpeedMultiplier() const;
  /// Walking speed Move applies, for the current factors.
  float MoveSpeed() const;
  /// The engine's ground check: the capsule's grounded flag after its last move.
  bool IsGroundedEngine() const;
  /// The overlap ground check (a ball of rangeGround at the capsule's foot against groundLayer).
  bool CheckGroundOverlap();
  /// The ray ground check against `mask`.
  bool CheckGroundRay(int32_t mask);
  /// A falling player touches the ground: the landing sound once, and the fall ends.
  void Land();

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void SetValueClambUp(bool status);
  void EndJump();
  void SetJumping(bool value);
  void LeavePlatform();
  void MoveCapsule(const glm::vec3& displacement);
  glm::vec3 FootPoint() const;
  Engine::Routine IeBeSlap(glm::vec3 dir, float pow);
};
