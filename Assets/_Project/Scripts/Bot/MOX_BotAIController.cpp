/*
 * Runs a bot as a small state machine in which each state has its own coroutine, held in
 * stateRoutine_ and replaced by SetState. Start enters Wander, where IeWander draws a point from
 * MOX_BotAIMovement, waits until the bot arrives, and draws the next. BeSlap starts IeKnockBack
 * beside that routine: it switches to Stunned, hands the body from the agent to physics, and
 * restores it after stunDuration. IeStunned waits the same duration on its own and returns the
 * state to Wander.
 */
#include "Bot/MOX_BotAIController.h"

#include <array>

#include "Bot/MOX_Animbot.h"
#include "Bot/MOX_BotAIMovement.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/UI/WorldText.h"

namespace {
constexpr std::array<float, 9> kCoilSpeeds{14.5f, 16.5f, 19.f, 21.f, 24.5f, 28.5f, 33.f, 37.f, 41.f};
constexpr float kOtherCoilSpeed = 10.f;
// A wandering point that the agent cannot walk to (no complete path, or the agent off the mesh) is
// given up after this long and a new one drawn, so a bot never waits on a point forever.
constexpr float kGiveUpUnreachable = 1.f;
}  // namespace

float MOX_BotAIController::CoilSpeed(int32_t typeCoil) {
  if (typeCoil < 0 || typeCoil >= static_cast<int32_t>(kCoilSpeeds.size())) return kOtherCoilSpeed;
  return kCoilSpeeds[static_cast<size_t>(typeCoil)];
}

void MOX_BotAIController::Awake() {
  if (!botMovement) botMovement = GetComponent<MOX_BotAIMovement>();
  if (!rigid) rigid = GetComponent<Engine::Rigidbody>();
}

void MOX_BotAIController::Start() {
  SetCoilIfIsBotWander();
  SetState(MOX_BotState::Wander);
}

void MOX_BotAIController::SetUp(const std::vector<std::any>& ob) {
  if (botMovement) botMovement->SetUp(ob);
}

void MOX_BotAIController::SetCoilIfIsBotWander() {
  if (!isBotOnlyWander || !botMovement) return;
  if (botMovement->anim) botMovement->anim->SetLayer(3, 1.f);
  // speedNormal is left as it is, so a later SetCarrySpeed replaces the coil speed.
  if (botMovement->agent) botMovement->agent->SetSpeed(CoilSpeed(intTypeCoil));
  if (botMovement->name && data) botMovement->name->SetText(data->GetNameRandom());
}

void MOX_BotAIController::SetState(MOX_BotState newState) {
  if (newState == currentState) return;
  StopCoroutine(stateRoutine_);
  stateRoutine_ = {};
  // Set before the routine starts, because IeWander loops only while currentState is Wander.
  currentState = newState;
  if (!gameObject()->activeInHierarchy()) return;
  if (newState == MOX_BotState::Wander) stateRoutine_ = StartCoroutine(IeWander());
  else if (newState == MOX_BotState::Stunned) stateRoutine_ = StartCoroutine(IeStunned());
}

Engine::Routine MOX_BotAIController::IeWander() {
  MOX_BotAIMovement* m = botMovement;
  if (!m) co_return;
  while (currentState == MOX_BotState::Wander) {
    m->MoveTarget(m->GetRandomPos());
    float unreachable = 0.f;
    for (;;) {
      co_await Engine::NextFrame{};
      if (m->ReachedTarget() || m->IsStunned()) break;
      Engine::NavMeshAgent* a = m->agent;
      const bool walking = a && a->enabled() && a->isOnNavMesh() && a->hasPath() &&
                           a->pathStatus() == Engine::NavMeshPathStatus::PathComplete;
      // Any walking frame resets the count, so only an unbroken second without a usable path makes
      // the bot draw a new point.
      unreachable = walking ? 0.f : unreachable + static_cast<float>(Engine::Time::DeltaTime());
      if (unreachable >= kGiveUpUnreachable) break;
    }
  }
}

Engine::Routine MOX_BotAIController::IeStunned() {
  if (botMovement) botMovement->SetStunned(true);
  co_await Engine::WaitForSeconds{stunDuration};
  if (botMovement) botMovement->SetStunned(false);
  // Kept last: SetState stops stateRoutine_, which is this coroutine.
  SetState(MOX_BotState::Wander);
}

void MOX_BotAIController::BeSlap(glm::vec3 dir, float pow) {
  if (currentState == MOX_BotState::Stunned) return;
  MOX_CharacterController::BeSlap(dir, pow);
  // Not stored in stateRoutine_, so the SetState(Stunned) inside it stops the wandering and not
  // the knock-back itself.
  StartCoroutine(IeKnockBack(dir, pow));
}

Engine::Routine MOX_BotAIController::IeKnockBack(glm::vec3 dir, float pow) {
  SetState(MOX_BotState::Stunned);
  if (rigid) {
    // Walking, the agent carries the body (kinematic); knocked back, physics does.
    rigid->SetIsKinematic(false);
    rigid->SetConstraints(Engine::RigidbodyConstraints::None);
    rigid->SetConstraints(static_cast<Engine::RigidbodyConstraints>(kConstraintsKnockBack));
    // Forces do not move a kinematic body, so the push follows the switch to dynamic. With pow
    // 2000 and dir (-0.8, 0.25, 0) the force is (-1600, 500, 0).
    rigid->AddForce(pow * dir);
  }
  MOX_Animbot* a = botMovement ? botMovement->anim : nullptr;
  // An enabled agent would keep steering the transform against the physics push.
  if (botMovement && botMovement->agent) botMovement->agent->SetEnabled(false);
  if (a) a->SetState(MOX_Animbot::kStateKnockedDown);
  co_await Engine::WaitForSeconds{stunDuration};
  if (rigid) {
    rigid->SetConstraints(static_cast<Engine::RigidbodyConstraints>(kConstraintsWalking));
    // Motion is cleared while the body is still dynamic, then it turns kinematic for the agent.
    rigid->SetVelocity(glm::vec3(0.f));
    rigid->SetAngularVelocity(glm::vec3(0.f));
    rigid->SetIsKinematic(true);
  }
  transform()->SetLocalEulerAngles(glm::vec3(0.f));
  if (a) a->SetState(MOX_Animbot::kStateMoving);
  // Back on its feet where it landed: the agent joins the mesh there (or at the nearest point).
  if (botMovement) botMovement->EnsureOnNavMesh(true);
  if (a && a->itemAttack) {
    a->itemAttack->SetLocalPosition(glm::vec3(0.f));
    a->itemAttack->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
}
