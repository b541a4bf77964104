/*
 * Runs the HUD: two timed boosters, the camera and slow mode switches, the money display's
 * temporary move, the window queue and two notices. A booster press starts its countdown directly
 * or after a rewarded video, and the game effect is switched on before the shared timer and off
 * after it. The head of queuePopup is the window shown or about to be shown. isProcessing means
 * the head has been given its turn; taking a window out of the queue or an interrupt clears it so
 * that the next one can open.
 */
#include "UI/MOX_CanvasManager.h"

#include <algorithm>

#include "Ads/Scripts/AdManager.h"
#include "Bot/MOX_BossWakeUp.h"
#include "CameraFPS/MOX_CameraPlayerController.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_DelayEffectInZone.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "UI/Popup/MOX_Warning.h"

namespace {
void Show(Engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Hiding leaves the old string in place; the value is written only when the text is shown.
void SetText(Engine::UI::Text* text, bool shown, const std::string& value = {}) {
  if (!text) return;
  text->gameObject()->SetActive(shown);
  if (shown) text->SetText(value);
}
}  // namespace

// A missing ad manager counts as ads off. A true answer also guarantees that AdManager::Ins is not
// null.
bool MOX_CanvasManager::AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }

void MOX_CanvasManager::Start() {
  RemoteConfigManager::TryGetFloat(18, timeCountDownSleepBoss);
  RemoteConfigManager::TryGetFloat(19, timeCountdownCarpet);
  // Read once: the sleep button keeps this answer for its later presses, while ClickBoosterCarpet
  // asks again at each press.
  const bool adsOn = AdsOn();
  if (SleepBossBtn) {
    SleepBossBtn->onClick.Add([this, adsOn] { ClickBoosterSleepBoss(adsOn); });
    SleepBossBtn->gameObject()->SetActive(adsOn);
  }
  if (CarpetBtn) {
    CarpetBtn->onClick.Add([this] { ClickBoosterCarpet(); });
    CarpetBtn->gameObject()->SetActive(adsOn);
  }
  if (slowModeBtn)
    if (auto* b = slowModeBtn->GetComponent<Engine::UI::Button>()) b->onClick.Add([this] { ClickSlowModeBth(); });
  StartCoroutine(Ie_ChangeCam());
  if (btnSwitchCam)
    if (auto* b = btnSwitchCam->GetComponent<Engine::UI::Button>()) b->onClick.Add([this] { OnClickChangeCam(); });
  IsSlowMode(MOX_SavePref::GetSlowMode());
  // The home position has to be recorded before anything calls HighLightMoneyUI, or
  // ResetMoneyUIParent would return the display to the wrong place.
  if (moneyUI) {
    firstParentMoneyUI = moneyUI->transform()->parent();
    firstSiblingIndexMoneyUI = moneyUI->transform()->GetSiblingIndex();
  }
}

// These flags are otherwise cleared when a coroutine ends or the queue moves on. One left set by a
// coroutine cut short would make its guard refuse the next call.
void MOX_CanvasManager::OnDisable() {
  isShowRwFail = isShowDiskFull = false;
  isProcessing = false;
  isUseBoosterSleepBoss = false;
  sleepBossLeft_ = carpetLeft_ = 0;
  carpetRunning_ = false;
}

// ---- camera and slow mode ----------------------------------------------------------------------

Engine::Routine MOX_CanvasManager::Ie_ChangeCam() {
  // Starts as false, so the switch button stays hidden unless the configuration turns it on.
  bool canSwitch = false;
  RemoteConfigManager::TryGetBool(12, canSwitch, /*anyState=*/true);
  co_await Engine::NextFrame{};
  Show(btnSwitchCam, canSwitch);
  ChangeCamTPS_FPS(MOX_SavePref::GetCam());
}

// The zone effect is told even without a game manager; the camera and the player's radius need
// one. Third person sets the radius to 0, first person to 1.8.
void MOX_CanvasManager::ChangeCamTPS_FPS(bool isTPS) {
  if (delayEffectInZone) delayEffectInZone->ChangeLoadingTPS_FPS(isTPS);
  MOX_GameManager* gm = MOX_GameManager::Instance();
  if (!gm) return;
  if (gm->playerThidPersonCamController) gm->playerThidPersonCamController->ChangeCamTPS_FPS(isTPS);
  if (gm->playerController) gm->playerController->radius = isTPS ? 0.f : 1.8f;
}

