/*
 * Answers ray, sweep and overlap queries against the Bullet world and holds the setters of the
 * global physics settings. A public query checks its input, fetches the current world without
 * creating one, mirrors moved transforms if auto sync is on, then runs a Bullet test whose
 * callback drops unwanted colliders through QueryFilter. Hits come back as Bullet objects and are
 * mapped to colliders with RecordOf. The character sweeps at the end share these callbacks, but
 * they skip the asking collider and triggers, obey the layer collision matrix and do not sync
 * first.
 */
#include "Engine/Physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldImpl.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {
using namespace physics_impl;

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Config().queriesHitTriggers);
}

// Which colliders a query may report.
struct QueryFilter {
  int32_t mask = Physics::AllLayers;
  bool triggers = true;
  const Record* skip = nullptr;  // the asking collider
  int askerLayer = -1;           // >= 0: also honour the layer collision matrix
  // Objects without a live record are refused, as there would be no collider to report. An
  // askerLayer of -1 leaves the layer matrix out, which is why plain queries still find layers
  // that ignore each other.
  bool Accept(const btCollisionObject* o) const {
    Record* r = RecordOf(o);
    if (!r || r == skip || (r->trigger && !triggers)) return false;
    int layer = LayerOf(*r);
    if (!LayerMask(mask).Contains(layer)) return false;
    return askerLayer < 0 || !LayersIgnore(askerLayer, layer);
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  ClosestRay(const btVector3& a, const btVector3& b, QueryFilter f) : ClosestRayResultCallback(a, b), filter(f) {}
  // Replaces Bullet's own group and mask test instead of adding to it. Trigger bodies join the
  // world with mask 0, so the default test would hide them from queries.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
};

struct AllRays : btCollisionWorld::AllHitsRayResultCallback {
  QueryFilter filter;
  AllRays(const btVector3& a, const btVector3& b, QueryFilter f) : AllHitsRayResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
};

// Closest hit of a convex sweep; hits where the shape already overlaps at the start are kept or
// dropped on request. The normal is turned to face against the sweep.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  bool keepStartOverlaps = true;
  // Only the sign of its dot product with a normal is used, so it need not be unit length;
  // SweepCapsule passes its raw displacement.
  btVector3 direction;
  PhysicsWorld::SweepHit best;
  const btCollisionObject* bestObject = nullptr;
  ClosestSweep(QueryFilter f, const btVector3& dir) : filter(f), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // A fraction near zero means the shape already touched this collider at the start. Returning
    // the closest fraction unchanged lets colliders farther along still be found.
    if (!keepStartOverlaps && r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // A sweep going down (0, -1, 0) that gets the normal (0, -1, 0) has a dot product of 1, so the
    // normal is turned to (0, 1, 0).
    if (n.dot(direction) > 0) n = -n;
    best.hit = true;
    best.fraction = r.m_hitFraction;
    best.point = ToGlm(r.m_hitPointLocal);  // Bullet reports the world point here
    best.normal = ToGlm(n);
    bestObject = r.m_hitCollisionObject;
    return r.m_hitFraction;
  }
};

// Contact test collecting colliders a probe shape overlaps.
struct OverlapProbe : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<Record*> hits;
  OverlapProbe(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet can also report points with a small gap between the shapes; a positive distance means
    // they do not touch yet.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    // One collider may give several contact points, so its record is stored on the first and
    // skipped after that.
    if (Record* r = RecordOf(other); r && std::find(hits.begin(), hits.end(), r) == hits.end()) hits.push_back(r);
    return 0;
  }
};

// Contact test measuring how far a probe shape sinks into solid colliders.
struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  float deepest = 0;
  // The offset that moves the probe out of its deepest contact; it stays zero when nothing
  // overlaps.
  glm::vec3 push{0.f};
  PenetrationProbe(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    // Overlap distances are negative and deepest starts at 0, so gaps never pass. With -0.02
    // followed by -0.05 the second point replaces the first; pushes are not added up.
    if (d >= deepest) return 0;
    deepest = d;
    // m_normalWorldOnB points from B toward A: it pushes A out of B.
    glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
    // The normal already points the right way if the probe is body A and is reversed if it is body
    // B. Negating d turns a distance of -0.05 into a push 0.05 long.
    push = (w0->getCollisionObject() == probe ? n : -n) * -d;
    return 0;
  }
};

// Returns false for bad input, with an error line, and also for a maxDistance of zero or less,
// without one. Infinity passes because the callers cut the length afterwards. Directions shorter
// than 1e-6 are refused, since they cannot be normalized reliably.
bool CheckRay(const char* what, const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
  if (!Finite(origin) || !Finite(direction) || glm::dot(direction, direction) < 1e-12f || std::isnan(maxDistance)) {
    Log::Errorf("Physics.{}: origin and direction must be finite and the direction not zero", what);
    return false;
  }
  return maxDistance > 0;
}

// With auto sync off, a query sees the poses left by the last sync or step.
void AutoSync(World& w) {
  if (Config().autoSync) w.SyncAll();
}

