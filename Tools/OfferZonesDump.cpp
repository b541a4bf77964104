/*
 * Turns three zone lists of the map controller into JSON arrays, one function per list. Each
 * function starts from the controller's static instance, gives an empty array when there is none,
 * and skips null slots. The entries are rebuilt from the live zones on each call.
 */
#include "OfferZonesDump.h"

#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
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
    // The slot number, not the position in the output: with the slots lock, null, lock the entries
    // carry 0 and 2. A reader must match zones by `index`, and the other two lists follow the same
    // rule.
    z["index"] = static_cast<int>(i);
    z["open"] = lock->isUnlock;
    z["price"] = lock->moneyRequireUnlock;
    z["adsWatched"] = lock->numAdCur;
    z["adsNeeded"] = lock->numAdNeed;
    out.push_back(std::move(z));
  }
  return out;
}

Value SpawnCircles() {
  Value out = Value::array();
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map) return out;
  for (size_t i = 0; i < map->randomBrainrotZones.size(); ++i) {
    const MOX_RandomBrainrotZone* circle = map->randomBrainrotZones[i];
    if (!circle) continue;
    Value c = Value::object();
    c["index"] = static_cast<int>(i);
    c["shown"] = circle->gameObject()->activeInHierarchy();
    // Stays null while the circle holds no brainrot data, so the key is present either way. The
    // rank is kept on the circle, the other offer fields in the data.
    Value offer = nullptr;
    if (const auto& b = circle->brainrotData) {
      offer = Value::object();
      offer["id"] = b->idBrainrot;
      offer["name"] = b->nameBrainrot;
      offer["rank"] = circle->idxRank;
      offer["variant"] = b->typeVariant;
      offer["productivity"] = b->baseProductivity;
    }
    c["offer"] = offer;
    c["adsWatched"] = circle->numAdCur;
    c["adsNeeded"] = circle->numAdNeed;
    c["countdown"] = circle->timeLeft;
    c["offers"] = circle->offersDrawn;
    c["celestial"] = circle->isUseCelestial;
    out.push_back(std::move(c));
  }
  return out;
}

Value LuckyBlocks() {
  Value out = Value::array();
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map) return out;
  for (size_t i = 0; i < map->luckyBlockZones.size(); ++i) {
    const MOX_LuckyBlockZone* stand = map->luckyBlockZones[i];
    if (!stand) continue;
    Value z = Value::object();
    z["index"] = static_cast<int>(i);
    z["setUp"] = stand->isSetUp;
    z["free"] = stand->isOpenFree;
    z["weights"] = stand->ratioLuckyBlock;
    z["adsWatched"] = stand->numAdCur;
    z["adsNeeded"] = stand->numAdNeed;
    z["rolling"] = stand->isRolling;
    z["rolls"] = stand->rolls;
    // Stays null until the stand holds a result. The rank lives on the stand and not in the
    // result, so it is written only together with one.
    Value last = nullptr;
    if (const auto& r = stand->lastResult) {
      last = Value::object();
      last["id"] = r->idBrainrot;
      last["name"] = r->nameBrainrot;
      last["rank"] = stand->lastRank;
    }
    z["lastRoll"] = last;
    out.push_back(std::move(z));
  }
  return out;
}

}  // namespace StateDump
