/*
 * Keeps a local-space ball and builds a ColliderShape from it on request; both setters call
 * ShapeChanged() after storing.
 */
#include "Engine/Physics/SphereCollider.h"

#include "Engine/Core/Log.h"

namespace Engine {

void SphereCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  // Negated so that NaN is refused too; zero passes.
  if (!(r >= 0)) {
    Log::Errorf("SphereCollider on '{}': radius {} must not be negative", name(), r);
    return;
  }
  radius_ = r;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

}  // namespace Engine
