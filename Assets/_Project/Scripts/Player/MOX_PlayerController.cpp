/*
 * Runs on two clocks that meet in a few fields. The input event only stores moveVect; FixedUpdate
 * reads it, hands a move vector to the mover and sets targetPlayerAngle and isMoving_, and Update
 * turns the model towards that angle frame by frame. CheckClimb sets isClimb, which pauses the
 * turning but not the moving, and reports changes through actionClimb. Shield and luck are
 * separate from this path.
 */
#include "Player/MOX_PlayerController.h"

#include <cfloat>
#include <cmath>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_PriorityManager.h"

MOX_PlayerController* MOX_PlayerController::Ins = nullptr;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// Signed angle in degrees about the world up axis from `from` to `to` (positive turns +Z to +X).
float SignedYawAngle(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec2 a{from.x, from.z}, b{to.x, to.z};
  if (glm::dot(a, a) < 1e-12f || glm::dot(b, b) < 1e-12f) return 0.f;
  // From +Z to +X: a = (0, 1), b = (1, 0), cross = 1, dot = 0, so the result is 90.
  const float cross = a.y * b.x - a.x * b.y;  // y of from x to
  return std::atan2(cross, glm::dot(a, b)) * kRadToDeg;
}

float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  return a < 0.f ? a + 360.f : a;
}

// The relative term can never exceed the magnitude of v itself, so only magnitudes below 8 *
// FLT_MIN count as zero; there is no dead zone, and a stick of 0.001 still walks.
bool ApproximatelyZero(float v) { return std::fabs(v) < std::fmax(1e-6f * std::fabs(v), FLT_MIN * 8.f); }
}  // namespace

void MOX_PlayerController::Awake() {
  Ins = this;
  isPlaying = true;
}

void MOX_PlayerController::OnDestroy() {
  // The event is static and its handler captures this, so it must be removed before the component
  // dies.
  if (inputAdded_) MOX_UserInput::UpdateMove.Remove(inputId_);
  inputAdded_ = false;
  if (Ins == this) Ins = nullptr;
}

void MOX_PlayerController::Start() {
  if (!inputAdded_) {
    inputId_ = MOX_UserInput::UpdateMove.Add([this](glm::vec2 v) { GetInput(v); });
    inputAdded_ = true;
  }
  if (auto* mover = dynamic_cast<MOX_PlayerMoveController*>(moveController)) mover->onEndJump = [this] { OnEndJump(); };
  if (!modelParent) modelParent = transform();
  if (auto* panel = MOX_PriorityManager::Existing()) panel->UpdateLucky(lucky);
}

void MOX_PlayerController::SetLucky(float value) {
  lucky = value;
  MOX_SavePref::SetLuckyPoint(value);
  if (auto* panel = MOX_PriorityManager::Existing()) panel->UpdateLucky(value);
}

void MOX_PlayerController::GetInput(glm::vec2 v) { moveVect = v; }

void MOX_PlayerController::SetActionClimb(std::function<void(bool, float)> action) {
  // Calling an empty std::function throws, so one is never added.
  if (action) actionClimb.Add(std::move(action));
}

glm::vec3 MOX_PlayerController::WalkDirection(glm::vec2 stick) const {
  glm::vec3 f = camFollowTarget ? camFollowTarget->forward() : transform()->forward();
  f.y = 0.f;
  const float len = glm::length(f);
  f = len > 1e-5f ? f / len : glm::vec3(0.f);
  // Stick (1, 0) gives s = -90, and the turn by +90 about the up axis takes forward (0, 0, 1) to
  // (1, 0, 0), so right on the stick walks right.
  const float s = std::atan2(-stick.x, stick.y) * kRadToDeg;  // from (0, 1) to the stick, counter-clockwise
  const glm::quat turn = glm::angleAxis(glm::radians(-s), glm::vec3(0.f, 1.f, 0.f));
  const glm::vec3 d = turn * f;
  const float dl = glm::length(d);
  return dl > 1e-5f ? d / dl : glm::vec3(0.f);
}

void MOX_PlayerController::FixedUpdate() {
  if (isPlaying) MoveStep();
  CheckClimb();
}

