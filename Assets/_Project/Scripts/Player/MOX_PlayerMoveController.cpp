/*
 * Turns a wished direction into capsule motion, one physics step at a time. Move handles walking,
 * climbing and carpet flight and stops short during a jump; FixedUpdate detects landings and
 * otherwise carries a jump or fall on, while Update watches for a fall starting or ending. They
 * are coupled through gravity, isJumping, isJumpDown, isOnGround and isClimb, so changing one of
 * these flags in one method alters what the others do next. Speed level, boosters, rebirth and
 * carrying feed separate terms that are combined when a speed is needed. A slap clears isPlaying,
 * which halts the capsule until IeBeSlap has finished.
 */
#include "Player/MOX_PlayerMoveController.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Tween/Tween.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_Booster.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {
constexpr int kEntrySpeedMulti = 24;
constexpr int kTutorialJump = 2;

glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  // A vector of almost no length gives zero instead of a division by nearly zero, so an idle stick
  // produces no motion rather than invalid numbers.
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.f);
}

bool PlayerMayMove() {
  MOX_GameManager* gm = MOX_GameManager::Instance();
  // Without a game manager there is nobody to forbid movement, so it counts as allowed.
  return !gm || gm->playerAbleToMove();
}
}  // namespace

void MOX_PlayerMoveController::Start() {
  // Without its capsule (a body that only carries the speed factors) the mover moves nothing.
  if (!rotatePlayer) rotatePlayer = transform();
  if (playerController) playerController->SetActionClimb([this](bool status, float agle) { SetClamb(status, agle); });
  GetMoveSpeedAddMulti();
  isSlowMode = MOX_SavePref::GetSlowMode();
  SetRebirthSpeed(MOX_SavePref::GetDataRebirth());
  if (MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing()) runSfx = audio->RunSfx();
}

void MOX_PlayerMoveController::GetMoveSpeedAddMulti() {
  float v = 0.f;
  // A failed read keeps the value already in the field; the flag below is set either way, so it
  // marks the attempt and not a success.
  if (RemoteConfigManager::TryGetFloat(kEntrySpeedMulti, v)) moveSpeedAddMulti = v;
  isGetSpeedMulti = true;
}

float MOX_PlayerMoveController::SpeedMultiplier() const {
  // The floor keeps a heavy load from stopping or reversing the player. With upSpeed 1 and rebirth
  // 0.2, a delay of 0.5 gives 0.7, while a delay of 1.5 would give -0.3 and is raised to 0.1.
  return std::max(upSpeed + speedRebirth - speedBrainrotDelay, 0.1f);
}

float MOX_PlayerMoveController::MoveSpeed() const {
  // The level bonus is inside the bracket, so the booster scales it too: bonus 0.5, base 10,
  // multiplier 1.2 and booster 2 give (0.5 + 12) * 2 = 25. Slow mode then cuts that to the base
  // 10.
  float speed = (moveSpeedAdd + speedMoverment * SpeedMultiplier()) * speedBooster;
  if (isSlowMode) speed = std::min(speed, speedMoverment);
  return speed;
}

bool MOX_PlayerMoveController::IsGroundedEngine() const {
  return characterController && characterController->isGrounded();
}

glm::vec3 MOX_PlayerMoveController::FootPoint() const {
  if (!characterController) return transform()->position();
  // The foot is the middle of the underside of the capsule's bounds, taken fresh each time because
  // it moves with the capsule.
  const Engine::Bounds b = characterController->bounds();
  return {b.center().x, b.min.y, b.center().z};
}

bool MOX_PlayerMoveController::CheckGroundOverlap() {
  for (Engine::Collider* c : Engine::Physics::OverlapSphere(FootPoint(), rangeGround, groundLayer,
                                                            Engine::QueryTriggerInteraction::Ignore)) {
    // The sphere sits at the capsule's own foot and so can touch that capsule; skipping it keeps
    // the player from standing on itself.
    if (c != characterController) return true;
  }
  return false;
}

