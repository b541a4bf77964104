#pragma once
// MOX_UpSpeedPopup — the speed-upgrade window, a popup of the HUD's queue opened by the speed zone
// (with the blocker, interrupting). `isOpen`, `isBlock` and `isInterrupt` record the last request;
// the purchase comes with the speed upgrades.
#include <functional>

#include "UI/Popup/MOX_IPopup.h"

class MOX_UpSpeedPopup : public MOX_IPopup {
 public:
  bool isOpen = false;
  bool isBlock = false;
  bool isInterrupt = false;
  void OpenPopup(bool block = false, bool interrupt = false, std::function<void()> onComplete = {}) override;
  void ClosePopup() override;
};
