#include "UI/Popup/MOX_GearShopController.h"

void MOX_GearShopController::ShowFrame(bool isShow) { isShowFrame = isShow; }
