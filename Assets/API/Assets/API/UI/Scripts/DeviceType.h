#pragma once
#include <cstdint>
/// The shape of the screen: how the canvas scales.
enum class DeviceType : int32_t { Normal = 0, Long = 1, Tablet = 2 };
