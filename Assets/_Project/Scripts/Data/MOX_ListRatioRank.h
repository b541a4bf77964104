#pragma once
// MOX_ListRatioRank — the rank weights of every head room, one record per room in the order of
// the map's head rooms.
#include <vector>

#include "Data/MOX_RatioRank.h"

struct MOX_ListRatioRank {
  std::vector<MOX_RatioRank> ratioRanks;
};

HR_JSON_FIELDS(MOX_ListRatioRank, ratioRanks)
