/*
 * Holds a capsule's dimensions and axis; a refused value leaves the old one in place and starts no
 * rebuild.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include "Engine/Core/Log.h"

namespace Engine {

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  // Written as a negation so that NaN, for which r >= 0 is false, is refused too.
  if (!(r >= 0)) {
    Log::Errorf("CapsuleCollider on '{}': radius {} must not be negative", name(), r);
    return;
  }
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!(h >= 0)) {
    Log::Errorf("CapsuleCollider on '{}': height {} must not be negative", name(), h);
    return;
  }
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Errorf("CapsuleCollider on '{}': direction {} must be 0 (X), 1 (Y) or 2 (Z)", name(), axis);
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

// Radius and height are not checked against each other: radius 1.5 with height 2 is passed on as
// it stands.
ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace Engine
