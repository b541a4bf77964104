#pragma once
// The state dump's gear fields: the gear shop's owned, equipped and advertisement progress lists,
// and the coil-gift circle's offer.
#include "Engine/Storage/Json.h"

class MOX_GearShopController;

namespace StateDump {

/// `gear`: null without a shop; else `items` (gear count), `owned` and `equipped` (gear indexes,
/// ascending), `locked` (indexes waiting for a rebirth stage), `adProgress` (advertisements
/// watched, per gear index).
Engine::Json::Value Gear(const MOX_GearShopController* shop);
/// `coilGift`: null without a circle; else `shown`, `offer` (gear index, −1 none), `name`, `ads`
/// and `need` (watched / needed for the offer), `countdown` (seconds until the next offer).
Engine::Json::Value CoilGift();

}  // namespace StateDump
