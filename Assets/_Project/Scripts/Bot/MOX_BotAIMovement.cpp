/*
 * Moves a bot over the navigation mesh and dresses it with a pooled character model. SetUp reads a
 * positional list, places the bot at its base and fetches the model, from which the animation
 * component and the carrying point follow. Walking goes through MoveTarget, which records
 * posTarget for ReachedTarget and uses EnsureOnNavMesh to get the agent usable before giving it a
 * destination. The carrying methods share carriedWorkerData and thiefModel: a pickup fills them,
 * DropThiefChar empties them, and SetCarrySpeed derives the agent and animation speed from the
 * data.
 */
#include "Bot/MOX_BotAIMovement.h"

#include <algorithm>
#include <string>

#include "Bot/MOX_Animbot.h"
#include "Bot/MOX_BotAIController.h"
#include "Bot/MOX_SurfaceBounds.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_PoolManager.h"

namespace {
constexpr int kRoadTries = 10;
constexpr float kRoadSample = 4.f;      // a drawn road point must have a navigable point this near (m)
constexpr float kNearSample = 10.f;     // fallback: nearest navigable point this near the bot (m)
constexpr float kAheadFallback = 3.f;   // last fallback: this far ahead of the bot (m)
constexpr float kRecoverRadius = 5.f;   // an agent off the mesh is put back within this (m)
constexpr float kOnMeshTolerance = 0.5f;  // a body this near the mesh stands on it (m)

// Reads one set-up element without throwing: a missing index or a different stored type logs an
// error and gives nullptr. The type must match exactly, so a name stored as const char* is not
// found as std::string.
template <class T>
const T* Element(const std::vector<std::any>& ob, size_t i, const char* what) {
  if (i >= ob.size()) {
    Engine::Log::Errorf("bot set-up: no {} (element {} of {})", what, i, ob.size());
    return nullptr;
  }
  const T* v = std::any_cast<T>(&ob[i]);
  if (!v) Engine::Log::Errorf("bot set-up: element {} is not the {}", i, what);
  return v;
}

// The bot index: a 32-bit integer, or a text holding one.
bool IndexOf(const std::vector<std::any>& ob, int32_t& out) {
  if (ob.size() > 4) {
    if (const auto* i = std::any_cast<int32_t>(&ob[4])) {
      out = *i;
      return true;
    }
    if (const auto* s = std::any_cast<std::string>(&ob[4])) {
      try {
        size_t used = 0;
        const int v = std::stoi(*s, &used);
        // stoi stops at the first character that does not belong to the number, so the whole text
        // must have been used: "12" is accepted, "12a" uses 2 of 3 characters and is refused. Text
        // with no number, or one out of range, throws and ends at the error line below.
        if (used == s->size()) {
          out = v;
          return true;
        }
      } catch (...) {
      }
    }
  }
  Engine::Log::Error("bot set-up: element 4 is not the bot's index");
  return false;
}
}  // namespace

void MOX_BotAIMovement::Awake() {
  if (!agent) agent = GetComponent<Engine::NavMeshAgent>();
  if (!controller) controller = GetComponent<MOX_BotAIController>();
}

bool MOX_BotAIMovement::ReachedTarget() const {
  return glm::distance(transform()->position(), posTarget) <= arriveDistance;
}

void MOX_BotAIMovement::SetUp(const std::vector<std::any>& ob) {
  if (const auto* base = Element<MOX_BaseManager*>(ob, 0, "bot's base"); base && *base) {
    baseOwner = *base;
    if (Engine::Transform* at = baseOwner->posTeleToBase) {
      transform()->SetPosition(at->position());
      transform()->SetRotation(at->rotation());
      if (agent && agent->isOnNavMesh()) agent->Warp(at->position());
    }
  }
  if (const auto* text = Element<std::string>(ob, 1, "bot's name"); text && name) name->SetText(*text);
  int32_t index = 0;
  if (IndexOf(ob, index) && MOX_PoolManager::Ins) {
    if (Engine::GameObject* character = MOX_PoolManager::Ins->GetCharactorBot(index)) {
      model = character->transform();
      model->SetParent(transform(), false);
      model->SetLocalPosition(glm::vec3(0.f));
      model->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
      character->SetActive(true);
    }
  }
  if (const auto* road = Element<Engine::GameObject*>(ob, 2, "road surface")) roadMain = *road;
  if (model) anim = model->gameObject()->GetComponent<MOX_Animbot>();
  if (anim) posThief = anim->posThief;
  agent = GetComponent<Engine::NavMeshAgent>();
  speedNormal = Engine::Random::Range(9, 12);
  if (agent) agent->SetSpeed(static_cast<float>(speedNormal));
  gameObject()->SetActive(true);
  if (anim) {
    anim->SetUpAttack(controller);
    anim->SetState(MOX_Animbot::kStateMoving);
  }
}

