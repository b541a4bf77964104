#pragma once
// MOX_WakeBossZone — a trigger volume around a sleeping boss: the player's body (tag "Player")
// entering it wakes the boss (MOX_BossWakeUp::WakeUp; a forced sleep still refuses).
#include "Engine/Core/Object.h"

class MOX_BossWakeUp;

class MOX_WakeBossZone : public Engine::Component {
 public:
  /// Scene: the boss this zone wakes.
  MOX_BossWakeUp* boss = nullptr;

 protected:
  void OnTriggerEnter(Engine::Collider* other) override;
};
