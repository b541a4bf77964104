/*
 * Tests a touch point against a weakly held rectangle to decide whether the overlay takes it.
 */
#include "TutorialUI/RaycastHole.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

void RaycastHole::SetClickZone(Engine::UI::RectTransform* zone) { _clickZone = zone; }

void RaycastHole::SetClickZoneFromTarget(Engine::GameObject* target) {
  _clickZone = target ? target->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

void RaycastHole::ClearClickZone() { _clickZone = nullptr; }

bool RaycastHole::IsRaycastLocationValid(const glm::vec2& screen, const Engine::Camera*) const {
  // Once the zone is destroyed this reads null, and the overlay takes every touch again.
  const Engine::UI::RectTransform* zone = _clickZone.Get();
  if (!zone) return true;
  return !Engine::UI::Canvas::ScreenRectOf(zone).Contains(screen);
}
