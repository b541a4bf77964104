#pragma once
// The rating request, the skin shop and the theme shop of the game scene's HUD. The skin and theme
// buttons sit in the top-left row beside the online rewards, away from the thumbs' corners and
// clear of the wallet and the notice line; the skin shop is a window of the queue (the row of
// skins, the worn one's preview), and every skin is a procedural look of the player's figure.
#include <string>

class MOX_CanvasManager;
class MOX_PlayerProcessing;
namespace Engine {
class Transform;
}

namespace SceneBuild {

/// The game's store page from the app settings file (applicationId + storePage); empty, with an
/// error line, when the file is missing or damaged.
std::string ReadStoreUrl(const std::string& appSettingsText, const std::string& file);

/// The three screens under `hudRoot`, the skin looks on `player` (may be null: no looks).
void BuildShops(MOX_CanvasManager* canvas, Engine::Transform* hudRoot, MOX_PlayerProcessing* player,
                const std::string& storeUrl);

}  // namespace SceneBuild