void MOX_CanvasManager::OnClickChangeCam() {
  // The current mode is not kept in a field here: the saved choice is read, inverted, stored and
  // then applied.
  const bool isTPS = !MOX_SavePref::GetCam();
  MOX_SavePref::SetCam(isTPS);
  ChangeCamTPS_FPS(isTPS);
}

// Changes only the flag and the picture (sprite 1 on, 0 off). Saving the choice and telling the
// player controller is done in ClickSlowModeBth.
void MOX_CanvasManager::IsSlowMode(bool value) {
  isSlowMode = value;
  if (slowModeImage) slowModeImage->SetSprite(slowModeSprites[value ? 1 : 0]);
}

void MOX_CanvasManager::ClickSlowModeBth() {
  IsSlowMode(!isSlowMode);
  MOX_SavePref::SetSlowMode(isSlowMode);
  if (MOX_GameManager* gm = MOX_GameManager::Instance(); gm && gm->playerThirdPersonController)
    gm->playerThirdPersonController->SetSlowMode(isSlowMode);
}

void MOX_CanvasManager::HighLightMoneyUI(Engine::Transform* newParent) {
  if (moneyUI && newParent) moneyUI->transform()->SetParent(newParent, false);
}

void MOX_CanvasManager::ResetMoneyUIParent() {
  if (!moneyUI || !firstParentMoneyUI) return;
  // Back in its own place, under the windows' covers; put last it would draw over every window.
  moneyUI->transform()->SetParent(firstParentMoneyUI, false);
  // Must come after SetParent, since the index counts among the children of the restored parent.
  moneyUI->transform()->SetSiblingIndex(firstSiblingIndexMoneyUI);
}

// ---- boosters -------------------------------------------------------------------------------------

void MOX_CanvasManager::ClickBoosterSleepBoss(bool isAd) {
  if (isUseBoosterSleepBoss) return;
  if (!isAd) {
    StartCoroutine(IeSleepBossCountdown());
    return;
  }
  // Without an ad manager the player gets the same notice as after a failed video.
  if (!AdManager::Ins) return ShowRwFail();
  // The HUD may be destroyed while the video plays, so the callback holds a weak handle instead of
  // this.
  Engine::Weak<MOX_CanvasManager> self(this);
  AdManager::Ins->ShowRewardedVideo("Click_Sleep_Boss", [self](bool ok) {
    MOX_CanvasManager* hud = self.Get();
    if (!hud) return;
    if (!ok) return hud->ShowRwFail();
    // Tested again because another countdown may have started while the video was running.
    if (hud->isUseBoosterSleepBoss) return;
    hud->StartCoroutine(hud->IeSleepBossCountdown());
    MOX_AudioManagerGame::ResetIfPresent();
  });
}

// The flag and the bosses' sleep are set before the wait and undone after it. An early exit added
// between the two would leave the bosses asleep.
Engine::Routine MOX_CanvasManager::IeSleepBossCountdown() {
  isUseBoosterSleepBoss = true;
  // The room bosses read the flag at their next decision; the sleeping ones are told.
  MOX_BossWakeUp::SleepEveryoneHowever(true);
  co_await IeBoosterCountdown(SleepBossBtn, timeCountDownText, imageBlack, timeCountDownSleepBoss, &sleepBossLeft_);
  isUseBoosterSleepBoss = false;
  MOX_BossWakeUp::SleepEveryoneHowever(false);
}

// Shared timer of both boosters. The button is locked and covered while whole seconds are counted
// down; a fraction is cut off, so 30.7 shows 30 down to 1. With less than 1 second the loop is
// skipped and the button is released at once. `left` is written across waits, so it must point to
// something that outlives the routine, such as a HUD field.
Engine::Routine MOX_CanvasManager::IeBoosterCountdown(Engine::UI::Button* button, Engine::UI::Text* text,
                                                      Engine::GameObject* cover, float seconds, int* left) {
  if (button) button->SetInteractable(false);
  Show(cover, true);
  for (int n = static_cast<int>(seconds); n > 0; --n) {
    *left = n;
    SetText(text, true, MOX_ConstName::ChangeIntToTime(n, false));
    co_await Engine::WaitForSeconds{1.0};
  }
  *left = 0;
  SetText(text, false);
  Show(cover, false);
  if (button) button->SetInteractable(true);
}

