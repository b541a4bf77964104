#pragma once
// Engine::Collider — base of the collider components (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, CharacterController), and Engine::Collision, the record a
// component gets in OnCollisionEnter/Stay/Exit.
//
// A collider is a thin handle onto the physics world (Engine/Physics/PhysicsWorld.h): it joins
// the world when it becomes active and enabled, and leaves it when disabled, deactivated or
// destroyed. Its pose, layer (GameObject::layer(), 0..31) and tag come from its object; the world
// mirrors the object's Transform before every physics step. A collider without a Rigidbody on its
// object (or an ancestor) is static; one on a Rigidbody's object moves with that body.
//
// Contacts. After each physics step the world compares this step's overlaps with the last
// step's and sends, to every active and enabled component of BOTH objects:
//   OnTriggerEnter/Stay/Exit(other collider)   when one of the two colliders is a trigger;
//   OnCollisionEnter/Stay/Exit(Collision)      when neither is (solid contacts of rigid bodies).
// A pair is considered only when at least one side is a body: a collider moving with a Rigidbody
// or a CharacterController (two static colliders never report each other), and never for two
// colliders of the same object. Enter comes once per crossing, Stay on each later step while the
// overlap lasts, Exit once when it ends. A collider that leaves the world while overlapping
// (disabled, its object deactivated or destroyed) sends the Exit at once, from its OnDisable, to
// the live components of both objects: every Enter is matched by exactly one Exit. Within one
// dispatch, exits come first, then enters, then stays, each in registration order.
//
// Subclasses that override OnEnable/OnDisable must call Collider's.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class Rigidbody;
namespace detail {
struct PhysicsAccess;
}

/// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0.f}, max{0.f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
};

/// The shape a collider hands to the world, in the object's local space (before scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};   // box: full edge lengths
  float radius = 0.5f;   // sphere, capsule
  float height = 2.f;    // capsule: total height, caps included
  int direction = 1;     // capsule axis: 0 = X, 1 = Y, 2 = Z
  bool character = false;  // the capsule of a CharacterController (upright, unscaled)
  const std::vector<glm::vec3>* vertices = nullptr;  // mesh, local space
  const std::vector<int32_t>* indices = nullptr;     // mesh, three per triangle
};

class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps (OnTrigger*) and never blocks anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// The rigid body this collider moves with (on its object or an ancestor); nullptr when static.
  Rigidbody* attachedRigidbody() const;
  /// True while the collider is in the physics world (active, enabled and with a valid shape).
  bool inWorld() const;
  /// World-space bounds as the world last saw them; an empty box at the object when not in the world.
  Bounds bounds() const;

  /// The shape for the world (local space). Called on joining and after ShapeChanged().
  virtual ColliderShape Shape() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Subclasses call this after changing a size, so the world rebuilds the shape.
  void ShapeChanged();

 private:
  friend struct detail::PhysicsAccess;
  bool isTrigger_ = false;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 = not in the world
};

/// One solid contact between two colliders, seen from one of them ("this" side).
struct Collision {
  Collider* collider = nullptr;     // the other collider
  Rigidbody* rigidbody = nullptr;   // the other collider's rigid body, nullptr when static
  glm::vec3 point{0.f};             // the deepest contact point, world space
  glm::vec3 normal{0.f};            // unit normal at the point, from the other collider toward this one
  float separation = 0.f;           // negative when the two overlap
  glm::vec3 relativeVelocity{0.f};  // the other body's velocity minus this one's, before the step (m/s)
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

}  // namespace Engine
