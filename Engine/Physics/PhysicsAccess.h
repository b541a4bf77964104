#pragma once
// Engine::detail::PhysicsAccess — the door between the physics components and the world service.
// Engine-internal: game code uses the components and Engine/Physics/Physics.h.
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine::detail {

struct PhysicsAccess {
  static void Register(Collider* c);
  static std::pair<uint32_t, uint32_t> HandleOf(const Collider* c);
  /// Leaves the world; with `notify`, pairs that were entered get their Exit at once.
  static void Unregister(Collider* c, bool notify);
  static void Rebuild(Collider* c);
  static bool InWorld(const Collider* c);
  static Bounds BoundsOf(const Collider* c);
  static Rigidbody* AttachedRigidbody(const Collider* c);

  /// rebuild: re-pick the carrying collider and rebuild the object's colliders; else re-apply
  /// mass, drag, gravity and constraints to the body.
  static void RigidbodyChanged(Rigidbody* rb, bool rebuild);
  static void RigidbodyGone(Rigidbody* rb);
  /// The rigid body is being freed: no record may point at it any more.
  static void Forget(Rigidbody* rb);
  static void Bind(Rigidbody* rb, uint32_t slot, uint32_t generation);
  static std::pair<uint32_t, uint32_t> BindingOf(const Rigidbody* rb);
  static glm::vec3 TakePending(Rigidbody* rb, bool angular);
  static bool HasBody(const Rigidbody* rb);
  static glm::vec3 Velocity(const Rigidbody* rb, bool angular);
  static void SetVelocity(Rigidbody* rb, const glm::vec3& v, bool angular);
  static void Push(Rigidbody* rb, const glm::vec3& v, ForceMode mode, bool torque);
  static bool IsSleeping(const Rigidbody* rb);
  static void WakeUp(Rigidbody* rb);
};

}  // namespace Engine::detail