void MOX_CanvasManager::ClickBoosterCarpet() {
  if (carpetRunning_) return;  // the button is not interactable meanwhile; a script or a tool may still call
  // Used by both the direct and the video path, so the carpet is always given together with the
  // countdown that takes it away.
  auto start = [](MOX_CanvasManager* hud) {
    if (MOX_GameManager* gm = MOX_GameManager::Instance(); gm && gm->playerBehaviour) gm->playerBehaviour->SetCarpet(true);
    hud->StartCoroutine(hud->IeCarpetCountdown());
  };
  // With ads off the carpet is free.
  if (!AdsOn()) return start(this);
  Engine::Weak<MOX_CanvasManager> self(this);
  AdManager::Ins->ShowRewardedVideo("Click_Carpet", [self, start](bool ok) {
    MOX_CanvasManager* hud = self.Get();
    if (!hud) return;
    if (!ok) return hud->ShowRwFail();
    // A second countdown beside the first would take the carpet away when the earlier one ended,
    // cutting the later one short.
    if (hud->carpetRunning_) return;
    start(hud);
    MOX_AudioManagerGame::ResetIfPresent();
  });
}

Engine::Routine MOX_CanvasManager::IeCarpetCountdown() {
  carpetRunning_ = true;
  co_await IeBoosterCountdown(CarpetBtn, timeCountdownCarpetText, imageCarpetBlack, timeCountdownCarpet, &carpetLeft_);
  carpetRunning_ = false;
  if (MOX_GameManager* gm = MOX_GameManager::Instance(); gm && gm->playerBehaviour) gm->playerBehaviour->SetCarpet(false);
}

// ---- the popup queue ------------------------------------------------------------------------------

void MOX_CanvasManager::DropDeadPopups() {
  // Windows are held weakly, so a destroyed one leaves an entry that yields null. Sweeping these
  // out keeps queuePopup.size() true to the number of living windows, which TryShowNextPopup
  // relies on.
  std::erase_if(queuePopup, [](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == nullptr; });
}

bool MOX_CanvasManager::IsQueued(const MOX_IPopup* popup) const {
  // The null test matters: a dead entry also yields null and would otherwise match a null
  // argument.
  return popup && std::any_of(queuePopup.begin(), queuePopup.end(),
                              [popup](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == popup; });
}

MOX_IPopup* MOX_CanvasManager::ShownPopup() const {
  MOX_IPopup* head = HeadPopup();
  // A head that is still waiting for its delayed opening is not reported as shown.
  return head && head->isShow ? head : nullptr;
}

MOX_IPopup* MOX_CanvasManager::HeadPopup() const {
  // Passes over dead entries instead of erasing them, since the method is const.
  for (const auto& p : queuePopup)
    if (MOX_IPopup* alive = p.Get()) return alive;
  return nullptr;
}

// A window can stand in the queue only once; a repeated request is ignored. An ordinary request
// goes to the end, an interrupting one to the front. With A shown and B waiting, an interrupting C
// gives C, A, B, and A opens again after C; if A was already closing, the result is C, B.
void MOX_CanvasManager::EnqueuePopup(MOX_IPopup* popup, bool isInterrupt) {
  if (!popup || IsQueued(popup)) return;
  DropDeadPopups();
  if (!isInterrupt) {
    queuePopup.push_back(popup);
  } else {
    if (MOX_IPopup* shown = HeadPopup()) {
      // A popup already on its way out is done with: it does not come back after the newcomer.
      const bool wasClosing = shown->IsClosing();
      shown->CloseImmediately();
      // The dead entries were removed above, so the front is the window just closed.
      if (wasClosing) queuePopup.pop_front();
    }
    queuePopup.push_front(popup);
    // The old head had claimed the turn; without this reset TryShowNextPopup would return before
    // opening the newcomer.
    isProcessing = false;
  }
  TryShowNextPopup();
}

