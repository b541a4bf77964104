/*
 * Hands the zone's show flag to the linked sell popup, if any.
 */
#include "Event/InGame/MOX_SellBrainrotZone.h"

#include "UI/Popup/MOX_SellBrainrotController.h"

void MOX_SellBrainrotZone::ShowPopup(bool show) {
  if (sellPopup) sellPopup->ShowPopupSellBrainrot(show);
}
