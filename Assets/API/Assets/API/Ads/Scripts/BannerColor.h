#pragma once
// BannerColor — the background behind the banner: opaque black, or none (transparent white).
#include <cstdint>

enum class BannerColor : int32_t { Black = 0, NoColor = 1 };
