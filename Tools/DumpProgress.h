#pragma once
// The progress fields of the state dump: the bought speed level and the rebirth stage.
#include "Engine/Storage/Json.h"

namespace StateDump {
/// `speed`: `level` (bought), `price` (of the next level).
Engine::Json::Value Speed();
/// `rebirth`: `stage` (stored), `nextCost` (money the current stage's rebirth takes), `can` (a
/// rebirth with money would go through now).
Engine::Json::Value Rebirth();
}  // namespace StateDump
