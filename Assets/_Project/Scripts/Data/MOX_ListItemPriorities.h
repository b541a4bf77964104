#pragma once
// MOX_ListItemPriorities — a list of item templates indexed by id: the brainrot templates by
// brainrot id (Tables/inventory_brainrot_items.json, remote entry 4) and the gear templates by gear
// index (Tables/inventory_gear_items.json, remote entry 5).
#include <vector>

#include "Data/MOX_ItemPriorities.h"

struct MOX_ListItemPriorities {
  std::vector<MOX_ItemPriorities> priorities;
};

HR_JSON_FIELDS(MOX_ListItemPriorities, priorities)
