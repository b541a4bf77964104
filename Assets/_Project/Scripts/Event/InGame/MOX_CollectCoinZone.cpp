/*
 * Accumulates one slot's coins and pays them out. SetupProductivity sets the rate and restarts the
 * once-per-second routine that adds to profit; CollectCoin moves profit to the player's money and
 * zeroes it. The label is visible only while the slot has a brainrot and is not a bot's, and both
 * flags go through RefreshLabel.
 */
#include "Event/InGame/MOX_CollectCoinZone.h"

#include "Engine/Physics/Collider.h"
#include "Engine/UI/WorldText.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_UIEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_PoolManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_EffectUITransitionToTargetBezier.h"

namespace {
// One second's yield: multi × productivity in 32-bit floats, truncated toward zero; a product
// beyond the 64-bit range saturates instead of overflowing the conversion.
int64_t YieldOf(float multi, int64_t productivity) {
  // The fraction is dropped: multi 1.5 with productivity 5 gives 7.5, so 7 is added. The 32-bit
  // float also rounds productivities above 2^24 (16777216).
  const float v = multi * static_cast<float>(productivity);
  // Only NaN differs from itself; it yields 0 because converting it to an integer is undefined.
  if (!(v == v)) return 0;
  // The bound is 2^63, one above INT64_MAX, which a float cannot hold exactly; hence >= rather
  // than >.
  if (v >= 9.2233720368547758e18f) return INT64_MAX;
  if (v <= -9.2233720368547758e18f) return INT64_MIN;
  return static_cast<int64_t>(v);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  // An addition can overflow only when both operands have the same sign, so the sign of b alone
  // tells which limit was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}
}  // namespace

void MOX_CollectCoinZone::SetupProductivity(int64_t value) {
  if (isInFactoryBot) return;
  // Must run before isHaveBrainrot changes: when a slot is emptied (value 0), CollectCoin still
  // sees the old true flag and pays the pending coins at this point.
  if (profit > 0) CollectCoin();
  isHaveBrainrot = value > 0;
  RefreshLabel();
  productivity = value;
  // Without stopping the old routine two loops would run and each second would add the yield
  // twice.
  if (yieldRoutine) StopCoroutine(yieldRoutine);
  yieldRoutine = StartCoroutine(IeAddProfit());
}

Engine::Routine MOX_CollectCoinZone::IeAddProfit() {
  for (;;) {
    // The label is written before the addition, so it shows the amount as it stood before this
    // second's yield.
    if (profitText) profitText->SetText(MOX_ConstName::NumberToWords(profit));
    profit = SaturatingAdd(profit, YieldOf(multi, productivity));
    co_await Engine::WaitForSeconds{1.0};
  }
}

void MOX_CollectCoinZone::CollectCoin() {
  if (!isHaveBrainrot) return;
  if (MOX_PoolManager::Ins) {
    effectCollect = MOX_PoolManager::Ins->GetEffectCollect();
    if (effectCollect) {
      effectCollect->transform()->SetPosition(transform()->position());
      effectCollect->SetActive(true);
    }
  }
  // The money flies from the zone to the wallet (the HUD builds the flight layer; a scene
  // without one flies nothing). Its side is fixed, so it draws nothing from the random source.
  if (auto* fly = MOX_EffectUITransitionToTargetBezier::Existing(); fly && profit > 0)
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance(); hud && hud->moneyUI)
      fly->EffectUITransition(transform(), hud->moneyUI->transform(), "circle", 160.f, MOX_TypeMoveEffect::Add, 0.6f,
                              "+" + MOX_ConstName::NumberToWords(profit));
  // The flight text above reads profit, so the payment and the reset have to come after it.
  MOX_UIEvent::AddMoney(profit, true);
  profit = 0;
}

void MOX_CollectCoinZone::SetIsInFactoryBot(bool value) {
  isInFactoryBot = value;
  RefreshLabel();
}

void MOX_CollectCoinZone::SetIsHaveBrainrot(bool value) {
  isHaveBrainrot = value;
  RefreshLabel();
}

void MOX_CollectCoinZone::RefreshLabel() {
  if (!profitText) return;
  profitText->gameObject()->SetActive(!isInFactoryBot && isHaveBrainrot);
  profitText->SetText(MOX_ConstName::NumberToWords(profit));
}

void MOX_CollectCoinZone::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag("Player")) OnPlayerEnter();
}

void MOX_CollectCoinZone::OnPlayerEnter() {
  if (isInFactoryBot) return;
  if (idCollectCoinZone == -1 && MOX_ZoneListenerManager::Ins)
    idCollectCoinZone =
        MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->collectCoinZones, this);
  MOX_InGameEvent::InCollectCoinZone(idCollectCoinZone);
}
