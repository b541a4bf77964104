#pragma once
// MOX_ZoneListenerManager — the zone dispatcher. Zones that the dispatcher must find append
// themselves to their registry on the player's first entry and keep the position as their
// listener id; the In-events those zones raise (or their delay ring raises) carry that id and are
// turned here into the zone's action. Events with id −1, or an id outside the registry (error
// line), reach nobody. One per scene, reached through `Ins` (set at creation).
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventListener.h"

class MOX_CollectCoinZone;
class MOX_BasePutBrainrot;
class MOX_TeleportZone;
class MOX_CollectAllCoinZone;
class MOX_RandomBrainrotZone;
class MOX_RandomCoilZone;
class MOX_Brainrot;

class MOX_ZoneListenerManager : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  static MOX_ZoneListenerManager* Ins;

  std::vector<MOX_CollectCoinZone*> collectCoinZones;
  std::vector<MOX_BasePutBrainrot*> basePutBrainrots;
  std::vector<MOX_TeleportZone*> teleportZones;
  std::vector<MOX_CollectAllCoinZone*> collectAllCoinZones;
  std::vector<MOX_RandomBrainrotZone*> randomBrainrotZones;
  std::vector<MOX_RandomCoilZone*> randomCoilZones;
  std::vector<MOX_Brainrot*> brainrots;

  /// Appends `zone` to its registry and returns its new listener id.
  template <class T>
  static int32_t Register(std::vector<T*>& registry, T* zone) {
    registry.push_back(zone);
    return static_cast<int32_t>(registry.size()) - 1;
  }

  /// Dispatches types 8, 9, 12, 13, 16, 18 and 20 to the registry entry at E_IdListener.
  void OnRZEvent(const MOX_InGameEvent& eventType) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
