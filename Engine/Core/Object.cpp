/*
 * Runs the life of scene objects and components and keeps the transform tree. Attach, SetActive,
 * SetEnabled and SetParent lead to Enter or Leave, which call Awake, OnEnable and OnDisable; a
 * first Enter queues Start, and RunStarts then puts the component on the per-frame lists that
 * RunList walks. Destroy only marks and queues, and FlushDestroyed later runs the last callbacks
 * and frees the memory. Transforms share one rising stamp: a setter restamps the node and its
 * already read descendants, and world values are rebuilt when next asked for.
 */
#include "Engine/Core/Object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Scene.h"

namespace Engine {

// ---- handles -----------------------------------------------------------------------------
namespace {
// Never destroyed: scene state that outlives main (a test that leaves objects behind) still
// unregisters its objects during static destruction.
HandleTable<Object>& Objects() {
  static auto* t = new HandleTable<Object>;
  return *t;
}
}  // namespace

Object::Object() : handle_(Objects().Add(this)) {}
Object::~Object() { Objects().Remove(handle_); }
Object* Object::Resolve(Handle h) { return Objects().Get(h); }

// ---- the lifecycle dispatcher ------------------------------------------------------------
namespace detail {

namespace {
// Both revisions start at 1, so a reader that begins with 0 finds its copy out of date.
uint64_t gHierarchyRevision = 1;
uint64_t gTagRevision = 1;
// Rises at each object's creation and again when it changes scene; HierarchyKey orders roots by
// it.
uint64_t gObjectSerial = 0;
}  // namespace
uint64_t HierarchyRevision() { return gHierarchyRevision; }
uint64_t TagRevision() { return gTagRevision; }
void HierarchyChanged() { ++gHierarchyRevision; }

Membership::Membership(Component* owner, Listing listing) : owner_(owner), listing_(listing) {
  next_ = owner->memberships_;
  owner->memberships_ = this;
}
// m points at the link, not at the node, so the head and a middle entry are unlinked the same way.
// The owner must still exist here.
Membership::~Membership() {
  for (Membership** m = &owner_->memberships_; *m; m = &(*m)->next_)
    if (*m == this) {
      *m = next_;
      break;
    }
}

// Holds the per-frame lists and the queues for Start and destruction. Index 0 is Update, 1
// FixedUpdate and 2 LateUpdate throughout. The queues hold weak references, since a target may be
// freed before its turn; the lists hold raw pointers, so a component must leave them before it is
// freed.
struct Dispatch {
  static inline bool dirty[3] = {false, false, false};
  static inline std::vector<Weak<Component>> startQueue;
  static inline std::vector<Weak<GameObject>> destroyObjects;
  static inline std::vector<Weak<Component>> destroyComponents;

  static void JoinAll(Component* c, Listing listing) {
    for (Membership* m = c->memberships_; m; m = m->next_)
      if (m->listing() == listing) m->Join();
  }
  static void LeaveAll(Component* c, Listing listing) {
    for (Membership* m = c->memberships_; m; m = m->next_)
      if (m->listing() == listing) m->Leave();
  }
  // The component is about to be destroyed: it leaves every registry at once, before the
  // deferred destroy at the end of the frame.
  static void LeaveRegistries(Component* c) {
    for (Membership* m = c->memberships_; m; m = m->next_) m->Leave();
  }
  static void MarkDestroyed(Component* c) {
    c->destroyQueued_ = true;
    LeaveRegistries(c);
  }

  // The flag keeps a component that is disabled and enabled again before its Start from being
  // queued twice.
  static void QueueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue.emplace_back(c);
  }

  // One entry of a per-frame list: the component and the body to call for it, resolved when it
  // joins, so a frame's pass reads one contiguous array and calls straight into each body.
  using Body = void (*)(Component*);
  struct Slot {
    Component* c;
    Body body;
  };
  static inline std::vector<Slot> lists[3];
  // While list k's pass runs its array stays put: components joining then wait here (their
  // index counts on from the list's end) and are appended when the pass ends.
  static inline bool passing[3] = {false, false, false};
  static inline std::vector<Slot> joining[3];

