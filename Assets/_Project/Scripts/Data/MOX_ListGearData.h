#pragma once
// MOX_ListGearData — the gear table (Tables/gear.json, remote entry 6). An item's position in
// `_list` is its gear index everywhere: shop card, the stored "DataGear"/"DataGearAdWatch" lists,
// the inventory's gear template and icon, and the rebirth table's unlock lists.
#include <string>
#include <vector>

#include "Data/MOX_GearData.h"
#include "Data/MOX_ListItemPriorities.h"

struct MOX_ListGearData {
  std::vector<MOX_GearData> _list;
};

HR_JSON_FIELDS(MOX_ListGearData, _list)

namespace MOX_GearTable {

/// Parses and checks a gear table text. False with `why` set (and `out` untouched) when the text
/// does not parse, lists no item, prices an item below zero, or — when `templates` is given — names
/// a gear index that has no hand-attack or spring-speed template there.
bool Read(const std::string& text, MOX_ListGearData& out, std::string& why,
          const MOX_ListItemPriorities* templates = nullptr);

}  // namespace MOX_GearTable
