/*
 * Maps the show flag onto the popup's separate open and close calls.
 */
#include "Event/InGame/MOX_UpSpeedZOne.h"

#include "UI/Popup/MOX_UpSpeedPopup.h"

void MOX_UpSpeedZOne::ShowPopup(bool show) {
  if (!upSpeedPopup) return;
  if (show)
    upSpeedPopup->OpenPopup(true, true);
  else
    upSpeedPopup->ClosePopup();
}