  // The final override of list k's member for c's type. GCC hands out the address a virtual
  // call would reach (its bound-member extension); elsewhere the entry makes the virtual call.
  static Body Resolve(Component* c, int k) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    switch (k) {
      case 0:
        return reinterpret_cast<Body>(c->*(&Component::Update));
      case 1:
        return reinterpret_cast<Body>(c->*(&Component::FixedUpdate));
      default:
        return reinterpret_cast<Body>(c->*(&Component::LateUpdate));
    }
#pragma GCC diagnostic pop
#else
    static constexpr Body kVirtual[3] = {[](Component* x) { x->Update(); }, [](Component* x) { x->FixedUpdate(); },
                                         [](Component* x) { x->LateUpdate(); }};
    (void)c;
    return kVirtual[k];
#endif
  }

  // Lists the component for each phase it still takes part in; an index of 0 or more means it is
  // already there. During a pass over 10 entries with 2 already waiting, the next to join gets
  // index 12, the place it will have once joining is appended.
  static void AddToLists(Component* c) {
    const bool skip[3] = {c->noUpdate_, c->noFixedUpdate_, c->noLateUpdate_};
    for (int k = 0; k < 3; ++k) {
      if (skip[k] || c->listIndex_[k] >= 0) continue;
      auto& to = passing[k] ? joining[k] : lists[k];
      c->listIndex_[k] = static_cast<int>(lists[k].size() + (passing[k] ? joining[k].size() : 0));
      to.push_back({c, Resolve(c, k)});
    }
  }

  // Leaves a null hole instead of shifting entries, so a pass in progress and the other
  // components' indices stay valid. With 10 listed entries, an index of 12 means joining[2].
  static void RemoveFromList(Component* c, int k) {
    const int index = c->listIndex_[k];
    if (index < 0) return;
    const size_t i = static_cast<size_t>(index), n = lists[k].size();
    (i < n ? lists[k][i] : joining[k][i - n]).c = nullptr;
    c->listIndex_[k] = -1;
    dirty[k] = true;
  }
  static void RemoveFromLists(Component* c) {
    for (int k = 0; k < 3; ++k) RemoveFromList(c, k);
  }
  // The base body ran: the component has nothing to do in list k.
  static void Idle(Component* c, int k) {
    bool* flag[3] = {&c->noUpdate_, &c->noFixedUpdate_, &c->noLateUpdate_};
    *flag[k] = true;
    RemoveFromList(c, k);
  }

  // Closes holes in place, keeps the order and rewrites the indices: {A, null, C} becomes {A, C}
  // with C at 1. It must not run during a pass, since RunList walks the array by pointer.
  static void Compact(int k) {
    if (!dirty[k]) return;
    dirty[k] = false;
    auto& l = lists[k];
    size_t w = 0;
    for (size_t r = 0; r < l.size(); ++r) {
      if (!l[r].c) continue;
      l[w] = l[r];
      l[w].c->listIndex_[k] = static_cast<int>(w);
      ++w;
    }
    l.resize(w);
  }

