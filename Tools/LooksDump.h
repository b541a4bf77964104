#pragma once
// The state dump's look of the player: the skin worn and the worn items.
#include "Engine/Storage/Json.h"

class MOX_PlayerProcessing;

namespace StateDump {

/// `player.skin`: null without looks; else `id` (the skin worn), `springSpeed` (the worn shoes'
/// id, −1 none) and `carpet` (the carpet is out).
Engine::Json::Value PlayerSkin(const MOX_PlayerProcessing* player);

}  // namespace StateDump