void MOX_CanvasManager::TryShowNextPopup() {
  DropDeadPopups();
  if (isProcessing || queuePopup.empty()) return;
  // Claimed before the delay as well, so a window queued during that half second does not start a
  // second opening.
  isProcessing = true;
  MOX_IPopup* head = HeadPopup();
  // A lone window opens at once; with others in the queue the head waits 0.5 s first. The head
  // cannot be null here, since the dead entries are gone and the queue is not empty.
  if (queuePopup.size() == 1) head->OpenPopupQueue();
  else StartCoroutine(Ie_DelayShowNextPopup(head));
}

Engine::Routine MOX_CanvasManager::Ie_DelayShowNextPopup(Engine::Weak<MOX_IPopup> nextPopup) {
  co_await Engine::WaitForSeconds{0.5};
  MOX_IPopup* next = nextPopup.Get();
  // The queue may have moved on while we waited (an interrupt, or the popup went away).
  if (!next || HeadPopup() != next || !isProcessing) co_return;
  next->OpenPopupQueue();
}

// Takes a window out wherever it stands and passes the turn on. With A and B queued, removing A
// leaves B alone, so B opens without the half-second pause.
void MOX_CanvasManager::DequeuePopup(MOX_IPopup* popup) {
  DropDeadPopups();
  if (queuePopup.empty()) return;
  if (queuePopup.front().Get() == popup) queuePopup.pop_front();
  else std::erase_if(queuePopup, [popup](const Engine::Weak<MOX_IPopup>& p) { return p.Get() == popup; });
  isProcessing = false;
  TryShowNextPopup();
}

// Returns true when the press was used. The warning is closed first and by its own flag, as it is
// checked apart from the queue. The revive window is left open and the press is reported as
// unused.
bool MOX_CanvasManager::OnBack() {
  if (warningPopup && warningPopup->isShow) {
    warningPopup->ClosePopup();
    return true;
  }
  MOX_IPopup* shown = ShownPopup();
  if (!shown || shown == static_cast<MOX_IPopup*>(revivePopup)) return false;
  shown->ClosePopup();
  return true;
}

// ---- the reward-failed notice ------------------------------------------------------------------------

void MOX_CanvasManager::OnStoreSpace(Engine::PrefStore::Space space) {
  if (space != Engine::PrefStore::Space::ReserveUsed) return;
  // Once in a run at most.
  if (auto* hud = MOX_CanvasManager::Existing()) hud->ShowDiskFull();
}

void MOX_CanvasManager::ShowRwFail() {
  // A failure reported while the notice is up is dropped, not shown afterwards.
  if (isShowRwFail) return;
  if (!showRWFailGO) return;
  isShowRwFail = true;
  StartCoroutine(IePopNotice(showRWFailGO, 3.0, &isShowRwFail));
}

void MOX_CanvasManager::ShowDiskFull() {
  // The flag is set only when the notice can run, because the routine started below is what clears
  // it.
  if (isShowDiskFull || !diskFullGO || !gameObject()->activeInHierarchy()) return;
  isShowDiskFull = true;
  StartCoroutine(IePopNotice(diskFullGO, 6.0, &isShowDiskFull));
}

// Grow over 0.5 s, stay `seconds`, shrink over 0.5 s.
Engine::Routine MOX_CanvasManager::IePopNotice(Engine::GameObject* notice, double seconds, bool* showing) {
  notice->SetActive(true);
  // Set to zero before the tween is made, so the growth starts from nothing even if the notice was
  // left at another scale.
  notice->transform()->SetLocalScale(glm::vec3(0.f));
  auto grow = Engine::Tweens::DOScale(*notice->transform(), 1.f, 0.5f);
  grow.SetEase(Engine::Ease::InQuad);
  co_await grow.WaitForCompletion();
  // The hold does not include the two half-second tweens: 3 s here means about 4 s on screen.
  co_await Engine::WaitForSeconds{seconds};
  auto shrink = Engine::Tweens::DOScale(*notice->transform(), 0.f, 0.5f);
  shrink.SetEase(Engine::Ease::InQuad);
  co_await shrink.WaitForCompletion();
  // The caller's flag falls only after the notice is hidden, so a request during the shrink cannot
  // start a second tween on the same object.
  notice->SetActive(false);
  *showing = false;
}