bool MOX_BotAIMovement::EnsureOnNavMesh(bool warpToNearest) {
  if (!agent) return false;
  if (agent->enabled() && agent->isOnNavMesh()) return true;
  if (!Engine::NavMesh::HasMesh()) return false;
  const glm::vec3 here = transform()->position();
  Engine::NavMeshHit hit;
  // Within 0.5 m the body already counts as standing on the mesh, so the agent is only enabled and
  // nothing is moved.
  if (Engine::NavMesh::SamplePosition(here, hit, kOnMeshTolerance)) {
    if (!agent->enabled()) agent->SetEnabled(true);
    return agent->isOnNavMesh();
  }
  if (!warpToNearest) return false;
  if (!Engine::NavMesh::SamplePosition(here, hit, kRecoverRadius)) {
    agent->SetEnabled(false);
    return false;
  }
  // Join the mesh where the body will stand, so enabling finds it at once.
  transform()->SetPosition(hit.position);
  if (!agent->enabled()) agent->SetEnabled(true);
  return agent->isOnNavMesh() && agent->Warp(hit.position);
}

void MOX_BotAIMovement::SetStunned(bool s) {
  isStunned = s;
  if (!agent) return;
  // EnsureOnNavMesh may enable the agent even when a stun begins, because the stopped flag can
  // only be changed on an active agent on the mesh. Hence the flag is written first and the agent
  // disabled after it.
  if (!EnsureOnNavMesh(false)) {
    agent->SetEnabled(false);
    return;
  }
  agent->SetIsStopped(s);
  agent->SetEnabled(!s);
}

glm::vec3 MOX_BotAIMovement::GetRandomPos() {
  Engine::Bounds road;
  Engine::NavMeshHit hit;
  if (MOX_SurfaceBounds(roadMain, road)) {
    const glm::vec3 c = road.center(), e = road.size() * 0.5f;
    for (int i = 0; i < kRoadTries; ++i) {
      // The bounds are a box around the road, so a draw can miss the walkable part; hence the
      // retries. A centre x of 10 with a size of 40 gives e.x 20 and draws between -10 and 30.
      const float x = Engine::Random::Range(c.x - e.x, c.x + e.x);
      const float z = Engine::Random::Range(c.z - e.z, c.z + e.z);
      if (Engine::NavMesh::SamplePosition({x, c.y, z}, hit, kRoadSample)) return hit.position;
    }
    if (Engine::NavMesh::SamplePosition(transform()->position(), hit, kNearSample)) return hit.position;
  }
  // Not checked against the mesh; IeWander gives the point up if the agent cannot walk there.
  return transform()->position() + kAheadFallback * transform()->forward();
}

void MOX_BotAIMovement::MoveTarget(const glm::vec3& pos) {
  posTarget = pos;
  if (!EnsureOnNavMesh(true)) return;
  // StartAttackBehavior or SetIdle may have left the agent stopped, and a stopped agent does not
  // move towards a new destination.
  agent->SetIsStopped(false);
  agent->SetDestination(pos);
}

void MOX_BotAIMovement::MoveTarget(Engine::Transform* t) {
  if (t) MoveTarget(t->position());
}

void MOX_BotAIMovement::MoveToFactory(MOX_BaseManager* f) {
  if (f && f->posTeleToBase) MoveTarget(f->posTeleToBase->position());
}

// ---- carrying -------------------------------------------------------------------------------------

void MOX_BotAIMovement::ActionFactoryOpen(MOX_BaseManager* factory, bool isLock) {
  if (!factory || factory == baseOwner) return;
  if (isLock) RemoveThiefFactory(factory);
  else AddThiefFactory(factory);
}

