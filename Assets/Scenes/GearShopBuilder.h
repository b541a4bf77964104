#pragma once
// The gear shop's window contents: the grid the cards sit in, and the card the pool makes for each
// gear item (icon, name, description, the money button with its price, the advertisement button
// with its progress, the equip and equipped marks, and the rebirth lock over it all).
#include <string>

#include "Engine/Core/Object.h"

class MOX_GearShopController;
class MOX_PoolManager;
class MOX_RandomCoilZone;

namespace SceneBuild {

struct CaptionDesc;

/// The card recipe the pool copies for every gear item.
Engine::Prefab GearCardPrefab();

/// Fills the shop window built by BuildPopups: the card grid under its panel, the built-in gear
/// table text, and the pool's card recipe.
void SetUpGearShop(MOX_GearShopController* shop, MOX_PoolManager* pool, const std::string& gearTableText);

/// The coil-gift circle on `circle` (its trigger volume made by the map): one display per coil of
/// the shop's built-in table, the name, description and countdown captions, and the tap sign
/// "GetCoil" with the advertisement count under it.
MOX_RandomCoilZone* BuildCoilGift(Engine::GameObject* circle, MOX_GearShopController* shop, int signLayer,
                                  const CaptionDesc& words, const CaptionDesc& captions);

}  // namespace SceneBuild
