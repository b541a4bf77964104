/*
 * Switches a booster button between ready and cooling down. The tween on the fill image is the
 * clock: the time shown is worked out from the fill amount, and the tween's completion makes the
 * button pressable again. The advertisement icon depends on both the free count and the cooldown,
 * so it is evaluated again whenever either path ends in SetHave.
 */
#include "UI/MOX_ButtonBooster.h"

#include <cmath>

#include "Ads/Scripts/AdManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "SupportChange/MOX_ConstName.h"

namespace {
void Show(Engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void Show(Engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

bool MOX_ButtonBooster::IsShowAdIcon() const {
  if (numFreeBooster > 0 || isCoolingDown || !AdManager::Ins) return false;
  return !AdManager::Ins->IsOffAds();
}

void MOX_ButtonBooster::StartCooldown(float cooldownTime, std::function<void()> actionFinish, Engine::Tween& animation) {
  isCoolingDown = true;
  Show(iconAd, false);
  if (btn) btn->SetInteractable(false);
  Show(reduceFillImage, true);
  Show(boosterCooldownTime, true);
  Show(title, false);
  if (!reduceFillImage) return;
  reduceFillImage->SetFillAmount(1.f);
  const float t = cooldownTime;
  // Rounding up keeps the last second visible until the end: with t = 60, a fill of 0.5 shows 30
  // seconds and a fill of 0.01 (0.6 s) still shows 1.
  auto writeTime = [this, t] {
    if (boosterCooldownTime && reduceFillImage)
      boosterCooldownTime->SetText(
          MOX_ConstName::ChangeIntToTime(static_cast<int32_t>(std::ceil(t * reduceFillImage->fillAmount())), true));
  };
  writeTime();
  Engine::Weak<MOX_ButtonBooster> self(this);
  // The ease must stay linear, since the remaining time is read from the fill; another curve would
  // make the seconds run unevenly.
  animation = Engine::Tweens::DOFillAmount(*reduceFillImage, 0.f, t)
                  .SetEase(Engine::Ease::Linear)
                  .OnUpdate(writeTime)
                  .OnComplete([self, actionFinish] {
                    MOX_ButtonBooster* b = self.Get();
                    if (!b) return;
                    Show(b->reduceFillImage, false);
                    Show(b->boosterCooldownTime, false);
                    Show(b->title, true);
                    if (b->btn) b->btn->SetInteractable(true);
                    // Must be cleared before SetHave, because IsShowAdIcon answers false while
                    // cooling down. The caller's action runs last, so it finds the button ready
                    // and may start another cooldown.
                    b->isCoolingDown = false;
                    b->SetHave(b->numFreeBooster);
                    if (actionFinish) actionFinish();
                  });
}

void MOX_ButtonBooster::Reset() {
  Show(boosterCooldownTime, false);
  Show(reduceFillImage, false);
  Show(iconAd, IsShowAdIcon());
  if (btn) btn->SetInteractable(true);
}

void MOX_ButtonBooster::SetHave(int32_t numHave) {
  // An input of -2 is stored as 0; the text then becomes "+0" but is hidden.
  numFreeBooster = numHave < 0 ? 0 : numHave;
  if (numFreeBoosterText) {
    numFreeBoosterText->SetText("+" + std::to_string(numFreeBooster));
    Show(numFreeBoosterText, numFreeBooster > 0);
  }
  Show(iconAd, IsShowAdIcon());
}
