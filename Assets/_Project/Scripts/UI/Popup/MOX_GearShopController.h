#pragma once
// MOX_GearShopController — the gear shop window. For now only its frame's shown flag; the shop's
// contents come with the gear shop.
#include "Engine/Core/Object.h"

class MOX_GearShopController : public Engine::Component {
 public:
  bool isShowFrame = false;
  /// Shows or hides the shop frame.
  void ShowFrame(bool isShow);
};
