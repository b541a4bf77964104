#pragma once
// MOX_BotAIMovement — the legs of a bot: its navigation agent, name label, character model and
// road. It walks to points (MoveTarget), keeps its agent on the navigation mesh (warping to the
// nearest point within 5 when it fell off), draws wandering points on the road (GetRandomPos) and
// offers carrying operations (take a brainrot from a base slot or a loose unit, carry it slowed by
// the brainrot's delayPlayer, drop it) that no behaviour uses yet.
//
// SetUp takes what the map controller hands each bot, in this order:
//   [0] MOX_BaseManager*  the bot's own base (the bot is placed at its posTeleToBase)
//   [1] std::string       the bot's name
//   [2] GameObject*       the road surface (see MOX_SurfaceBounds)
//   [3] std::string       the bot's area (carried, not used)
//   [4] int32_t or text   the bot's index: its character model in the pool (listCharactorBot)
// A missing or mistyped element gets an error line and that step is skipped.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Object.h"

class MOX_BotAIController;
class MOX_BaseManager;
class MOX_BasePutBrainrot;
class MOX_Brainrot;
class MOX_Animbot;
namespace Engine {
class NavMeshAgent;
namespace UI {
class WorldText;
}
}  // namespace Engine

class MOX_BotAIMovement : public Engine::Component {
 public:
  /// Scene: its controller.
  MOX_BotAIController* controller = nullptr;
  /// The navigation agent of the same object (found at set-up, or at creation).
  Engine::NavMeshAgent* agent = nullptr;
  /// Scene: shows the bot's name.
  Engine::UI::WorldText* name = nullptr;
  /// The character model, taken from the pool at set-up.
  Engine::Transform* model = nullptr;
  /// The road surface whose bounds limit wandering; none: wander 3 ahead.
  Engine::GameObject* roadMain = nullptr;
  /// Scene: a target counts as reached within this distance (m).
  float arriveDistance = 0.6f;
  /// The bot's own base.
  MOX_BaseManager* baseOwner = nullptr;
  /// Bases open for stealing.
  std::vector<MOX_BaseManager*> thiefList;
  /// Current wandering or movement target.
  glm::vec3 posTarget{0.f};
  bool isStunned = false;
  /// Walking speed (m/s): 8 at creation, 9 to 11 after set-up.
  int32_t speedNormal = 8;
  /// The brainrot being carried, or none.
  std::shared_ptr<MOX_BrainrotData> carriedWorkerData;
  /// The model's animation component.
  MOX_Animbot* anim = nullptr;
  /// Where a carried model is held (from anim).
  Engine::Transform* posThief = nullptr;
  /// The carried brainrot model.
  Engine::GameObject* thiefModel = nullptr;

  Engine::NavMeshAgent* Agent() const { return agent; }
  Engine::UI::WorldText* Name() const { return name; }
  /// Distance from the bot to posTarget at most arriveDistance.
  bool ReachedTarget() const;
  bool IsStunned() const { return isStunned; }

  void SetUp(const std::vector<std::any>& ob);
  /// Stunned: agent stopped and disabled; not stunned: enabled and resumed. Off the mesh the agent
  /// is just disabled.
  void SetStunned(bool s);
  /// A wandering point: on the road (10 tries within 4 of a navigable point), else the nearest
  /// navigable point within 10 of the bot, else 3 ahead of the bot.
  glm::vec3 GetRandomPos();
  /// Walks to `pos` (the agent is put back on the mesh first when it fell off).
  void MoveTarget(const glm::vec3& pos);
  void MoveTarget(Engine::Transform* t);
  void MoveToFactory(MOX_BaseManager* f);
  /// Whether the agent is usable: on the mesh (enabled if needed), or, with warpToNearest, warped
  /// to the nearest navigable point within 5 (none: agent disabled, false).
  bool EnsureOnNavMesh(bool warpToNearest = true);

  // ---- carrying ---------------------------------------------------------------------------------
  /// A base opened (isLock false) or locked for stealing; the own base and nullptr are ignored.
  void ActionFactoryOpen(MOX_BaseManager* factory, bool isLock);
  void AddThiefFactory(MOX_BaseManager* f);
  void RemoveThiefFactory(MOX_BaseManager* f);
  bool HasThiefTargets() const { return !thiefList.empty(); }
  /// A uniformly chosen open base, or nullptr.
  MOX_BaseManager* PickThiefTarget() const;
  /// Takes a model of the slot's brainrot (the slot keeps its unit).
  void PickupThiefChar(MOX_BasePutBrainrot* point);
  /// Takes a loose unit's brainrot (the unit goes back to the pool).
  void PickupThiefFromWorker(MOX_Brainrot* brainrot);
  void DropThiefChar();
  /// Speed = speedNormal, times the carried brainrot's delayPlayer clamped to [0.01, 1] when carrying.
  void SetCarrySpeed(bool carry);
  void StartAttackBehavior();
  void AttackOnce();
  /// Stops the agent once it is on the mesh.
  void SetIdle();

 protected:
  void Awake() override;

 private:
  void HoldModel(int32_t idBrainrot);
  void ApplySpeed(float speed);
};
