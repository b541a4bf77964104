#pragma once
// MOX_WakeBossZone — the sphere around a sleeping boss in which the player wakes it. The rule a
// player learns: come within the boss's detectRange while it is not forced asleep and it stirs
// (it gets up, "bossStir"); stay in range for `wakeGrace` seconds and it wakes (MOX_BossWakeUp::
// WakeUp). Stepping out of range meanwhile, or a forced sleep (the sleep-boss booster), settles it
// back to sleep ("bossSleep"). Only the body tagged "Player" counts.
#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

class MOX_BossWakeUp;

class MOX_WakeBossZone : public Engine::Component {
 public:
  /// Scene: the boss this zone wakes.
  MOX_BossWakeUp* boss = nullptr;
  /// Scene: seconds the player stays in range between the first stir and the waking.
  float wakeGrace = 1.f;

  /// The boss is stirring: the player is in range and the grace runs.
  bool Stirring() const;

 protected:
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  void Sense(Engine::Collider* other);
  void Settle();
  double stirSince_ = -1.0;   // game time of the first stir, < 0 when calm
  double lastSensed_ = -1.0;  // game time the player was last felt in range
  Engine::Registry<MOX_WakeBossZone>::Entry listed_{this};
};
