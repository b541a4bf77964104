#pragma once
// Engine scene objects: GameObject (name, tag, layer, active flag, transform with parent and
// children), Component (the lifecycle below), Weak<T> (a handle that knows when its target is
// gone) and Prefab (a recipe that builds an object tree; pools copy templates through it).
//
// Component lifecycle, in order:
//   Awake        once, when the component is added to an object that is active in the hierarchy,
//                or at the object's first activation if it was created inactive;
//   OnEnable     every time it becomes active and enabled;
//   Start        once, at the start of the first frame after it became active and enabled
//                (objects created during a frame start on the next one), before its first
//                FixedUpdate/Update;
//   FixedUpdate  every physics step; Update every frame; LateUpdate every frame after routines
//                and tweens; trigger/collision contacts after each physics step;
//   OnDisable    every time it stops being active and enabled;
//   OnDestroy    once, when it (or its object) is destroyed, if Awake ran.
// Deactivating or destroying an object ends every routine of its components. Destroying is
// deferred to the end of the frame. Application pause/focus/quit reach every active, enabled
// component. Only components that override Update/FixedUpdate/LateUpdate stay in those
// dispatch lists: idle components cost nothing per frame. See Engine/Core/Loop.h for the frame order.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Routine.h"

namespace Engine {

class GameObject;
class Component;
class Scene;
class Collider;
struct Collision;

namespace detail {
struct Dispatch;
class Membership;
}  // namespace detail

/// When a component is listed in a Registry (Engine/Core/Registry.h): while it is active and
/// enabled, or from being added to an object until it is destroyed.
enum class Listing { Live, Attached };

namespace detail {
/// A component's place in one Registry; the lifecycle joins and leaves it (Engine/Core/Registry.h).
class Membership {
 public:
  Membership(Component* owner, Listing listing);
  virtual ~Membership();
  Membership(const Membership&) = delete;
  Membership& operator=(const Membership&) = delete;
  Component* owner() const { return owner_; }
  Listing listing() const { return listing_; }
  virtual void Join() = 0;
  virtual void Leave() = 0;

 private:
  friend struct Dispatch;
  Component* owner_;
  Listing listing_;
  Membership* next_ = nullptr;
};
}  // namespace detail

/// Common base of GameObject and Component: a generational handle for weak references.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Handle handle() const { return handle_; }
  /// Resolves a handle made by handle(); nullptr once the object is gone.
  static Object* Resolve(Handle h);

 private:
  Handle handle_;
};

/// A weak reference: Get() returns nullptr after the target was destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : handle_(p ? p->handle() : Handle{}) {}  // NOLINT: implicit by design
  T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& o) const { return handle_ == o.handle_; }
  void Reset() { handle_ = {}; }

 private:
  Handle handle_;
};

/// Position, rotation and scale relative to the parent. World values are derived on demand and
/// cached until this transform or an ancestor changes.
///
/// Change stamps: every change (position, rotation, scale, parent) takes the next value of one
/// rising counter and marks the transform and its subtree with it, so version() of a transform is
/// the stamp of the last change that moved it in the world. The mark stops at a subtree nobody has
/// looked at since its last mark (no world value read, no version() asked): that subtree already
/// carries a newer stamp than anyone has seen.
///
/// Services that mirror poses (the physics world, the navigation crowd) watch the transforms they
/// mirror: a watched transform joins its service's change list when a mark reaches it, and the
/// service takes that list once per sync instead of asking every transform.
class Transform {
 public:
  /// The services that watch transforms, one change list each.
  enum class Watcher : uint8_t { Physics, Navigation };
  static constexpr int kWatchers = 2;

  explicit Transform(GameObject* owner);
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  GameObject* gameObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  /// Local rotation as Euler angles in degrees (x, y, z), each in [0, 360). The angles apply
  /// about z, then x, then y, so a turn about the vertical axis reads back as its full yaw (a
  /// yaw of 163.7 reads 163.7, a yaw of -90 reads 270); the setters take the same order.
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// World scale, ignoring rotation skew.
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;  // +Z in world space
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;

