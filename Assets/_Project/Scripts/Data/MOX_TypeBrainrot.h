#pragma once
// MOX_TypeBrainrot — what a brainrot record describes.
#include <cstdint>

enum class MOX_TypeBrainrot : int32_t {
  basicBrainrot = 0,  // an ordinary brainrot
  luckyBlock = 1,     // a lucky block that rolls a random brainrot of its rank when opened
};
