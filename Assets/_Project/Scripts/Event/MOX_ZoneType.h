#pragma once
// Kinds of trigger zones in the world; carried by the loading-ring events.
#include <cstdint>

enum class MOX_ZoneType : int32_t {
  ItemZone = 0,             // MOX_GearShopZone
  SellZone = 1,             // MOX_SellBrainrotZone
  UpSpeedZone = 2,          // MOX_UpSpeedZOne
  CollectCoinZone = 3,      // MOX_CollectCoinZone
  CollectAllCoinZone = 4,   // MOX_CollectAllCoinZone
  LuckyBlockZone = 5,       // MOX_LuckyBlockZone
  BasePutBrainrotZone = 6,  // MOX_BasePutBrainrot
  TeleportZone = 7,         // MOX_TeleportZone
  UnlockHeadEnterZone = 8,  // MOX_UnlockMiniZone
  GiftBrainrot = 9,         // MOX_RandomBrainrotZone
  GiftCoil = 10,            // MOX_RandomCoilZone
  BrainrotStealZone = 11,   // MOX_Brainrot in a bot's base
};
