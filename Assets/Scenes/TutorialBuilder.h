#pragma once
// The first-run tutorial laid out in the game scene: a canvas above the HUD with the shared dark
// overlay (its hole lets only the lit control's touches through), the fifteen steps in order and
// the unlock-head hint, each with its marker, text, targets in the world and its next-step link,
// handed to the tutorial manager before its first frame.
//
//   0 pad area        (move)        5 teleport home      (arrow)    10 buy the second gear (lit)
//   1 camera area     (move)        6 base slot          (arrow)    11 close the gear shop (lit)
//   2 jump button     (move)        7 upgrade sign       (arrow)    12 speed shop          (arrow)
//   3 teleport to the heads (arrow) 8 gear shop          (arrow)    13 speed +1 button     (lit)
//   4 the first room's brainrot     9 buy the first gear (lit)      14 collect-all zone    (arrow)
//
// The buying steps give exactly the price they teach (gear 0 and 1, one speed step).
namespace SceneBuild {
struct Level;
}
class MOX_CanvasManager;
class MOX_MapController;
class MOX_PlayerProcessing;

namespace TutorialBuilder {

/// The main steps laid out (positions 0 to kStepCount − 1).
inline constexpr int kStepCount = 15;

/// Lays the tutorial out; the HUD, the player and the map (BuildMap) must be built.
void Build(const SceneBuild::Level& level, MOX_CanvasManager* hud, MOX_PlayerProcessing* player, MOX_MapController* map);

}  // namespace TutorialBuilder
