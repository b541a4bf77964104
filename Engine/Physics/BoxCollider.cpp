/*
 * Holds a box's centre and edge lengths and reports each accepted change through ShapeChanged(),
 * so the world can read Shape() again.
 */
#include "Engine/Physics/BoxCollider.h"

#include "Engine/Core/Log.h"

namespace Engine {

void BoxCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  // NaN is unequal to itself, so the last test catches it; zero passes.
  if (s.x < 0 || s.y < 0 || s.z < 0 || !(s.x == s.x && s.y == s.y && s.z == s.z)) {
    Log::Errorf("BoxCollider on '{}': size ({}, {}, {}) must not be negative", name(), s.x, s.y, s.z);
    return;
  }
  size_ = s;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

}  // namespace Engine
