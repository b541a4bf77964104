/*
 * Finds the main camera, checks camera settings and converts between screen pixels and the world.
 * Both conversions share one model: a plane one unit ahead of the camera, tan(fov/2) high from
 * centre to edge and that times the aspect ratio wide. The setters refuse bad values before
 * storing them, so the divisions by size and angle work on positive numbers.
 */
#include "Engine/Render/Camera.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Registry.h"

namespace Engine {

Camera* Camera::main() {
  // Looked up again only when a camera was enabled or disabled or an object re-tagged; with more
  // than one tagged camera, also when the hierarchy's order changed.
  struct Cache {
    uint64_t cameras = 0, tags = 0, hierarchy = 0;
    bool byOrder = false;
    Camera* main = nullptr;
  };
  static Cache cache;
  const uint64_t cameras = Registry<Camera>::Revision(), tags = detail::TagRevision();
  if (cache.cameras == cameras && cache.tags == tags &&
      (!cache.byOrder || cache.hierarchy == detail::HierarchyRevision()))
    return cache.main;
  cache.cameras = cameras;
  cache.tags = tags;
  cache.hierarchy = detail::HierarchyRevision();
  cache.main = nullptr;
  int tagged = 0;
  // Counts the tagged cameras while keeping the first one met; the walk in hierarchy order is
  // needed only when there are several.
  for (Camera* c : Registry<Camera>::Items())
    if (c->gameObject()->CompareTag("MainCamera") && ++tagged == 1) cache.main = c;
  cache.byOrder = tagged > 1;
  if (cache.byOrder)
    for (Camera* c : Registry<Camera>::InHierarchyOrder())
      if (c->gameObject()->CompareTag("MainCamera")) {
        cache.main = c;
        break;
      }
  return cache.main;
}

void Camera::SetFieldOfView(float degrees) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too; the
  // setters below do the same.
  if (!(degrees > 0.f && degrees < 180.f)) {
    Log::Errorf("camera: field of view {} is outside (0, 180); kept {}", degrees, fieldOfView_);
    return;
  }
  fieldOfView_ = degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
  if (!(nearPlane > 0.f && farPlane > nearPlane)) {
    Log::Errorf("camera: clip planes {} .. {} refused (need 0 < near < far)", nearPlane, farPlane);
    return;
  }
  near_ = nearPlane;
  far_ = farPlane;
}

void Camera::SetPixelSize(const glm::vec2& size) {
  if (!(size.x > 0.f && size.y > 0.f)) {
    Log::Errorf("camera: screen size {}x{} refused", size.x, size.y);
    return;
  }
  pixelSize_ = size;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const Transform* t = transform();
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float aspect = pixelSize_.x / pixelSize_.y;
  // Normalised device coordinates in [-1, 1], y up.
  const float nx = screen.x / pixelSize_.x * 2.f - 1.f;
  // At 1280 x 720 and 60 degrees, the point (1280, 360) gives nx = 1, ny = 0 and a local direction
  // of about (1.026, 0, 1).
  const float ny = screen.y / pixelSize_.y * 2.f - 1.f;
  const glm::vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.f};
  Ray r;
  r.origin = t->position();
  r.direction = glm::normalize(t->rotation() * local);
  return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform* t = transform();
  const glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float aspect = pixelSize_.x / pixelSize_.y;
  // A point level with the camera has no projection, so the screen centre stands in and the
  // division by depth is avoided.
  if (std::abs(local.z) < 1e-6f) return {pixelSize_ * 0.5f, local.z};
  const float nx = local.x / (local.z * tanHalf * aspect);
  const float ny = local.y / (local.z * tanHalf);
  return {(nx + 1.f) * 0.5f * pixelSize_.x, (ny + 1.f) * 0.5f * pixelSize_.y, local.z};
}

}  // namespace Engine
