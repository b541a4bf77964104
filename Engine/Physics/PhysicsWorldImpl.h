#pragma once
// The physics world's private state, shared by PhysicsWorld.cpp (bodies, steps, contacts) and
// Physics.cpp (queries). Holds Bullet types: include it from Engine/Physics/*.cpp only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/Physics.h"

namespace Engine::physics_impl {

// Broadphase groups: which kinds of bodies Bullet pairs for the solver. Triggers pair with
// nothing there; their overlaps come from the per-step contact tests of bodies.
constexpr int kGroupStatic = 1, kGroupDynamic = 2, kGroupKinematic = 4, kGroupTrigger = 8;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

enum class Mode { Static, Dynamic, Kinematic };

/// One collider in the world.
struct Record {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool used = false;
  Collider* collider = nullptr;
  uint64_t serial = 0;  // order of joining; pairs and query results are sorted by it
  Mode mode = Mode::Static;
  bool trigger = false;
  bool body = false;               // moves with a rigid body or is a character: probed for triggers
  bool upright = false;            // character capsule: no rotation, no scale
  Rigidbody* carried = nullptr;    // the rigid body this record simulates
  Rigidbody* attached = nullptr;   // the rigid body this collider moves with (carried or not)
  glm::vec3 offset{0.f};           // scaled local centre
  glm::vec3 scale{1.f};
  uint64_t version = 0;            // Transform::version() last mirrored
  Transform* watched = nullptr;    // the transform this record watches for changes
  btVector3 velocityBefore{0, 0, 0};
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> object;  // null when the shape is empty
};

struct Settings {
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  bool queriesHitTriggers = true;
  bool autoSync = true;
  uint32_t ignore[32] = {};  // bit b of ignore[a]: layers a and b pass through each other
};
Settings& Config();

inline int LayerOf(const Record& r) {
  int l = r.collider->gameObject()->layer();
  return l >= 0 && l < 32 ? l : 0;
}
inline bool LayersIgnore(int a, int b) { return (Config().ignore[a] >> b) & 1u; }
/// Two records that must never touch: same object, or moving with the same rigid body.
inline bool SameBody(const Record& a, const Record& b) {
  return a.collider->gameObject() == b.collider->gameObject() || (a.attached && a.attached == b.attached);
}

struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

using PairKey = std::pair<uint64_t, uint64_t>;
struct Pair {
  Weak<Collider> a, b;  // a joined the world first
  bool trigger = false;
  bool entered = false;
  Collision forA, forB;
};

/// Bullet's default pools hold 4096 contact manifolds and collision algorithms up front (over 4 MB);
/// a scene here keeps a few hundred touching pairs at most, and a full pool falls back to the heap.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct World {
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  std::vector<std::unique_ptr<Record>> records;
  std::vector<uint32_t> freeSlots;
  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  std::map<PairKey, Pair> pairs;  // overlaps delivered so far
  std::map<PairKey, Pair> found;  // overlaps of the last step, not yet dispatched
  bool foundFresh = false;
  Event<double>::Id stepHook = 0;
  Event<>::Id contactsHook = 0;

  // Records by the transform they mirror; the transforms' change lists say which moved.
  std::unordered_map<const Transform*, std::vector<uint32_t>> byTransform;
  std::vector<Transform*> changed;  // scratch of SyncAll
  std::vector<uint32_t> toSync;     // scratch of SyncAll

  World();
  ~World();
  void Watch(Record& r);
  void Unwatch(Record& r);
  void Sync(Record& r);
  /// Mirrors the transforms that changed since the last sync, in record order.
  void SyncAll();
};

/// The world, or nullptr before the first collider (queries then find nothing).
World* Current();
World& Get();
Record* RecordOf(const btCollisionObject* o);
Record* RecordOf(const Collider* c);

}  // namespace Engine::physics_impl
