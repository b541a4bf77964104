#include "Bot/MOX_BossWakeUp.h"

#include <algorithm>
#include <vector>

#include "Bot/MOX_SurfaceBounds.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Player/MOX_BeSlap.h"

namespace {
constexpr float kWanderArrive = 0.5f;   // a wandering point counts as reached within this (m)
constexpr float kWanderPause = 2.f;     // seconds standing between wandering points
constexpr float kWanderSample = 10.f;   // how far from a drawn point a navigable one is searched (m)
constexpr float kStrikeDelay = 1.f;     // seconds from the touch to the strike
constexpr float kEyeHeight = 1.f;       // the sight ray starts this far above the boss's position
// The sight ray stops this short of the target: a target standing on the floor would otherwise
// graze the floor with the very end of the ray.
constexpr float kSightShortfall = 0.1f;
constexpr double kBeatSlack = 1e-4;     // seconds a wait may come early against the look beat
const MOX_DataBossWakeup kDefaultData{};

const char* TriggerOf(MOX_BossState s) {
  switch (s) {
    case MOX_BossState::Sleep: return "bossSleep";
    case MOX_BossState::Awake: return "bossIdle";
    case MOX_BossState::Chasing: return "bossChasing";
    case MOX_BossState::Attack: return "bossAttack";
    case MOX_BossState::WalkRandom: return "bossWalkRan";
    default: return nullptr;
  }
}
}  // namespace

void MOX_BossWakeUp::Start() {
  if (!agent) agent = GetComponent<Engine::NavMeshAgent>();
  if (!dataBoss) dataBoss = &kDefaultData;
  sleepAgainDuration = dataBoss->timeDelaySleep;
  posStartInit = transform()->position();
  SleepHere();
}

bool MOX_BossWakeUp::IsLooking() const { return Engine::RoutineScheduler::IsRunning(loopRoutine_); }

void MOX_BossWakeUp::SleepHere() {
  if (aus) aus->SetActive(true);
  SetState(MOX_BossState::Sleep);
  if (agent && agent->isOnNavMesh()) agent->ResetPath();
  StopAllCoroutines();
  isWalkRandom = false;
  // A strike that was waiting went with the routines.
  isDelayAttack = false;
}

void MOX_BossWakeUp::WakeUp() {
  if (aus) aus->SetActive(false);
  if (curState != MOX_BossState::Sleep || isSleepHowever) return;
  SetState(MOX_BossState::Awake);
  loopRoutine_ = StartCoroutine(IeActionLoop());
}

void MOX_BossWakeUp::SleepHowever(float timeSleep) {
  SleepHere();
  isSleepHowever = true;
  StartCoroutine(IeForcedSleep(timeSleep));
}

void MOX_BossWakeUp::SleepHowever(bool status) {
  SleepHere();
  isSleepHowever = status;
}

void MOX_BossWakeUp::SleepEveryoneHowever(bool status) {
  // A copy: falling asleep changes no listing, but the loop should not rely on it.
  const std::vector<MOX_BossWakeUp*> bosses = Engine::Registry<MOX_BossWakeUp>::Items();
  for (MOX_BossWakeUp* b : bosses) {
    if (status) b->SleepHowever(true);
    else b->isSleepHowever = false;
  }
}

Engine::Routine MOX_BossWakeUp::IeForcedSleep(float seconds) {
  co_await Engine::WaitForSeconds{seconds};
  isSleepHowever = false;
}

Engine::Routine MOX_BossWakeUp::IeActionLoop() {
  // Looks keep to a fixed 0.3 s beat from the start of the loop: waits are measured against that
  // beat (less a hair for rounding), so frame steps never make the looks drift later.
  double next = Engine::Time::GameTime() + kLookInterval;
  co_await Engine::WaitForSeconds{std::max(0.0, next - Engine::Time::GameTime() - kBeatSlack)};
  for (;;) {
    next += kLookInterval;
    co_await Engine::WaitForSeconds{std::max(0.0, next - Engine::Time::GameTime() - kBeatSlack)};
    FindTarget();
    if (curState != MOX_BossState::WalkRandom) continue;
    randomWalkTimer += kLookInterval;
    if (randomWalkTimer >= sleepAgainDuration) {
      SleepHere();  // stops this routine too; it ends at the return below
      randomWalkTimer = 0.f;
      co_return;
    }
  }
}

bool MOX_BossWakeUp::LineOfSightClear(const glm::vec3& to) const {
  const glm::vec3 from = transform()->position();
  const float distance = glm::distance(from, to);
  if (distance <= 0.00001f) return true;
  const glm::vec3 dir = (to - from) / distance;
  const float length = distance - kSightShortfall;
  if (length <= 0.f) return true;
  return !Engine::Physics::Raycast(from + glm::vec3(0.f, kEyeHeight, 0.f), dir, length, obstacleLayer.value,
                                   Engine::QueryTriggerInteraction::Ignore);
}

