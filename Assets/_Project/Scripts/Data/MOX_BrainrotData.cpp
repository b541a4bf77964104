/*
 * Derives a record's current values from its level; the three getters differ only in the base they
 * pass to ScaledByLevel.
 */
#include "Data/MOX_BrainrotData.h"

#include <cmath>

int64_t MOX_BrainrotData::ScaledByLevel(int64_t baseValue) const {
  // With upgradeMulti 0.5 and level 3 the factor is 2.5, so a base of 5 gives 12.5, returned as
  // 12.
  const float factor = upgradeMulti * static_cast<float>(level) + 1.0f;
  const float product = factor * static_cast<float>(baseValue);
  // NaN fails both limit comparisons below, so it must be caught before the cast.
  if (std::isnan(product)) return 0;
  // 2^63 is the first float beyond the 64-bit range; the conversion would be undefined there.
  constexpr float kLimit = 9223372036854775808.0f;
  if (product >= kLimit) return INT64_MAX;
  if (product <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(product);
}

int64_t MOX_BrainrotData::ProductivityCur() const { return ScaledByLevel(baseProductivity); }

int64_t MOX_BrainrotData::UpgradePriceCur() const { return ScaledByLevel(upgradePrice); }

int64_t MOX_BrainrotData::SellPriceCur() const { return ScaledByLevel(sellPrice); }
