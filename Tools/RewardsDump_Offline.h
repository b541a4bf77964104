#pragma once
// The state dump's `rewards` object: one part per reward window.
#include "Engine/Storage/Json.h"

namespace StateDump {

/// {"amount": offered (0 none), "secondsAway", "claimed": "none" | "plain" | "double", "open",
///  "lastQuit": the stored quit time (Unix seconds) or null, "paidUntil": the end of the last paid
///  absence or null}.
Engine::Json::Value RewardsOffline();
/// {"day": today's index (-1 before the first), "collected": the last collected index (-1 none),
///  "waiting": today's reward can still be claimed, "open", "ticks": [the ticked tiles],
///  "lastDate": the stored "yyyy-MM-dd" or null}.
Engine::Json::Value RewardsDaily();

}  // namespace StateDump
