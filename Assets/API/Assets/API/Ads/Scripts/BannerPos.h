#pragma once
// BannerPos — the screen anchor of the banner and the medium rectangle, handed to the ad network.
#include <cstdint>

enum class BannerPos : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};
