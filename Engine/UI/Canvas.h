#pragma once
// Engine::UI::Canvas — the root of a screen-space UI tree. Its rectangle covers the screen; a
// canvas scaler maps a reference resolution onto the real screen size, so layouts written for
// the reference size keep their proportions on any screen: scale = 2^lerp(log2(w / refW),
// log2(h / refH), matchWidthOrHeight). The canvas rectangle is the screen size divided by that
// scale, in canvas units. The screen size is SetScreenSize's value (default 1280 x 720), which the
// platform sets once per frame.
// Canvases with a higher sortingOrder are drawn above (and take pointer rays before) lower ones.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine::UI {

class RectTransform;

/// A screen rectangle in pixels (origin bottom-left).
struct ScreenRect {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// How an element's layout space (canvas units) maps to screen pixels — screen = offset + scale * p
/// — and the element's rectangle in that space. Frames nest: a child's comes from its parent's.
struct LayoutFrame {
  glm::vec2 offset{0.f};
  glm::vec2 scale{1.f};
  glm::vec2 rectMin{0.f};
  glm::vec2 rectMax{0.f};
  glm::vec2 pivotPoint{0.f};
  glm::vec2 Map(const glm::vec2& p) const { return offset + scale * p; }
  /// The rectangle on screen.
  ScreenRect screenRect() const {
    const glm::vec2 a = Map(rectMin), b = Map(rectMax);
    return {glm::min(a, b), glm::max(a, b)};
  }
};

class Canvas : public Component {
 public:
  /// Reference resolution of the scaler; non-positive sizes refused (error line, kept).
  glm::vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const glm::vec2& r);
  /// 0 matches the width, 1 the height; clamped to [0, 1].
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  /// False: no scaling (one canvas unit per pixel).
  bool scaleWithScreenSize() const { return scaleWithScreen_; }
  void SetScaleWithScreenSize(bool s) { scaleWithScreen_ = s; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }

  /// Pixels per canvas unit.
  float scaleFactor() const;
  /// Size of the canvas rectangle in canvas units.
  glm::vec2 size() const;

  /// The screen size in pixels (the platform sets it before each frame).
  static void SetScreenSize(const glm::vec2& pixels);
  static glm::vec2 ScreenSize();

  /// The frame of this canvas as a root: its rectangle of size() scaled onto the screen.
  LayoutFrame RootFrame() const;
  /// The frame of `rt` inside its parent's frame, scaled by `localScale` about its pivot. Walking
  /// a tree from its canvas down with this lays out each element once.
  static LayoutFrame ChildFrame(const LayoutFrame& parent, const RectTransform& rt, const glm::vec2& localScale);
  /// The whole screen as a frame (for elements under no canvas).
  static LayoutFrame ScreenFrame();

  /// Screen rectangle of a RectTransform laid out under its canvas (walking up the RectTransform
  /// parents to the canvas object). Without a canvas above it, it is laid out against the screen.
  static ScreenRect ScreenRectOf(const RectTransform* rt);
  /// The canvas an object lies under (nearest ancestor, itself included), or nullptr.
  static Canvas* Of(const GameObject* obj);

  /// Converts a screen point into the local coordinates of `rt` (canvas units, origin at its
  /// pivot). Returns false when `rt` is not under a canvas or is degenerate.
  static bool ScreenPointToLocalPoint(const RectTransform* rt, const glm::vec2& screen, glm::vec2& local);
  /// Screen point of a local point of `rt` (the inverse of ScreenPointToLocalPoint).
  static glm::vec2 LocalPointToScreenPoint(const RectTransform* rt, const glm::vec2& local);

 private:
  glm::vec2 referenceResolution_{1920.f, 1080.f};
  float match_ = 0.5f;
  bool scaleWithScreen_ = true;
  int sortingOrder_ = 0;
  Registry<Canvas>::Entry registered_{this};
};

}  // namespace Engine::UI
