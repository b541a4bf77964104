#include "UI/Popup/MOX_SellBrainrotController.h"

void MOX_SellBrainrotController::ShowPopupSellBrainrot(bool isShow) { isShowPopup = isShow; }
