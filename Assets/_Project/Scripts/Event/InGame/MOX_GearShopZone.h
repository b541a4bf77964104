#pragma once
// MOX_GearShopZone — standing in it for its delay opens the gear shop; leaving closes it.
#include "Event/InGame/MOX_PopupZone.h"

class MOX_GearShopController;

class MOX_GearShopZone : public MOX_PopupZone {
 public:
  MOX_GearShopZone() : MOX_PopupZone(MOX_ZoneType::ItemZone, MOX_InGameEventType::InItemShopZone, MOX_InGameEventType::OutItemShopZone, 0.f) {}
  MOX_GearShopController* gearPopup = nullptr;  // scene

 protected:
  void ShowPopup(bool show) override;
};
