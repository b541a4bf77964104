#pragma once
// The state dump's tutorial fields.
#include "Engine/Storage/Json.h"

namespace StateDump {

/// `tutorial`: `pass` (the stored last passed step, −1 before the first), `showing` (the main step
/// on screen, −1 none), `complete`, `unlockHeadShown` (the unlock-head hint is finished). Read from
/// the store when the game scene has no tutorial manager.
Engine::Json::Value Tutorial();

}  // namespace StateDump