  Transform* parent() const { return parent_; }
  /// The topmost transform of this hierarchy (itself when it has no parent).
  Transform* root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
  }
  /// Re-parents; keeps the world pose when worldPositionStays, else keeps the local pose.
  /// A parent that is this transform or one of its descendants is refused with an error line.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
  /// Direct child by name; "a/b" walks a path. nullptr when absent.
  Transform* Find(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* other) const;
  /// Stamp of the last change of this transform or an ancestor (see the class comment).
  uint64_t version() const;
  /// Counted: a transform watched n times leaves the list after n Unwatch calls. A service
  /// unwatches everything it watches before the transform goes.
  void Watch(Watcher w);
  void Unwatch(Watcher w);
  /// Appends the transforms of `w`'s change list to `out` (each once) and empties the list.
  static void TakeChanged(Watcher w, std::vector<Transform*>& out);

  /// Rotation for Euler angles in degrees, in the order localEulerAngles() reads them.
  static glm::quat EulerRotation(const glm::vec3& degrees);
  /// Euler angles in degrees, each in [0, 360), of a rotation (the inverse of EulerRotation).
  static glm::vec3 EulerAnglesOf(const glm::quat& rotation);

 private:
  friend class GameObject;
  friend struct detail::Dispatch;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  uint64_t stamp_;  // last change of this transform or an ancestor
  // World values, valid while worldStamp_ == stamp_ (inverse: inverseStamp_ == stamp_).
  mutable uint64_t worldStamp_ = 0, inverseStamp_ = 0;
  mutable glm::mat4 world_{1.f}, inverse_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
  // Something read a world value or the stamp since the last mark; false for the whole subtree
  // below a transform where it is false.
  mutable bool seen_ = false;
  uint16_t watchCount_[kWatchers] = {};
  uint8_t queued_ = 0;  // bit w: in watcher w's change list
  void Touch();
  void Queue();
  void Dequeue(int w);
  void Mark(uint64_t stamp);
  void UpdateWorld() const;
};

/// Base of every behaviour attached to a GameObject.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  /// Starts a routine owned by this component; it runs at once until its first wait.
  /// Refused (error line, invalid handle) when the object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base bodies take the component out of that per-frame list (an override may hand back
  // to them once it has nothing more to do each frame).
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionStay(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}

 private:
  friend class GameObject;
  friend struct detail::Dispatch;
  friend class detail::Membership;
  GameObject* gameObject_ = nullptr;
  detail::Membership* memberships_ = nullptr;  // registries it belongs to (a linked list)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyQueued_ = false;
  bool noUpdate_ = false, noFixedUpdate_ = false, noLateUpdate_ = false;
  int listIndex_[3] = {-1, -1, -1};
};

/// A node of the scene: owns its components; the scene owns the objects.
class GameObject : public Object {
 public:
  /// Creates an active object in the active scene (or under `parent`, in the parent's scene).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  /// Same, but created inactive: its components wait for the first activation to Awake.
  static GameObject* CreateInactive(const std::string& name, Transform* parent = nullptr);
  /// Destroys the object and its children at the end of the frame.
  static void Destroy(GameObject* obj);
  /// Destroys one component at the end of the frame.
  static void Destroy(Component* c);
  /// First active object with this name in the loaded scenes.
  static GameObject* Find(const std::string& name);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  /// Re-tagging is seen at once by the lookups that go by tag (Camera::main).
  void SetTag(std::string t);
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyQueued_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (auto* t = transform_.GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend struct detail::Dispatch;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, bool active);
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i)
      transform_.GetChild(i)->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  Scene* scene_ = nullptr;
  uint64_t serial_ = 0;  // rises with each object placed in a scene: the scene's order of objects
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

/// A recipe that builds an object tree under a parent; the engine's stand-in for copying a
/// template object. Pools keep prefabs and call Instantiate when they need one more.
struct Prefab {
  std::string name;
  std::function<GameObject*(Transform* parent)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds a prefab under `parent` (nullptr: a root of the active scene). nullptr for an empty prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

/// Every object of the loaded scenes (roots first, depth first), active or not.
std::vector<GameObject*> AllObjects();

/// Components of type T in the loaded scenes; only active, enabled ones unless includeInactive.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* g : AllObjects()) {
    if (g->IsDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
    for (auto& c : g->components())
      if (auto* t = dynamic_cast<T*>(c.get()))
        if (includeInactive || c->enabled()) out.push_back(t);
  }
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto v = FindObjectsOfType<T>(includeInactive);
  return v.empty() ? nullptr : v.front();
}

}  // namespace Engine
