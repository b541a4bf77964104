/*
 * Parses a gear table into a local value, checks its items in order, and moves it to the caller
 * after the last check, so a refused table never replaces one in use.
 */
#include "Data/MOX_ListGearData.h"

#include <fmt/format.h>

namespace MOX_GearTable {

bool Read(const std::string& text, MOX_ListGearData& out, std::string& why, const MOX_ListItemPriorities* templates) {
  MOX_ListGearData parsed;
  if (!Engine::Json::Read(text, parsed, &why)) return false;
  if (parsed._list.empty()) {
    why = "it lists no item";
    return false;
  }
  // The first bad item ends the read; `why` names its zero-based position, which is also its gear
  // index.
  for (size_t i = 0; i < parsed._list.size(); ++i) {
    const MOX_GearData& g = parsed._list[i];
    if (g.priceMoney < 0 || g.priceAd < 0) {
      why = fmt::format("item {} (\"{}\") has a negative price ({} money, {} advertisements)", i, g.nameItem, g.priceMoney,
                        g.priceAd);
      return false;
    }
    if (!templates) continue;
    // Ids index the templates directly: with 3 templates, item 3 is refused because valid ids are
    // 0 to 2.
    if (i >= templates->priorities.size()) {
      why = fmt::format("item {} (\"{}\") is an unknown gear id: there are {} gear templates", i, g.nameItem,
                        templates->priorities.size());
      return false;
    }
    const MOX_ItemType t = templates->priorities[i].data._type;
    if (t != MOX_ItemType::handAttack && t != MOX_ItemType::springSpeed) {
      why = fmt::format("item {} (\"{}\"): its template is of type {}, not hand attack (1) or spring speed (2)", i,
                        g.nameItem, static_cast<int>(t));
      return false;
    }
  }
  out = std::move(parsed);
  return true;
}

}  // namespace MOX_GearTable
