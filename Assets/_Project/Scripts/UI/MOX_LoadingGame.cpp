#include "UI/MOX_LoadingGame.h"

#include <memory>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Image.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

namespace {
constexpr int kGameSceneIndex = 1;
constexpr float kFirstPhaseEnd = 0.2f;
constexpr float kFirstPhaseSeconds = 1.f;
constexpr float kSecondPhaseEnd = 0.8f;
constexpr double kPauseSeconds = 0.5;

// What the routine keeps for its whole run; the bar's callbacks share it.
struct LoadingState {
  bool loadedFirstOpen = false;  // the first app-open ad may still be waited for
  bool isLoaded = false;         // the bar phase is over
};
}  // namespace

void MOX_LoadingGame::Start() { StartCoroutine(LoadYourAsyncScene()); }

void MOX_LoadingGame::OnDestroy() { barTween_.Kill(); }

float MOX_LoadingGame::Fill() const { return fillAmount ? fillAmount->fillAmount() : 0.f; }

void MOX_LoadingGame::SetFill(float value) {
  if (fillAmount) fillAmount->SetFillAmount(value);
}

Engine::Routine MOX_LoadingGame::LoadYourAsyncScene() {
  auto state = std::make_shared<LoadingState>();

  // 1. The game scene loads behind the screen; the bar runs to 20 %.
  stage_ = Stage::BarToStart;
  operation_ = Engine::SceneManager::LoadSceneAsync(kGameSceneIndex);
  if (operation_) operation_->allowSceneActivation = false;
  barTween_.Kill();
  SetFill(0.f);
  barTween_ = Engine::Tweens::To([this] { return Fill(); }, [this](float v) { SetFill(v); }, kFirstPhaseEnd,
                                 kFirstPhaseSeconds)
                  .SetTarget(this);
  co_await barTween_.WaitForCompletion();

  // 2. The configuration. A fetch that never answers is waited for a bounded time only; the game
  // then starts on the values cached by the last run and readers keep their fallbacks.
  stage_ = Stage::WaitConfig;
  const double waitStart = Engine::Time::RealtimeSinceStartup();
  const float maxWait = maxWaitRemoteConfig;
  co_await Engine::WaitUntil{[waitStart, maxWait] {
    if (RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete()) return true;
    return maxWait > 0.f && Engine::Time::RealtimeSinceStartup() - waitStart >= maxWait;
  }};
  const bool fetched = RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete();
  if (!fetched)
    Engine::Log::Errorf("loading: the remote configuration did not complete within {} s; starting on cached values",
                        maxWaitRemoteConfig);

  // 3. Entry 0 gives the seconds of the second phase; the first app-open ad may cut it short.
  int32_t seconds = 0;
  if (RemoteConfigManager::TryGetInt(0, seconds, /*anyState=*/true)) {
    if (seconds < 0)
      Engine::Log::Errorf("loading: entry 0 gives a negative duration ({} s); keeping {} s", seconds, timeLoad);
    else
      timeLoad = static_cast<float>(seconds);
  }
  state->loadedFirstOpen = true;
  stage_ = Stage::BarToEnd;
  barTween_ = Engine::Tweens::To([this] { return Fill(); }, [this](float v) { SetFill(v); }, kSecondPhaseEnd, timeLoad)
                  .SetTarget(this)
                  .SetEase(Engine::Ease::InOutSine)
                  .SetUpdate(true)
                  .OnUpdate([this, state] {
                    if (AdManager::Ins && AdManager::Ins->showedFirstOpen) {
                      barTween_.Kill();
                      state->isLoaded = true;
                    }
                  })
                  .OnComplete([state] {
                    if (AdManager::Ins) {
                      if (!AdManager::Ins->showFirstOpen) state->loadedFirstOpen = false;
                      AdManager::Ins->showFirstOpen = true;  // a late app-open ad stays off the game
                    }
                    state->isLoaded = true;
                  });
  // A tween refused (bad duration) never calls back: the phase is over at once.
  if (!barTween_.IsActive()) state->isLoaded = true;
  // The predicate captures a plain pointer: g++ 12 may destroy captures of a co_await temporary
  // twice, and `state` outlives this wait anyway.
  const LoadingState* loading = state.get();
  co_await Engine::WaitUntil{[loading] { return loading->isLoaded; }};

  // 4. An app-open ad started before the bar ended gets the time to close.
  if (AdManager::Ins && AdManager::Ins->showFirstOpen && state->loadedFirstOpen) {
    stage_ = Stage::WaitAppOpen;
    co_await Engine::WaitUntil{[] { return !AdManager::Ins || AdManager::Ins->showedFirstOpen; }};
  }
  stage_ = Stage::Pause;
  co_await Engine::WaitForSeconds{kPauseSeconds};

  // 5. Banner, and the game scene in.
  if (AdManager::Ins) AdManager::Ins->ShowBanner();
  stage_ = Stage::Done;
  if (operation_) operation_->allowSceneActivation = true;
}
