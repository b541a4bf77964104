#include "CameraFPS/MOX_CameraRig.h"

#include <algorithm>

#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"

glm::vec3 MOX_CameraRig::DesiredPosition() const {
  if (!followTarget) return glm::vec3(0.f);
  const glm::quat rot = followTarget->rotation();
  return followTarget->position() + rot * offset - followTarget->forward() * cameraDistance;
}

void MOX_CameraRig::Apply() {
  if (!followTarget) return;
  Engine::Camera* cam = mainCamera ? mainCamera : Engine::Camera::main();
  if (!cam) return;
  glm::vec3 pos = DesiredPosition();
  if (avoidObstacles && cameraDistance > 0.f) {
    const glm::vec3 pivot = followTarget->position() + followTarget->rotation() * offset;
    const glm::vec3 back = pos - pivot;
    const float length = glm::length(back);
    Engine::RaycastHit hit;
    if (length > 1e-4f &&
        Engine::Physics::Raycast(pivot, back / length, hit, length, obstacleMask,
                                 Engine::QueryTriggerInteraction::Ignore))
      pos = pivot + back / length * std::max(minDistance, hit.distance - 0.1f);
  }
  cam->transform()->SetPosition(pos);
  cam->transform()->SetRotation(followTarget->rotation());
}
