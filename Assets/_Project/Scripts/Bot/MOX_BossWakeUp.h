#pragma once
// MOX_BossWakeUp — a boss that sleeps where it stands until something wakes it (WakeUp). Awake,
// it looks around every 0.3 s: the first body of `targerLayer` within `detectRange` whose line of
// sight from the boss is clear (a ray against `obstacleLayer`) becomes its target and is chased at
// any distance while the line of sight holds; with nobody in sight it wanders over `randomArea`
// and, after `timeDelaySleep` seconds of wandering, falls asleep again. Bodies tagged "Player" or
// "Enemy" that enter its trigger volume are struck 1 s later (MOX_BeSlap::BeSlap with (-0.8,
// 0.25, 0) and 2000; bots ignore it). It never crosses to the safe side: a look that finds its
// local x below `xLimitSaveZone` puts it back where it first stood. SleepHowever forces sleep
// (waking is refused meanwhile).
//
// Animation triggers, sent when the state changes: Sleep "bossSleep", Awake "bossIdle", Chasing
// "bossChasing", Attack "bossAttack", WalkRandom "bossWalkRan".
#include <cstdint>

#include <glm/glm.hpp>

#include "Bot/MOX_BossState.h"
#include "Bot/MOX_DataBossWakeup.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/Physics/LayerMask.h"

namespace Engine {
class NavMeshAgent;
class Animator;
class Collider;
}  // namespace Engine

class MOX_BossWakeUp : public Engine::Component {
 public:
  static constexpr float kLookInterval = 0.3f;
  static inline const glm::vec3 kStrikeDirection{-0.8f, 0.25f, 0.f};
  static constexpr float kStrikePower = 2000.f;

  MOX_BossState curState = MOX_BossState::Sleep;
  /// Scene: tuning (shared by the sleeping bosses; the builder owns it).
  const MOX_DataBossWakeup* dataBoss = nullptr;
  /// Seconds of wandering before sleeping again; copied from timeDelaySleep at the first frame.
  float sleepAgainDuration = 0.f;
  /// Seconds of wandering so far.
  float randomWalkTimer = 0.f;
  /// Taken from the same object when not set.
  Engine::NavMeshAgent* agent = nullptr;
  /// Scene: the animation controller (the triggers above).
  Engine::Animator* anim = nullptr;
  /// Scene: layers of bodies that can be targets.
  Engine::LayerMask targerLayer;
  /// Scene: layers that block line of sight.
  Engine::LayerMask obstacleLayer;
  /// Scene: the wandering area (its bounds are used, see MOX_SurfaceBounds).
  Engine::GameObject* randomArea = nullptr;
  /// Scene: the sleep sound; its object is active exactly while the sound plays.
  Engine::GameObject* aus = nullptr;
  /// Current target, or none.
  Engine::Transform* target = nullptr;
  /// The wandering routine runs.
  bool isWalkRandom = false;
  /// A strike is pending.
  bool isDelayAttack = false;
  /// Last state sent to the animation controller.
  MOX_BossState preBossState = MOX_BossState::None;
  /// Scene: the smallest local x the boss may have.
  float xLimitSaveZone = -5.f;
  /// World position at the first frame.
  glm::vec3 posStartInit{0.f};
  /// Sleep is forced; waking is refused.
  bool isSleepHowever = false;

  /// Stops the sleep sound; asleep and not forced: Awake, and the look loop starts 0.3 s later.
  void WakeUp();
  /// Falls asleep: sound on, state Sleep, path cleared, every routine stopped. Keeps the target.
  void SleepHere();
  /// Sleeps, with waking refused for `timeSleep` seconds.
  void SleepHowever(float timeSleep);
  /// Sleeps, with waking refused while `status` is true (no timer).
  void SleepHowever(bool status);
  /// The sleep-boss booster: every sleeping boss in the scene falls asleep with waking refused
  /// (true), or may be woken again (false; they go on sleeping until something wakes them).
  static void SleepEveryoneHowever(bool status);
  /// One look: safe-side check, keep or drop the target, find one, or wander.
  void FindTarget();
  /// Chases `t` (speed speedChasing, destination its position now).
  void SetChasingTarget(Engine::Transform* t);
  /// Enters Attack (path cleared) unless already in it.
  void SetAttack();
  /// Starts wandering unless it already does.
  void SetRunRandom();
  /// Stores the state and sends its trigger when it differs from the last one sent.
  void SetState(MOX_BossState state);
  /// Sets the named trigger on the animation controller.
  void AnimChange(const char* nameAnim);
  /// A point drawn in `mesh`'s bounds (x first, then z; y at the centre).
  glm::vec3 GetRandomPointInMesh(const Engine::GameObject* mesh) const;
  /// True while the look loop runs.
  bool IsLooking() const;

 protected:
  void Start() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;

 private:
  Engine::Routine IeActionLoop();
  Engine::Routine IeWalkRandom();
  Engine::Routine IeStrike(Engine::Weak<Engine::GameObject> body);
  Engine::Routine IeForcedSleep(float seconds);
  bool LineOfSightClear(const glm::vec3& to) const;
  void Touched(Engine::Collider* other, bool entered);
  Engine::RoutineHandle walkRoutine_;
  Engine::RoutineHandle loopRoutine_;
  Engine::Registry<MOX_BossWakeUp>::Entry listed_{this};
};
