#pragma once
// MOX_BrainrotData — the record of one brainrot or lucky block. A record is shared and mutable:
// the unit on a slot, the base's stored list and the inventory entry may hold the same
// std::shared_ptr<MOX_BrainrotData>, and an upgrade changes `level` in place.
//
// The derived values (ProductivityCur, UpgradePriceCur, SellPriceCur) are computed in 32-bit
// floating point: factor = upgradeMulti × float(level) + 1, then factor × float(base value),
// truncated toward zero to a 64-bit integer. Base values above 2^24 lose their low digits in the
// conversion; that is part of the formula. A product beyond the 64-bit range saturates (and a
// NaN factor gives 0) instead of overflowing the conversion.
#include <cstdint>
#include <memory>
#include <string>

#include "Data/MOX_TypeBrainrot.h"
#include "Engine/Storage/Json.h"

struct MOX_BrainrotData {
  MOX_TypeBrainrot typeBrainrot = MOX_TypeBrainrot::basicBrainrot;
  /// Selects the 3D model, the inventory entry and icon, the collection entry. -1 is never a
  /// record id; the save store uses it to mark an empty slot.
  int32_t idBrainrot = 0;
  /// Display name; an empty name marks a placeholder record.
  std::string nameBrainrot;
  /// Money per second at level 0; also decides the rank.
  int64_t baseProductivity = 0;
  /// Sell price at level 0.
  int64_t sellPrice = 0;
  /// Speed units taken off the carrier's movement speed.
  float delayPlayer = 0.f;
  /// Upgrade level; 0 = not upgraded.
  int32_t level = 0;
  /// Price of the upgrade from level 0.
  int64_t upgradePrice = 0;
  /// Growth per level of productivity, sell price and upgrade price.
  float upgradeMulti = 0.1f;
  /// Seconds a brainrot stays in a head room before the room replaces it.
  int32_t timeSpawnAgain = 60;
  /// Ordinary brainrot: its visual variant (0 none .. 6 Celestial). Lucky block: the rank index
  /// it rolls and whose name and colour it shows.
  int32_t typeVariant = 0;
  /// Records with false are left out of every table built from the list.
  bool isUsed = true;

  /// (upgradeMulti × level + 1) × baseProductivity, in 32-bit floats, truncated.
  int64_t ProductivityCur() const;
  /// Read-only: the value given is ignored.
  void ProductivityCur(int64_t) {}
  /// (upgradeMulti × level + 1) × upgradePrice, in 32-bit floats, truncated.
  int64_t UpgradePriceCur() const;
  void UpgradePriceCur(int64_t) {}
  /// (upgradeMulti × level + 1) × sellPrice, in 32-bit floats, truncated.
  int64_t SellPriceCur() const;
  void SellPriceCur(int64_t) {}

  /// The level-scaled value of `baseValue` with this record's level and upgradeMulti.
  int64_t ScaledByLevel(int64_t baseValue) const;
};

HR_JSON_FIELDS(MOX_BrainrotData, typeBrainrot, idBrainrot, nameBrainrot, baseProductivity, sellPrice, delayPlayer,
               level, upgradePrice, upgradeMulti, timeSpawnAgain, typeVariant, isUsed)