QueryFilter Filter(int32_t mask, QueryTriggerInteraction q) {
  QueryFilter f;
  f.mask = mask;
  f.triggers = HitsTriggers(q);
  return f;
}

RaycastHit ToHit(const btCollisionObject* o, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  Record* r = RecordOf(o);
  h.collider = r ? r->collider : nullptr;
  h.point = ToGlm(point);
  // A zero normal stays zero, because normalizing it would divide by zero.
  h.normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.f);
  h.distance = distance;
  return h;
}

}  // namespace

namespace Physics {

// The hit argument is written only once Bullet has reported something, so a plain miss leaves the
// caller's value as it was.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
             QueryTriggerInteraction triggers) {
  if (!CheckRay("Raycast", origin, direction, maxDistance)) return false;
  World* w = Current();
  if (!w) return false;
  AutoSync(*w);
  // Bullet needs a finite end point, so an infinite maxDistance becomes 10000 here. Hit fractions
  // count along this length: with a maxDistance of 25, a fraction of 0.4 is reported as distance
  // 10.
  float length = std::min(maxDistance, MaxQueryDistance);
  glm::vec3 to = origin + glm::normalize(direction) * length;
  ClosestRay cb(ToBt(origin), ToBt(to), Filter(layerMask, triggers));
  w->world.rayTest(ToBt(origin), ToBt(to), cb);
  if (!cb.hasHit()) return false;
  hit = ToHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
  return hit.collider != nullptr;
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
             QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   int32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (!CheckRay("RaycastAll", origin, direction, maxDistance)) return out;
  World* w = Current();
  if (!w) return out;
  AutoSync(*w);
  float length = std::min(maxDistance, MaxQueryDistance);
  glm::vec3 to = origin + glm::normalize(direction) * length;
  AllRays cb(ToBt(origin), ToBt(to), Filter(layerMask, triggers));
  w->world.rayTest(ToBt(origin), ToBt(to), cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    RaycastHit h = ToHit(cb.m_collisionObjects[i], cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i],
                         cb.m_hitFractions[i] * length);
    if (!h.collider) continue;
    // A ray can cross the triangles of one mesh collider several times. With a length of 10,
    // fractions 0.6 and 0.2 on the same collider leave a single entry at distance 2.
    auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; });
    if (same == out.end())
      out.push_back(h);
    else if (h.distance < same->distance)
      *same = h;
  }
  // Bullet does not report hits by distance, so they are sorted here; equal distances keep the
  // order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                int32_t layerMask, QueryTriggerInteraction triggers) {
  if (!CheckRay("SphereCast", origin, direction, maxDistance)) return false;
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well.
  if (!(radius >= 0)) {
    Log::Errorf("Physics.SphereCast: radius {} must be zero or more", radius);
    return false;
  }
  World* w = Current();
  if (!w) return false;
  AutoSync(*w);
  float length = std::min(maxDistance, MaxQueryDistance);
  glm::vec3 dir = glm::normalize(direction);
  // A radius of zero is accepted but swept as a tiny ball, so the shape has some size.
  btSphereShape ball(std::max(radius, 1e-4f));
  ClosestSweep cb(Filter(layerMask, triggers), ToBt(dir));
  cb.keepStartOverlaps = false;
  btTransform from(btQuaternion::getIdentity(), ToBt(origin)), to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  w->world.convexSweepTest(&ball, from, to, cb);
  if (!cb.best.hit) return false;
  Record* r = RecordOf(cb.bestObject);
  if (!r) return false;
  hit.collider = r->collider;
  hit.point = cb.best.point;
  hit.normal = cb.best.normal;
  // This is how far the centre of the ball travels before it touches, not the distance from the
  // origin to the contact point.
  hit.distance = cb.best.fraction * length;
  return true;
}

std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int32_t layerMask,
                                     QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) {
    Log::Errorf("Physics.OverlapSphere: centre must be finite and radius {} zero or more", radius);
    return out;
  }
  World* w = Current();
  if (!w) return out;
  AutoSync(*w);
  btSphereShape ball(std::max(radius, 1e-4f));
  // The probe stays on the stack and is not added to the world; contactTest needs just its shape
  // and its pose.
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapProbe cb(Filter(layerMask, triggers), &probe);
  w->world.contactTest(&probe, cb);
  // Serials grow with each registration, so the order of the result does not depend on how Bullet
  // walks its tree.
  std::sort(cb.hits.begin(), cb.hits.end(), [](Record* a, Record* b) { return a->serial < b->serial; });
  for (Record* r : cb.hits) out.push_back(r->collider);
  return out;
}

