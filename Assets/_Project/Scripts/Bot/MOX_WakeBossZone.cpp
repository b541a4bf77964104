#include "Bot/MOX_WakeBossZone.h"

#include "Bot/MOX_BossWakeUp.h"
#include "Engine/Physics/Collider.h"

void MOX_WakeBossZone::OnTriggerEnter(Engine::Collider* other) {
  if (!boss || !other || !other->gameObject()->CompareTag("Player")) return;
  if (boss->curState == MOX_BossState::Sleep) boss->WakeUp();
}
