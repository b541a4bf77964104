#pragma once
// MOX_SellBrainrotController — the sell window, a popup of the HUD's queue shown while the player
// stands in the sell zone (with the blocker, interrupting). The selling itself comes with the sell
// feature.
#include "UI/Popup/MOX_IPopup.h"

class MOX_SellBrainrotController : public MOX_IPopup {
 public:
  bool isShowPopup = false;
  /// Opens or closes the window.
  void ShowPopupSellBrainrot(bool isShow);
};
