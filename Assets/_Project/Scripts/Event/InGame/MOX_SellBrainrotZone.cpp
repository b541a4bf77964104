#include "Event/InGame/MOX_SellBrainrotZone.h"

#include "Engine/Physics/Collider.h"
#include "Event/EventRegister.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/Popup/MOX_SellBrainrotController.h"

void MOX_SellBrainrotZone::Start() {
  float delay = 0;
  if (RemoteConfigManager::TryGetFloat(16, delay)) timeDelay = delay;
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
}

void MOX_SellBrainrotZone::OnDestroy() { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }

void MOX_SellBrainrotZone::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || isContact) return;
  isContact = true;
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::SellZone, timeDelay, -1);
}

void MOX_SellBrainrotZone::OnTriggerExit(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || !isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::SellZone, -1);
}

void MOX_SellBrainrotZone::OnRZEvent(const MOX_InGameEvent& e) {
  if (e.EventType == MOX_InGameEventType::InSellBrainrotZone) {
    if (sellPopup) sellPopup->ShowPopupSellBrainrot(true);
  } else if (e.EventType == MOX_InGameEventType::OutSellBrainrotZone) {
    if (sellPopup) sellPopup->ShowPopupSellBrainrot(false);
  }
}