  // The component becomes active and enabled (Awake first if it never ran).
  static void Enter(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyQueued_ || go->destroyQueued_) return;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      // Awake may deactivate the object or destroy the component, so the state is checked again
      // before going on. A disabled component gets its Awake but nothing further until it is
      // enabled.
      if (!go->activeInHierarchy() || c->destroyQueued_) return;
    }
    if (!c->enabled_ || c->live_) return;
    // Set before OnEnable, which therefore already finds the component active and in its
    // registries. If OnEnable turns it off again, Leave has undone all this and the check below
    // stops here.
    c->live_ = true;
    JoinAll(c, Listing::Live);
    c->OnEnable();
    if (!c->live_) return;
    if (c->started_)
      AddToLists(c);
    else
      QueueStart(c);
  }

  // The component stops being active and enabled.
  static void Leave(Component* c) {
    // Makes a second Leave do nothing, so each OnDisable answers one OnEnable. The lists and
    // registries are left before OnDisable runs.
    if (!c->live_) return;
    c->live_ = false;
    RemoveFromLists(c);
    LeaveAll(c, Listing::Live);
    c->OnDisable();
  }

  // isRoot is true where the change began. On deactivation that object's own flag is already
  // false, so the first test must not stop there.
  static void Propagate(GameObject* go, bool becameActive, bool isRoot) {
    if (!isRoot && !go->activeSelf_) return;  // its subtree was inactive and stays so
    // Snapshot: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (becameActive) {
        // A callback may switch the object off again; the components not yet entered then stay
        // out.
        if (!go->activeInHierarchy()) break;
        Enter(c);
      } else {
        Leave(c);
        // Deactivating an object ends its components' routines, while SetEnabled(false) goes
        // through Leave alone and lets them run on.
        RoutineScheduler::StopAll(c);
      }
    }
    std::vector<Transform*> kids = go->transform_.children_;
    for (Transform* t : kids) Propagate(t->gameObject(), becameActive, false);
  }

  static void RunStarts() {
    if (startQueue.empty()) return;
    std::vector<Weak<Component>> batch;
    // The queue is swapped out, so a component queued from within a Start waits for the next
    // RunStarts.
    batch.swap(startQueue);
    for (auto& w : batch) {
      Component* c = w.Get();
      if (!c) continue;
      // Cleared even when Start is skipped below, so that a component disabled in the meantime is
      // queued again by its next Enter.
      c->startQueued_ = false;
      if (c->started_ || !c->live_ || c->destroyQueued_) continue;
      c->started_ = true;
      c->Start();
      if (c->live_) AddToLists(c);
    }
  }

  // Components removed during the pass leave a hole that is skipped; components added during it
  // run from the next pass on.
  static void RunList(int k) {
    // Both Compact calls stay outside the pass. The list must not grow or move in between, because
    // s and end point into it; passing sends newcomers to joining for that reason.
    Compact(k);
    auto& l = lists[k];
    passing[k] = true;
    for (Slot *s = l.data(), *end = s + l.size(); s != end; ++s)
      if (Component* c = s->c) s->body(c);
    passing[k] = false;
    if (!joining[k].empty()) {
      l.insert(l.end(), joining[k].begin(), joining[k].end());
      joining[k].clear();
      dirty[k] = true;  // holes of those that joined and left again
    }
    Compact(k);
  }

  static void HierarchyKey(const Component* c, std::vector<uint32_t>& key) {
    key.clear();
    const GameObject* go = c->gameObject_;
    if (!go) return;
    const auto& comps = go->components_;
    // Built leaf first, then reversed: scene, root, one entry per level (sibling index + 1, so an
    // object comes before its children), 0, the component's index on its object.
    key.push_back(static_cast<uint32_t>(
        std::find_if(comps.begin(), comps.end(), [&](auto& u) { return u.get() == c; }) - comps.begin()));
    // This 0 sorts before a child's entry, which is at least 1. For the third component on a
    // root's second child, the finished key ends in 2, 0, 2: sibling index 1 plus 1, the 0, then
    // component index 2.
    key.push_back(0);
    const Transform* t = &go->transform_;
    for (; t->parent_; t = t->parent_) {
      const auto& ch = t->parent_->children_;
      key.push_back(static_cast<uint32_t>(std::find(ch.begin(), ch.end(), t) - ch.begin()) + 1);
    }
    const GameObject* root = t->owner_;
    // The low half goes in first, so that after the reversal the high half is compared before it.
    key.push_back(static_cast<uint32_t>(root->serial_));
    key.push_back(static_cast<uint32_t>(root->serial_ >> 32));
    key.push_back(root->scene_ && root->scene_->buildIndex() == -2 ? 1u : 0u);  // the persistent scene last
    std::reverse(key.begin(), key.end());
  }

  static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform_.children_) CollectSubtree(t->gameObject(), out);
  }

  // Destroys an object tree now: OnDisable, routines stopped, OnDestroy, then freed.
  static void DestroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    // Marked before any callback runs, so Enter refuses the whole tree and none of it can come
    // alive again.
    for (GameObject* g : tree) g->destroyQueued_ = true;
    for (GameObject* g : tree)
      for (auto& c : g->components_) {
        Leave(c.get());
        RoutineScheduler::StopAll(c.get());
      }
    // A separate pass, so the whole tree has had its OnDisable before the first OnDestroy. A
    // component that never had Awake gets no OnDestroy.
    for (GameObject* g : tree)
      for (auto& c : g->components_) {
        MarkDestroyed(c.get());
        if (c->awoken_) {
          c->awoken_ = false;
          c->OnDestroy();
          RoutineScheduler::StopAll(c.get());  // a routine started from OnDestroy ends too
        }
      }
    // The surviving parent must drop its pointer before the object is freed.
    if (Transform* p = root->transform_.parent_) {
      auto& ch = p->children_;
      ch.erase(std::remove(ch.begin(), ch.end(), &root->transform_), ch.end());
      root->transform_.parent_ = nullptr;
    }
    // Free children first so no freed parent is reached through a child.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      GameObject* g = *it;
      for (auto& c : g->components_) RemoveFromLists(c.get());
      // The scene owns its objects, so erasing the entry is what frees g together with its
      // components.
      Scene* s = g->scene_;
      auto& objs = s->objects_;
      auto found = std::find_if(objs.begin(), objs.end(), [&](auto& u) { return u.get() == g; });
      if (found != objs.end()) objs.erase(found);
    }
  }

  // Takes one component through the same steps while its object stays. Erasing the owning pointer
  // at the end frees c, so nothing may use it after that.
  static void DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    Leave(c);
    RoutineScheduler::StopAll(c);
    MarkDestroyed(c);
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
      RoutineScheduler::StopAll(c);
    }
    RemoveFromLists(c);
    auto& v = go->components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& u) { return u.get() == c; });
    if (it != v.end()) v.erase(it);
  }

  // Callbacks may queue further destroys, so this repeats until both queues are empty. Each batch
  // is swapped out first, because the loops must not walk a vector that grows. A target already
  // freed along with its parent resolves to null and is passed over.
  static void FlushDestroyed() {
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
      std::vector<Weak<Component>> comps;
      comps.swap(destroyComponents);
      for (auto& w : comps)
        if (Component* c = w.Get()) DestroyComponentNow(c);
      std::vector<Weak<GameObject>> objs;
      objs.swap(destroyObjects);
      for (auto& w : objs)
        if (GameObject* g = w.Get()) DestroyNow(g);
    }
  }

  // what is 0 for pause, 1 for focus and anything else for quit, which ignores flag. live_ is
  // tested here because an earlier callback of the same broadcast may have turned c off.
  static void Notify(Component* c, int what, bool flag) {
    if (!c || !c->live_) return;
    if (what == 0)
      c->OnApplicationPause(flag);
    else if (what == 1)
      c->OnApplicationFocus(flag);
    else
      c->OnApplicationQuit();
  }

  static GameObject* NewObject(const std::string& name, bool active, Scene* scene) {
    std::unique_ptr<GameObject> u(new GameObject(name, active));
    GameObject* raw = u.get();
    raw->scene_ = scene;
    raw->serial_ = ++gObjectSerial;
    scene->objects_.push_back(std::move(u));
    return raw;
  }

  // Drops the entries without resetting listIndex_ in the components, so the scenes must be gone
  // first, as in Runtime::Reset.
  static void ResetAll() {
    for (auto& l : lists) l.clear();
    for (auto& l : joining) l.clear();
    for (auto& p : passing) p = false;
    for (auto& d : dirty) d = false;
    startQueue.clear();
    destroyObjects.clear();
    destroyComponents.clear();
  }

  // Hands ownership of the object, and then of its descendants, to the target scene. The fresh
  // serial orders a moved root behind the roots that exist already.
  static void MoveToScene(GameObject* go, Scene* target) {
    if (go->scene_ == target) return;
    Scene* from = go->scene_;
    auto& objs = from->objects_;
    auto it = std::find_if(objs.begin(), objs.end(), [&](auto& u) { return u.get() == go; });
    if (it != objs.end()) {
      target->objects_.push_back(std::move(*it));
      objs.erase(it);
    }
    go->scene_ = target;
    go->serial_ = ++gObjectSerial;
    ++gHierarchyRevision;
    for (Transform* t : go->transform_.children_) MoveToScene(t->gameObject(), target);
  }
};

