#include "Event/InGame/MOX_GearShopZone.h"

#include "Engine/Physics/Collider.h"
#include "Event/EventRegister.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/Popup/MOX_GearShopController.h"

void MOX_GearShopZone::Start() {
  float delay = 0;
  if (RemoteConfigManager::TryGetFloat(16, delay)) timeDelay = delay;
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
}

void MOX_GearShopZone::OnDestroy() { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }

void MOX_GearShopZone::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || isContact) return;
  isContact = true;
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::ItemZone, timeDelay, -1);
}

void MOX_GearShopZone::OnTriggerExit(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || !isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::ItemZone, -1);
}

void MOX_GearShopZone::OnRZEvent(const MOX_InGameEvent& e) {
  if (e.EventType == MOX_InGameEventType::InItemShopZone) {
    if (gearPopup) gearPopup->ShowFrame(true);
  } else if (e.EventType == MOX_InGameEventType::OutItemShopZone) {
    if (gearPopup) gearPopup->ShowFrame(false);
  }
}
