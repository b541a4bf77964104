#pragma once
// Engine scenes. A scene is built by a builder (Assets/Scenes/) and owns its objects.
// Scene 0 is the loading scene, scene 1 the game scene. Loading in the background runs the
// builder's prepare step first and holds activation back until allowed; activating unloads
// the other scenes (objects marked DontDestroyOnLoad survive in the persistent scene) and
// builds the new one. Switches happen at the end of a frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"

namespace Engine {

class GameObject;
namespace detail {
struct Dispatch;
struct SceneAccess;
}  // namespace detail

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  ~Scene();
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Every object of the scene, roots first then depth first.
  std::vector<GameObject*> AllObjects() const;

 private:
  friend class GameObject;
  friend struct detail::Dispatch;
  friend struct detail::SceneAccess;
  int buildIndex_;
  std::string name_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object of the scene
};

struct SceneBuilder {
  std::string name;
  /// Work done while the scene loads in the background (reading data); may be empty.
  std::function<void()> prepare;
  /// Creates the scene's objects; runs when the scene activates.
  std::function<void(Scene&)> build;
};

class AsyncOperation {
 public:
  /// 0 to 0.9 while loading; 0.9 while waiting for activation; 1 when done.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend struct detail::SceneAccess;
  float progress_ = 0;
  bool done_ = false;
  bool prepared_ = false;
  int buildIndex_ = -1;
};

namespace SceneManager {
void Register(int buildIndex, SceneBuilder builder);
/// Switches to the scene at the end of the current frame.
void LoadScene(int buildIndex);
/// Loads in the background; the switch waits for allowSceneActivation.
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
Scene* GetActiveScene();
/// The scene that holds objects surviving scene switches.
Scene* PersistentScene();
std::vector<Scene*> LoadedScenes();
/// Moves a root object (with its children) into the persistent scene.
void DontDestroyOnLoad(GameObject* obj);
/// Raised after a scene has been built and activated.
Event<Scene*>& SceneLoaded();
/// Loop: runs pending loads and switches (end of frame).
void ProcessPending();
/// Destroys every scene and builder registration (runtime reset).
void Reset();
}  // namespace SceneManager

}  // namespace Engine