void MOX_BossWakeUp::FindTarget() {
  if (transform()->localPosition().x < xLimitSaveZone) {
    if (agent && agent->isOnNavMesh()) agent->Warp(posStartInit);
    transform()->SetPosition(posStartInit);
  }
  if (target && !target->gameObject()->activeInHierarchy()) target = nullptr;
  if (target) {
    if (!LineOfSightClear(target->position())) {
      target = nullptr;
      return;
    }
    SetChasingTarget(target);
    return;
  }
  const float range = dataBoss ? dataBoss->detectRange : kDefaultData.detectRange;
  for (Engine::Collider* c : Engine::Physics::OverlapSphere(transform()->position(), range, targerLayer.value)) {
    if (c->gameObject() == gameObject()) continue;
    if (!LineOfSightClear(c->transform()->position())) continue;
    target = c->transform();
    SetChasingTarget(target);
    return;
  }
  SetRunRandom();
}

void MOX_BossWakeUp::SetChasingTarget(Engine::Transform* t) {
  if (!t) return;
  target = t;
  if (curState != MOX_BossState::Chasing) {
    StopCoroutine(walkRoutine_);
    SetState(MOX_BossState::Chasing);
    isWalkRandom = false;
  }
  if (!agent || !agent->isOnNavMesh()) return;
  agent->SetIsStopped(false);
  agent->SetSpeed(dataBoss ? dataBoss->speedChasing : kDefaultData.speedChasing);
  agent->SetDestination(t->position());
}

void MOX_BossWakeUp::SetAttack() {
  if (curState == MOX_BossState::Attack) return;
  SetState(MOX_BossState::Attack);
  if (agent && agent->isOnNavMesh()) agent->ResetPath();
}

void MOX_BossWakeUp::SetRunRandom() {
  if (isWalkRandom) return;
  isWalkRandom = true;
  SetState(MOX_BossState::WalkRandom);
  randomWalkTimer = 0.f;
  walkRoutine_ = StartCoroutine(IeWalkRandom());
}

Engine::Routine MOX_BossWakeUp::IeWalkRandom() {
  while (curState == MOX_BossState::WalkRandom) {
    AnimChange("bossWalkRan");
    const glm::vec3 point = GetRandomPointInMesh(randomArea);
    Engine::NavMeshHit hit;
    if (agent && agent->isOnNavMesh() && Engine::NavMesh::SamplePosition(point, hit, kWanderSample)) {
      agent->SetIsStopped(false);
      agent->SetSpeed(dataBoss ? dataBoss->speedWalkRan : kDefaultData.speedWalkRan);
      agent->SetDestination(hit.position);
    }
    while (curState == MOX_BossState::WalkRandom && agent && agent->isOnNavMesh() &&
           agent->remainingDistance() > kWanderArrive)
      co_await Engine::NextFrame{};
    AnimChange("bossIdle");
    float paused = 0.f;
    while (paused < kWanderPause && curState == MOX_BossState::WalkRandom) {
      co_await Engine::NextFrame{};
      paused += static_cast<float>(Engine::Time::DeltaTime());
    }
  }
  // Whatever ended the wandering (a strike, say), the next look may start it again.
  isWalkRandom = false;
}

void MOX_BossWakeUp::SetState(MOX_BossState state) {
  curState = state;
  if (state == preBossState) return;
  preBossState = state;
  if (const char* trigger = TriggerOf(state)) AnimChange(trigger);
}

void MOX_BossWakeUp::AnimChange(const char* nameAnim) {
  if (anim) anim->SetTrigger(nameAnim);
}

glm::vec3 MOX_BossWakeUp::GetRandomPointInMesh(const Engine::GameObject* mesh) const {
  Engine::Bounds b;
  if (!MOX_SurfaceBounds(mesh, b)) return transform()->position();
  const glm::vec3 c = b.center(), e = b.size() * 0.5f;
  const float x = Engine::Random::Range(c.x - e.x, c.x + e.x);
  const float z = Engine::Random::Range(c.z - e.z, c.z + e.z);
  return {x, c.y, z};
}

void MOX_BossWakeUp::OnTriggerEnter(Engine::Collider* other) { Touched(other, true); }
void MOX_BossWakeUp::OnTriggerStay(Engine::Collider* other) { Touched(other, false); }

void MOX_BossWakeUp::Touched(Engine::Collider* other, bool entered) {
  if (!other) return;
  Engine::GameObject* body = other->gameObject();
  const bool player = body->CompareTag("Player");
  if (!player && !(entered && body->CompareTag("Enemy"))) return;
  if (isDelayAttack || curState == MOX_BossState::Sleep || isSleepHowever) return;
  SetAttack();
  StartCoroutine(IeStrike(body));
}

Engine::Routine MOX_BossWakeUp::IeStrike(Engine::Weak<Engine::GameObject> body) {
  isDelayAttack = true;
  co_await Engine::WaitForSeconds{kStrikeDelay};
  if (Engine::GameObject* g = body.Get())
    if (auto* slap = g->GetComponent<MOX_BeSlap>()) slap->BeSlap(kStrikeDirection, kStrikePower);
  isDelayAttack = false;
}