void HierarchyKey(const Component* c, std::vector<uint32_t>& key) { Dispatch::HierarchyKey(c, key); }

}  // namespace detail

// Loop-facing entry points (declared in Loop.cpp).
namespace LifecycleInternal {
void RunStarts() { detail::Dispatch::RunStarts(); }
void RunUpdate() { detail::Dispatch::RunList(0); }
void RunFixedUpdate() { detail::Dispatch::RunList(1); }
void RunLateUpdate() { detail::Dispatch::RunList(2); }
void FlushDestroyed() { detail::Dispatch::FlushDestroyed(); }
void DestroyNow(GameObject* g) { detail::Dispatch::DestroyNow(g); }
void ResetAll() { detail::Dispatch::ResetAll(); }
void MoveToScene(GameObject* g, Scene* s) { detail::Dispatch::MoveToScene(g, s); }
size_t UpdateListSize() { return detail::Dispatch::lists[0].size(); }
void Broadcast(int what, bool flag) {
  // Snapshot of live components: callbacks may create or destroy objects.
  std::vector<Weak<Component>> live;
  for (GameObject* g : AllObjects())
    for (auto& c : g->components())
      if (c->isActiveAndEnabled()) live.emplace_back(c.get());
  for (auto& w : live) detail::Dispatch::Notify(w.Get(), what, flag);
}
}  // namespace LifecycleInternal

