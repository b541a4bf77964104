/*
 * Owns the active and persistent scenes and switches the active one using registered builders.
 * LoadScene and LoadSceneAsync only record a request; ProcessPending carries it out, so the
 * running scene is not torn down under the caller. Activate replaces the active scene, runs the
 * build step and then raises the loaded event. The persistent scene stays in place until Reset.
 */
#include "Engine/Core/Scene.h"

#include <algorithm>
#include <map>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

namespace Engine {

namespace LifecycleInternal {
void MoveToScene(GameObject* g, Scene* s);
}

namespace detail {
struct SceneAccess {
  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }
  static void SetDone(AsyncOperation& op) {
    op.progress_ = 1.f;
    op.done_ = true;
  }
  static bool& Prepared(AsyncOperation& op) { return op.prepared_; }
  static int& Index(AsyncOperation& op) { return op.buildIndex_; }
};
}  // namespace detail

namespace SceneManager {
namespace {
struct State {
  std::map<int, SceneBuilder> builders;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::shared_ptr<AsyncOperation> pending;
  int pendingSync = -1;
  Event<Scene*> loaded;
};
State& S() {
  static State s;
  return s;
}
using A = detail::SceneAccess;

void Activate(int index) {
  auto& s = S();
  auto it = s.builders.find(index);
  // Returns before anything is unloaded, so an unknown index leaves the current scene in place.
  if (it == s.builders.end()) {
    Log::Errorf("scene {} is not registered", index);
    return;
  }
  // Unload the current scene (its objects get OnDisable/OnDestroy), then build the new one.
  s.active.reset();
  // Set before build runs, so GetActiveScene inside the builder already returns the new scene.
  s.active = std::make_unique<Scene>(index, it->second.name);
  if (it->second.build) it->second.build(*s.active);
  s.loaded.Invoke(s.active.get());
}
}  // namespace

void Register(int buildIndex, SceneBuilder builder) { S().builders[buildIndex] = std::move(builder); }

void LoadScene(int buildIndex) { S().pendingSync = buildIndex; }

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  A::Index(*op) = buildIndex;
  if (!S().builders.count(buildIndex)) {
    Log::Errorf("scene {} is not registered", buildIndex);
    A::SetDone(*op);
    return op;
  }
  S().pending = op;
  return op;
}

Scene* GetActiveScene() {
  auto& s = S();
  if (!s.active) s.active = std::make_unique<Scene>(-1, "Untitled");
  return s.active.get();
}

Scene* PersistentScene() {
  auto& s = S();
  if (!s.persistent) s.persistent = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
  return s.persistent.get();
}

std::vector<Scene*> LoadedScenes() {
  std::vector<Scene*> out;
  auto& s = S();
  if (s.active) out.push_back(s.active.get());
  if (s.persistent) out.push_back(s.persistent.get());
  return out;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  if (obj->transform()->parent()) {
    Log::Errorf("DontDestroyOnLoad only works for root objects ('{}')", obj->name());
    return;
  }
  LifecycleInternal::MoveToScene(obj, PersistentScene());
}

Event<Scene*>& SceneLoaded() { return S().loaded; }

void ProcessPending() {
  auto& s = S();
  if (s.pendingSync >= 0) {
    int idx = s.pendingSync;
    // Cleared first, so a LoadScene call made while building is kept for the next ProcessPending.
    s.pendingSync = -1;
    Activate(idx);
  }
  if (auto op = s.pending) {
    int idx = A::Index(*op);
    // The prepare step runs once per operation, inside this call. Progress goes from 0 to 0.9 and
    // stays there while activation is withheld; if it is allowed, the same call takes it to 1.
    if (!A::Prepared(*op)) {
      auto& b = s.builders[idx];
      if (b.prepare) b.prepare();
      A::Prepared(*op) = true;
      A::SetProgress(*op, 0.9f);
    }
    if (op->allowSceneActivation) {
      // Dropped before Activate so the builder can queue another load; the local op keeps the
      // operation alive until its listeners have run.
      s.pending.reset();
      Activate(idx);
      A::SetDone(*op);
      op->completed.Invoke();
    }
  }
}

void Reset() {
  auto& s = S();
  s.pending.reset();
  s.pendingSync = -1;
  // The active scene goes first, while the persistent one still exists.
  s.active.reset();
  s.persistent.reset();
  s.builders.clear();
  s.loaded.Clear();
}

}  // namespace SceneManager
}  // namespace Engine
