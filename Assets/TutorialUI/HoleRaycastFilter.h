#pragma once
// HoleRaycastFilter — the touch filter on a tutorial overlay: the UI's event system asks it before
// a touch may hit the overlay. It answers through its RaycastHole: touches inside the hole (the
// highlighted control's rectangle) pass to the control beneath, all others are taken by the
// overlay and reach nothing — neither a covered HUD button nor the world behind the HUD.
#include "Engine/UI/EventSystem.h"
#include "TutorialUI/RaycastHole.h"

class HoleRaycastFilter : public Engine::UI::RaycastFilter {
 public:
  bool debugLogs = false;  // one line per query: the answer, the point and the camera

  void SetClickZone(Engine::UI::RectTransform* zone) { _raycastHole.SetClickZone(zone); }
  void SetClickZoneFromTarget(Engine::GameObject* target) { _raycastHole.SetClickZoneFromTarget(target); }
  void ClearClickZone() { _raycastHole.ClearClickZone(); }
  Engine::UI::RectTransform* ClickZone() const { return _raycastHole.ClickZone(); }

  /// The hole's answer (true: the overlay takes the touch).
  bool IsRaycastLocationValid(const glm::vec2& screen, const Engine::Camera* eventCamera) const;
  /// The event system's query (a screen-space overlay: no event camera).
  bool IsRaycastLocationValid(const glm::vec2& screen) const override { return IsRaycastLocationValid(screen, nullptr); }

 private:
  RaycastHole _raycastHole;
};
