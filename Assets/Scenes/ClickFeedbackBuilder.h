#pragma once
// Click feedback on every button of the HUD and its windows: each button built without its own
// press feedback gets the ordinary one (the "popupscreen" click and the squash). The two sound
// switches of the settings click by themselves and are left as they are.
namespace Engine {
class Transform;
}

namespace SceneBuild {

/// Adds MOX_ButtonClickEffect to every button under `hudRoot` (shown or not) that has no press
/// feedback yet; returns how many it added. Run once, after the HUD and its windows are built.
int AddClickFeedback(Engine::Transform* hudRoot);

}  // namespace SceneBuild
