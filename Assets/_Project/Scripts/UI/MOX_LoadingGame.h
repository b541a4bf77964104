#pragma once
// MOX_LoadingGame — the loading screen. Loads the game scene in the background with activation held
// back, runs the bar to 20 %, waits for the remote configuration, runs the bar to 80 % over
// `timeLoad` seconds of real time (cut short when the first app-open ad has closed), gives a started
// app-open ad the time to close, shows the banner and lets the game scene in.
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Tween/Tween.h"

namespace Engine::UI {
class Image;
}

class MOX_LoadingGame : public Engine::Component {
 public:
  Engine::UI::Image* fillAmount = nullptr;  // the progress bar (set by the scene builder)
  float timeLoad = 3.f;                     // seconds of the bar's second phase (entry 0)
  // Real seconds the screen waits for the configuration before going on with the cached values
  // (the fetch stays incomplete, so readers keep their fallbacks). 0 or less: wait without limit.
  float maxWaitRemoteConfig = 20.f;

  /// Where the loading routine is, for the state dump and tests.
  enum class Stage : int32_t { NotStarted, BarToStart, WaitConfig, BarToEnd, WaitAppOpen, Pause, Done };
  Stage stage() const { return stage_; }
  /// The background load of the game scene (null before the routine starts).
  const std::shared_ptr<Engine::AsyncOperation>& loadOperation() const { return operation_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine LoadYourAsyncScene();
  void SetFill(float value);
  float Fill() const;

  Engine::Tween barTween_;
  std::shared_ptr<Engine::AsyncOperation> operation_;
  Stage stage_ = Stage::NotStarted;
};
