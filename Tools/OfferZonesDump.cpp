#include "OfferZonesDump.h"

#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_UnlockMiniZone.h"

namespace StateDump {

using Value = Engine::Json::Value;

Value MiniZones() {
  Value out = Value::array();
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map) return out;
  for (size_t i = 0; i < map->unlockMiniZones.size(); ++i) {
    const MOX_UnlockMiniZone* lock = map->unlockMiniZones[i];
    if (!lock) continue;
    Value z = Value::object();
    z["index"] = static_cast<int>(i);
    z["open"] = lock->isUnlock;
    z["price"] = lock->moneyRequireUnlock;
    z["adsWatched"] = lock->numAdCur;
    z["adsNeeded"] = lock->numAdNeed;
    out.push_back(std::move(z));
  }
  return out;
}

}  // namespace StateDump
