#include "Event/InGame/MOX_UpSpeedZOne.h"

#include "Engine/Physics/Collider.h"
#include "Event/EventRegister.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

void MOX_UpSpeedZOne::Start() {
  float delay = 0;
  if (RemoteConfigManager::TryGetFloat(16, delay)) timeDelay = delay;
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
}

void MOX_UpSpeedZOne::OnDestroy() { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }

void MOX_UpSpeedZOne::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || isContact) return;
  isContact = true;
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::UpSpeedZone, timeDelay, -1);
}

void MOX_UpSpeedZOne::OnTriggerExit(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || !isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::UpSpeedZone, -1);
}

void MOX_UpSpeedZOne::OnRZEvent(const MOX_InGameEvent& e) {
  if (e.EventType == MOX_InGameEventType::InUpSpeedZone) {
    if (upSpeedPopup) upSpeedPopup->OpenPopup(true, true);
  } else if (e.EventType == MOX_InGameEventType::OutUpSpeedZone) {
    if (upSpeedPopup) upSpeedPopup->ClosePopup();
  }
}
