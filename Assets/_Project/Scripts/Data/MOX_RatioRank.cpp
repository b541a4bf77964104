/*
 * Maps a draw to a rank: with secretRatio 1 and mythicRatio 4, a draw of 0.03 gives 5.
 */
#include "Data/MOX_RatioRank.h"

int32_t MOX_RatioRank::GetRank(float numRatio) const {
  const float rarestFirst[] = {secretRatio, mythicRatio, lengendaryRatio, epicRatio, rareRatio, uncommonRatio};
  float sum = 0.f;
  int32_t rank = 6;
  for (float ratio : rarestFirst) {
    sum += ratio / 100.f;
    if (numRatio <= sum) return rank;
    --rank;
  }
  return 0;
}