bool MOX_PlayerMoveController::CheckGroundRay(int32_t mask) {
  const glm::vec3 down = -(rotatePlayer ? rotatePlayer->up() : glm::vec3(0.f, 1.f, 0.f));
  Engine::RaycastHit hit;
  // The start is lifted by 0.5 so that a foot resting on or slightly in the surface still has the
  // ground ahead of the ray. With a length of 1.5, an upright player finds ground up to 1 unit
  // below the foot.
  const bool found = Engine::Physics::Raycast(FootPoint() + glm::vec3(0.f, kGroundRayLift, 0.f), down, hit,
                                              kGroundRayLength, mask, Engine::QueryTriggerInteraction::Ignore);
  return found;
}

void MOX_PlayerMoveController::Land() {
  // isJumpDown works as a latch: Land may be called repeatedly on the ground, but the sound plays
  // once per fall because the flag is cleared right after.
  if (isJumpDown) MOX_AudioManagerGame::Play("JumpDown", 0.5f);
  isJumpDown = false;
}

void MOX_PlayerMoveController::SetJumping(bool value) {
  isJumping = value;
  // The player's game state holds a copy of this flag, so isJumping should be changed through here
  // to keep the two equal.
  if (playerProcessing) playerProcessing->isJumping = value;
}

void MOX_PlayerMoveController::MoveCapsule(const glm::vec3& displacement) {
  if (characterController && characterController->inWorld()) characterController->Move(displacement);
}

void MOX_PlayerMoveController::Move(glm::vec3 target, glm::vec3 moveVec, float speedBoosterValue) {
  curMoveVect = target;
  speedBooster = speedBoosterValue;
  if (playerAnimationHandle) {
    float velocity = 0.f;
    // The animation value is set before the early return below, so it follows the input even in a
    // jump or knock-back, when the capsule is not moved from here.
    if (glm::dot(target, target) >= 1e-10f) velocity = isSlowMode ? std::min(SpeedMultiplier(), 1.f) : SpeedMultiplier();
    playerAnimationHandle->SetFloatAnim(MOX_ConstName::Velocity, velocity);
  }
  // While a jump runs, FixedUpdate alone moves the capsule and lowers gravity; going on here would
  // apply both a second time.
  if (!isPlaying || isJumping) return;
  const bool grounded = IsGroundedEngine();
  if (grounded && !isRunBooster) {
    // A steady downward push holds the capsule against the ground, so that its grounded flag stays
    // set on the next move.
    gravity = -5.f;
  } else if (isClimb) {
    gravity = 0.f;
  } else if (!isRunBooster) {
    gravity -= gravityScale;
    isJumpDown = true;
  } else if (flyDown) {
    // Descent builds up by 0.2 per step: from 0 it takes five steps to reach -1. The clamp drops
    // any upward rest at once, so 0.5 goes straight to 0. Being tested first, descending wins if
    // both directions are held.
    gravity = std::clamp(gravity - 0.2f, -1.f, 0.f);
  } else if (flyUp) {
    gravity = std::clamp(gravity + 0.2f, 0.f, 1.f);
  } else {
    gravity = 0.f;
  }
  const float dt = static_cast<float>(Engine::Time::FixedDeltaTime());
  glm::vec3 displacement;
  if (isClimb) {
    // Climbing reads moveVec, not target: x goes sideways along the pivot and y straight up.
    // Normalising makes the climbing speed the same however far the stick is pushed.
    glm::vec3 u = NormalisedOrZero(moveVec);
    const glm::vec3 right = rotatePlayer ? rotatePlayer->right() : transform()->right();
    displacement = (right * u.x + glm::vec3(0.f, 1.f, 0.f) * u.y) * kClimbSpeed * dt;
  } else {
    // Gravity takes part in the normalisation, so it also sets the horizontal share. On the
    // ground, target (1, 0, 0) with gravity -5 gives h.x = 1 / sqrt(26), about 0.196; changing the
    // -5 therefore changes the walking pace as well.
    const glm::vec3 h = NormalisedOrZero({target.x, gravity, target.z});
    const float speed = MoveSpeed();
    displacement = {h.x * speed * dt, speedMoverment * gravity * dt, h.z * speed * dt};
  }
  MoveCapsule(displacement);
  // The speed booster's trail plays while the player runs on the ground.
  if (MOX_Booster* booster = MOX_Booster::Existing())
    booster->SetActiveBoosterObj(glm::length(moveVec) > 0.01f && IsGroundedEngine());
}

