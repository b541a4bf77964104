#pragma once
// MOX_BossState — what a sleeping boss (MOX_BossWakeUp) is doing.
#include <cstdint>

enum class MOX_BossState : int32_t { None = 0, Sleep = 1, Awake = 2, Chasing = 3, Attack = 4, WalkRandom = 5 };
