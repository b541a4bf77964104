/*
 * Handles the two answers of the revive window, each through an advertisement. Yes needs a video
 * that succeeded before actionAfterYes runs, so a missing ad manager counts as failure. No thanks
 * runs actionAfterNoThanks whether or not the interstitial was shown.
 */
#include "UI/Popup/MOX_RevivePopup.h"

#include "Ads/Scripts/AdManager.h"
#include "Engine/UI/Button.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "UI/MOX_CanvasManager.h"

void MOX_RevivePopup::Start() {
  MOX_IPopup::Start();
  if (yesBtn) yesBtn->onClick.Add([this] { ClickYes(); });
  if (noThanksBtn) noThanksBtn->onClick.Add([this] { ClickNoThanks(); });
}

void MOX_RevivePopup::ClickYes() {
  if (!isShow) return;
  // The answer may arrive after the popup is gone; the weak reference then gives null and nothing
  // runs.
  Engine::Weak<MOX_RevivePopup> self(this);
  auto done = [self](bool ok) {
    MOX_RevivePopup* p = self.Get();
    if (!p) return;
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) hud->ShowRwFail();
      // Returns without closing, so the player can still choose either button.
      return;
    }
    if (p->actionAfterYes) p->actionAfterYes();
    MOX_AudioManagerGame::ResetIfPresent();
    p->ClosePopup();
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowRewardedVideo(kPlacementYes, done);
}

void MOX_RevivePopup::ClickNoThanks() {
  if (!isShow) return;
  Engine::Weak<MOX_RevivePopup> self(this);
  auto done = [self](bool shown) {
    MOX_RevivePopup* p = self.Get();
    if (!p) return;
    if (p->actionAfterNoThanks) p->actionAfterNoThanks();
    if (shown) MOX_AudioManagerGame::ResetIfPresent();
    p->ClosePopup();
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowFull(kPlacementNo, done);
}
