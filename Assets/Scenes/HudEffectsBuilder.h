#pragma once
// The HUD's luck and speed side panel (a fold-out on the left edge, right of the left button
// column) and the fly-to-target layer whose icon carries collected money to the wallet.
#include "Engine/Core/Object.h"

class MOX_EffectUITransitionToTargetBezier;
class MOX_PriorityManager;

namespace SceneBuild {

/// The side panel under `hudRoot`: its toggle next to the online-rewards button, the luck entry
/// with the rarity chances, the speed entry with its sources, and the day and door timers.
MOX_PriorityManager* BuildSidePanel(Engine::Transform* hudRoot);
/// The fly-to-target layer over the HUD: a canvas-wide rectangle with the icon and its caption.
MOX_EffectUITransitionToTargetBezier* BuildFlyToTarget(Engine::Transform* hudRoot);

}  // namespace SceneBuild
