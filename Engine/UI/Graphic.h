#pragma once
// Engine::UI::Graphic — what every drawn UI element has: a tint colour (RGBA, 0..1) and
// whether it takes pointer ray casts. Image and Text derive from it.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine::UI {

class Graphic : public Component {
 public:
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }
  /// Alpha of the colour.
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool r) { raycastTarget_ = r; }

 private:
  glm::vec4 color_{1.f, 1.f, 1.f, 1.f};
  bool raycastTarget_ = true;
  Registry<Graphic>::Entry registered_{this};
};

}  // namespace Engine::UI
