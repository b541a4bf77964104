/*
 * Checks and stores a rigid body's settings, and passes motion requests on to the physics side
 * through detail::PhysicsAccess. Setters write their field first and then call Changed(), which
 * reports only while the component is active and enabled. Velocities are not kept here: they are
 * read and written through PhysicsAccess, where a final bool picks linear (false) or angular
 * (true). Bad numbers are logged and leave the state as it was.
 */
#include "Engine/Physics/Rigidbody.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Physics/PhysicsAccess.h"

namespace Engine {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() { detail::PhysicsAccess::Forget(this); }

// While inactive, a new setting just stays in its field; OnEnable() later reports with rebuild
// set.
void Rigidbody::Changed(bool rebuild) {
  if (isActiveAndEnabled()) detail::PhysicsAccess::RigidbodyChanged(this, rebuild);
}

void Rigidbody::SetMass(float kg) {
  // Written as !(kg > 0) so that NaN, which fails every comparison, is rejected too; isfinite then
  // stops infinity.
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::Errorf("Rigidbody on '{}': mass {} must be more than zero", name(), kg);
    return;
  }
  mass_ = kg;
  Changed(false);
}
void Rigidbody::SetDrag(float d) {
  // Zero passes here, unlike for mass.
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::Errorf("Rigidbody on '{}': drag {} must not be negative", name(), d);
    return;
  }
  drag_ = d;
  Changed(false);
}
void Rigidbody::SetAngularDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::Errorf("Rigidbody on '{}': angular drag {} must not be negative", name(), d);
    return;
  }
  angularDrag_ = d;
  Changed(false);
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  Changed(false);
}
void Rigidbody::SetIsKinematic(bool k) {
  // Setting the same value again must not cost a rebuild.
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  Changed(true);
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  Changed(false);
}

glm::vec3 Rigidbody::velocity() const { return detail::PhysicsAccess::Velocity(this, false); }
void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) {
    Log::Errorf("Rigidbody on '{}': velocity must be finite", name());
    return;
  }
  // Ignored without a log when kinematic; unlike AddForce(), this does not test for being active.
  if (!isKinematic_) detail::PhysicsAccess::SetVelocity(this, v, false);
}
glm::vec3 Rigidbody::angularVelocity() const { return detail::PhysicsAccess::Velocity(this, true); }
void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) {
    Log::Errorf("Rigidbody on '{}': angular velocity must be finite", name());
    return;
  }
  if (!isKinematic_) detail::PhysicsAccess::SetVelocity(this, w, true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Errorf("Rigidbody on '{}': force must be finite", name());
    return;
  }
  // A push made while inactive or kinematic is dropped, not saved for later.
  if (!isActiveAndEnabled() || isKinematic_) return;
  detail::PhysicsAccess::Push(this, force, mode, false);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Errorf("Rigidbody on '{}': torque must be finite", name());
    return;
  }
  if (!isActiveAndEnabled() || isKinematic_) return;
  detail::PhysicsAccess::Push(this, torque, mode, true);
}

bool Rigidbody::hasBody() const { return detail::PhysicsAccess::HasBody(this); }
bool Rigidbody::IsSleeping() const { return detail::PhysicsAccess::IsSleeping(this); }
void Rigidbody::WakeUp() { detail::PhysicsAccess::WakeUp(this); }

void Rigidbody::OnEnable() { detail::PhysicsAccess::RigidbodyChanged(this, true); }
// Bypasses Changed(), so the report does not hang on isActiveAndEnabled() during the switch.
void Rigidbody::OnDisable() { detail::PhysicsAccess::RigidbodyChanged(this, true); }

}  // namespace Engine
