#pragma once
// MOX_UpSpeedZOne — standing in it for its delay opens the speed-upgrade popup; leaving closes it.
#include "Event/InGame/MOX_PopupZone.h"

class MOX_UpSpeedPopup;

class MOX_UpSpeedZOne : public MOX_PopupZone {
 public:
  MOX_UpSpeedZOne() : MOX_PopupZone(MOX_ZoneType::UpSpeedZone, MOX_InGameEventType::InUpSpeedZone, MOX_InGameEventType::OutUpSpeedZone, 0.f) {}
  MOX_UpSpeedPopup* upSpeedPopup = nullptr;  // scene

 protected:
  void ShowPopup(bool show) override;
};
