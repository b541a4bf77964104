#pragma once
#include <cstdint>

/// What a MOX_UIEvent asks of the HUD.
enum class MOX_UIEventType : int32_t {
  ShowNotifyText = 0,
  AddMoney = 1,
};
