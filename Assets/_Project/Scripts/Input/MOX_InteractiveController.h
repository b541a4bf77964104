#pragma once
// MOX_InteractiveController — finds taps on world signs. Every physics step, when the primary
// pointer went down in the current frame, it casts a ray from the main camera through the pointer
// position, at most kRayLength units long, against the layers in `layerItem` (trigger volumes
// included, since signs are triggers); when the nearest hit is a collider on an object tagged
// "Interactive" that carries a MOX_Interactive, that sign's OnClickUI() runs. One pointer press
// clicks at most once, however many physics steps its frame holds.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine {
class Camera;
class Collider;
}  // namespace Engine
class MOX_Interactive;

class MOX_InteractiveController : public Engine::Component {
 public:
  static constexpr float kRayLength = 100.f;
  static inline const char* kInteractiveTag = "Interactive";

  /// Scene: layer mask of the signs (bit n = layer n).
  uint32_t layerItem = 0xFFFFFFFFu;
  /// The main camera, taken at start (Engine::Camera::main()) when not set by the scene.
  Engine::Camera* mainCam = nullptr;
  /// The collider the last ray hit (nullptr: none); only valid in the step that cast it.
  Engine::Collider* hit = nullptr;

  /// Casts the sign ray through screen point `screen` (pixels) and clicks the sign it hits;
  /// returns the sign, or nullptr when the ray hit no sign (or there is no camera).
  MOX_Interactive* ClickAt(const glm::vec2& screen);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  int64_t lastPressFrame_ = -1;
  Engine::Registry<MOX_InteractiveController>::Entry listed_{this};
};
