#pragma once
// MOX_ItemType — the kinds of inventory item.
#include <cstdint>

enum class MOX_ItemType : int32_t {
  brainrot = 0,
  handAttack = 1,
  springSpeed = 2,
};
