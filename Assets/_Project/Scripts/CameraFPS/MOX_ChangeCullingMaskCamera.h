#pragma once
// MOX_ChangeCullingMaskCamera — on a camera rig: whenever its object is enabled, the main camera
// (`mainCamera`, else Engine::Camera::main()) shows exactly the layers of `layerCulling`.
#include <cstdint>

#include "Engine/Core/Object.h"

namespace Engine {
class Camera;
}

class MOX_ChangeCullingMaskCamera : public Engine::Component {
 public:
  Engine::Camera* mainCamera = nullptr;
  int32_t layerCulling = -1;

 protected:
  void OnEnable() override;
};
