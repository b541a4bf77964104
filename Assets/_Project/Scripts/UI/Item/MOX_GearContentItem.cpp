/*
 * Drives one gear shop card: the purchase state and the advertisement price decide which buttons
 * are visible, and presses go to the shop controller with a flag that tells a video purchase from
 * the other actions. A new state and a new progress text both end in the same button refresh.
 * gearController is read at press time, so it may be assigned after the buttons are bound. The
 * lock overlay, rank background and tutorial hand are set independently of the purchase state.
 */
#include "UI/Item/MOX_GearContentItem.h"

#include <fmt/format.h>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"
#include "Ads/Scripts/AdManager.h"

namespace {

constexpr int kTutBuyFirst = 9;
constexpr int kTutBuySecond = 10;

void Show(Engine::UI::Button* b, bool on) {
  if (b && b->gameObject()->activeSelf() != on) b->gameObject()->SetActive(on);
}

}  // namespace

void MOX_GearContentItem::BuyStatus(int32_t status) {
  buyStatus = status;
  RefreshButtons();
}

// State 0 with priceAd 3 and ads on shows both buy buttons; with priceAd 0 only the money one.
// Without an ad manager adsOff is false, so the video button still shows. A state outside 0 to 2
// hides all four buttons.
void MOX_GearContentItem::RefreshButtons() {
  const bool adsOff = AdManager::Ins && AdManager::Ins->IsOffAds();
  Show(buyMoneyBtn, buyStatus == 0);
  Show(buyAdBtn, buyStatus == 0 && priceAd != 0 && !adsOff);
  Show(equipBtn, buyStatus == 1);
  Show(equipedBtn, buyStatus == 2);
}

void MOX_GearContentItem::SetIndexRank(int32_t numAd) {
  bool ok = false;
  const std::vector<int32_t> fromConfig = RemoteConfigManager::GetIntList(MOX_GearShopController::kEntryRankAds, false, ok);
  // The shorter length bounds the copy, and counts beyond the configured list keep their values:
  // {0, 2, 4} over the defaults gives 0, 2, 4, 3, 4, 5. The first match wins below, so numAd 4
  // then yields rank 2, not 4.
  if (ok)
    for (size_t i = 0; i < fromConfig.size() && i < dataRankAd.size(); ++i) dataRankAd[i] = fromConfig[i];
  for (size_t r = 0; r < dataRankAd.size(); ++r) {
    if (dataRankAd[r] != numAd) continue;
    idxRank = static_cast<int32_t>(r);
    if (bgImage && r < bgSprites.size()) bgImage->SetSprite(bgSprites[r]);
    return;
  }
}

void MOX_GearContentItem::UpdateAdText() {
  if (priceAdText) priceAdText->SetText(fmt::format("({}/{})", numAdCur, priceAd));
  // priceAd decides whether the video button shows, so a changed price needs the refresh as well
  // as the new text.
  RefreshButtons();
}

void MOX_GearContentItem::SetLock(bool lock, int32_t stage) {
  isLock = lock;
  if (lockRebirthGroup && lockRebirthGroup->activeSelf() != lock) lockRebirthGroup->SetActive(lock);
  if (lock && lockRebirthText) lockRebirthText->SetText(fmt::format("Rebirth {} Needed", stage));
}

void MOX_GearContentItem::BindButtons() {
  // Listeners add up, so binding a reused card again would send each press to the controller
  // twice.
  if (bound_) return;
  bound_ = true;
  Engine::Weak<MOX_GearContentItem> self(this);
  auto click = [self](bool isAd) {
    MOX_GearContentItem* c = self.Get();
    if (c && c->gearController) c->gearController->OnClickButton(c, isAd);
  };
  if (buyMoneyBtn) buyMoneyBtn->onClick.Add([click] {
      if (MOX_TutorialManager* t = MOX_TutorialManager::Existing()) {
        // The second lesson shows only after the first has handed over: one press passes one.
        if (!t->CompleteAndNextIfShowing(kTutBuyFirst)) t->CompleteAndNextIfShowing(kTutBuySecond);
      }
      click(false);
    });
  if (buyAdBtn) buyAdBtn->onClick.Add([click] { click(true); });
  if (equipBtn) equipBtn->onClick.Add([click] { click(false); });
  if (equipedBtn) equipedBtn->onClick.Add([click] { click(false); });
  if (lockRebirthButton) lockRebirthButton->onClick.Add([] {
      MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
      if (hud && hud->rebirthPopup) hud->rebirthPopup->OpenPopup(true, true);
    });
}

void MOX_GearContentItem::SetHandTut(bool isOn, Engine::Transform* parent) {
  if (!handTut) return;
  if (isOn && parent) handTut->transform()->SetParent(parent, false);
  // With isOn and no parent the hand is still shown, under the parent it already has.
  handTut->SetActive(isOn);
}
