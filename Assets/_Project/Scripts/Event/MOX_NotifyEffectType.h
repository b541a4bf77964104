#pragma once
#include <cstdint>

/// How a notice text moves while shown.
enum class MOX_NotifyEffectType : int32_t {
  None = 0,
  ScaleLoop = 1,
};
