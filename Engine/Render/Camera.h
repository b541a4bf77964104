#pragma once
// Engine::Camera — the data of a perspective camera on a scene object: field of view, clip
// planes and the screen it draws to, and the ray through a screen point. The camera looks along
// its object's +Z (Transform::forward). Camera::main() is the first active, enabled camera on an
// object tagged "MainCamera" (in hierarchy order), kept until a camera is enabled, disabled or
// re-tagged. Drawing belongs to the desktop client's renderer.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine {

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  /// The main camera (see the header comment), or nullptr.
  static Camera* main();

  /// Vertical field of view in degrees; values outside (0, 180) are refused (error line, kept).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  /// Refused (error line, kept) unless 0 < near < far.
  void SetClipPlanes(float nearPlane, float farPlane);

  /// Size of the screen in pixels; non-positive sizes are refused (error line, kept).
  glm::vec2 pixelSize() const { return pixelSize_; }
  void SetPixelSize(const glm::vec2& size);

  /// Layers the camera shows (bit n = layer n); default every layer.
  int32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }

  /// World ray from the camera's position through screen point `screen` (pixels, origin
  /// bottom-left); the screen centre gives the camera's forward.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  /// Screen point (pixels) of a world point, with its depth along forward in z (negative: behind).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

 private:
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  glm::vec2 pixelSize_{1280.f, 720.f};
  int32_t cullingMask_ = -1;
  Registry<Camera>::Entry registered_{this};
};

}  // namespace Engine