void MOX_PlayerMoveController::CheckUpdateState() {
  // A jump freezes the moving state, so listeners hear of a change made in the air after the jump
  // has ended.
  if (isJumping) return;
  const bool moving = glm::dot(curMoveVect, curMoveVect) >= 1e-10f;
  if (moving != isMoving) {
    isMoving = moving;
    if (ChangeState) ChangeState(moving);
  }
}

void MOX_PlayerMoveController::Update() {
  if (!isPlaying) return;
  if (isSetup) CheckUpdateState();
  if (isJumping) {
    // Gravity turning negative marks the apex. The latch makes the falling trigger fire once, and
    // landing from a jump is left to FixedUpdate.
    if (gravity < 0.f && !isJumpDown) {
      isJumpDown = true;
      if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::isJumpDown);
    }
    return;
  }
  const bool grounded = IsGroundedEngine();
  // Both the capsule's flag and the ray must miss the ground, so a small step or slope within the
  // ray's reach does not start the falling animation.
  if (!isJumpDown && !grounded && !isClimb && !CheckGroundRay(groundLayer)) {
    isJumpDown = true;
    if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::isJumpDown);
  } else if (grounded && isJumpDown) {
    Land();
  }
}

void MOX_PlayerMoveController::LeavePlatform() {
  if (!isParent) return;
  isParent = false;
  transform()->SetParent(posMainScene, true);
  transform()->SetParent(nullptr, true);
}

void MOX_PlayerMoveController::FixedUpdate() {
  if (!isPlaying) return;
  if (isUseMoveFollow) {
    if (isParent) {
      // While riding, the ray is repeated each step, and the player is detached as soon as no
      // platform lies below.
      if (!CheckGroundRay(obstacleLayer)) LeavePlatform();
    } else if (!isRunBooster) {
      const glm::vec3 down = -(rotatePlayer ? rotatePlayer->up() : glm::vec3(0.f, 1.f, 0.f));
      Engine::RaycastHit hit;
      if (Engine::Physics::Raycast(FootPoint() + glm::vec3(0.f, kGroundRayLift, 0.f), down, hit, kGroundRayLength,
                                   obstacleLayer, Engine::QueryTriggerInteraction::Ignore) &&
          hit.transform()) {
        isParent = true;
        transform()->SetParent(hit.transform(), true);
      }
    }
  }
  const bool g = IsGroundedEngine();
  // This branch leaves isOnGround false, so a player who has landed comes through here again in
  // each grounded step and returns before the airborne motion below. Jump sets the flag to true so
  // that the capsule's still-set grounded flag does not end the jump in its first step.
  if (g && !isOnGround) {
    if (playerAnimationHandle) playerAnimationHandle->SetBool(MOX_ConstName::IsGrounded, true);
    Land();
    SetJumping(false);
    EndJump();
    return;
  }
  isOnGround = g;
  if (playerAnimationHandle) playerAnimationHandle->SetBool(MOX_ConstName::IsGrounded, false);
  if (isClimb) {
    gravity = 0.f;
    return;
  }
  // With the defaults a jump starts at 1.2 and loses 0.06 per step, so it rises for about 20 steps
  // before gravity turns negative and the fall begins.
  if (!isRunBooster) gravity -= gravityScale;
  const float dt = static_cast<float>(Engine::Time::FixedDeltaTime());
  const glm::vec3 d = NormalisedOrZero(curMoveVect);
  float speed = moveSpeedAdd + speedBooster * speedMoverment * SpeedMultiplier();
  if (isSlowMode) speed = std::min(speed, speedMoverment);
  MoveCapsule({d.x * speed * dt, gravity * speedMoverment * dt, d.z * speed * dt});
}

