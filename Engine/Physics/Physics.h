#pragma once
// Engine::Physics — the game-facing queries and settings of the physics world.
//
//   Raycast / RaycastAll / SphereCast  rays and swept balls against colliders in the world
//   OverlapSphere                      colliders touching a ball
//   gravity, queriesHitTriggers, IgnoreLayerCollision, autoSyncTransforms
//
// Every query takes a layer mask (bit i = GameObject layer i, see LayerMask.h) and a
// QueryTriggerInteraction: Ignore skips triggers, Collide includes them, UseGlobal follows
// queriesHitTriggers() (default true). Rays starting inside a collider do not hit it. Queries see
// colliders in the world only (active, enabled). With autoSyncTransforms (default on) a query first
// mirrors moved Transforms into the world, so it sees this frame's poses. Bad input (a zero
// direction, a negative radius, NaN) gets an error line and finds nothing.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

namespace Engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class QueryTriggerInteraction : int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};   // world space
  glm::vec3 normal{0.f};  // surface normal at the point, unit
  float distance = 0.f;   // from the origin along the direction, metres
  Rigidbody* rigidbody() const;
  Transform* transform() const;
  GameObject* gameObject() const;
};

namespace Physics {

constexpr int32_t AllLayers = -1;
constexpr int32_t IgnoreRaycastLayer = 1 << 2;
constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
constexpr float Infinity = std::numeric_limits<float>::infinity();
/// Rays and sweeps are cut at this length (metres), whatever maxDistance says.
constexpr float MaxQueryDistance = 10000.f;

/// Closest hit along the ray within maxDistance.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
             int32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// True when anything is hit.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
             int32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Every collider along the ray, one hit each (its closest), nearest first.
std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                                   int32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Sweeps a ball of `radius` from origin along direction; first collider it touches. Colliders the
/// ball already overlaps at the start are not reported.
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Colliders touching or inside the ball, in the order they joined the world.
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Any collider touching the ball.
bool CheckSphere(const glm::vec3& center, float radius, int32_t layerMask = AllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

/// m/s², default (0, -9.81, 0).
glm::vec3 gravity();
void SetGravity(const glm::vec3& g);
/// What QueryTriggerInteraction::UseGlobal means. Default true.
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
/// Colliders on layers a and b (0..31) pass through each other: no contacts, no triggers, no
/// blocking of character controllers. Queries are not affected (they use masks).
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
/// Mirrors moved Transforms into the world now (the loop does it before every step).
void SyncTransforms();
bool autoSyncTransforms();
void SetAutoSyncTransforms(bool on);

}  // namespace Physics
}  // namespace Engine
