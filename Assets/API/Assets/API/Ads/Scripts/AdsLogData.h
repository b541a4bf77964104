#pragma once
// AdsLogData — show and click counters of this run (not stored; every launch starts at zero).
#include <cstdint>

struct AdsLogData {
  int32_t RewardShowNum = 0;
  int32_t InterstitialShowNum = 0;
  int32_t AOAShowNum = 0;
  int32_t RewardClickNum = 0;
  int32_t InterstitialClickNum = 0;
  int32_t AOAClickNum = 0;
  int32_t BannerClickNum = 0;
};
