#include "UI/Popup/MOX_SellBrainrotController.h"

void MOX_SellBrainrotController::ShowPopupSellBrainrot(bool isShow) {
  isShowPopup = isShow;
  if (isShow) OpenPopup(true, true);
  else ClosePopup();
}
