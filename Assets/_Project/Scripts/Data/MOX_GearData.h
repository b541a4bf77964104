#pragma once
// MOX_GearData — one item of the gear shop: its shown name and description, its money price and
// the rewarded advertisements that buy it instead (0: not sold for advertisements).
#include <cstdint>
#include <string>

#include "Engine/Storage/Json.h"

struct MOX_GearData {
  std::string nameItem;
  std::string functionItem;
  int64_t priceMoney = 0;
  int32_t priceAd = 0;
};

HR_JSON_FIELDS(MOX_GearData, nameItem, functionItem, priceMoney, priceAd)
