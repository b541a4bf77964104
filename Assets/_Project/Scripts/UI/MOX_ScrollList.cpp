/*
 * Turns one scroll offset into the position and visibility of each row in a grid. Layout, ScrollBy
 * and, by way of ScrollBy, ScrollIntoView and OnDrag end in Place, which recounts the active rows,
 * limits the offset by that count and then writes the rects. Rows are held weakly, so one
 * destroyed between two passes drops out of the grid at the next. The canvas group state that
 * Place leaves on a row is what InView reads later.
 */
#include "UI/MOX_ScrollList.h"

#include <algorithm>
#include <cmath>

#include "Engine/Input/Touch.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"

namespace {

Engine::UI::CanvasGroup* GroupOf(Engine::GameObject* row) {
  auto* g = row->GetComponent<Engine::UI::CanvasGroup>();
  return g ? g : row->AddComponent<Engine::UI::CanvasGroup>();
}

// Rows remember whether the list shows them; a row never given to a list counts as shown.
bool Faded(const Engine::GameObject* row) {
  const auto* g = row->GetComponent<Engine::UI::CanvasGroup>();
  return g && !g->blocksRaycasts();
}

}  // namespace

float MOX_ScrollList::ViewHeight() const {
  const auto* rt = gameObject()->GetComponent<Engine::UI::RectTransform>();
  return rt ? rt->sizeDelta.y : 0.f;
}

float MOX_ScrollList::ContentHeight() const {
  const int cols = std::max(columns, 1);
  // Rounds up, so a partly filled last line counts whole: 7 rows in 3 columns give (7 + 2) / 3 = 3
  // lines.
  const int lines = (placed_ + cols - 1) / cols;
  return lines == 0 ? 0.f : static_cast<float>(lines) * (cellSize.y + spacing.y) + spacing.y;
}

float MOX_ScrollList::MaxScroll() const { return std::max(0.f, ContentHeight() - ViewHeight()); }

void MOX_ScrollList::Layout(const std::vector<Engine::GameObject*>& rows) {
  rows_.clear();
  for (Engine::GameObject* r : rows)
    if (r) rows_.emplace_back(r);
  Place();
}

void MOX_ScrollList::ScrollBy(float units) {
  // A NaN would pass through the clamp in Place, since its comparisons are false, and stay in
  // offset_ for good.
  if (!std::isfinite(units)) return;
  offset_ += units;
  Place();
}

void MOX_ScrollList::Place() {
  // Counted before the clamp because MaxScroll depends on placed_; when rows go inactive the list
  // shortens and the offset is pulled back with it.
  placed_ = 0;
  for (const auto& w : rows_)
    if (Engine::GameObject* r = w.Get(); r && r->activeSelf()) ++placed_;
  offset_ = std::clamp(offset_, 0.f, MaxScroll());
  const float view = ViewHeight();
  const int cols = std::max(columns, 1);
  int i = 0;
  for (const auto& w : rows_) {
    Engine::GameObject* r = w.Get();
    if (!r || !r->activeSelf()) continue;
    auto* rt = r->GetComponent<Engine::UI::RectTransform>();
    if (!rt) continue;
    const int col = i % cols, line = i / cols;
    ++i;
    rt->anchorMin = rt->anchorMax = {0.f, 1.f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = cellSize;
    const float x = spacing.x + static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * 0.5f;
    const float top = spacing.y + static_cast<float>(line) * (cellSize.y + spacing.y) - offset_;
    rt->anchoredPosition = {x, -(top + cellSize.y * 0.5f)};
    // Half a unit of slack keeps float rounding from hiding a row that fits exactly against an
    // edge.
    const bool whole = top >= -0.5f && top + cellSize.y <= view + 0.5f;
    Engine::UI::CanvasGroup* g = GroupOf(r);
    g->SetAlpha(whole ? 1.f : 0.f);
    g->SetBlocksRaycasts(whole);
    g->SetInteractable(whole);
  }
}

void MOX_ScrollList::ScrollIntoView(const Engine::GameObject* row) {
  const int cols = std::max(columns, 1);
  int i = 0;
  for (const auto& w : rows_) {
    Engine::GameObject* r = w.Get();
    if (!r || !r->activeSelf()) continue;
    if (r == row) {
      const float top = spacing.y + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
      const float lowest = top + cellSize.y + spacing.y - ViewHeight();  // the offset that puts it last
      ScrollBy(std::clamp(offset_, std::min(lowest, top - spacing.y), top - spacing.y) - offset_);
      return;
    }
    ++i;
  }
}

bool MOX_ScrollList::InView(const Engine::GameObject* row) {
  return row && row->activeInHierarchy() && !Faded(row);
}

void MOX_ScrollList::OnDrag(const Engine::UI::PointerEventData& e) {
  if (glm::length(e.position - e.pressPosition) > kTapSlop) {
    scrollFinger_ = e.fingerId;
    scrollPress_ = e.pressPosition;
  }
  const Engine::UI::Canvas* canvas = Engine::UI::Canvas::Of(gameObject());
  const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
  ScrollBy(e.delta.y / scale);  // screen y grows upwards: dragging up brings the later rows in
}

bool MOX_ScrollList::Scrolled() const {
  const Engine::Input::Touch* t = scrollFinger_ >= 0 ? Engine::Input::FindTouch(scrollFinger_) : nullptr;
  // Finger ids are reused, so the start position must match too; otherwise a later touch with the
  // same id would pass for the scrolling one.
  return t && t->startPosition == scrollPress_;
}