// ---- Transform ---------------------------------------------------------------------------
namespace {
uint64_t gTransformStamp = 0;  // the one rising counter of transform changes
// Never destroyed, like the handle table: transforms left at static destruction still dequeue.
std::vector<Transform*>& ChangeList(int w) {
  static auto* lists = new std::vector<Transform*>[Transform::kWatchers];
  return lists[w];
}
}  // namespace

Transform::Transform(GameObject* owner) : owner_(owner), stamp_(++gTransformStamp) {}

Transform::~Transform() {
  for (int w = 0; w < kWatchers; ++w) Dequeue(w);
}

void Transform::Touch() { Mark(++gTransformStamp); }

// Restamps the node and those descendants that were read since their last stamp. Below an unseen
// child everything is unseen and its cached values are stale already, so it is skipped: a parent
// moved ten times between reads restamps its subtree once.
void Transform::Mark(uint64_t stamp) {
  stamp_ = stamp;
  seen_ = false;
  Queue();
  for (Transform* c : children_)
    if (c->seen_) c->Mark(stamp);
}

// Puts the transform on the change list of each kind that watches it, at most once per list;
// queued_ keeps one bit for each kind.
void Transform::Queue() {
  for (int w = 0; w < kWatchers; ++w) {
    const uint8_t bit = static_cast<uint8_t>(1u << w);
    if (watchCount_[w] == 0 || (queued_ & bit)) continue;
    queued_ |= bit;
    ChangeList(w).push_back(this);
  }
}

