#pragma once
// The state dump's online-time gift chain and break-time offer (inside `rewards`).
#include "Engine/Storage/Json.h"

namespace StateDump {

/// `rewards.online`: null without the window; else `index` (the current gift, 0–9), `countdown`
/// (seconds until it is ready), `ready`, `counting`, `kinds` and `quantities` (the ten gifts),
/// `claimed` (positions claimed in this run, in order), `open`.
Engine::Json::Value RewardsOnline();
/// `rewards.breakTime`: null without the offer; else `waiting`, `countdown` (seconds of play left
/// before it shows), `open`, `money` (the sum offered), `shown` (offers so far in this run).
Engine::Json::Value RewardsBreakTime();

}  // namespace StateDump
