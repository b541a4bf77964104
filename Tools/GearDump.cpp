/*
 * Reads the gear shop and the coil-gift circle into JSON objects for the state dump. Each function
 * gives null when its source does not exist, so "no shop" stays distinct from "a shop with nothing
 * owned".
 */
#include "GearDump.h"

#include "Engine/Core/Registry.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/Popup/MOX_GearShopController.h"

namespace StateDump {

using Value = Engine::Json::Value;

Value Gear(const MOX_GearShopController* shop) {
  if (!shop) return nullptr;
  Value g = Value::object();
  const auto n = static_cast<int32_t>(shop->DataAllGear()._list.size());
  g["items"] = n;
  Value owned = Value::array(), equipped = Value::array(), locked = Value::array(), ads = Value::array();
  for (int32_t i = 0; i < n; ++i) {
    // States are ordered: 1 and above counts as owned and 2 as equipped, so an equipped index
    // appears in both lists.
    const int32_t state = shop->StateOf(i);
    if (state >= 1) owned.push_back(i);
    if (state == 2) equipped.push_back(i);
    const MOX_GearContentItem* card = shop->GetItemIndex(i);
    if (card && card->isLock) locked.push_back(i);
    // The watch counts can be shorter than the gear list; a gear without one is written as 0,
    // which keeps `adProgress` at one entry per index.
    ads.push_back(static_cast<size_t>(i) < shop->dataGearAdWatch.size() ? shop->dataGearAdWatch[static_cast<size_t>(i)] : 0);
  }
  g["owned"] = std::move(owned);
  g["equipped"] = std::move(equipped);
  g["locked"] = std::move(locked);
  g["adProgress"] = std::move(ads);
  return g;
}

Value CoilGift() {
  const MOX_RandomCoilZone* z = Engine::Registry<MOX_RandomCoilZone>::First();
  if (!z) return nullptr;
  Value c = Value::object();
  c["shown"] = z->gameObject()->activeInHierarchy();
  c["offer"] = z->idItemCur;
  const auto& list = z->listGearData._list;
  // The sign is tested before the cast to size_t, since −1 would turn into a huge index; an offer
  // outside the list gets an empty name.
  c["name"] = z->idItemCur >= 0 && static_cast<size_t>(z->idItemCur) < list.size() ? list[static_cast<size_t>(z->idItemCur)].nameItem : "";
  c["ads"] = z->numAdCur;
  c["need"] = z->numAdNeed;
  c["countdown"] = z->timeLeft;
  return c;
}

}  // namespace StateDump
