#pragma once
// MOX_DataRatioLuckyBlock — one odds text per lucky-block zone, in zone order. Each text holds
// the weights in percent of ranks 0 to 6 joined with "|" ("50|25|10|7|5|2|1"); the zone parses it.
#include <string>
#include <vector>

#include "Engine/Storage/Json.h"

struct MOX_DataRatioLuckyBlock {
  std::vector<std::string> ratios;
};

HR_JSON_FIELDS(MOX_DataRatioLuckyBlock, ratios)