void MOX_PlayerMoveController::EndJump() {
  if (isMoving) {
    SetJumping(false);
    isJumpDown = false;
  }
  if (onEndJump) onEndJump();
}

void MOX_PlayerMoveController::Jump() {
  if (isRunBooster) return;
  // From a wall the jump needs no ground and skips the other checks; it is the way to let go of
  // the wall, since climbing is switched off below.
  if (!isClimb) {
    if (isJumping || !PlayerMayMove() || !CheckGroundOverlap()) return;
  }
  if (!isFirstTut) {
    if (MOX_TutorialManager* tm = MOX_TutorialManager::Instance(); tm && tm->IsShowingTut(kTutorialJump)) {
      isFirstTut = true;
      MOX_ITutorial* step = tm->listTuts[kTutorialJump];
      step->CompleteTutorials();
      step->NextTutorials();
    }
  }
  if (!isMoving) transform()->Translate(transform()->up() * 0.1f);
  if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::Jump);
  if (characterController) characterController->SetEnabled(true);
  SetValueClambUp(false);
  SetJumping(true);
  isJumpDown = false;
  isOnGround = true;
  gravity = jumpForce;
  MOX_AudioManagerGame::Play("jump");
}

void MOX_PlayerMoveController::SetValueClambUp(bool status) {
  // Leaving on an unchanged value keeps repeated wall reports from setting the animation flag
  // again.
  if (status == isClimb) return;
  isClimb = status;
  if (playerAnimationHandle) playerAnimationHandle->SetBool(MOX_ConstName::ClimbUp, status);
}

void MOX_PlayerMoveController::SetClamb(bool status, float agle) {
  if (isRunBooster) return;
  SetValueClambUp(status);
  if (!status) return;
  // A jump that reaches a wall must end here, because Move ignores input while isJumping is set
  // and the player could not climb.
  SetJumping(false);
  if (rotatePlayer) {
    // Turns the model to face the wall, against its normal, and takes off the body's own yaw
    // because the pivot turns locally. Normal 90 and body 30 give 90 - 180 - 30 = -120, which on
    // top of the body's 30 faces -90.
    const float yaw = agle - 180.f - transform()->localEulerAngles().y;
    Engine::Tweens::DOLocalRotate(*rotatePlayer, {0.f, yaw, 0.f}, 0.2f);
  }
}

void MOX_PlayerMoveController::RunBooster(bool value) {
  if (value) {
    gravity = 0.f;
    isRunBooster = true;
    SetValueClambUp(false);
    // A platform must be left before flight, or it would go on carrying the player; FixedUpdate
    // starts no new ride while isRunBooster is set.
    LeavePlatform();
    if (isJumping) {
      SetJumping(false);
      if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::isJumpDown);
    }
    isJumpDown = false;
    // The lift is registered under this object so that switching the flight off can find and end
    // it.
    Engine::Tweens::To([this] { return gravity; }, [this](float g) { gravity = g; }, 0.2f, 0.5f)
        .SetTarget(this)
        .OnComplete([this] {
          gravity = 0.f;
          isJumpDown = true;
        });
    return;
  }
  // The lift tween is ended first, so that it cannot overwrite the gravity of -1 that starts the
  // descent.
  Engine::Tweens::Kill(this);
  isJumpDown = true;
  flyUp = flyDown = false;
  gravity = -1.f;
  isRunBooster = false;
}

void MOX_PlayerMoveController::SetUpSpeed(float upSpeedBooster) { upSpeed = upSpeedBooster + 1.f; }

