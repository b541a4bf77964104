#pragma once
// MOX_SellBrainrotZone — standing in it for its delay opens the sell popup; leaving closes it.
#include "Event/InGame/MOX_PopupZone.h"

class MOX_SellBrainrotController;

class MOX_SellBrainrotZone : public MOX_PopupZone {
 public:
  MOX_SellBrainrotZone() : MOX_PopupZone(MOX_ZoneType::SellZone, MOX_InGameEventType::InSellBrainrotZone, MOX_InGameEventType::OutSellBrainrotZone, 0.5f) {}
  MOX_SellBrainrotController* sellPopup = nullptr;  // scene

 protected:
  void ShowPopup(bool show) override;
};
