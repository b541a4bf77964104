#pragma once
// MOX_Boss — the guard of a head room. It stands at its post until the player picks a brainrot up
// in its room (the unit calls SetTarget with the player); then it chases the player over the
// navigation mesh until the carry ends (SetTarget with none: back at the post at once).
//
// Decisions run every `checkInterval` seconds (0.2 by default): with a target the boss chases; when
// the target's position has no complete path from the boss (another island of the mesh, a closed
// room) it walks to its room's exit `posTeleMinizone` and, once within 0.5 of it, is put at the
// map-side point `posTeleMap`, from where the chase goes on. The sleep-boss booster of the HUD
// (MOX_CanvasManager::isUseBoosterSleepBoss) makes it drop the target at the next decision.
//
// Its body `col` is on only while chasing. The builder tags that body "Deadzone" and names its
// object with a leading "B", which is how the player knows it was caught (MOX_PlayerProcessing's
// dead-zone contact: death, or the revive offer).
//
// The animation controller `anim` gets the bool "Chasing".
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Navigation/NavMesh.h"

class MOX_PlayerProcessing;
namespace Engine {
class Collider;
class NavMeshAgent;
class Animator;
}  // namespace Engine

class MOX_Boss : public Engine::Component {
 public:
  enum class State : int32_t { Idle = 0, Chase = 1 };

  static inline const char* kChasing = "Chasing";

  /// Scene: the navigation agent that moves the boss (on the same object).
  Engine::NavMeshAgent* agent = nullptr;
  /// Scene: the animation controller; bool "Chasing".
  Engine::Animator* anim = nullptr;
  /// Scene: the body that catches the player; enabled only while chasing.
  Engine::Collider* col = nullptr;
  /// Scene: the post in the room (the object's own position at creation when unset).
  Engine::Transform* posStart = nullptr;
  /// Scene: the room's exit point the boss walks to when the target is unreachable.
  Engine::Transform* posTeleMinizone = nullptr;
  /// Scene: the map-side point the boss is put at after reaching the exit.
  Engine::Transform* posTeleMap = nullptr;
  /// Scene: local Euler angles in degrees at the post.
  glm::vec3 localRotationStart{0.f};
  /// Scene: seconds between chase decisions.
  float checkInterval = 0.2f;
  /// Scene: how far from the target a navigable point is searched (m).
  float maxSampleDistance = 100.f;
  /// The chased body, or none.
  Engine::Transform* target = nullptr;
  /// The player component of the target, or none.
  MOX_PlayerProcessing* player = nullptr;
  /// Seconds since the last decision.
  float timer = 0.f;
  /// Reused for the reachability test.
  Engine::NavMeshPath cachedPath;
  /// The room index, set by the map controller.
  int32_t idBoss = 0;
  State currentState = State::Idle;
  /// The last destination handed to the agent.
  glm::vec3 lastTargetPos{0.f};

  /// Chase `newTarget` (a player body is told about this boss: MOX_PlayerProcessing::SetBoss), or
  /// with nullptr stop chasing and go back to the post.
  void SetTarget(Engine::Transform* newTarget);
  /// At the post: path cleared, agent stopped and warped to the post, body off, "Chasing" false.
  void SetIdle();
  /// Chasing: agent resumed, body on, "Chasing" true.
  void SetChase();
  /// True when a navigable point lies within maxSampleDistance of `targetPos` and the path from
  /// the boss to it is complete.
  bool CanReachTarget(const glm::vec3& targetPos);
  /// Hands `targetPos` to the agent when it is more than 0.3 from the last destination.
  void UpdateDestination(const glm::vec3& targetPos);
  /// Target unreachable: walk to the exit; within 0.5 of it, WarpToMap.
  void HandleTeleportLogic();
  /// Puts the agent at posTeleMap.
  void WarpToMap();
  /// One decision (what Update runs every checkInterval).
  void UpdateState();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  glm::vec3 PostPosition() const;
  glm::vec3 postPosition_{0.f};
};
