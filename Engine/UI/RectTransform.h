#pragma once
// Engine::UI::RectTransform — the layout rectangle of a UI element, relative to its parent's:
// anchors (fractions of the parent's rectangle), pivot (fraction of its own), the anchored
// position (pivot's offset from the anchor reference point, pixels) and the size delta (size
// beyond the anchors' span, pixels). Plain data read by the canvas layout and renderer.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine::UI {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 sizeDelta{100.f, 100.f};

  /// Size of the rectangle inside a parent of `parentSize` pixels.
  glm::vec2 SizeIn(const glm::vec2& parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }
};

}  // namespace Engine::UI