// The bit spares a search of the list when the transform is not on it. The destructor relies on
// this call to leave no dead pointer behind.
void Transform::Dequeue(int w) {
  const uint8_t bit = static_cast<uint8_t>(1u << w);
  if (!(queued_ & bit)) return;
  queued_ &= static_cast<uint8_t>(~bit);
  auto& list = ChangeList(w);
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Marks the chain up to the first seen ancestor, whose own ancestors are seen already. A caller
// can keep the returned stamp and compare it later: a different value means that this transform or
// one above it was changed.
uint64_t Transform::version() const {
  for (const Transform* t = this; t && !t->seen_; t = t->parent_) t->seen_ = true;
  return stamp_;
}

void Transform::Watch(Watcher w) {
  ++watchCount_[static_cast<int>(w)];
  version();  // seen, so the next mark of an ancestor reaches it
}

// Watches are counted, so the transform leaves the change list when the last one of this kind
// ends. An Unwatch without a Watch does nothing.
void Transform::Unwatch(Watcher w) {
  const int i = static_cast<int>(w);
  if (watchCount_[i] == 0) return;
  if (--watchCount_[i] == 0) Dequeue(i);
}

// Appends to out without clearing it first, and leaves the change list empty for the next round.
void Transform::TakeChanged(Watcher w, std::vector<Transform*>& out) {
  const int i = static_cast<int>(w);
  auto& list = ChangeList(i);
  const uint8_t bit = static_cast<uint8_t>(1u << i);
  for (Transform* t : list) {
    t->queued_ &= static_cast<uint8_t>(~bit);
    t->version();  // seen again: the next change that moves it queues it again
    out.push_back(t);
  }
  list.clear();
}

// Rebuilds the cached world values when their stamp is behind, parents first. Scale applies first,
// then rotation, then translation.
void Transform::UpdateWorld() const {
  if (worldStamp_ == stamp_) return;
  const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.f), localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    // Rotation and scale are carried beside the matrix, because uneven scales combined with
    // rotations can shear it, and the two could not be read back from it exactly.
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldStamp_ = stamp_;
  seen_ = true;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Touch();
}

// Takes degrees. The roll about Z applies first, then the pitch about X, then the yaw about Y;
// EulerAnglesOf undoes this same order.
glm::quat Transform::EulerRotation(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::EulerAnglesOf(const glm::quat& rotation) {
  // The rotation is Ry * Rx * Rz; read its matrix terms from the quaternion.
  const glm::quat q = glm::normalize(rotation);
  // Rounding can push the value slightly past 1, where asin has no result, hence the clamp.
  const float sinX = std::clamp(2.f * (q.w * q.x - q.y * q.z), -1.f, 1.f);  // -m12
  float x, y, z;
  // The limit lies about a quarter of a degree from straight up or down. Closer than that, the
  // atan2 arguments in this branch shrink towards zero and no longer separate yaw from roll.
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y));  // m02, m22
    z = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z));  // m10, m11
  } else {
    // Pitched straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));  // -m20, m00
    z = 0.f;
  }
  // Brings an angle into the range from 0 up to, but not including, 360: -30 becomes 330. A tiny
  // negative angle plus 360 can round to 360 itself, which the last line turns into 0.
  auto wrap = [](float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0.f) a += 360.f;
    return a >= 360.f ? 0.f : a;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return EulerAnglesOf(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerRotation(d)); }

glm::mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // The inverse has its own stamp, so it is computed at most once per change and only when asked
  // for.
  if (inverseStamp_ != stamp_) {
    inverse_ = glm::inverse(world_);
    inverseStamp_ = stamp_;
  }
  return inverse_;
}

