#pragma once
// The state dump's collection-book part: obtained and total cards, and the ids obtained.
#include "Engine/Storage/Json.h"

namespace StateDump {

/// {"obtained": n, "total": n, "built": bool, "ids": [...]}: zeros before the book is built.
Engine::Json::Value Collection();

}  // namespace StateDump
