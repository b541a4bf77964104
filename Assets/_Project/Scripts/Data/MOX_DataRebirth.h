#pragma once
// MOX_DataRebirth — one rebirth stage: its number, the yield multiplier of the player's base while
// at this stage, the gear items it shows as rewards, and what leaving it costs (money and the
// brainrot ids the player must own).
#include <cstdint>
#include <vector>

#include "Engine/Storage/Json.h"

struct MOX_DataRebirth {
  int32_t Id = 0;
  float multi = 1.f;
  std::vector<int32_t> indexItemUnlock;
  int64_t moneyRequire = 0;
  std::vector<int32_t> indexBrainrotNeed;
};

HR_JSON_FIELDS(MOX_DataRebirth, Id, multi, indexItemUnlock, moneyRequire, indexBrainrotNeed)
