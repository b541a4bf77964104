/*
 * Receives zone events from the bus and calls the matching zone's action. The event type picks the
 * registry and the listener id is the index into it. Since an id is a position, removing an entry
 * would shift the ids of all later zones.
 */
#include "Event/MOX_ZoneListenerManager.h"

#include "Engine/Core/Log.h"
#include "Event/EventRegister.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectAllCoinZone.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "GamePlay/MOX_BasePutBrainrot.h"

MOX_ZoneListenerManager* MOX_ZoneListenerManager::Ins = nullptr;

// Set here and not in Start, so that Ins is available as early as possible to zones that register.
void MOX_ZoneListenerManager::Awake() { Ins = this; }

void MOX_ZoneListenerManager::Start() { EventRegister::RZEventStartListening<MOX_InGameEvent>(this); }

void MOX_ZoneListenerManager::OnDestroy() {
  EventRegister::RZEventStopListening<MOX_InGameEvent>(this);
  // A second manager may have taken over Ins in its own Awake; it then keeps it.
  if (Ins == this) Ins = nullptr;
}

namespace {

// The registry entry at `id`, or nullptr with an error line when the id is outside it.
template <class T>
T* Entry(const std::vector<T*>& registry, int32_t id, const char* family) {
  // With 3 zones registered, ids 0 to 2 are looked up and 3 gives the error line.
  if (id < 0 || static_cast<size_t>(id) >= registry.size() || !registry[id]) {
    Engine::Log::Errorf("zone listener: no {} with listener id {} ({} registered)", family, id, registry.size());
    return nullptr;
  }
  return registry[id];
}

}  // namespace

void MOX_ZoneListenerManager::OnRZEvent(const MOX_InGameEvent& e) {
  const int32_t id = e.E_IdListener;
  // Drops events without an id silently; Entry would log an error for −1.
  if (id == -1) return;
  switch (e.EventType) {
    case MOX_InGameEventType::InCollectCoinZone:
      if (auto* z = Entry(collectCoinZones, id, "coin zone")) z->CollectCoin();
      break;
    case MOX_InGameEventType::InCollectAllCoinZone:
      if (auto* z = Entry(collectAllCoinZones, id, "collect-all zone")) z->GetAllProfitCur();
      break;
    case MOX_InGameEventType::InBasePutBrainrotZone:
      if (auto* z = Entry(basePutBrainrots, id, "base slot")) z->ShowAdAndUnlock();
      break;
    case MOX_InGameEventType::InTeleportZone:
      if (auto* z = Entry(teleportZones, id, "teleport zone")) z->TeleportPlayer();
      break;
    case MOX_InGameEventType::InGiftBrainrotZone:
      if (auto* z = Entry(randomBrainrotZones, id, "spawn circle")) z->ActionInteract();
      break;
    case MOX_InGameEventType::InGiftCoilZone:
      if (auto* z = Entry(randomCoilZones, id, "coil gift zone")) z->ActionInteract();
      break;
    case MOX_InGameEventType::InBrainrotStealZone:
      if (auto* z = Entry(brainrots, id, "steal zone")) z->ActionInteractSteal();
      break;
    // Ring, shop and Out-events can carry an id left in the shared record, so they must end here
    // without a lookup.
    default:
      break;
  }
}
