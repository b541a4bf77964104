#pragma once
// Engine::PhysicsWorld — the physics service. It owns the Bullet world (no Bullet type leaves
// Engine/Physics/*.cpp); colliders, rigid bodies and character controllers are handles that
// register with it while they are active and enabled.
//
// The world starts with the first collider and then runs from the loop's hooks (Loop.h, frame
// step 4): on each fixed step it mirrors the Transforms that moved since the last sync (each
// collider's transform is watched: see Transform's change lists) into the world, steps Bullet
// once by the fixed step, writes dynamic bodies' poses back to their Transforms and
// collects this step's overlaps; the contacts hook then sends trigger and collision
// enter/stay/exit (see Collider.h). Engine::Runtime::Reset() calls Reset().
#include <cstdint>
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class CharacterController;

namespace PhysicsWorld {

/// Advances the world by one step of `dt` seconds (the loop's physicsStep hook).
void Step(double dt);
/// Sends the contacts found by the last Step (the loop's contacts hook).
void DispatchContacts();
/// Drops every body, pair and setting; the next collider starts a fresh world. No events are sent.
void Reset();
/// Colliders in the world.
int ColliderCount();
/// Steps taken since the world started.
uint64_t StepCount();

// ---- for the physics components (not for game code) --------------------------------------
struct SweepHit {
  bool hit = false;
  float fraction = 1.f;   // of the sweep, 0..1
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // facing against the sweep
  Collider* collider = nullptr;
};
/// Sweeps an upright capsule (centre from -> to) against solid colliders, skipping `self` and
/// layers that ignore self's layer.
SweepHit SweepCapsule(const Collider* self, float radius, float height, const glm::vec3& from, const glm::vec3& to);
/// The smallest push that takes an upright capsule at `center` out of solid colliders (zero when free).
glm::vec3 CapsulePenetration(const Collider* self, float radius, float height, const glm::vec3& center);
/// A ray against solid colliders, skipping `self`.
SweepHit RayExcept(const Collider* self, const glm::vec3& from, const glm::vec3& to);

}  // namespace PhysicsWorld
}  // namespace Engine
