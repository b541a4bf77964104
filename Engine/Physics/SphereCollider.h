#pragma once
// Engine::SphereCollider — a ball of `radius` around `center` (local space; the radius grows with
// the largest axis of the object's scale).
#include "Engine/Physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  /// A negative radius is refused with an error line.
  void SetRadius(float r);
  ColliderShape Shape() const override;

 private:
  glm::vec3 center_{0.f};
  float radius_ = 0.5f;
};

}  // namespace Engine
