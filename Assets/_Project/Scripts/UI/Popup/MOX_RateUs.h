#pragma once
// MOX_RateUs — the rating request. After `delayTime` seconds of play (game time; configuration
// entry 8, default 240), once the tutorial has been shown and while no brainrot is carried, it
// opens without the blocker and without interrupting. "Not now" (or any other close) starts the
// wait again; "rate" opens the game's store page (`storeUrl`, from the app settings) through the
// platform layer, stores "HasRate" = 1 and closes for good; a page that could not be opened (an
// address that is not https://) rates nothing and the request comes back.
#include <string>

#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_RateUs : public MOX_IPopup {
 public:
  float delayTime = 240.f;
  Engine::UI::Button* notNowBtn = nullptr;
  Engine::UI::Button* rateBtn = nullptr;
  bool hasRate = false;
  std::string storeUrl;  // scene: the game's store page

  void ClickNotNow();
  void ClickRate();
  /// Closing by any way restarts the wait unless the player has rated.
  void ClosePopup() override;
  /// The wait for the next request runs.
  bool IsWaiting() const;

 protected:
  void Start() override;

 private:
  Engine::Routine IeWaitAndOpen();
  void StartWaiting();
  Engine::RoutineHandle wait_{};
};
