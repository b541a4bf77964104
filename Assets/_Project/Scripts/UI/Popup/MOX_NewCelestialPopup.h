#pragma once
// MOX_NewCelestialPopup — the announcement that celestial brainrots have arrived in the map (the
// daily calendar starts it on the day they come). ShowNewCelestial (or Ie_DelayShow directly)
// waits until the HUD's loading overlay is hidden, then 2 s more, and opens the popup with the
// blocker, not interrupting; once fully open it closes itself after 3 s. The spawn circles wait
// for it to close before their celestial offer. Its content is art laid out by the scene.
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_NewCelestialPopup : public MOX_IPopup {
 public:
  static constexpr double kDelaySeconds = 2.0;
  static constexpr double kShowSeconds = 3.0;
  /// Starts Ie_DelayShow.
  void ShowNewCelestial();
  Engine::Routine Ie_DelayShow();
  /// Opens as every popup does, and closes 3 s after it has fully opened.
  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;

 private:
  Engine::Routine IeCloseAfterShown();
};
