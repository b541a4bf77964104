/*
 * Listens for in-game events between Start and OnDestroy and turns the player's trigger contact
 * into requests to start or stop the ring. The trigger never touches the popup itself: ShowPopup
 * runs when the event stored in in_ or out_ arrives at OnRZEvent.
 */
#include "Event/InGame/MOX_PopupZone.h"

#include "Engine/Physics/Collider.h"
#include "Event/EventRegister.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

void MOX_PopupZone::Start() {
  float delay = 0;
  if (RemoteConfigManager::TryGetFloat(16, delay)) timeDelay = delay;
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
}

void MOX_PopupZone::OnDestroy() { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }

void MOX_PopupZone::OnTriggerEnter(Engine::Collider* other) {
  // A second enter without an exit in between is ignored, so the ring is not started twice.
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || isContact) return;
  isContact = true;
  MOX_InGameEvent::ShowLoading(zone_, timeDelay, -1);
}

void MOX_PopupZone::OnTriggerExit(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag) || !isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(zone_, -1);
}

void MOX_PopupZone::OnRZEvent(const MOX_InGameEvent& e) {
  if (e.EventType == in_) ShowPopup(true);
  else if (e.EventType == out_) ShowPopup(false);
}
