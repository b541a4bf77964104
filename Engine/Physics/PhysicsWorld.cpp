/*
 * Owns the single Bullet world and keeps one Record per registered collider, which ties the
 * collider, its transform, its rigid body and its Bullet body together. PhysicsAccess adds,
 * rebuilds and removes records, and Build turns a record into a Bullet body. Step copies moved
 * transforms in, simulates, writes dynamic poses back and collects touching pairs in found;
 * DispatchContacts then compares these with the pairs already known and sends enter, stay and exit
 * calls. Slots are reused, so handles carry a generation, while serials give pairs a fixed order.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Assert.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsAccess.h"
#include "Engine/Physics/PhysicsWorldImpl.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {
namespace physics_impl {
namespace {
std::unique_ptr<World> gWorld;
uint32_t gGeneration = 0;  // never reset, so a handle from an old world never matches a new record

constexpr float kContactSlop = 0.01f;  // manifold points nearer than this count as touching
}  // namespace

Settings& Config() {
  static Settings s;
  return s;
}

World* Current() { return gWorld.get(); }

// Register calls this to create the world on first use. Code that merely reads goes through
// Current and has to cope with null.
World& Get() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

// The user index holds the slot that Build stored. Comparing the body pointer as well rejects a
// Bullet object that merely carries the same number.
Record* RecordOf(const btCollisionObject* o) {
  if (!gWorld || !o) return nullptr;
  int i = o->getUserIndex();
  if (i < 0 || static_cast<size_t>(i) >= gWorld->records.size()) return nullptr;
  Record* r = gWorld->records[i].get();
  return r->used && r->object.get() == o ? r : nullptr;
}

Record* RecordOf(const Collider* c);

// Runs Bullet's usual group and mask test in both directions, then keeps apart colliders of one
// body and layers that ignore each other. Objects without a record pass on the first test alone.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  Record* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  Record* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  return !SameBody(*a, *b) && !LayersIgnore(LayerOf(*a), LayerOf(*b));
}

World::World() {
  world.setGravity(ToBt(Config().gravity));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setForceUpdateAllAabbs(false);  // static bodies update their bounds when they are moved
  auto& h = Loop::GetHooks();
  // The hooks capture nothing and go through the free functions, which look up the current world
  // each time they run.
  stepHook = h.physicsStep.Add([](double dt) { PhysicsWorld::Step(dt); });
  contactsHook = h.contacts.Add([] { PhysicsWorld::DispatchContacts(); });
}

World::~World() {
  auto& h = Loop::GetHooks();
  h.physicsStep.Remove(stepHook);
  h.contacts.Remove(contactsHook);
  // Bodies have to leave the Bullet world before clearing the records frees them, and each
  // transform still being watched is released.
  for (auto& r : records) {
    if (r->object) world.removeRigidBody(r->object.get());
    if (r->used) Unwatch(*r);
  }
  records.clear();
}

void World::Watch(Record& r) {
  Transform* t = r.collider->transform();
  r.watched = t;
  t->Watch(Transform::Watcher::Physics);
  // Several colliders can share one transform, so each transform maps to a list of slots.
  byTransform[t].push_back(r.slot);
}

// Clearing watched first makes a second call do nothing, so each Watch is matched by one Unwatch.
void World::Unwatch(Record& r) {
  Transform* t = r.watched;
  if (!t) return;
  r.watched = nullptr;
  t->Unwatch(Transform::Watcher::Physics);
  auto it = byTransform.find(t);
  if (it == byTransform.end()) return;
  auto& slots = it->second;
  slots.erase(std::remove(slots.begin(), slots.end(), r.slot), slots.end());
  if (slots.empty()) byTransform.erase(it);
}

namespace {

// The offset is in local space and turns with the object. At position (1, 0, 0), turned 90 degrees
// about y, an offset of (0, 0, 1) puts the body at (2, 0, 0). Upright shapes ignore the rotation.
btTransform BodyPose(const Record& r) {
  Transform* t = r.collider->transform();
  glm::vec3 p = t->position();
  if (r.upright) return btTransform(btQuaternion::getIdentity(), ToBt(p + r.offset));
  glm::quat q = t->rotation();
  return btTransform(ToBt(q), ToBt(p + q * r.offset));
}

// Walks from the object towards the root and takes the nearest rigid body that is active, passing
// over inactive ones. onSelf matters to Build because a collider may carry only a rigid body on
// its own object.
Rigidbody* LiveRigidbody(GameObject* go, bool& onSelf) {
  onSelf = false;
  for (Transform* t = go->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) {
      onSelf = t == go->transform();
      return rb;
    }
  }
  return nullptr;
}

// With a drag of 1 and a step of 0.02 the result is about 0.628. Bullet then keeps 0.372 to the
// power 0.02, or about 0.98, per step, which equals 1 / 1.02.
float StepDamping(float drag) {
  if (drag <= 0) return 0.f;
  double dt = Time::FixedDeltaTime();
  if (dt <= 0) return 0.f;
  // Bullet keeps (1 - damping)^dt of the velocity each step; we want 1 / (1 + drag·dt).
  return static_cast<float>(std::clamp(1.0 - std::pow(1.0 + dt * drag, -1.0 / dt), 0.0, 1.0));
}

// Scale is baked into the shape, which is why Sync rebuilds when it changes. The call also sets
// r.offset, which BodyPose needs afterwards, and returns null for a mesh without a triangle.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const glm::vec3& scale, Record& r) {
  constexpr float kMin = 1e-4f;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      r.offset = s.center * scale;
      // Bullet takes half extents: a size of 2 at scale 3 gives 3. The minimum keeps a flat box
      // from having no thickness.
      glm::vec3 half = glm::max(glm::abs(s.size) * 0.5f * scale, glm::vec3(kMin));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin must fit inside thin boxes: a smallest half extent of 0.02 lowers it from 0.04
      // to 0.01.
      box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      r.offset = s.center * scale;
      // The largest scale is used on all axes, as a Bullet sphere cannot be stretched.
      return std::make_unique<btSphereShape>(std::max(kMin, s.radius * std::max({scale.x, scale.y, scale.z})));
    case ColliderShape::Kind::Capsule: {
      // Length follows the scale along the axis and radius the larger of the other two. Radius 0.5
      // and height 2 along y with scale (1, 2, 3) give radius 1.5 and a middle part of 4 - 3 = 1.
      // Characters ignore scale.
      int axis = std::clamp(s.direction, 0, 2);
      float axial = s.character ? 1.f : scale[axis];
      float radial = s.character ? 1.f : std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      r.offset = s.character ? s.center : s.center * scale;
      float radius = std::max(kMin, s.radius * radial);
      float cylinder = std::max(0.f, s.height * axial - 2.f * radius);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShape::Kind::Mesh: {
      r.offset = glm::vec3(0.f);
      if (!s.vertices || !s.indices || s.indices->size() < 3) return nullptr;
      // The Bullet shape refers to this triangle data without owning it, so the record has to keep
      // it for as long as the shape exists.
      r.mesh = std::make_unique<btTriangleMesh>();
      const auto& v = *s.vertices;
      const auto& ix = *s.indices;
      for (size_t i = 0; i + 2 < ix.size(); i += 3)
        r.mesh->addTriangle(ToBt(v[ix[i]] * scale), ToBt(v[ix[i + 1]] * scale), ToBt(v[ix[i + 2]] * scale), true);
      return std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
    }
  }
  return nullptr;
}

// The order matters: the body leaves the world, then it is freed before the motion state and shape
// it points to, and the triangle data goes last.
void RemoveObject(World& w, Record& r) {
  if (r.object) w.world.removeRigidBody(r.object.get());
  r.object.reset();
  r.motion.reset();
  r.shape.reset();
  r.mesh.reset();
}

// Generation 0 means unbound. A binding to a slot that has since been reused fails the comparison
// and counts as unbound too.
Record* RecordOfRigidbody(const Rigidbody* rb) {
  World* w = Current();
  auto [slot, generation] = detail::PhysicsAccess::BindingOf(rb);
  if (!w || !generation || slot >= w->records.size()) return nullptr;
  Record* r = w->records[slot].get();
  return r->used && r->generation == generation ? r : nullptr;
}

void ApplyBodyParams(World& w, Record& r, const Rigidbody& rb) {
  btRigidBody* b = r.object.get();
  btVector3 inertia(0, 0, 0);
  r.shape->calculateLocalInertia(rb.mass(), inertia);
  b->setMassProps(rb.mass(), inertia);
  b->updateInertiaTensor();
  b->setDamping(StepDamping(rb.drag()), StepDamping(rb.angularDrag()));
  auto c = rb.constraints();
  // A factor of 0 blocks movement along a frozen axis and 1 leaves it free.
  auto keep = [&](RigidbodyConstraints f) { return HasConstraint(c, f) ? 0.f : 1.f; };
  b->setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX), keep(RigidbodyConstraints::FreezePositionY),
                               keep(RigidbodyConstraints::FreezePositionZ)));
  b->setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                                keep(RigidbodyConstraints::FreezeRotationZ)));
  if (rb.useGravity()) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(Config().gravity));
  } else {
    // The flag keeps later changes of world gravity away from this body, and the zero below
    // removes the gravity it already has.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  b->activate(true);
}

// (Re)creates the Bullet body of a record from its collider, its object and the rigid body it moves with.
void Build(World& w, Record& r) {
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  // Velocity is carried over only from a dynamic body, and it has to be read now because
  // RemoveObject frees that body.
  bool keepVelocity = r.object && r.mode == Mode::Dynamic;
  if (keepVelocity) {
    linear = r.object->getLinearVelocity();
    angular = r.object->getAngularVelocity();
  }
  RemoveObject(w, r);

  Collider* c = r.collider;
  GameObject* go = c->gameObject();
  Transform* t = go->transform();
  ColliderShape s = c->Shape();
  r.upright = s.character;
  r.trigger = c->isTrigger() && !s.character;
  r.scale = glm::abs(t->lossyScale());

  bool onSelf = false;
  Rigidbody* rb = s.character ? nullptr : LiveRigidbody(go, onSelf);
  Rigidbody* carried = nullptr;
  Mode mode = Mode::Static;
  if (s.character) {
    mode = Mode::Kinematic;
  } else if (rb) {
    // A collider under a rigid body moves with its object, so it is at least kinematic. Only one
    // solid collider that is not a mesh, on the rigid body's own object, becomes the carrier. With
    // a box and a sphere there, whichever is built first carries and the other follows.
    mode = Mode::Kinematic;
    bool solid = onSelf && !r.trigger;
    if (solid && s.kind == ColliderShape::Kind::Mesh && !rb->isKinematic())
      Log::Errorf("MeshCollider on '{}' cannot move with a dynamic rigid body; it follows the object instead",
                  go->name());
    Record* bound = RecordOfRigidbody(rb);
    if (solid && s.kind != ColliderShape::Kind::Mesh && (!bound || bound == &r)) {
      carried = rb;
      mode = rb->isKinematic() ? Mode::Kinematic : Mode::Dynamic;
    }
  }
  // This record used to carry another rigid body. Its binding is cleared only if it still points
  // here, since another record may have taken it over.
  if (r.carried && r.carried != carried && RecordOfRigidbody(r.carried) == &r)
    detail::PhysicsAccess::RigidbodyGone(r.carried);
  r.carried = carried;
  r.attached = rb;
  // FindContacts runs trigger tests only from records with this flag.
  r.body = s.character || rb;
  r.mode = mode;
  r.shape = MakeShape(s, r.scale, r);
  r.version = t->version();
  if (carried) detail::PhysicsAccess::Bind(carried, r.slot, r.generation);
  // A mesh without triangles keeps its record but has no Bullet body, so InWorld reports false for
  // it.
  if (!r.shape) return;

  btScalar mass = mode == Mode::Dynamic ? carried->mass() : 0.f;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) r.shape->calculateLocalInertia(mass, inertia);
  btTransform pose = BodyPose(r);
  // Bullet reads the pose of a kinematic body from its motion state at each step and works out its
  // velocity from the change.
  if (mode == Mode::Kinematic) r.motion = std::make_unique<btDefaultMotionState>(pose);
  btRigidBody::btRigidBodyConstructionInfo ci(mass, r.motion.get(), r.shape.get(), inertia);
  ci.m_startWorldTransform = pose;
  ci.m_friction = 0.6f;
  ci.m_restitution = 0.f;
  r.object = std::make_unique<btRigidBody>(ci);
  r.object->setWorldTransform(pose);
  r.object->setInterpolationWorldTransform(pose);
  int flags = r.object->getCollisionFlags();
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (mode == Mode::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.object->setCollisionFlags(flags);
  // A sleeping kinematic body would stop reading its motion state, so it is kept from falling
  // asleep.
  if (mode == Mode::Kinematic) r.object->setActivationState(DISABLE_DEACTIVATION);
  // Must be set before addRigidBody, because pairing the new body may call LayerFilter, which
  // finds records by this index.
  r.object->setUserIndex(static_cast<int>(r.slot));

  // Solid pairs need at least one dynamic body. Triggers get mask 0, so Bullet makes no pairs for
  // them, and their overlaps are found by TriggerProbe instead.
  int group = kGroupStatic, mask = kGroupDynamic;
  if (r.trigger) {
    group = kGroupTrigger;
    mask = 0;
  } else if (mode == Mode::Dynamic) {
    group = kGroupDynamic;
    mask = kGroupStatic | kGroupDynamic | kGroupKinematic;
  } else if (mode == Mode::Kinematic) {
    group = kGroupKinematic;
    mask = kGroupDynamic;
  }
  w.world.addRigidBody(r.object.get(), group, mask);
  if (mode == Mode::Dynamic) {
    // Comes after addRigidBody, which gives a new body the world gravity; this clears it again if
    // the rigid body does not use gravity.
    ApplyBodyParams(w, r, *carried);
    // Both pending values are taken even when the old velocity is kept, so a stale one cannot
    // return at a later rebuild.
    glm::vec3 pl = detail::PhysicsAccess::TakePending(carried, false);
    glm::vec3 pa = detail::PhysicsAccess::TakePending(carried, true);
    if (!keepVelocity) {
      linear = ToBt(pl);
      angular = ToBt(pa);
    }
    r.object->setLinearVelocity(linear * r.object->getLinearFactor());
    r.object->setAngularVelocity(angular * r.object->getAngularFactor());
  }
}

}  // namespace

void World::Sync(Record& r) {
  if (!r.object) return;
  Transform* t = r.collider->transform();
  uint64_t v = t->version();
  if (v == r.version) return;
  r.version = v;
  // Scales are compared without sign, as Build stores them, so mirroring an object causes no
  // rebuild. Upright shapes ignore scale and skip the test.
  if (!r.upright && glm::any(glm::greaterThan(glm::abs(glm::abs(t->lossyScale()) - r.scale), glm::vec3(1e-6f)))) {
    Build(*this, r);
    return;
  }
  btTransform pose = BodyPose(r);
  btRigidBody* b = r.object.get();
  if (r.motion) r.motion->setWorldTransform(pose);
  b->setWorldTransform(pose);
  // A kinematic body keeps its old interpolation pose: Bullet measures velocity from that pose to
  // the new one, and overwriting it would make the velocity zero.
  if (r.mode != Mode::Kinematic) b->setInterpolationWorldTransform(pose);
  if (r.mode == Mode::Dynamic) b->activate(true);
  // The world does not refresh the bounds of resting bodies by itself, so without this queries
  // would look for a moved one in its old place.
  world.updateSingleAabb(b);
}

void World::SyncAll() {
  changed.clear();
  Transform::TakeChanged(Transform::Watcher::Physics, changed);
  if (changed.empty()) return;
  toSync.clear();
  for (Transform* t : changed)
    if (auto it = byTransform.find(t); it != byTransform.end())
      toSync.insert(toSync.end(), it->second.begin(), it->second.end());
  // Record order, as Bullet sees the bodies move in a fixed order whatever moved first.
  std::sort(toSync.begin(), toSync.end());
  for (uint32_t slot : toSync)
    if (records[slot]->used) Sync(*records[slot]);
}

// ---- contacts ----------------------------------------------------------------------------
namespace {

// The lower serial comes first, so a pair has the same key whichever side is met first. Serials
// are not reused as slots are, so an old key cannot match a new collider.
PairKey KeyOf(const Record& a, const Record& b) {
  return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
}

// Contact test of one body against the world: its trigger overlaps.
struct TriggerProbe : btCollisionWorld::ContactResultCallback {
  World& w;
  Record& self;
  TriggerProbe(World& world, Record& r) : w(world), self(r) {}
  // contactTest does not go through the pair cache, so the same-body and layer checks of
  // LayerFilter are repeated here. At least one side must be a trigger.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    Record* o = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!o || o == &self || (!self.trigger && !o->trigger)) return false;
    if (o->body && o->serial < self.serial) return false;  // that body's own probe finds the pair
    if (SameBody(self, *o) || o->collider->gameObject()->IsDestroyed()) return false;
    return !LayersIgnore(LayerOf(self), LayerOf(*o));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == self.object.get() ? w1->getCollisionObject() : w0->getCollisionObject();
    Record* o = RecordOf(other);
    if (!o) return 0;
    PairKey key = KeyOf(self, *o);
    // Trigger pairs carry no contact data, so one touching point is enough and further points of
    // the pair are dropped.
    if (w.found.count(key)) return 0;
    Record& first = self.serial < o->serial ? self : *o;
    Record& second = self.serial < o->serial ? *o : self;
    Pair p;
    p.a = first.collider;
    p.b = second.collider;
    p.trigger = true;
    w.found.emplace(key, p);
    return 0;
  }
};

// After the step a dynamic body's velocity already contains the response to the hit, so the value
// saved before it is used instead.
glm::vec3 VelocityBefore(const Record& r) {
  if (!r.object) return glm::vec3(0.f);
  if (r.mode == Mode::Dynamic) return ToGlm(r.velocityBefore);
  if (r.mode == Mode::Kinematic) return ToGlm(r.object->getLinearVelocity());
  return glm::vec3(0.f);
}

// Works in two passes: trigger overlaps come from probing each moving record, solid contacts from
// Bullet's manifolds. Two triggers without a rigid body are not probed and so never report each
// other.
void FindContacts(World& w) {
  w.found.clear();
  for (size_t i = 0; i < w.records.size(); ++i) {
    Record& r = *w.records[i];
    if (!r.used || !r.object || !r.body || r.collider->gameObject()->IsDestroyed()) continue;
    TriggerProbe probe(w, r);
    w.world.contactTest(r.object.get(), probe);
  }
  int n = w.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    Record* a = RecordOf(m->getBody0());
    Record* b = RecordOf(m->getBody1());
    if (!a || !b || a->trigger || b->trigger) continue;
    if (a->collider->gameObject()->IsDestroyed() || b->collider->gameObject()->IsDestroyed()) continue;
    // Picks the deepest point that lies under the slop. Distances 0.004 and -0.002 choose the
    // second, while 0.02 alone gives no contact, so bodies resting with a tiny gap still count as
    // touching.
    int best = -1;
    float bestDistance = kContactSlop;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      float d = m->getContactPoint(j).getDistance();
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    glm::vec3 normalOnB = glm::normalize(ToGlm(pt.m_normalWorldOnB));  // from b toward a
    glm::vec3 point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
    glm::vec3 va = VelocityBefore(*a), vb = VelocityBefore(*b);
    // Puts the lower serial first to match the key. The normal points from b toward a, so it has
    // to turn round with the swap.
    if (a->serial > b->serial) {
      std::swap(a, b);
      normalOnB = -normalOnB;
      std::swap(va, vb);
    }
    PairKey key{a->serial, b->serial};
    if (w.found.count(key)) continue;
    Pair p;
    p.a = a->collider;
    p.b = b->collider;
    p.trigger = false;
    // Each side gets the other's velocity relative to its own: if a moves at 3 and b at 1 along x,
    // forA holds -2 and forB holds 2.
    p.forA = Collision{b->collider, b->attached, point, normalOnB, bestDistance, vb - va};
    p.forB = Collision{a->collider, a->attached, point, -normalOnB, bestDistance, va - vb};
    w.found.emplace(key, p);
  }
}

enum class Phase { Enter, Stay, Exit };

void SendSide(GameObject* go, Phase phase, const Pair& p, Collider* other, const Collision& c);

}  // namespace
}  // namespace physics_impl

// ---- access for the components -----------------------------------------------------------
namespace detail {
using namespace physics_impl;

namespace {
// Component's contact callbacks are protected; a member pointer named through a class derived
// from Component may call them on any component. Only the world's dispatch does this.
struct ContactCalls : Collider {
  // The number follows the order of the Phase enum: 0 is Enter, 1 is Stay and the rest is Exit.
  // Reordering the enum would send the wrong calls.
  static void Trigger(Component* c, int phase, Collider* other) {
    if (phase == 0)
      (c->*&ContactCalls::OnTriggerEnter)(other);
    else if (phase == 1)
      (c->*&ContactCalls::OnTriggerStay)(other);
    else
      (c->*&ContactCalls::OnTriggerExit)(other);
  }
  static void Contact(Component* c, int phase, const Collision& col) {
    if (phase == 0)
      (c->*&ContactCalls::OnCollisionEnter)(col);
    else if (phase == 1)
      (c->*&ContactCalls::OnCollisionStay)(col);
    else
      (c->*&ContactCalls::OnCollisionExit)(col);
  }
};
}  // namespace
}  // namespace detail

namespace physics_impl {
namespace {
void SendSide(GameObject* go, Phase phase, const Pair& p, Collider* other, const Collision& c) {
  if (!go || go->IsDestroyed()) return;
  // A callback may add, disable or destroy components, so the list is copied as weak references
  // and each one is looked up and tested just before its call.
  std::vector<Weak<Component>> comps;
  comps.reserve(go->components().size());
  for (auto& comp : go->components()) comps.emplace_back(comp.get());
  int k = static_cast<int>(phase);
  for (auto& wc : comps) {
    Component* comp = wc.Get();
    if (!comp || !comp->isActiveAndEnabled()) continue;
    if (p.trigger)
      detail::ContactCalls::Trigger(comp, k, other);
    else
      detail::ContactCalls::Contact(comp, k, c);
  }
}

void Deliver(Phase phase, const Pair& p) {
  Collider* a = p.a.Get();
  Collider* b = p.b.Get();
  if (!a || !b) return;
  SendSide(a->gameObject(), phase, p, b, p.forA);
  // The first side's callbacks may have destroyed either collider, so both are looked up again
  // before the other side is told.
  a = p.a.Get();
  b = p.b.Get();
  if (!a || !b) return;
  SendSide(b->gameObject(), phase, p, a, p.forB);
}
}  // namespace

Record* RecordOf(const Collider* c);
}  // namespace physics_impl

namespace detail {

std::pair<uint32_t, uint32_t> PhysicsAccess::HandleOf(const Collider* c) { return {c->slot_, c->generation_}; }

physics_impl::Record* RecordOfCollider(const Collider* c) {
  World* w = Current();
  auto [slot, generation] = PhysicsAccess::HandleOf(c);
  if (!w || !generation || slot >= w->records.size()) return nullptr;
  Record* r = w->records[slot].get();
  return r->used && r->generation == generation ? r : nullptr;
}

void PhysicsAccess::Register(Collider* c) {
  if (RecordOfCollider(c)) return;
  World& w = Get();
  uint32_t slot;
  if (!w.freeSlots.empty()) {
    slot = w.freeSlots.back();
    w.freeSlots.pop_back();
    HEADROOM_ASSERT(!w.records[slot]->used, "a free physics slot is still in use");
  } else {
    slot = static_cast<uint32_t>(w.records.size());
    w.records.push_back(std::make_unique<Record>());
  }
  Record& r = *w.records[slot];
  // Wipes what the previous user of a reused slot left behind; Unregister has already taken its
  // body out of the world.
  r = Record{};
  r.slot = slot;
  // Counting starts at 1, which leaves 0 free to mean that a collider or rigid body has no record.
  r.generation = ++gGeneration;
  r.used = true;
  r.collider = c;
  r.serial = w.nextSerial++;
  c->slot_ = slot;
  c->generation_ = r.generation;
  w.Watch(r);
  Build(w, r);
}

void PhysicsAccess::Unregister(Collider* c, bool notify) {
  Record* r = RecordOfCollider(c);
  // Cleared once the record has been found, so calls made from here on treat the collider as gone.
  c->generation_ = 0;
  if (!r) return;
  World& w = *Current();
  Rigidbody* carried = r->carried && RecordOfRigidbody(r->carried) == r ? r->carried : nullptr;
  if (carried) RigidbodyGone(carried);
  RemoveObject(w, *r);
  w.Unwatch(*r);
  uint64_t serial = r->serial;
  r->used = false;
  r->collider = nullptr;
  r->carried = r->attached = nullptr;
  w.freeSlots.push_back(r->slot);

  // Ended pairs are copied out and erased first, because the Exit callbacks may change these maps.
  // A pair whose Enter was not sent ends silently.
  std::vector<Pair> ended;
  for (auto it = w.pairs.begin(); it != w.pairs.end();) {
    if (it->first.first == serial || it->first.second == serial) {
      if (it->second.entered) ended.push_back(it->second);
      it = w.pairs.erase(it);
    } else {
      ++it;
    }
  }
  // Pairs waiting for the next dispatch go too, or they would be entered for a collider that has
  // left.
  for (auto it = w.found.begin(); it != w.found.end();)
    it = it->first.first == serial || it->first.second == serial ? w.found.erase(it) : std::next(it);

  // Runs after the slot is marked unused, so the rebuild passes over this record.
  if (carried && carried->isActiveAndEnabled()) RigidbodyChanged(carried, true);  // another collider may carry it
  if (notify)
    for (auto& p : ended) Deliver(Phase::Exit, p);
}

void PhysicsAccess::Rebuild(Collider* c) {
  if (Record* r = RecordOfCollider(c)) Build(*Current(), *r);
}

bool PhysicsAccess::InWorld(const Collider* c) {
  Record* r = RecordOfCollider(c);
  return r && r->object;
}

Bounds PhysicsAccess::BoundsOf(const Collider* c) {
  Record* r = RecordOfCollider(c);
  if (!r || !r->object) {
    glm::vec3 p = c->transform() ? c->transform()->position() : glm::vec3(0.f);
    return {p, p};
  }
  btVector3 mn, mx;
  r->shape->getAabb(r->object->getWorldTransform(), mn, mx);
  return {ToGlm(mn), ToGlm(mx)};
}

Rigidbody* PhysicsAccess::AttachedRigidbody(const Collider* c) {
  Record* r = RecordOfCollider(c);
  return r ? r->attached : nullptr;
}

void PhysicsAccess::RigidbodyChanged(Rigidbody* rb, bool rebuild) {
  World* w = Current();
  if (!w) return;
  Record* bound = RecordOfRigidbody(rb);
  if (!rebuild) {
    if (bound && bound->object && bound->mode == Mode::Dynamic) ApplyBodyParams(*w, *bound, *rb);
    return;
  }
  // The old carrier is looked up before the binding is cleared. With the binding empty, the first
  // suitable record rebuilt below becomes the carrier.
  RigidbodyGone(rb);
  Transform* root = rb->transform();
  std::vector<Record*> mine;
  // Colliders on child objects attach to this rigid body as well, so the whole subtree is
  // collected.
  for (auto& r : w->records)
    if (r->used && r->collider->transform()->IsChildOf(root)) mine.push_back(r.get());
  // The record that carried the body keeps its velocity if it carries it again: rebuild it first.
  std::sort(mine.begin(), mine.end(), [&](Record* x, Record* y) {
    if ((x == bound) != (y == bound)) return x == bound;
    return x->serial < y->serial;
  });
  for (Record* r : mine) Build(*w, *r);
}

// Clears only the rigid body's side; the record keeps its pointers until Build or Forget replaces
// them.
void PhysicsAccess::RigidbodyGone(Rigidbody* rb) {
  rb->slot_ = 0;
  rb->generation_ = 0;
}

void PhysicsAccess::Forget(Rigidbody* rb) {
  World* w = Current();
  if (!w) return;
  for (auto& r : w->records) {
    if (r->carried == rb) r->carried = nullptr;
    if (r->attached == rb) r->attached = nullptr;
  }
}

void PhysicsAccess::Bind(Rigidbody* rb, uint32_t slot, uint32_t generation) {
  rb->slot_ = slot;
  rb->generation_ = generation;
}

std::pair<uint32_t, uint32_t> PhysicsAccess::BindingOf(const Rigidbody* rb) { return {rb->slot_, rb->generation_}; }

glm::vec3 PhysicsAccess::TakePending(Rigidbody* rb, bool angular) {
  glm::vec3& v = angular ? rb->pendingAngular_ : rb->pendingVelocity_;
  glm::vec3 out = v;
  v = glm::vec3(0.f);
  return out;
}

bool PhysicsAccess::HasBody(const Rigidbody* rb) {
  Record* r = RecordOfRigidbody(rb);
  return r && r->object;
}

glm::vec3 PhysicsAccess::Velocity(const Rigidbody* rb, bool angular) {
  Record* r = RecordOfRigidbody(rb);
  if (!r || !r->object) return angular ? rb->pendingAngular_ : rb->pendingVelocity_;
  return ToGlm(angular ? r->object->getAngularVelocity() : r->object->getLinearVelocity());
}

// Without a body the value waits on the rigid body until Build takes it. A kinematic body ignores
// the call.
void PhysicsAccess::SetVelocity(Rigidbody* rb, const glm::vec3& v, bool angular) {
  Record* r = RecordOfRigidbody(rb);
  if (!r || !r->object) {
    (angular ? rb->pendingAngular_ : rb->pendingVelocity_) = v;
    return;
  }
  if (r->mode != Mode::Dynamic) return;
  btRigidBody* b = r->object.get();
  if (angular)
    b->setAngularVelocity(ToBt(v) * b->getAngularFactor());
  else
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  b->activate(true);
}

void PhysicsAccess::Push(Rigidbody* rb, const glm::vec3& v, ForceMode mode, bool torque) {
  Record* r = RecordOfRigidbody(rb);
  if (!r || !r->object) {
    Log::Errorf("Rigidbody on '{}' has no collider to push", rb->name());
    return;
  }
  if (r->mode != Mode::Dynamic) return;
  btRigidBody* b = r->object.get();
  btVector3 f = ToBt(v);
  b->activate(true);
  if (!torque) {
    switch (mode) {
      case ForceMode::Force: b->applyCentralForce(f); break;
      // Multiplying by mass makes the result independent of it: 5 on a mass of 2 becomes a force
      // of 10.
      case ForceMode::Acceleration: b->applyCentralForce(f * rb->mass()); break;
      case ForceMode::Impulse: b->applyCentralImpulse(f); break;
      // Sets the velocity directly, so the axis factor must be applied here; Bullet applies it
      // itself for forces and impulses.
      case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
    }
    return;
  }
  switch (mode) {
    case ForceMode::Force: b->applyTorque(f); break;
    case ForceMode::Acceleration: {
      btVector3 inertia(0, 0, 0);
      r->shape->calculateLocalInertia(rb->mass(), inertia);
      // Reduces the three inertia values to one, their root mean square: (2, 2, 2) gives 2, so a
      // ball gets exactly the requested acceleration.
      b->applyTorque(f * (inertia.length() > 0 ? inertia.length() / std::sqrt(3.f) : 1.f));
      break;
    }
    case ForceMode::Impulse: b->applyTorqueImpulse(f); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + f * b->getAngularFactor()); break;
  }
}

bool PhysicsAccess::IsSleeping(const Rigidbody* rb) {
  Record* r = RecordOfRigidbody(rb);
  return r && r->object && r->mode == Mode::Dynamic && !r->object->isActive();
}

void PhysicsAccess::WakeUp(Rigidbody* rb) {
  if (Record* r = RecordOfRigidbody(rb); r && r->object) r->object->activate(true);
}

}  // namespace detail

namespace physics_impl {
Record* RecordOf(const Collider* c) { return detail::RecordOfCollider(c); }
}  // namespace physics_impl

// ---- the service -------------------------------------------------------------------------
namespace PhysicsWorld {
using namespace physics_impl;

void Step(double dt) {
  World* w = Current();
  if (!w || dt <= 0) return;
  w->SyncAll();
  for (auto& r : w->records)
    if (r->used && r->object && r->mode == Mode::Dynamic) r->velocityBefore = r->object->getLinearVelocity();
  // With zero substeps allowed, Bullet makes one step of exactly dt instead of splitting or saving
  // up time.
  w->world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  for (auto& r : w->records) {
    if (!r->used || !r->object || r->mode != Mode::Dynamic) continue;
    const btTransform& tr = r->object->getWorldTransform();
    glm::quat q = ToGlm(tr.getRotation());
    Transform* t = r->collider->transform();
    t->SetRotation(q);
    // Undoes BodyPose: a body at (2, 0, 0) whose turned offset is (1, 0, 0) puts the object at (1,
    // 0, 0).
    t->SetPosition(ToGlm(tr.getOrigin()) - q * r->offset);
    // Marks this change as known, so the next Sync does not copy the pose back and wake the body.
    r->version = t->version();
  }
  FindContacts(*w);
  // FindContacts starts from an empty map, so if two steps run before a dispatch, only the
  // contacts of the second are compared.
  w->foundFresh = true;
  ++w->steps;
}

void DispatchContacts() {
  World* w = Current();
  if (!w || !w->foundFresh) return;
  w->foundFresh = false;
  std::map<PairKey, Pair> found;
  found.swap(w->found);

  std::vector<Pair> exits;
  std::vector<PairKey> enters, stays;
  for (auto it = w->pairs.begin(); it != w->pairs.end();) {
    auto f = found.find(it->first);
    // A pair that switches between trigger and solid keeps its key, so it is ended here and added
    // again below; it gets an Exit and then an Enter.
    if (f == found.end() || f->second.trigger != it->second.trigger) {
      if (it->second.entered) exits.push_back(it->second);
      it = w->pairs.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, f] : found) {
    auto it = w->pairs.find(key);
    if (it == w->pairs.end()) {
      w->pairs.emplace(key, f);
      enters.push_back(key);
    } else {
      it->second.forA = f.forA;
      it->second.forB = f.forB;
      stays.push_back(key);
    }
  }
  for (auto& p : exits) Deliver(Phase::Exit, p);
  for (auto& key : enters) {
    // A callback may reset the world or remove a collider, so the world and the pair are looked up
    // afresh for each call.
    World* cw = Current();
    if (!cw) return;
    auto it = cw->pairs.find(key);
    if (it == cw->pairs.end() || it->second.entered) continue;
    it->second.entered = true;
    // Copied because a callback may erase the map entry while Deliver is still using it.
    Pair p = it->second;
    Deliver(Phase::Enter, p);
  }
  for (auto& key : stays) {
    World* cw = Current();
    if (!cw) return;
    auto it = cw->pairs.find(key);
    // A pair whose Enter has not been sent gets no Stay.
    if (it == cw->pairs.end() || !it->second.entered) continue;
    Pair p = it->second;
    Deliver(Phase::Stay, p);
  }
}

void Reset() {
  gWorld.reset();
  Config() = Settings{};
}

int ColliderCount() {
  World* w = Current();
  if (!w) return 0;
  int n = 0;
  // Counts registered colliders, including those that have no Bullet body.
  for (auto& r : w->records) n += r->used ? 1 : 0;
  return n;
}

uint64_t StepCount() { return Current() ? Current()->steps : 0; }

}  // namespace PhysicsWorld
}  // namespace Engine
