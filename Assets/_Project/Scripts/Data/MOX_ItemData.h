#pragma once
// MOX_ItemData — one owned inventory item. For brainrots `_brainrotData` is the full, shared
// record; gear items hold none (null), which the stored JSON writes as a default record.
#include <cstdint>
#include <memory>
#include <utility>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_ItemType.h"
#include "Engine/Storage/Json.h"

struct MOX_ItemData {
  MOX_ItemType _type = MOX_ItemType::brainrot;
  /// Index into the brainrot sprites or the gear sprites.
  int32_t _idxSprite = 0;
  /// Id handed to the player when used (hand-attack model id, spring-speed id, brainrot id).
  int32_t _idItem = 0;
  /// Rank; selects the entry's background sprite.
  int32_t _idxRank = 0;
  std::shared_ptr<MOX_BrainrotData> _brainrotData;

  MOX_ItemData() = default;
  MOX_ItemData(MOX_ItemType type, int32_t idxSprite, int32_t idItem, int32_t idxRank,
               std::shared_ptr<MOX_BrainrotData> brainrotData)
      : _type(type), _idxSprite(idxSprite), _idItem(idItem), _idxRank(idxRank), _brainrotData(std::move(brainrotData)) {}
};

HR_JSON_FIELDS(MOX_ItemData, _type, _idxSprite, _idItem, _idxRank, _brainrotData)
