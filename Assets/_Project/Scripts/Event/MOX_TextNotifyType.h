#pragma once
#include <cstdint>

/// The kind of a notice; carried along with the notice text (the notice shows the text whatever the kind).
enum class MOX_TextNotifyType : int32_t {
  None = 0,
  CompleteCatchBrainrot = 1,
  StealBrainrot = 2,
  StealBrainrotComplete = 3,
  PickupBrainrot = 4,
  SellBrainrot = 5,
  NotEnoughMoney = 6,
  EndDay = 7,
  LevelUpBrainrot = 8,
};
