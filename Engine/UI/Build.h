#pragma once
// Engine::UI building helpers — the few lines every screen builder writes to lay out an element:
// a RectTransform with its anchors, a label that never takes pointer rays, an image. Plain data
// setters; nothing here draws.
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine::UI {

/// Adds a RectTransform to `go` with anchors, anchored position, size delta and pivot (canvas units).
inline RectTransform* AddRect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos = {0.f, 0.f},
                              glm::vec2 size = {0.f, 0.f}, glm::vec2 pivot = {0.5f, 0.5f}) {
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

/// Adds a RectTransform filling the parent's rectangle, `inset` canvas units in from each side.
inline RectTransform* AddStretchedRect(GameObject* go, float inset = 0.f) {
  return AddRect(go, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {-2.f * inset, -2.f * inset});
}

/// Adds a Text that never takes pointer rays (the element under it does).
inline Text* AddLabel(GameObject* go, const std::string& text, int fontSize, const glm::vec4& colour = glm::vec4(1.f),
                      TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(colour);
  t->SetAlignment(align);
  t->SetRaycastTarget(false);
  return t;
}

/// Adds an Image of `sprite` (empty: a plain rectangle) tinted `colour`.
inline Image* AddImage(GameObject* go, const std::string& sprite, bool takesTouches,
                       const glm::vec4& colour = glm::vec4(1.f)) {
  auto* image = go->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(colour);
  image->SetRaycastTarget(takesTouches);
  return image;
}

}  // namespace Engine::UI
