#pragma once
// Engine::CapsuleCollider — a capsule around `center`: `height` is the total length along the
// axis (caps included; below 2·radius it is a ball), `direction` the axis (0 = X, 1 = Y, 2 = Z).
#include "Engine/Physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  /// 0, 1 or 2; anything else is refused with an error line.
  void SetDirection(int axis);
  ColliderShape Shape() const override;

 private:
  glm::vec3 center_{0.f};
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace Engine
