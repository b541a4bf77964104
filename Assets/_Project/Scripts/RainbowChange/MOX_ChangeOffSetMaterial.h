#pragma once
// MOX_ChangeOffSetMaterial — a UI image whose material's main texture scrolls down: while enabled,
// every frame the offset's y drops by `speed` × frame time and wraps into (-1, 0].
#include <memory>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine::UI {
class Image;
class Material;
}  // namespace Engine::UI

class MOX_ChangeOffSetMaterial : public Engine::Component {
 public:
  float speed = 0.5f;  // texture widths per second
  glm::vec2 offset{0.f};
  std::shared_ptr<Engine::UI::Material> matChangeOffset;  // the image's material
  Engine::UI::Image* img = nullptr;                       // the image on the same object

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine IeScroll();
  Engine::RoutineHandle scroll_{};
};
