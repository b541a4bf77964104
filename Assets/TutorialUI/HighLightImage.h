#pragma once
// HighLightImage — the dark overlay of a tutorial control step and the lit copy of the control.
// The overlay (this object: an image that takes touches, with a HoleRaycastFilter) covers the
// screen; SetTarget punches the filter's hole over the target's rectangle and lays a decoy — an
// instance of the decoy template, named "<template>_Decoy", carrying the target's sprite — under
// the target as its last child. Targets are the steps' markers, drawn after the overlay, so the
// decoy shows above the darkness while the touch inside the hole reaches the control beneath.
// The same target twice keeps the one decoy; no target removes it.
#include "Engine/Core/Object.h"

namespace Engine::UI {
class RectTransform;
}
class HoleRaycastFilter;

class HighLightImage : public Engine::Component {
 public:
  Engine::UI::RectTransform* ClickZone = nullptr;  // the hole's rectangle (the target's), or null
  Engine::Prefab decoyTemplate;                    // scene: the decoy (takes no touches)

  /// See the header comment. Null clears the target and the hole and removes the decoy.
  void SetTarget(Engine::GameObject* target);
  Engine::GameObject* Target() const { return _target.Get(); }
  /// The decoy now shown, or null.
  Engine::GameObject* Decoy() const { return _decoyInstance.Get(); }
  void RemoveDecoy();
  /// Makes the decoy for the current target (nothing without a target or a template).
  void SpawnDecoyFromTarget();
  HoleRaycastFilter* Filter() const { return _filter; }

 protected:
  void Awake() override;

 private:
  Engine::Weak<Engine::GameObject> _target;
  Engine::Weak<Engine::GameObject> _decoyInstance;
  HoleRaycastFilter* _filter = nullptr;
};
