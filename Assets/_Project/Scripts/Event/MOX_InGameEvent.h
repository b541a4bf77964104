#pragma once
// MOX_InGameEvent — the zone events: a player entered or left a zone, or a zone's loading ring
// started or stopped.
//
// Every raise operation writes only the fields it names into the one shared record `e`, sets
// EventType and sends a copy of the whole record through the bus. Fields it does not write keep
// what the previous raise left (OffLoading leaves E_TimeDelay as the last ShowLoading set it), so
// a listener reads only the fields that belong to the event type it reacts to.
#include <cstdint>

#include "Event/MOX_InGameEventType.h"
#include "Event/MOX_ZoneType.h"

struct MOX_InGameEvent {
  MOX_InGameEventType EventType = MOX_InGameEventType::StartShowLoadingZone;
  MOX_ZoneType E_ZoneType = MOX_ZoneType::ItemZone;
  float E_TimeDelay = 1.0f;   // seconds the loading ring runs before the zone acts
  int32_t E_IdListener = -1;  // the zone's index in its family's registration list; -1 = none

  /// The one shared record the raise operations fill and send.
  static MOX_InGameEvent e;

  MOX_InGameEvent() = default;
  MOX_InGameEvent(MOX_InGameEventType eventType, MOX_ZoneType zoneType, float timeDelay, int32_t idListener);

  // Loading ring of a zone (raised by the zone's trigger volume on enter / leave).
  static void ShowLoading(MOX_ZoneType zoneType, float timeDelay = 1.0f, int32_t idListener = -1);
  static void OffLoading(MOX_ZoneType zoneType, int32_t idListener = -1);

  // Zone actions and leaving (raised when the ring completes, on leaving, or at once on entry).
  static void InItemShopZone();
  static void OutItemShopZone();
  static void InSellBrainrotZone();
  static void OutSellBrainrotZone();
  static void InUpSpeedZone();
  static void OutUpSpeedZone();
  static void InCollectCoinZone(int32_t id);
  static void InCollectAllCoinZone(int32_t id);
  static void InLuckyBlockZone(int32_t idListener);
  static void OutLuckBlockZone(int32_t idListener);  // raises OutLuckyBlockZone
  static void InBasePutBrainrotZone(int32_t id);
  static void InTeleportZone(int32_t id);
  static void InUnlockHeadEnterZone(int32_t id);
  static void OutUnlockHeadEnterZone(int32_t id);
  static void InGiftBrainrotZone(int32_t id);
  static void OutGiftBrainrotZone(int32_t id);
  static void InGiftCoilZone(int32_t id);
  static void OutGiftCoilZone();
  static void InBrainrotStealZone(int32_t idListener);

 private:
  static void Send(MOX_InGameEventType type);
  static void SendWithId(MOX_InGameEventType type, int32_t id);
};
