#include "UI/Popup/MOX_GearShopController.h"

void MOX_GearShopController::ShowFrame(bool isShow) {
  isShowFrame = isShow;
  if (isShow) OpenPopup(true, true);
  else ClosePopup();
}
