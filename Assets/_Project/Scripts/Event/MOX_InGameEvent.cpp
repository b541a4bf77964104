/*
 * Gives each zone event a named function that fills the shared record and sends it over the bus.
 * Events without an id go straight to Send, those with one pass through SendWithId, and the two
 * ring events also set the zone type. In every case the payload is written first and the bus is
 * triggered last. The delay ring and the zone dispatcher both listen to this one event type and
 * pick out their cases by EventType.
 */
#include "Event/MOX_InGameEvent.h"

#include "Event/RZEventManager.h"

MOX_InGameEvent MOX_InGameEvent::e{MOX_InGameEventType::StartShowLoadingZone, MOX_ZoneType::ItemZone, 1.0f, -1};

MOX_InGameEvent::MOX_InGameEvent(MOX_InGameEventType eventType, MOX_ZoneType zoneType, float timeDelay,
                                 int32_t idListener)
    : EventType(eventType), E_ZoneType(zoneType), E_TimeDelay(timeDelay), E_IdListener(idListener) {}

// Leaves E_IdListener alone: InItemShopZone raised straight after InTeleportZone(4) still carries
// id 4.
void MOX_InGameEvent::Send(MOX_InGameEventType type) {
  e.EventType = type;
  RZEventManager::TriggerEvent<MOX_InGameEvent>(e);
}

void MOX_InGameEvent::SendWithId(MOX_InGameEventType type, int32_t id) {
  // Has to be stored before Send, or listeners would get the id of an earlier event.
  e.E_IdListener = id;
  Send(type);
}

void MOX_InGameEvent::ShowLoading(MOX_ZoneType zoneType, float timeDelay, int32_t idListener) {
  // All three fields are set because the record still holds another zone's values; a skipped one
  // would run this ring with the wrong delay, id or type.
  e.E_TimeDelay = timeDelay;
  e.E_IdListener = idListener;
  e.E_ZoneType = zoneType;
  Send(MOX_InGameEventType::StartShowLoadingZone);
}

// Pass the type and id of the zone being left: the delay ring copies both and picks the Out-event
// from them, so SellZone leads to OutSellBrainrotZone.
void MOX_InGameEvent::OffLoading(MOX_ZoneType zoneType, int32_t idListener) {
  e.E_IdListener = idListener;
  e.E_ZoneType = zoneType;
  Send(MOX_InGameEventType::EndShowLoadingZone);
}

void MOX_InGameEvent::InItemShopZone() { Send(MOX_InGameEventType::InItemShopZone); }
void MOX_InGameEvent::OutItemShopZone() { Send(MOX_InGameEventType::OutItemShopZone); }
void MOX_InGameEvent::InSellBrainrotZone() { Send(MOX_InGameEventType::InSellBrainrotZone); }
void MOX_InGameEvent::OutSellBrainrotZone() { Send(MOX_InGameEventType::OutSellBrainrotZone); }
void MOX_InGameEvent::InUpSpeedZone() { Send(MOX_InGameEventType::InUpSpeedZone); }
void MOX_InGameEvent::OutUpSpeedZone() { Send(MOX_InGameEventType::OutUpSpeedZone); }
void MOX_InGameEvent::InCollectCoinZone(int32_t id) { SendWithId(MOX_InGameEventType::InCollectCoinZone, id); }
void MOX_InGameEvent::InCollectAllCoinZone(int32_t id) {
  SendWithId(MOX_InGameEventType::InCollectAllCoinZone, id);
}
void MOX_InGameEvent::InLuckyBlockZone(int32_t idListener) {
  SendWithId(MOX_InGameEventType::InLuckyBlockZone, idListener);
}
void MOX_InGameEvent::OutLuckBlockZone(int32_t idListener) {
  SendWithId(MOX_InGameEventType::OutLuckyBlockZone, idListener);
}
void MOX_InGameEvent::InBasePutBrainrotZone(int32_t id) {
  SendWithId(MOX_InGameEventType::InBasePutBrainrotZone, id);
}
void MOX_InGameEvent::InTeleportZone(int32_t id) { SendWithId(MOX_InGameEventType::InTeleportZone, id); }
void MOX_InGameEvent::InUnlockHeadEnterZone(int32_t id) {
  SendWithId(MOX_InGameEventType::InUnlockHeadEnterZone, id);
}
void MOX_InGameEvent::OutUnlockHeadEnterZone(int32_t id) {
  SendWithId(MOX_InGameEventType::OutUnlockHeadEnterZone, id);
}
void MOX_InGameEvent::InGiftBrainrotZone(int32_t id) { SendWithId(MOX_InGameEventType::InGiftBrainrotZone, id); }
void MOX_InGameEvent::OutGiftBrainrotZone(int32_t id) {
  SendWithId(MOX_InGameEventType::OutGiftBrainrotZone, id);
}
void MOX_InGameEvent::InGiftCoilZone(int32_t id) { SendWithId(MOX_InGameEventType::InGiftCoilZone, id); }
// No id is written here, so E_IdListener does not by itself name a coil circle.
void MOX_InGameEvent::OutGiftCoilZone() { Send(MOX_InGameEventType::OutGiftCoilZone); }
void MOX_InGameEvent::InBrainrotStealZone(int32_t idListener) {
  SendWithId(MOX_InGameEventType::InBrainrotStealZone, idListener);
}
