/*
 * Converts between screen pixels and the local canvas units of a touch area's rectangle. Input
 * positions pass through ToLocal, and rectangles shown in the area are put back at such a local
 * point by PlaceAt. Both measure from the pivot of `rect`, so a point from one can go straight to
 * the other.
 */
#include "Input/MOX_Input.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

namespace {
// Pixels per canvas unit. Falling back to 1 for a missing canvas or a scale of zero or less keeps
// the division in PlaceAt defined.
float ScaleOf(const Engine::UI::RectTransform* rt) {
  const Engine::UI::Canvas* canvas = Engine::UI::Canvas::Of(rt->gameObject());
  const float s = canvas ? canvas->scaleFactor() : 1.f;
  return s > 0.f ? s : 1.f;
}
}  // namespace

bool MOX_Input::CheckTouchRect(glm::vec2 pos) const {
  return rect && Engine::UI::Canvas::ScreenRectOf(rect).Contains(pos);
}

glm::vec2 MOX_Input::ToLocal(glm::vec2 screen) const {
  if (!rect) {
    Engine::Log::Errorf("touch area {}: no rectangle set", name());
    return glm::vec2(0.f);
  }
  glm::vec2 local{0.f};
  if (Engine::UI::Canvas::ScreenPointToLocalPoint(rect, screen, local)) return local;
  // Not under a canvas: the rectangle is laid out against the screen, one unit per pixel.
  const Engine::UI::ScreenRect r = Engine::UI::Canvas::ScreenRectOf(rect);
  return screen - (r.min + rect->pivot * r.size());
}

void MOX_Input::PlaceAt(Engine::UI::RectTransform* child, glm::vec2 local) const {
  if (!child || !rect) return;
  // The screen rectangle is in pixels, while anchoredPosition is in canvas units, hence the
  // division.
  const glm::vec2 size = Engine::UI::Canvas::ScreenRectOf(rect).size() / ScaleOf(rect);
  const glm::vec2 anchor = glm::mix(child->anchorMin, child->anchorMax, child->pivot);
  // anchoredPosition counts from the child's anchor point, so the offset from the pivot of `rect`
  // to that anchor is taken off. With a 400 x 200 area, pivot (0.5, 0.5) and anchors at (0, 0),
  // the offset is (-200, -100), and local (10, 20) becomes (210, 120).
  child->anchoredPosition = local - (anchor - rect->pivot) * size;
}
