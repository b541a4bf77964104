#include "Bot/MOX_Boss.h"

#include <cmath>
#include <limits>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Collider.h"
#include "Player/MOX_PlayerProcessing.h"
#include "UI/MOX_CanvasManager.h"

namespace {
constexpr float kDestinationStep = 0.3f;  // a target that moved less keeps the agent's destination
constexpr float kExitReach = 0.5f;        // within this of the exit the boss comes out on the map
}  // namespace

void MOX_Boss::Awake() {
  if (!agent) agent = GetComponent<Engine::NavMeshAgent>();
  postPosition_ = transform()->position();
  cachedPath = Engine::NavMeshPath{};
}

void MOX_Boss::Start() {
  // A target handed over before the first frame (a pick-up on the very first frame) keeps the chase.
  if (currentState == State::Chase && target) return;
  SetIdle();
}

void MOX_Boss::Update() {
  timer += static_cast<float>(Engine::Time::DeltaTime());
  if (timer < checkInterval) return;
  timer = 0.f;
  UpdateState();
}

glm::vec3 MOX_Boss::PostPosition() const { return posStart ? posStart->position() : postPosition_; }

void MOX_Boss::SetTarget(Engine::Transform* newTarget) {
  target = newTarget;
  if (!newTarget) {
    player = nullptr;
    // Back at the post at once rather than at the next decision: the room is quiet again the moment
    // the carry ends.
    if (currentState != State::Idle) SetIdle();
    return;
  }
  player = newTarget->gameObject()->GetComponent<MOX_PlayerProcessing>();
  if (player) player->SetBoss(this);
  if (currentState != State::Chase) SetChase();
}

void MOX_Boss::UpdateState() {
  if (target && MOX_CanvasManager::Instance()->isUseBoosterSleepBoss) SetTarget(nullptr);
  if (target) {
    if (currentState != State::Chase) SetChase();
    const glm::vec3 targetPos = target->position();
    if (!CanReachTarget(targetPos)) {
      HandleTeleportLogic();
      return;
    }
    UpdateDestination(targetPos);
    return;
  }
  if (currentState != State::Idle) SetIdle();
}

void MOX_Boss::SetIdle() {
  currentState = State::Idle;
  const glm::vec3 post = PostPosition();
  bool placed = false;
  if (agent && agent->isActiveAndEnabled()) {
    agent->ResetPath();
    agent->SetIsStopped(true);
    if (agent->isOnNavMesh()) placed = agent->Warp(post);
  }
  if (!placed) transform()->SetPosition(post);
  transform()->SetLocalEulerAngles(localRotationStart);
  if (col) col->SetEnabled(false);
  if (anim) anim->SetBool(kChasing, false);
  // The next chase hands its first destination to the agent whatever it is.
  lastTargetPos = glm::vec3(std::numeric_limits<float>::infinity());
}

void MOX_Boss::SetChase() {
  currentState = State::Chase;
  if (agent && agent->isActiveAndEnabled()) agent->SetIsStopped(false);
  if (col) col->SetEnabled(true);
  if (anim) anim->SetBool(kChasing, true);
}

bool MOX_Boss::CanReachTarget(const glm::vec3& targetPos) {
  Engine::NavMeshHit hit;
  if (!Engine::NavMesh::SamplePosition(targetPos, hit, maxSampleDistance)) return false;
  const glm::vec3 from = agent && agent->isOnNavMesh() ? agent->nextPosition() : transform()->position();
  if (!Engine::NavMesh::CalculatePath(from, hit.position, cachedPath)) return false;
  return cachedPath.status == Engine::NavMeshPathStatus::PathComplete;
}

void MOX_Boss::UpdateDestination(const glm::vec3& targetPos) {
  if (std::isfinite(lastTargetPos.x) && glm::distance(targetPos, lastTargetPos) <= kDestinationStep) return;
  if (agent && agent->isOnNavMesh()) agent->SetDestination(targetPos);
  lastTargetPos = targetPos;
}

void MOX_Boss::HandleTeleportLogic() {
  if (!posTeleMinizone || !agent || !agent->isOnNavMesh()) return;
  const glm::vec3 exit = posTeleMinizone->position();
  // Aim at the exit once; asking again every decision would keep the path pending.
  if (!agent->hasPath() || glm::distance(agent->destination(), exit) > kDestinationStep) agent->SetDestination(exit);
  lastTargetPos = exit;
  if (!agent->pathPending() && agent->remainingDistance() <= kExitReach) WarpToMap();
}

void MOX_Boss::WarpToMap() {
  if (!posTeleMap) return;
  if (agent && agent->isOnNavMesh()) {
    agent->Warp(posTeleMap->position());
  } else {
    transform()->SetPosition(posTeleMap->position());
  }
  lastTargetPos = glm::vec3(std::numeric_limits<float>::infinity());
}
