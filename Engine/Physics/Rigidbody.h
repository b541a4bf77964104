#pragma once
// Engine::Rigidbody — makes the colliders of its object move under physics.
//
// The body takes its shape from the first solid (non-trigger, non-mesh) collider of its object
// that is in the world; further colliders on the object or its children follow the object as
// kinematic shapes (they still block, and report triggers as a body). A Rigidbody without a
// collider does nothing (forces are refused with an error line). After each physics step a
// dynamic body writes its pose back to the Transform; setting the Transform of a dynamic body
// teleports it (its velocity stays). A kinematic body is not moved by physics: it follows its
// Transform, pushes dynamic bodies and takes part in triggers.
#include <cstdint>
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine {

namespace detail {
struct PhysicsAccess;
}

enum class ForceMode : int32_t {
  Force = 0,           // newtons, applied over the next physics step (mass counts)
  Impulse = 1,         // newton-seconds, changes velocity at once by impulse / mass
  VelocityChange = 2,  // m/s, changes velocity at once, mass ignored
  Acceleration = 5,    // m/s², over the next physics step, mass ignored
};

/// Axes the solver keeps still (world axes). Combine with |.
enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(c)) == static_cast<int32_t>(c);
}

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  /// Kilograms, > 0 (others refused with an error line). Default 1.
  float mass() const { return mass_; }
  void SetMass(float kg);
  /// Linear drag, >= 0: each step the velocity becomes v / (1 + drag·dt). Default 0.
  float drag() const { return drag_; }
  void SetDrag(float d);
  /// Angular drag, >= 0, same law as drag. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  /// Linear velocity in m/s (a kinematic body reports the speed it was moved at).
  glm::vec3 velocity() const;
  /// Sets the velocity of a dynamic body (frozen axes stay zero); ignored for kinematic bodies.
  void SetVelocity(const glm::vec3& v);
  /// Angular velocity in rad/s, world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  /// Pushes a dynamic body (see ForceMode); ignored for kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// Turns a dynamic body: Force/Acceleration over the next step, Impulse/VelocityChange at once.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// True while the body has a collider to simulate.
  bool hasBody() const;
  /// True while the solver has put the resting body to sleep.
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::PhysicsAccess;
  void Changed(bool rebuild);
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  glm::vec3 pendingVelocity_{0.f}, pendingAngular_{0.f};
  uint32_t slot_ = 0, generation_ = 0;  // the collider record that carries the body
};

}  // namespace Engine
