#pragma once
// MOX_ScrollList — the scrolling list of a window (the sell rows, the collection cards): sits on
// the list's viewport, a fixed rectangle of the window, and lays the rows it is given out in a grid
// of `columns` cells from the viewport's top-left corner, row after row downwards. A drag over the
// list (on a row or between rows) moves the rows with the finger, within the list's length. Rows
// that do not lie whole in the viewport are faded out through their own canvas group (no drawing,
// no touches), so nothing sticks out of the window; they stay active. A press that scrolled the
// list does not count as a click on the row it lifts on (Scrolled).
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/UI/EventSystem.h"

namespace Engine::UI {
class RectTransform;
}

class MOX_ScrollList : public Engine::Component, public Engine::UI::IDragHandler {
 public:
  int columns = 1;
  glm::vec2 cellSize{600.f, 120.f};
  glm::vec2 spacing{12.f, 12.f};
  /// Travel (pixels) after which a press counts as a scroll, not a tap.
  static constexpr float kTapSlop = 12.f;

  /// Places `rows` in order (inactive ones are skipped: they take no cell) and remembers them for
  /// scrolling.
  void Layout(const std::vector<Engine::GameObject*>& rows);
  /// Scrolls by `units` (positive: towards the later rows), clamped, and places the rows again.
  void ScrollBy(float units);
  /// Scrolls as little as needed for `row` to lie whole in the viewport.
  void ScrollIntoView(const Engine::GameObject* row);
  float ScrollOffset() const { return offset_; }
  float MaxScroll() const;
  /// Height of the rows placed (cells and spacings).
  float ContentHeight() const;
  float ViewHeight() const;
  /// The row lies whole in the viewport (and so is drawn and takes touches).
  static bool InView(const Engine::GameObject* row);

  void OnDrag(const Engine::UI::PointerEventData& e) override;
  /// True while the finger that scrolled the list is still on the screen (its lift included).
  bool Scrolled() const;

 private:
  void Place();
  std::vector<Engine::Weak<Engine::GameObject>> rows_;
  float offset_ = 0.f;
  int placed_ = 0;
  int scrollFinger_ = -1;
  glm::vec2 scrollPress_{0.f};
};