glm::vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  parent_->UpdateWorld();
  return glm::vec3(parent_->world_ * glm::vec4(localPosition_, 1.f));
}
void Transform::SetPosition(const glm::vec3& w) {
  localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(w, 1.f)) : w;
  Touch();
}
glm::quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  parent_->UpdateWorld();
  return parent_->worldRotation_ * localRotation_;
}
void Transform::SetRotation(const glm::quat& w) {
  // World rotation is the parent's times the local one, so the local part is the parent's inverse
  // times w.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * w : w);
  Touch();
}
glm::vec3 Transform::eulerAngles() const { return EulerAnglesOf(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerRotation(d)); }
// Multiplies the scales up the chain axis by axis; rotations between the levels are not taken into
// account.
glm::vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  parent_->UpdateWorld();
  return parent_->worldScale_ * localScale_;
}
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target closer than a millionth of a unit gives no usable direction, so the rotation stays as
  // it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Within about 0.8 degrees of the up vector, either way, the sideways axis is poorly defined. +Z
  // then serves as up, for example when looking straight down with an up of (0, 1, 0).
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAt looks down -Z; our forward is +Z.
  SetRotation(glm::quatLookAtRH(-dir, up));
}
glm::vec3 Transform::TransformPoint(const glm::vec3& l) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(l, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& w) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(w, 1.f));
}
// Applies rotation alone, without scale or translation, so the vector keeps its length.
glm::vec3 Transform::TransformDirection(const glm::vec3& l) const { return rotation() * l; }

// A transform counts as a child of itself, so SetParent also refuses to put an object under
// itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Errorf("cannot parent '{}' under its own descendant '{}'", owner_->name(), parent->owner_->name());
    return;
  }
  // World values and active state are read while the old parent is still linked; later they would
  // be computed through the new one.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  if (parent_) {
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->owner_->scene() != owner_->scene())
      LifecycleInternal::MoveToScene(owner_, parent_->owner_->scene());
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides the old world scale by the new parent's: 6 under a parent scaled by 2 becomes 3. An
    // axis on which the parent's scale is 0 takes the world value as it is, which avoids a
    // division by zero.
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  Touch();
  detail::HierarchyChanged();
  bool isActive = owner_->activeInHierarchy();
  // Comes last, so the callbacks find the hierarchy, the scene and the transform in their final
  // state.
  if (wasActive != isActive) detail::Dispatch::Propagate(owner_, isActive, true);
}

// Follows a path such as "a/b" one level per call. Several children may be named a; when one has
// no b below it, the next is tried. Inactive objects are found as well.
Transform* Transform::Find(const std::string& name) const {
  auto slash = name.find('/');
  std::string head = name.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->name() == head) {
      if (slash == std::string::npos) return c;
      if (Transform* r = c->Find(name.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& ch = parent_->children_;
  return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
}
// The index counts places after the transform was taken out: among three children, 5 is clamped to
// 2, the last place. A root has no siblings here and is left alone.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& ch = parent_->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  index = std::clamp(index, 0, static_cast<int>(ch.size()));
  ch.insert(ch.begin() + index, this);
  detail::HierarchyChanged();
}

// ---- Component ---------------------------------------------------------------------------
Component::Component() = default;
// Each base body takes the component off its list, and the flag that Idle sets makes AddToLists
// pass it over from then on. An override that wants to keep running must therefore not call its
// base version.
void Component::Update() { detail::Dispatch::Idle(this, 0); }
void Component::FixedUpdate() { detail::Dispatch::Idle(this, 1); }
void Component::LateUpdate() { detail::Dispatch::Idle(this, 2); }
Component::~Component() { RoutineScheduler::StopAll(this); }
Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}
bool Component::isActiveAndEnabled() const { return live_; }
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // On an inactive object only the flag changes; Enter reads it when the object is activated.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (e)
    detail::Dispatch::Enter(this);
  else
    detail::Dispatch::Leave(this);
}
RoutineHandle Component::StartCoroutine(Routine routine) {
  // An active object is enough: the component itself may be disabled and still start a routine.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyQueued_) {
    Log::Errorf("routine not started: '{}' is inactive", name());
    return {};
  }
  return RoutineScheduler::Start(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle h) { RoutineScheduler::Stop(h); }
void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

// ---- GameObject --------------------------------------------------------------------------
GameObject::GameObject(std::string name, bool active)
    : name_(std::move(name)), activeSelf_(active), transform_(this) {}

