#pragma once
// MOX_GearShopController — the gear shop window, a popup of the HUD's queue shown while the player
// stands in the gear-shop zone (with the blocker, interrupting). The shop's contents come with the
// gear shop.
#include "UI/Popup/MOX_IPopup.h"

class MOX_GearShopController : public MOX_IPopup {
 public:
  bool isShowFrame = false;
  /// Opens or closes the shop.
  void ShowFrame(bool isShow);
};
