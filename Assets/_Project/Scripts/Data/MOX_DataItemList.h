#pragma once
// MOX_DataItemList — the owned inventory items in order; stored under "DataItemInventoryOwned"
// as the JSON of this object ({"_list":[...]}).
#include <vector>

#include "Data/MOX_ItemData.h"

struct MOX_DataItemList {
  std::vector<MOX_ItemData> _list;
};

HR_JSON_FIELDS(MOX_DataItemList, _list)
