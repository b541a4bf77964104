#pragma once
// MOX_BotState — what a bot (MOX_BotAIController) is doing.
#include <cstdint>

enum class MOX_BotState : int32_t { None = 0, Wander = 1, Stunned = 2 };
