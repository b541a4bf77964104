#pragma once
// MOX_BoosterType — the kinds of booster.
#include <cstdint>

enum class MOX_BoosterType : int32_t { LockDoor = 0, Shield = 1, SleepBoss = 2, UpSpeed = 3, Invisable = 4, OnlineRW = 5 };
