#pragma once
// MOX_CameraRig — one of the player's camera rigs (third person or first person). While its
// object is active it puts the camera (`mainCamera`, else Engine::Camera::main()) at the follow
// target's position plus `offset` turned by the target's world rotation, and looks along the
// target's forward. `cameraDistance` pulls the camera back along that forward (third person);
// when `avoidObstacles` is set, a ball as wide as the camera's near plane reaches, swept from the
// target towards the camera position against `obstacleMask`, shortens the distance so walls do not
// come between camera and player and the view never starts inside one.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine {
class Camera;
}

class MOX_CameraRig : public Engine::Component {
 public:
  Engine::Transform* followTarget = nullptr;
  Engine::Camera* mainCamera = nullptr;
  /// Offset from the target in the target's frame (x right, y up, z forward).
  glm::vec3 offset{0.f, 0.f, 0.f};
  float cameraDistance = 6.f;
  bool avoidObstacles = false;
  int32_t obstacleMask = 0;
  /// Closest the camera comes to the target when an obstacle shortens the distance.
  float minDistance = 0.5f;

  /// Places the camera now (LateUpdate calls it).
  void Apply();
  /// Where the camera would be placed, ignoring obstacles.
  glm::vec3 DesiredPosition() const;
  /// How far from its position the camera's view reaches (the near plane's corners) plus a margin:
  /// what has to stay clear of walls.
  static float ClearanceOf(const Engine::Camera& cam);
  static constexpr float kClearanceMargin = 0.05f;

 protected:
  void LateUpdate() override { Apply(); }
};
