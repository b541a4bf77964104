#pragma once
// MOX_SellBrainrotController — the sell window. For now only its shown flag; the selling itself
// comes with the sell feature.
#include "Engine/Core/Object.h"

class MOX_SellBrainrotController : public Engine::Component {
 public:
  bool isShowPopup = false;
  void ShowPopupSellBrainrot(bool isShow);
};
