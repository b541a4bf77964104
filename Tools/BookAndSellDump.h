#pragma once
// The state dump's collection-book and sell-window parts.
#include "Engine/Storage/Json.h"

namespace StateDump {

/// {"obtained": n, "total": n, "built": bool, "ids": [...]}: zeros before the book is built.
Engine::Json::Value Collection();
/// {"open", "nothingToSell", "confirming", "rows": [{"id", "name", "level", "price"}...],
/// "lastSale": null | {"price", "count"}}.
Engine::Json::Value SellWindow();

}  // namespace StateDump
