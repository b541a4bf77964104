#pragma once
// MOX_ItemPriorities — one inventory item template: a name and the item it gives. The Part that
// adds an item sets the rank and the brainrot record on a copy of `data` and hands it to AddItem.
#include <string>

#include "Data/MOX_ItemData.h"
#include "Engine/Storage/Json.h"

struct MOX_ItemPriorities {
  std::string name;
  MOX_ItemData data;
};

HR_JSON_FIELDS(MOX_ItemPriorities, name, data)