// The product is stored, so a factor read later does not change it until the next call. Level 20
// at 0.05 adds 1 to the speed.
void MOX_PlayerMoveController::SetSpeedAdd(int32_t value) { moveSpeedAdd = moveSpeedAddMulti * static_cast<float>(value); }

void MOX_PlayerMoveController::SetRebirthSpeed(int32_t stage) { speedRebirth = 0.1f * static_cast<float>(std::max(stage, 0)); }

void MOX_PlayerMoveController::SetFly(bool up, bool down) {
  flyUp = up;
  flyDown = down;
}
void MOX_PlayerMoveController::SetFlyUp(bool up) {
  flyUp = up;
  flyDown = false;
}
void MOX_PlayerMoveController::SetFlyDown(bool down) {
  flyDown = down;
  flyUp = false;
}

void MOX_PlayerMoveController::RunAudio() {
  if (!runSfx) return;
  if (isClimb) {
    if (listClipsClamb.empty()) return;
    // The clip is drawn here so a run draws the same numbers with or without a sound device.
    MOX_AudioManagerGame::Play(listClipsClamb[Engine::Random::Range(0, static_cast<int32_t>(listClipsClamb.size()))]);
    return;
  }
  if (listClipsWalk.empty()) return;
  // Steps cycle through the list, advancing before playing: with three clips and the counter at 0
  // the order is 1, 2, 0.
  countWalk = (countWalk + 1) % static_cast<int32_t>(listClipsWalk.size());
  MOX_AudioManagerGame::Play(listClipsWalk[countWalk]);
}

void MOX_PlayerMoveController::Teleport(glm::vec3 pos) { transform()->SetPosition(pos); }

void MOX_PlayerMoveController::Setup() {
  MOX_BaseCharacterMoveController::Setup();
  SetJumping(false);
  isJumpDown = false;
  isOnGround = true;
}

void MOX_PlayerMoveController::BeSlap(glm::vec3 dir, float pow) {
  if (isSlaped) return;
  if (playerController && playerController->isHaveShield) return;
  // A carried brainrot is put back before the knock-back starts, so the player does not hold on to
  // it while lying down.
  if (playerProcessing && playerProcessing->isGet) playerProcessing->CancleGetBrainrot(true);
  MOX_AudioManagerGame::Play(MOX_ConstName::SFX_Hit);
  StartCoroutine(IeBeSlap(dir, pow));
}

Engine::Routine MOX_PlayerMoveController::IeBeSlap(glm::vec3 dir, float pow) {
  isSlaped = true;
  isPlaying = false;
  // The capsule is switched off so that the rigid body can take the push; rotation about X and Z
  // stays frozen to keep the body from tipping over.
  if (characterController) characterController->SetEnabled(false);
  if (rigid) {
    rigid->SetConstraints(Engine::RigidbodyConstraints::None);
    rigid->SetConstraints(Engine::RigidbodyConstraints::FreezeRotationX | Engine::RigidbodyConstraints::FreezeRotationZ);
    rigid->AddForce(dir * pow, Engine::ForceMode::Force);
  }
  if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::Death);
  co_await Engine::WaitForSeconds{3.0};
  Engine::Tweens::DORotate(*transform(), {0.f, 0.f, 0.f}, 0.5f);
  co_await Engine::WaitForSeconds{0.5};
  if (playerAnimationHandle) playerAnimationHandle->SetTrigger(MOX_ConstName::Idle);
  // The body is frozen and straightened before the capsule comes back, so that physics and the
  // mover do not both drive the player.
  if (rigid) rigid->SetConstraints(Engine::RigidbodyConstraints::FreezeAll);
  transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (characterController) characterController->SetEnabled(true);
  if (playerAttack && playerAttack->itemHandAttack) {
    playerAttack->itemHandAttack->transform()->SetLocalPosition(glm::vec3(0.f));
    playerAttack->itemHandAttack->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  // These flags are restored last: for the 3.5 seconds of waiting, further slaps are ignored and
  // the movement methods move nothing.
  isSlaped = false;
  isPlaying = true;
}
