#pragma once
// What a MOX_InGameEvent reports: a zone's loading ring starting or stopping, or the player being
// in or out of a kind of zone.
#include <cstdint>

enum class MOX_InGameEventType : int32_t {
  StartShowLoadingZone = 0,
  EndShowLoadingZone = 1,
  InItemShopZone = 2,
  OutItemShopZone = 3,
  InSellBrainrotZone = 4,
  OutSellBrainrotZone = 5,
  InUpSpeedZone = 6,
  OutUpSpeedZone = 7,
  InCollectCoinZone = 8,
  InCollectAllCoinZone = 9,
  InLuckyBlockZone = 10,
  OutLuckyBlockZone = 11,
  InBasePutBrainrotZone = 12,
  InTeleportZone = 13,
  InUnlockHeadEnterZone = 14,
  OutUnlockHeadEnterZone = 15,
  InGiftBrainrotZone = 16,
  OutGiftBrainrotZone = 17,
  InGiftCoilZone = 18,
  OutGiftCoilZone = 19,
  InBrainrotStealZone = 20,
};
