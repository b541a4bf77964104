/*
 * Computes where UI elements land on the screen, starting from one shared screen size. FrameOf
 * climbs from an object to its root canvas or, failing one, to the screen, then builds child
 * frames on the way back down; the rectangle and point conversions read the resulting frame.
 * Frames are not cached, so each query sees the current anchors, scales and screen size.
 */
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/UI/RectTransform.h"

namespace Engine::UI {
namespace {

glm::vec2& ScreenPixels() {
  static glm::vec2 size{1280.f, 720.f};
  return size;
}

using Frame = LayoutFrame;

// Only the outermost canvas is a root; a nested one is laid out like other elements. `out` is
// written only on success.
bool IsRootCanvas(const GameObject* g, const Canvas** out) {
  const Canvas* c = g->GetComponent<Canvas>();
  if (!c) return false;
  for (Transform* t = g->transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  *out = c;
  return true;
}

Frame FrameOf(const GameObject* g) {
  const Canvas* canvas = nullptr;
  if (IsRootCanvas(g, &canvas)) return canvas->RootFrame();
  // The parent's frame: the nearest ancestor with a rectangle or a canvas, else the screen.
  Frame parent = Canvas::ScreenFrame();
  for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
    const GameObject* pg = t->gameObject();
    if (pg->GetComponent<RectTransform>() || pg->GetComponent<Canvas>()) {
      // The recursive call covers everything further up, so the walk stops at the first match.
      parent = FrameOf(pg);
      break;
    }
  }
  const RectTransform* rt = g->GetComponent<RectTransform>();
  if (!rt) return parent;  // a plain object passes its parent's frame on
  return Canvas::ChildFrame(parent, *rt, glm::vec2(g->transform()->localScale()));
}

}  // namespace

LayoutFrame Canvas::ScreenFrame() {
  Frame f;
  f.rectMax = ScreenSize();
  f.pivotPoint = f.rectMax * 0.5f;
  return f;
}

LayoutFrame Canvas::RootFrame() const {
  Frame f;
  f.scale = glm::vec2(scaleFactor());
  f.rectMax = size();
  f.pivotPoint = f.rectMax * 0.5f;
  return f;
}

// The pivot sits at its fraction of the anchor box plus anchoredPosition: in a parent 0 to 200
// wide, with anchors 0 and 1, pivot 0.5 and position 10, it lands at 110.
LayoutFrame Canvas::ChildFrame(const LayoutFrame& parent, const RectTransform& rt, const glm::vec2& s) {
  const glm::vec2 psize = parent.rectMax - parent.rectMin;
  const glm::vec2 aMin = parent.rectMin + rt.anchorMin * psize;
  const glm::vec2 aMax = parent.rectMin + rt.anchorMax * psize;
  const glm::vec2 size = rt.SizeIn(psize);
  const glm::vec2 ref = aMin + (aMax - aMin) * rt.pivot;
  const glm::vec2 pivotPoint = ref + rt.anchoredPosition;
  Frame f;
  f.rectMin = pivotPoint - rt.pivot * size;
  f.rectMax = f.rectMin + size;
  f.pivotPoint = pivotPoint;
  // Scaled about the pivot: screen(p) = parent(pivot + s * (p - pivot)).
  f.scale = parent.scale * s;
  // Keeps the pivot fixed under scaling: with pivot 110, s 2 and an identity parent, offset is
  // -110, and 110 still maps to -110 + 220 = 110.
  f.offset = parent.offset + parent.scale * (pivotPoint * (glm::vec2(1.f) - s));
  return f;
}

void Canvas::SetReferenceResolution(const glm::vec2& r) {
  // The negated test also refuses NaN, since ordered comparisons with NaN are false.
  if (!(r.x > 0.f && r.y > 0.f)) {
    Log::Errorf("canvas: reference resolution {} x {} refused; kept {} x {}", r.x, r.y, referenceResolution_.x,
                referenceResolution_.y);
    return;
  }
  referenceResolution_ = r;
}

void Canvas::SetMatchWidthOrHeight(float m) {
  if (std::isnan(m)) {
    Log::Error("canvas: match width or height NaN refused");
    return;
  }
  match_ = std::clamp(m, 0.f, 1.f);
}

// Blending the logarithms weighs doubling and halving equally. A 1920 x 2160 screen with reference
// 1920 x 1080 and match 0.5 gives lw 0, lh 1 and a scale of 2^0.5, about 1.41.
float Canvas::scaleFactor() const {
  if (!scaleWithScreen_) return 1.f;
  const glm::vec2 screen = ScreenSize();
  const float lw = std::log2(screen.x / referenceResolution_.x);
  const float lh = std::log2(screen.y / referenceResolution_.y);
  return std::pow(2.f, lw + (lh - lw) * match_);
}

glm::vec2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

void Canvas::SetScreenSize(const glm::vec2& pixels) {
  if (!(pixels.x > 0.f && pixels.y > 0.f)) {
    Log::Errorf("canvas: screen size {} x {} refused", pixels.x, pixels.y);
    return;
  }
  ScreenPixels() = pixels;
}

glm::vec2 Canvas::ScreenSize() { return ScreenPixels(); }

Canvas* Canvas::Of(const GameObject* obj) {
  for (const GameObject* g = obj; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (auto* c = g->GetComponent<Canvas>()) return c;
  return nullptr;
}

ScreenRect Canvas::ScreenRectOf(const RectTransform* rt) {
  if (!rt || !rt->gameObject()) return {};
  return FrameOf(rt->gameObject()).screenRect();
}

bool Canvas::ScreenPointToLocalPoint(const RectTransform* rt, const glm::vec2& screen, glm::vec2& local) {
  if (!rt || !rt->gameObject() || !Of(rt->gameObject())) return false;
  const Frame f = FrameOf(rt->gameObject());
  // A zero scale flattens the element on that axis, so no inverse exists; `local` is left
  // untouched.
  if (f.scale.x == 0.f || f.scale.y == 0.f) return false;
  local = (screen - f.offset) / f.scale - f.pivotPoint;
  return true;
}

glm::vec2 Canvas::LocalPointToScreenPoint(const RectTransform* rt, const glm::vec2& local) {
  if (!rt || !rt->gameObject()) return local;
  const Frame f = FrameOf(rt->gameObject());
  return f.Map(f.pivotPoint + local);
}

}  // namespace Engine::UI
