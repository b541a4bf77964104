#include "CameraFPS/MOX_CameraRig.h"

#include <algorithm>
#include <cmath>

#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"

glm::vec3 MOX_CameraRig::DesiredPosition() const {
  if (!followTarget) return glm::vec3(0.f);
  const glm::quat rot = followTarget->rotation();
  return followTarget->position() + rot * offset - followTarget->forward() * cameraDistance;
}

float MOX_CameraRig::ClearanceOf(const Engine::Camera& cam) {
  // The near plane's corners are the camera's farthest reach into the world in front of it.
  const float near = cam.nearClipPlane();
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView()) * 0.5f);
  const glm::vec2 px = cam.pixelSize();
  const float aspect = px.y > 0.f ? px.x / px.y : 1.f;
  return near * std::sqrt(1.f + tanHalf * tanHalf * (1.f + aspect * aspect)) + kClearanceMargin;
}

void MOX_CameraRig::Apply() {
  if (!followTarget) return;
  Engine::Camera* cam = mainCamera ? mainCamera : Engine::Camera::main();
  if (!cam) return;
  glm::vec3 pos = DesiredPosition();
  if (avoidObstacles && cameraDistance > 0.f) {
    // A ball as wide as the near plane's reach, swept from the pivot back to the camera: the camera
    // stops before the first obstacle, so its view never starts inside a wall. A wall the ball
    // already touches at the pivot (the player's back to it) is found by the plain ray.
    const glm::vec3 pivot = followTarget->position() + followTarget->rotation() * offset;
    const glm::vec3 back = pos - pivot;
    const float length = glm::length(back);
    if (length > 1e-4f) {
      const glm::vec3 dir = back / length;
      const float clearance = ClearanceOf(*cam);
      float distance = length, closest = minDistance;
      Engine::RaycastHit hit;
      if (Engine::Physics::SphereCast(pivot, clearance, dir, hit, length, obstacleMask,
                                      Engine::QueryTriggerInteraction::Ignore))
        distance = hit.distance;
      if (Engine::Physics::Raycast(pivot, dir, hit, length, obstacleMask, Engine::QueryTriggerInteraction::Ignore)) {
        const float beforeWall = std::max(0.f, hit.distance - clearance);
        distance = std::min(distance, beforeWall);
        closest = std::min(closest, beforeWall);
      }
      pos = pivot + dir * std::max(closest, distance);
    }
  }
  cam->transform()->SetPosition(pos);
  cam->transform()->SetRotation(followTarget->rotation());
}