bool CheckSphere(const glm::vec3& center, float radius, int32_t layerMask, QueryTriggerInteraction triggers) {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

glm::vec3 gravity() { return Config().gravity; }
void SetGravity(const glm::vec3& g) {
  if (!Finite(g)) {
    Log::Error("Physics.SetGravity: gravity must be finite");
    return;
  }
  // Stored before the world is looked up, so it also works when there is no world yet: the World
  // constructor reads gravity from here.
  Config().gravity = g;
  World* w = Current();
  if (!w) return;
  w->world.setGravity(ToBt(g));
  // Bullet's own setGravity hands the new value to active bodies only. This loop reaches the
  // sleeping ones too and wakes them, or they would rest on under the old gravity.
  for (auto& r : w->records)
    if (r->used && r->object && r->mode == Mode::Dynamic && !(r->object->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
      r->object->setGravity(ToBt(g));
      r->object->activate(true);
    }
}
bool queriesHitTriggers() { return Config().queriesHitTriggers; }
void SetQueriesHitTriggers(bool hit) { Config().queriesHitTriggers = hit; }

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Errorf("Physics.IgnoreLayerCollision: layers {} and {} must be 0..31", a, b);
    return;
  }
  auto& m = Config().ignore;
  // Both rows are written to keep the matrix symmetric. Ignoring 3 and 5 sets bit 5 in m[3] and
  // bit 3 in m[5]; with a equal to b the layer stops colliding with itself.
  if (ignore) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  // The filter only sees new pairs: drop the held ones so Bullet pairs everything again.
  if (World* w = Current())
    for (auto& r : w->records)
      if (r->used && r->object && r->object->getBroadphaseHandle())
        w->world.getPairCache()->cleanProxyFromPairs(r->object->getBroadphaseHandle(), &w->dispatcher);
}
bool GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return LayersIgnore(a, b);
}

void SyncTransforms() {
  if (World* w = Current()) w->SyncAll();
}
bool autoSyncTransforms() { return Config().autoSync; }
void SetAutoSyncTransforms(bool on) { Config().autoSync = on; }

}  // namespace Physics

// ---- sweeps for the character controller ------------------------------------------------------
namespace PhysicsWorld {

namespace {
// The mask stays at all layers, so the layer matrix alone decides what blocks the character. The
// asker's own body must be skipped, because a sweep that starts inside it would be stopped by it
// at once.
QueryFilter SolidFilterFor(const Collider* self) {
  QueryFilter f;
  f.triggers = false;
  f.skip = RecordOf(self);
  if (self && self->gameObject()) {
    int l = self->gameObject()->layer();
    // A layer outside 0 to 31 has no row in the matrix and is treated as layer 0.
    f.askerLayer = l >= 0 && l < 32 ? l : 0;
  }
  return f;
}
}  // namespace

// Returns an empty hit when there is no world or the move is shorter than 1e-7. Unlike SphereCast
// it keeps hits at the start, so the caller learns about colliders the capsule already touches.
SweepHit SweepCapsule(const Collider* self, float radius, float height, const glm::vec3& from, const glm::vec3& to) {
  World* w = Current();
  glm::vec3 d = to - from;
  if (!w || glm::dot(d, d) < 1e-14f) return {};
  // Bullet wants the length of the middle part without the round caps: radius 0.5 and height 2
  // give 1. A height below the diameter gives 0, which is a ball.
  btCapsuleShape capsule(radius, std::max(0.f, height - 2.f * radius));
  ClosestSweep cb(SolidFilterFor(self), ToBt(d));
  btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
  w->world.convexSweepTest(&capsule, a, b, cb);
  SweepHit h = cb.best;
  if (h.hit) {
    Record* r = RecordOf(cb.bestObject);
    h.collider = r ? r->collider : nullptr;
  }
  return h;
}

// Resolves the deepest contact alone, so a capsule wedged between two walls may still overlap one
// of them after a single push.
glm::vec3 CapsulePenetration(const Collider* self, float radius, float height, const glm::vec3& center) {
  World* w = Current();
  if (!w) return glm::vec3(0.f);
  btCapsuleShape capsule(radius, std::max(0.f, height - 2.f * radius));
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  PenetrationProbe cb(SolidFilterFor(self), &probe);
  w->world.contactTest(&probe, cb);
  return cb.push;
}

// The segment is used exactly as given, without the MaxQueryDistance limit, and the returned
// fraction counts from the first point to the second.
SweepHit RayExcept(const Collider* self, const glm::vec3& from, const glm::vec3& to) {
  World* w = Current();
  if (!w) return {};
  ClosestRay cb(ToBt(from), ToBt(to), SolidFilterFor(self));
  w->world.rayTest(ToBt(from), ToBt(to), cb);
  SweepHit h;
  if (!cb.hasHit()) return h;
  Record* r = RecordOf(cb.m_collisionObject);
  h.hit = r != nullptr;
  h.collider = r ? r->collider : nullptr;
  h.fraction = cb.m_closestHitFraction;
  h.point = ToGlm(cb.m_hitPointWorld);
  h.normal = cb.m_hitNormalWorld.length2() > 0 ? ToGlm(cb.m_hitNormalWorld.normalized()) : glm::vec3(0.f);
  return h;
}

}  // namespace PhysicsWorld
}  // namespace Engine
