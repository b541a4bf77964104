#pragma once
// The player of the game scene: the body with its character capsule, movement, controller,
// processing (carry, teleports, death), animation and slapping hand, and the camera with its two
// rigs. The game scene and the player tests build the player through the same function.
#include <memory>

class MOX_CanvasManager;
class MOX_GameManager;
class MOX_PlayerProcessing;
namespace Engine {
class AnimatorController;
}

namespace SceneBuild {

struct Level;

/// The player's animation: locomotion on the base layer, and the overlay layers the game switches
/// by weight (3 carpet, 4 holding a brainrot, 5 slapping, 6 spring speed). The slap's events open
/// the hand's hit window from 0.3 to 0.6 of the swing and drop the slap layer at its end.
std::shared_ptr<Engine::AnimatorController> PlayerAnimation();
/// Builds the player at the first base's arrival point (the origin without bases) and hands its
/// parts to the game manager.
MOX_PlayerProcessing* BuildPlayer(const Level& L, MOX_GameManager* gm, MOX_CanvasManager* hud);

}  // namespace SceneBuild
