/*
 * Runs a repeating offer: a timed wait opens the popup, a button press requests an advertisement,
 * and the answer arms the next wait and closes the popup, except after a failed video, which
 * leaves it open. Start wires the buttons, reads the configuration and leaves the first arming to
 * a coroutine. pending_ marks a request whose answer is awaited and holds off further presses,
 * while wait_ is the handle of the current wait. Button and advertisement callbacks keep only a
 * weak reference, because they can outlive the popup.
 */
#include "UI/Popup/MOX_BreakTimePopup.h"

#include <algorithm>
#include <limits>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

void MOX_BreakTimePopup::Start() {
  MOX_IPopup::Start();
  Engine::Weak<MOX_BreakTimePopup> self(this);
  if (closeBtn) closeBtn->onClick.Add([self] {
      if (MOX_BreakTimePopup* p = self.Get()) p->ClickClaim(false);
    });
  if (claimBtn) claimBtn->onClick.Add([self] {
      if (MOX_BreakTimePopup* p = self.Get()) p->ClickClaim(true);
    });
  if (claimx2Btn) claimx2Btn->onClick.Add([self] {
      if (MOX_BreakTimePopup* p = self.Get()) p->ClickClaimX2();
    });
  // Read before the label is set, so that the label shows the configured sum and not the default.
  ReadConfig();
  if (moneyGiftText) moneyGiftText->SetText(MOX_ConstName::NumberToWords(moneyGet));
  StartCoroutine(Ie_ArmWhenPlayBegins());
}

void MOX_BreakTimePopup::ReadConfig() {
  float delay = 0.f;
  if (RemoteConfigManager::TryGetFloat(kEntryDelay, delay)) {
    if (delay < 0.f) Engine::Log::Errorf("break time: entry {} gives {} s, below zero; keeping {}", kEntryDelay, delay, delayTime);
    else delayTime = delay;
  }
  int64_t money = 0;
  if (RemoteConfigManager::TryGetLong(kEntryMoney, money)) {
    if (money < 0) Engine::Log::Errorf("break time: entry {} offers {}, below zero; keeping {}", kEntryMoney, money, moneyGet);
    else moneyGet = money;
  }
}

Engine::Routine MOX_BreakTimePopup::Ie_ArmWhenPlayBegins() {
  co_await Engine::WaitUntil{[] {
    const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
    return MOX_MapController::Ins && MOX_MapController::Ins->basePlayer && (!tut || tut->completeShowTut);
  }};
  DelayShowPopup();
}

bool MOX_BreakTimePopup::Waiting() const { return Engine::RoutineScheduler::IsRunning(wait_); }

double MOX_BreakTimePopup::Countdown() const {
  // The wait goes on past waitEnd_ while the tutorial or a carried item holds the offer back, so
  // the difference can turn negative; the max reports 0 then.
  return Waiting() ? std::max(0.0, waitEnd_ - Engine::Time::GameTime()) : 0.0;
}

void MOX_BreakTimePopup::DelayShowPopup() {
  if (!AdManager::Ins || AdManager::Ins->IsOffAds()) return;
  // Stopping the earlier wait keeps a single countdown; two would each open the popup.
  if (Waiting()) StopCoroutine(wait_);
  wait_ = StartCoroutine(Ie_DelayShowPopup());
}

Engine::Routine MOX_BreakTimePopup::Ie_DelayShowPopup() {
  waitEnd_ = Engine::Time::GameTime() + delayTime;
  co_await Engine::WaitForSeconds{delayTime};
  co_await Engine::WaitUntil{[] {
    const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
    return !tut || tut->completeShowTut;
  }};
  co_await Engine::WaitUntil{[] {
    const MOX_GameManager* gm = MOX_GameManager::Existing();
    const MOX_PlayerProcessing* player = gm ? gm->playerBehaviour : nullptr;
    return !player || !player->isGet;
  }};
  ++shown_;
  OpenPopup(true, false);
}

void MOX_BreakTimePopup::ClickClaim(bool isClickClaim) {
  if (!isShow || Pending()) return;
  // Paid before the advertisement is requested, so the claim stands whatever the answer;
  // ClickClaimX2 pays in its callback instead.
  if (isClickClaim) MOX_UIEvent::AddMoney(moneyGet, true);
  // Set before the request, so that an answer arriving within the call is not overwritten.
  pending_ = AdManager::Awaited::interstitial;
  Engine::Weak<MOX_BreakTimePopup> self(this);
  auto done = [self](bool shown) {
    MOX_BreakTimePopup* p = self.Get();
    if (!p) return;
    p->pending_ = AdManager::Awaited::nothing;
    if (shown) MOX_AudioManagerGame::ResetIfPresent();
    // Armed before closing: ClosePopup then finds the wait running and does not arm it again.
    p->DelayShowPopup();
    p->ClosePopup();
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowFull(isClickClaim ? kPlacementClaim : kPlacementClose, done);
}

void MOX_BreakTimePopup::ClickClaimX2() {
  if (!isShow || Pending()) return;
  pending_ = AdManager::Awaited::video;
  Engine::Weak<MOX_BreakTimePopup> self(this);
  auto done = [self](bool ok) {
    MOX_BreakTimePopup* p = self.Get();
    if (!p) return;
    p->pending_ = AdManager::Awaited::nothing;
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    // Doubling saturates: 10000 gives 20000, while a sum above half the int64 maximum gives the
    // maximum instead of overflowing.
    const int64_t sum = p->moneyGet > std::numeric_limits<int64_t>::max() / 2 ? std::numeric_limits<int64_t>::max()
                                                                              : 2 * p->moneyGet;
    MOX_UIEvent::AddMoney(sum, true);
    MOX_AudioManagerGame::ResetIfPresent();
    p->DelayShowPopup();
    p->ClosePopup();
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowRewardedVideo(kPlacementClaimX2, done);
}

void MOX_BreakTimePopup::ClosePopup() {
  // Taken before the base call, which may change isShow; closing a popup that was not shown must
  // not arm the wait.
  const bool wasShown = isShow;
  MOX_IPopup::ClosePopup();
  if (wasShown && !Pending() && !Waiting()) DelayShowPopup();
}
