#pragma once
// RoamersBuilder — the level's roaming opponents: the sleeping bosses on the open flanks of the
// head, each with its wandering area and its wake zone, and the coil wanderers of the road.
#include "Engine/Core/Object.h"

namespace SceneBuild {

struct Level;

/// Builds `L`'s sleeping bosses and coil wanderers under `world`; the wanderers walk `road`.
/// Their shared tuning and the wanderers' name list live on the "Roamers" object it makes.
void BuildRoamers(const Level& L, Engine::Transform* world, Engine::GameObject* road);

}  // namespace SceneBuild