void MOX_BotAIMovement::AddThiefFactory(MOX_BaseManager* f) {
  // Each base is listed once at most, which keeps the draw in PickThiefTarget even.
  if (f && std::find(thiefList.begin(), thiefList.end(), f) == thiefList.end()) thiefList.push_back(f);
}

void MOX_BotAIMovement::RemoveThiefFactory(MOX_BaseManager* f) {
  thiefList.erase(std::remove(thiefList.begin(), thiefList.end(), f), thiefList.end());
}

MOX_BaseManager* MOX_BotAIMovement::PickThiefTarget() const {
  if (thiefList.empty()) return nullptr;
  return thiefList[static_cast<size_t>(Engine::Random::Index(static_cast<int32_t>(thiefList.size())))];
}

void MOX_BotAIMovement::HoldModel(int32_t idBrainrot) {
  if (!MOX_PoolManager::Ins) return;
  thiefModel = MOX_PoolManager::Ins->GetModelBrainrot(idBrainrot);
  // With no model available the brainrot still counts as carried: carriedWorkerData was set by the
  // caller.
  if (!thiefModel) return;
  thiefModel->transform()->SetParent(posThief ? posThief : transform(), false);
  thiefModel->transform()->SetLocalPosition(glm::vec3(0.f));
  thiefModel->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  thiefModel->SetActive(true);
}

void MOX_BotAIMovement::PickupThiefChar(MOX_BasePutBrainrot* point) {
  if (!point || !point->brainrot || !point->brainrot->brainrotData) return;
  carriedWorkerData = point->brainrot->brainrotData;
  HoldModel(carriedWorkerData->idBrainrot);
  if (anim) {
    anim->SetState(MOX_Animbot::kStateMoving);
    anim->SetLayer(2, 1.f);
  }
  SetCarrySpeed(false);
}

void MOX_BotAIMovement::PickupThiefFromWorker(MOX_Brainrot* brainrot) {
  if (!brainrot || !brainrot->brainrotData) return;
  if (anim) {
    anim->SetState(MOX_Animbot::kStateMoving);
    anim->SetLayer(2, 1.f);
  }
  // The data is kept here before the unit returns to the pool, so the model and the speed no
  // longer depend on the unit.
  carriedWorkerData = brainrot->brainrotData;
  HoldModel(carriedWorkerData->idBrainrot);
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffBrainrot(brainrot);
  SetCarrySpeed(true);
}

void MOX_BotAIMovement::DropThiefChar() {
  if (anim) {
    anim->SetState(MOX_Animbot::kStateMoving);
    anim->SetLayer(2, 0.f);
  }
  if (thiefModel) {
    thiefModel->SetActive(false);
    if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(thiefModel);
    // Clearing the pointer after the return keeps a second drop from handing the same model back
    // twice.
    thiefModel = nullptr;
  }
  carriedWorkerData.reset();
  SetCarrySpeed(false);
}

void MOX_BotAIMovement::SetCarrySpeed(bool carry) {
  float speed = static_cast<float>(speedNormal);
  // With speedNormal 10, a delayPlayer of 0.6 gives 6 m/s, 1.5 is clamped to 1 and gives 10, and 0
  // still gives 0.1.
  if (carry && carriedWorkerData) speed *= std::clamp(carriedWorkerData->delayPlayer, 0.01f, 1.f);
  ApplySpeed(speed);
}

void MOX_BotAIMovement::ApplySpeed(float speed) {
  if (agent) agent->SetSpeed(speed);
  // Playback follows the walking speed: 6 m/s of a normal 10 plays at 0.6. The check on
  // speedNormal avoids dividing by zero.
  if (anim && anim->anim && speedNormal > 0) anim->anim->SetSpeed(speed / static_cast<float>(speedNormal));
}

void MOX_BotAIMovement::StartAttackBehavior() {
  if (agent) agent->SetIsStopped(true);
}

void MOX_BotAIMovement::AttackOnce() {
  if (agent) agent->SetIsStopped(false);
}

void MOX_BotAIMovement::SetIdle() {
  // A true result implies that an agent exists, so no separate null check is needed.
  if (EnsureOnNavMesh(false)) agent->SetIsStopped(true);
}
