/*
 * Asks the player for a rating after a delay, and asks again until the store page has been opened.
 * One coroutine waits and opens the popup; closing it leads through ClosePopup to StartWaiting,
 * which starts the next wait. StartWaiting does nothing while a wait runs or once hasRate is set,
 * so waits never overlap.
 */
#include "UI/Popup/MOX_RateUs.h"

#include "Engine/Platform/Url.h"
#include "Engine/UI/Button.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

void MOX_RateUs::Start() {
  hasRate = MOX_SavePref::GetHasRate();
  if (notNowBtn) notNowBtn->onClick.Add([this] { ClickNotNow(); });
  if (rateBtn) rateBtn->onClick.Add([this] { ClickRate(); });
  MOX_IPopup::Start();
  delayTime = 240.f;
  RemoteConfigManager::TryGetFloat(8, delayTime);
  if (!hasRate) StartWaiting();
}

bool MOX_RateUs::IsWaiting() const { return Engine::RoutineScheduler::IsRunning(wait_); }

void MOX_RateUs::StartWaiting() {
  if (hasRate || IsWaiting()) return;
  wait_ = StartCoroutine(IeWaitAndOpen());
}

Engine::Routine MOX_RateUs::IeWaitAndOpen() {
  co_await Engine::WaitForSeconds{delayTime};
  co_await Engine::WaitUntil{[] { return MOX_TutorialManager::Instance()->completeShowTut; }};
  co_await Engine::WaitUntil{[] {
    const MOX_PlayerProcessing* player = MOX_GameManager::Instance()->playerBehaviour;
    return !player || !player->isGet;
  }};
  OpenPopup(false, false);
}

void MOX_RateUs::ClickNotNow() { ClosePopup(); }

void MOX_RateUs::ClickRate() {
  // A store page that could not be opened rates nothing: the request comes back later.
  if (!Engine::Platform::OpenUrl(storeUrl)) return ClosePopup();
  // Must be set before ClosePopup, which calls StartWaiting: with hasRate still false, a new wait
  // would begin.
  hasRate = true;
  MOX_SavePref::SetHasRate(true);
  ClosePopup();
}

void MOX_RateUs::ClosePopup() {
  MOX_IPopup::ClosePopup();
  StartWaiting();
}
