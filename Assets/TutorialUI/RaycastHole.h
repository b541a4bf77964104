#pragma once
// RaycastHole — the hole in a touch-swallowing overlay. With no click zone the whole overlay takes
// touches; with one, a point takes the overlay only outside the zone's screen rectangle, so a touch
// inside the hole falls through to whatever lies beneath.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

class RaycastHole {
 public:
  void SetClickZone(Engine::UI::RectTransform* zone);
  /// The hole becomes the target's rectangle (none when the target has no rectangle).
  void SetClickZoneFromTarget(Engine::GameObject* target);
  void ClearClickZone();
  /// The zone, or null (also once the zone's object is gone).
  Engine::UI::RectTransform* ClickZone() const { return _clickZone.Get(); }

  /// True when the point hits the overlay: always without a zone, else only outside it. The
  /// screen-space overlay has no event camera; one may be given for the log and is not needed.
  bool IsRaycastLocationValid(const glm::vec2& screen, const Engine::Camera* eventCamera) const;

 private:
  Engine::Weak<Engine::UI::RectTransform> _clickZone;
};