GameObject::~GameObject() {
  // Components go first, newest last added first, while the object still exists.
  while (!components_.empty()) components_.pop_back();
}

namespace {
// A new object joins its parent's scene, or the active scene when it has no parent. Passing false
// keeps its local values, so it sits at the parent's origin instead of holding a world position.
GameObject* CreateIn(const std::string& name, Transform* parent, bool active) {
  Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
  GameObject* raw = detail::Dispatch::NewObject(name, active, scene);
  if (parent) {
    raw->transform()->SetParent(parent, false);
  }
  return raw;
}
}  // namespace

GameObject* GameObject::Create(const std::string& name, Transform* parent) { return CreateIn(name, parent, true); }
GameObject* GameObject::CreateInactive(const std::string& name, Transform* parent) {
  return CreateIn(name, parent, false);
}

void GameObject::Destroy(GameObject* obj) {
  if (!obj || obj->destroyQueued_) return;
  std::vector<GameObject*> tree;
  detail::Dispatch::CollectSubtree(obj, tree);
  // The marks make later Destroy calls on descendants return early, so only obj is queued.
  // OnDisable and OnDestroy wait until FlushDestroyed reaches it.
  for (GameObject* g : tree) g->destroyQueued_ = true;
  // Leave the dispatch lists now so nothing of it runs again this frame.
  for (GameObject* g : tree)
    for (auto& c : g->components_) {
      detail::Dispatch::RemoveFromLists(c.get());
      detail::Dispatch::LeaveRegistries(c.get());
    }
  detail::Dispatch::destroyObjects.emplace_back(obj);
}

void GameObject::Destroy(Component* c) {
  if (!c || c->destroyQueued_) return;
  c->destroyQueued_ = true;
  detail::Dispatch::RemoveFromLists(c);
  detail::Dispatch::LeaveRegistries(c);
  detail::Dispatch::destroyComponents.emplace_back(c);
}

GameObject* GameObject::Find(const std::string& name) {
  for (GameObject* g : AllObjects())
    if (!g->destroyQueued_ && g->name() == name && g->activeInHierarchy()) return g;
  return nullptr;
}

// Setting the same tag again does not raise the revision, so readers that compare it have no
// needless work.
void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  ++detail::gTagRevision;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

// Callbacks run only when the effective state changes. Under an inactive parent just the flag is
// stored, and it takes effect when the parent is activated.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyQueued_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) detail::Dispatch::Propagate(this, now, true);
}

// Awake and OnEnable can run before this returns, so the back pointer and the ownership are set
// first. On an inactive object they wait for its activation, which lets a caller of CreateInactive
// set up the components beforehand.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (!destroyQueued_) detail::Dispatch::JoinAll(raw, Listing::Attached);
  if (activeInHierarchy() && !destroyQueued_) detail::Dispatch::Enter(raw);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab.build) {
    Log::Error("instantiate: empty prefab");
    return nullptr;
  }
  return prefab.build(parent);
}

std::vector<GameObject*> AllObjects() {
  std::vector<GameObject*> out;
  for (Scene* s : SceneManager::LoadedScenes()) {
    auto v = s->AllObjects();
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

// ---- Scene -------------------------------------------------------------------------------
Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
  // Roots are destroyed through the dispatcher so OnDisable/OnDestroy run.
  while (!objects_.empty()) {
    // The root is looked up afresh each time, because DestroyNow takes a whole tree out of
    // objects_ and its callbacks may change the vector further.
    GameObject* root = nullptr;
    for (auto& o : objects_)
      if (!o->transform()->parent()) {
        root = o.get();
        break;
      }
    if (!root) root = objects_.front().get();
    detail::Dispatch::DestroyNow(root);
  }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform()->parent()) out.push_back(o.get());
  return out;
}

// Walks down from the roots, so a parent comes before its children whatever the order in objects_.
std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* r : GetRootGameObjects()) detail::Dispatch::CollectSubtree(r, out);
  return out;
}

}  // namespace Engine
