/*
 * Passes the base zone's show or hide request to the gear shop popup, if one is set.
 */
#include "Event/InGame/MOX_GearShopZone.h"

#include "UI/Popup/MOX_GearShopController.h"

void MOX_GearShopZone::ShowPopup(bool show) {
  if (gearPopup) gearPopup->ShowFrame(show);
}
