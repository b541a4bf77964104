#pragma once
// The map's offer zones: the mini-zone locks in front of the heads (with the head's teleport and
// the entrance surface), the lucky-block stands and the spawn circles — their volumes, signs,
// labels and looks. Set-up only.
#include "Engine/Core/Object.h"

class MOX_MapController;

namespace SceneBuild {

struct Level;

/// Lock, barrier, entrance surface and teleport of mini zone `k`; joins the map's lists.
void BuildMiniZoneLock(const Level& L, int k, Engine::Transform* world, MOX_MapController* map);
/// Lucky-block stand `i`; joins the map's list.
void BuildLuckyBlockStand(const Level& L, int i, Engine::Transform* world, MOX_MapController* map);
/// Spawn circle `i`; joins the map's list.
void BuildSpawnCircle(const Level& L, int i, Engine::Transform* world, MOX_MapController* map);

}  // namespace SceneBuild
