#pragma once
// The map of the game scene: the pooled brainrot unit, the pools' models and effects, and the
// world laid out from the level — ground and walls, the bases with their slots and coin zones,
// the head rooms with places and bosses, the bots, mini-zone locks, safe lines, teleports, the
// shop, sell and speed zones, lucky-block stands, spawn circles, the coil gift — and the
// navigation mesh built from it.
#include "Engine/Core/Object.h"

class MOX_MapController;
class MOX_PlayerProcessing;
class MOX_PoolManager;
struct MOX_ListDataBrainrot;

namespace SceneBuild {

struct Level;

/// The brainrot unit (its captions and signs as `L` lays them out): labels, the five signs and their groups, the model and effect anchors, and
/// the unit's own trigger volume (the steal zone and the head-room pick-up prompt).
Engine::Prefab UnitTemplate(const Level& L);
/// Gives the pools the unit, one model per brainrot id, and the effects.
void SetUpPools(MOX_PoolManager* pool, const MOX_ListDataBrainrot& brainrots, const Level& L);
/// Builds the world from `L` into the map controller's lists and builds the navigation mesh.
void BuildMap(const Level& L, MOX_MapController* map, MOX_PlayerProcessing* player, MOX_PoolManager* pool);

}  // namespace SceneBuild
