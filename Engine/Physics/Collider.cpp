/*
 * Ties a collider's life cycle to the physics world through PhysicsAccess: enabling registers it,
 * disabling or destruction unregisters it, and shape or trigger changes rebuild it.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Physics/PhysicsAccess.h"

namespace Engine {

// The subclass part is already destroyed here, so nothing this call reaches may use Shape().
Collider::~Collider() { detail::PhysicsAccess::Unregister(this, false); }

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return detail::PhysicsAccess::AttachedRigidbody(this); }
bool Collider::inWorld() const { return detail::PhysicsAccess::InWorld(this); }
Bounds Collider::bounds() const { return detail::PhysicsAccess::BoundsOf(this); }

void Collider::OnEnable() { detail::PhysicsAccess::Register(this); }
void Collider::OnDisable() { detail::PhysicsAccess::Unregister(this, true); }
void Collider::ShapeChanged() { detail::PhysicsAccess::Rebuild(this); }

}  // namespace Engine
