#pragma once
#include <cstdint>
/// The three stacked layers of the screen manager; later layers draw above earlier ones.
enum class UILayer : int32_t { Menu = 0, Popup = 1, Top = 2 };
