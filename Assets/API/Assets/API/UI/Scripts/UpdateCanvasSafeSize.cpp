/*
 * Turns the safe area, one rectangle shared by every instance, into the panel's anchors, and
 * rewrites them only when the rectangle differs from the one last applied.
 */
#include "UI/Scripts/UpdateCanvasSafeSize.h"

#include "Engine/UI/RectTransform.h"

namespace {
glm::vec4& DeviceArea() {
  static glm::vec4 area{0.f};
  return area;
}
}  // namespace

void UpdateCanvasSafeSize::SetDeviceSafeArea(const glm::vec4& r) { DeviceArea() = r; }

glm::vec4 UpdateCanvasSafeSize::GetSafeArea() {
  const glm::vec4 r = DeviceArea();
  // A zero width or height, as in the initial state, counts as no area reported.
  if (r.z > 0.f && r.w > 0.f) return r;
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  return {0.f, 0.f, screen.x, screen.y};
}

void UpdateCanvasSafeSize::Awake() {
  Panel = GetComponent<Engine::UI::RectTransform>();
  Refresh();
}

void UpdateCanvasSafeSize::Refresh() {
  const glm::vec4 r = GetSafeArea();
  if (r == LastSafeArea) return;
  ApplySafeArea(r);
}

void UpdateCanvasSafeSize::ApplySafeArea(const glm::vec4& r) {
  LastSafeArea = r;
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  if (!Panel || screen.x <= 0.f || screen.y <= 0.f) return;
  // On a 1000x2000 screen an area of {0, 100, 1000, 1800} gives y anchors of 0.05 and 0.95.
  Panel->anchorMin = {r.x / screen.x, r.y / screen.y};
  Panel->anchorMax = {(r.x + r.z) / screen.x, (r.y + r.w) / screen.y};
}
