#pragma once
// The state dump's fields of the map's offer zones: the mini-zone locks, the lucky-block stands and
// the spawn circles (read through the map controller's lists; nothing is searched for).
#include "Engine/Storage/Json.h"

namespace StateDump {

/// `miniZones`: one entry per head lock in map order.
Engine::Json::Value MiniZones();
/// `spawnCircles`: one entry per spawn circle in map order.
Engine::Json::Value SpawnCircles();
/// `luckyBlocks`: one entry per lucky-block stand in map order.
Engine::Json::Value LuckyBlocks();

}  // namespace StateDump