void MOX_PlayerController::MoveStep() {
  if (MOX_GameManager* gm = MOX_GameManager::Instance(); gm && !gm->playerAbleToMove()) return;
  if (ApproximatelyZero(glm::dot(moveVect, moveVect))) {
    const bool riding = transform()->parent() != nullptr;
    if (!(movePl == glm::vec3(0.f) && riding)) {
      movePl = glm::vec3(0.f);
      isMoving_ = false;
    }
    if (moveController) moveController->Move(glm::vec3(0.f), glm::vec3(0.f), 1.f);
    return;
  }
  if (!isMoving_) {
    transform()->Translate(transform()->forward() * kFirstStepNudge);
    isMoving_ = true;
  }
  const glm::vec3 d = WalkDirection(moveVect);
  movePl = d * moveSpeed;
  if (moveController) moveController->Move(movePl, {moveVect.x, moveVect.y, 0.f}, moveSpeedBoost);
  if (modelParent && d != glm::vec3(0.f)) {
    // b runs from the walking direction to the model, hence the subtraction: under an unrotated
    // parent, model yaw 90 and d along +Z give b = 90 and a target of 0.
    const float b = SignedYawAngle(d, modelParent->forward());
    if (std::fabs(b) > kFacingTolerance) targetPlayerAngle = modelParent->localEulerAngles().y - b;
  }
}

void MOX_PlayerController::Update() {
  if (!isPlaying || isClimb || !isMoving_ || !modelParent) return;
  const glm::vec3 euler = modelParent->localEulerAngles();
  const float a = Wrap360(euler.y);
  const float t = Wrap360(targetPlayerAngle);
  if (std::fabs(t - a) > 1e-4f) {
    // Takes the short way round: yaw 350 to target 10 gives -340, wrapped to 20, so the model
    // turns forward 20 degrees, not back 340.
    float delta = Wrap360(t - a);
    if (delta > 180.f) delta -= 360.f;
    const float step = rotateSpeed * static_cast<float>(Engine::Time::DeltaTime());
    // Snapping inside one step prevents overshoot: at 720 degrees per second and 0.02 s a step is
    // 14.4 degrees.
    const float yaw = std::fabs(delta) < step ? targetPlayerAngle : euler.y + (delta > 0.f ? step : -step);
    modelParent->SetLocalEulerAngles({euler.x, yaw, euler.z});
  }
  if (detectCollider) {
    const float yaw = glm::radians(modelParent->localEulerAngles().y);
    const glm::vec3 c = detectCollider->center();
    detectCollider->SetCenter({radius * std::sin(yaw), c.y, radius * std::cos(yaw)});
  }
}

void MOX_PlayerController::CheckClimb() {
  Engine::Transform* origin = posCheckClimb ? posCheckClimb : transform();
  Engine::RaycastHit hit;
  const bool found = climbCheckMask != 0 &&
                     Engine::Physics::Raycast(origin->position(), origin->forward(), hit, kClimbRayLength, climbCheckMask,
                                              Engine::QueryTriggerInteraction::Ignore);
  if (found == isClimb) return;
  isClimb = found;
  const glm::vec3 n = found ? hit.normal : glm::vec3(0.f);
  // A normal of (0, 0, -1) gives 180; without a wall the zero vector gives 0.
  actionClimb(found, std::atan2(n.x, n.z) * kRadToDeg);
}

void MOX_PlayerController::TurnShield() {
  // A hide still pending from OffShield would otherwise switch off the shield just raised.
  if (shieldHide_) StopCoroutine(shieldHide_);
  shieldHide_ = {};
  isHaveShield = true;
  if (shield) shield->SetActive(true);
  if (shieldAnim) shieldAnim->SetBool("Off", false);
}

void MOX_PlayerController::OffShield() {
  if (shieldAnim) shieldAnim->SetBool("Off", true);
  // The flag drops at once, while the visible shield stays for kShieldHideDelay.
  isHaveShield = false;
  if (shieldHide_) StopCoroutine(shieldHide_);
  shieldHide_ = StartCoroutine([](MOX_PlayerController* self) -> Engine::Routine {
    co_await Engine::WaitForSeconds{kShieldHideDelay};
    if (self->shield) self->shield->SetActive(false);
    self->shieldHide_ = {};
  }(this));
}
