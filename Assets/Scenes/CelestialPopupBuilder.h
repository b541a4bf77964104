#pragma once
// The announcement that celestial brainrots have come to the map: a window of the popup queue
// whose content is art (a starry glow and two lines of text) and a close button.
class MOX_CanvasManager;
namespace Engine {
class Transform;
}

namespace SceneBuild {

/// Builds the window under `hudRoot` and hands it to the HUD as newCelestialPopup.
void BuildNewCelestialPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);

}  // namespace SceneBuild
