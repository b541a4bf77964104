#include "Bot/MOX_WakeBossZone.h"

#include "Bot/MOX_BossWakeUp.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"

namespace {
// The player counts as gone when no contact has come for this long (a body switched off or moved
// away by a teleport leaves no exit behind).
constexpr double kGone = 0.1;
constexpr double kGraceSlack = 1e-6;  // seconds a contact may come early against the grace
bool IsPlayer(const Engine::Collider* c) { return c && c->gameObject()->CompareTag("Player"); }
}  // namespace

bool MOX_WakeBossZone::Stirring() const {
  return stirSince_ >= 0.0 && Engine::Time::GameTime() - lastSensed_ <= kGone;
}

void MOX_WakeBossZone::OnTriggerEnter(Engine::Collider* other) { Sense(other); }
void MOX_WakeBossZone::OnTriggerStay(Engine::Collider* other) { Sense(other); }
void MOX_WakeBossZone::OnTriggerExit(Engine::Collider* other) {
  if (IsPlayer(other)) Settle();
}

void MOX_WakeBossZone::Sense(Engine::Collider* other) {
  if (!boss || !IsPlayer(other)) return;
  if (boss->curState != MOX_BossState::Sleep || boss->isSleepHowever) return Settle();
  const double now = Engine::Time::GameTime();
  if (!Stirring()) {
    stirSince_ = now;
    // The trigger that laid it down may still wait (a state does not take its own trigger): it
    // would lay it down again at once.
    if (boss->anim) boss->anim->ResetTrigger("bossSleep");
    boss->AnimChange("bossStir");
  }
  lastSensed_ = now;
  if (now - stirSince_ + kGraceSlack < wakeGrace) return;
  stirSince_ = -1.0;
  boss->WakeUp();
}

void MOX_WakeBossZone::Settle() {
  if (stirSince_ < 0.0) return;
  stirSince_ = -1.0;
  if (boss && boss->curState == MOX_BossState::Sleep) boss->AnimChange("bossSleep");
}
