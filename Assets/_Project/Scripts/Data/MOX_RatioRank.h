#pragma once
// MOX_RatioRank — the spawn weights of the rarity ranks in one head room, each a chance in
// percent. commonRatio is carried but not read: common takes whatever the other six leave.
#include <cstdint>

#include "Engine/Storage/Json.h"

struct MOX_RatioRank {
  float commonRatio = 0.f;
  float uncommonRatio = 0.f;
  float rareRatio = 0.f;
  float epicRatio = 0.f;
  float lengendaryRatio = 0.f;
  float mythicRatio = 0.f;
  float secretRatio = 0.f;

  /// Rank index of a uniform draw from [0, 1]: the rarest rank is tested first against running
  /// 32-bit sums of ratio / 100 (secret, mythic, lengendary, epic, rare, uncommon); the first sum
  /// the draw does not exceed gives the rank, so on an exact boundary the rarer rank wins; past
  /// every sum the rank is 0.
  int32_t GetRank(float numRatio) const;
};

HR_JSON_FIELDS(MOX_RatioRank, commonRatio, uncommonRatio, rareRatio, epicRatio, lengendaryRatio, mythicRatio,
               secretRatio)
