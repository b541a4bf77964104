/*
 * Drives one frame through its stages and holds the application's settings and paths. Frame calls
 * the lifecycle lists, hooks, routines and tweens in a fixed order; game time that the physics
 * steps have not used yet stays in AppState between frames. The settings live in the same
 * AppState, and SendPause and SendFocus tell components before event listeners. Shutdown ends a
 * run, and Runtime::Reset readies the process for another one.
 */
#include "Engine/Core/Loop.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Tween/Tween.h"

namespace Engine {

namespace LifecycleInternal {
void RunStarts();
void RunUpdate();
void RunFixedUpdate();
void RunLateUpdate();
void FlushDestroyed();
void ResetAll();
void Broadcast(int what, bool flag);
}  // namespace LifecycleInternal

namespace {
struct AppState {
  Application::Platform platform = Application::Platform::LinuxPlayer;
  int targetFrameRate = -1;
  int vsync = 1;
  bool headless = false;
  bool quit = false;
  bool paused = false;
  bool focused = true;
  std::filesystem::path dataPath;
  std::filesystem::path filesPath;
  Event<bool> pauseChanged, focusChanged;
  double fixedAccumulator = 0;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

namespace Loop {
Hooks& GetHooks() {
  static Hooks h;
  return h;
}

void Frame(double realDelta) {
  auto& h = GetHooks();
  Time::Control::BeginFrame(realDelta);
  MainThread::Drain();
  h.input.Invoke();
  LifecycleInternal::RunStarts();

  auto& acc = App().fixedAccumulator;
  acc += Time::DeltaTime();
  // The step follows the time scale: a fixed step of 0.02 at scale 0.5 gives 0.01. At scale 0 the
  // loop below is skipped, so the 1.0 never takes effect as a step.
  const double step = Time::FixedDeltaTime() * (Time::TimeScale() > 0 ? Time::TimeScale() : 1.0);
  if (Time::TimeScale() > 0) {
    // Steps run until less than one is left, and the rest waits for the next frame: 0.05 with a
    // step of 0.02 gives two steps and keeps 0.01. The 1e-9 lets a sum that rounding left a hair
    // short still count as a full step.
    while (acc + 1e-9 >= step) {
      acc -= step;
      Time::Control::SetInFixedStep(true);
      LifecycleInternal::RunFixedUpdate();
      h.physicsStep.Invoke(step);
      h.contacts.Invoke();
      Time::Control::SetInFixedStep(false);
    }
  }

  LifecycleInternal::RunUpdate();
  RoutineScheduler::Step();
  Tweens::Update();
  h.tweens.Invoke();
  LifecycleInternal::RunLateUpdate();
  h.render.Invoke();

  // Objects destroyed during the frame go before a pending scene switch; the second flush takes
  // what was queued while the switch ran.
  LifecycleInternal::FlushDestroyed();
  SceneManager::ProcessPending();
  LifecycleInternal::FlushDestroyed();
  h.endOfFrame.Invoke();
}

// Quit handlers may queue destroys, so these are carried out before afterQuit runs. Routines are
// cleared last, after the scenes have been torn down.
void Shutdown(const std::function<void()>& afterQuit) {
  LifecycleInternal::Broadcast(2, false);
  LifecycleInternal::FlushDestroyed();
  if (afterQuit) afterQuit();
  SceneManager::Reset();
  RoutineScheduler::Clear();
}

void RunFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Frame(dt);
}
}  // namespace Loop

namespace Application {
Platform platform() { return App().platform; }
void SetPlatform(Platform p) { App().platform = p; }
void SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
int TargetFrameRate() { return App().targetFrameRate; }
void SetVSyncCount(int c) { App().vsync = c < 0 ? 0 : c; }
int VSyncCount() { return App().vsync; }
bool IsHeadless() { return App().headless; }
void SetHeadless(bool h) { App().headless = h; }
void Quit() { App().quit = true; }
bool QuitRequested() { return App().quit; }

// The flag changes first, so IsPaused already gives the new value inside the callbacks. A repeated
// call with the same value is delivered again.
void SendPause(bool paused) {
  App().paused = paused;
  LifecycleInternal::Broadcast(0, paused);
  App().pauseChanged.Invoke(paused);
}
void SendFocus(bool focused) {
  App().focused = focused;
  LifecycleInternal::Broadcast(1, focused);
  App().focusChanged.Invoke(focused);
}
bool IsPaused() { return App().paused; }
bool IsFocused() { return App().focused; }

// A variable that is set but empty counts as unset. With neither variable usable, the data goes to
// a folder under the working directory.
std::filesystem::path DefaultDataPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "headroom";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "headroom";
  return std::filesystem::current_path() / "headroom-data";
}
std::filesystem::path PersistentDataPath() {
  if (App().dataPath.empty()) App().dataPath = DefaultDataPath();
  return App().dataPath;
}
// An empty path brings the default back at the next PersistentDataPath call.
void SetPersistentDataPath(const std::filesystem::path& p) { App().dataPath = p; }

std::vector<std::filesystem::path> DataFilesCandidates(const std::filesystem::path& binaryDir) {
  std::vector<std::filesystem::path> out;
  if (const char* env = std::getenv("HEADROOM_DATA_FILES"); env && *env) return {std::filesystem::path(env)};
  if (binaryDir.empty()) return out;
  out.push_back(binaryDir / "Data");
  out.push_back((binaryDir / HEADROOM_DATA_FROM_BINARY).lexically_normal());
  return out;
}

// The answer is kept even after a failed search, so the error is logged once and not at every
// call.
std::filesystem::path DataFilesPath() {
  if (App().filesPath.empty()) {
    // The error code keeps a failed lookup from throwing. When the link cannot be read, the
    // program's folder is passed on as empty, and then only the environment variable can offer a
    // candidate.
    std::error_code ec;
    const auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto candidates = DataFilesCandidates(ec ? std::filesystem::path() : binary.parent_path());
    for (const auto& c : candidates)
      if (std::filesystem::is_directory(c, ec)) {
        App().filesPath = c;
        break;
      }
    if (App().filesPath.empty()) {
      std::string looked;
      for (const auto& c : candidates) looked += (looked.empty() ? "" : ", ") + c.string();
      Log::Errorf("the game's content folder is not there (looked in {}); set HEADROOM_DATA_FILES to it",
                  looked.empty() ? "no place: the program's own folder is unknown" : looked);
      App().filesPath = candidates.empty() ? std::filesystem::current_path() / "Data" : candidates.front();
    }
  }
  return App().filesPath;
}
void SetDataFilesPath(const std::filesystem::path& p) { App().filesPath = p; }

Event<bool>& PauseChanged() { return App().pauseChanged; }
Event<bool>& FocusChanged() { return App().focusChanged; }
}  // namespace Application

namespace Runtime {
// SceneManager::Reset comes before LifecycleInternal::ResetAll, because ResetAll empties the lists
// without touching the components in them. Platform, headless mode and the two paths keep their
// values.
void Reset() {
  Tweens::Reset();
  SceneManager::Reset();
  NavMesh::Reset();
  RoutineScheduler::Clear();
  LifecycleInternal::ResetAll();
  auto& h = Loop::GetHooks();
  h.input.Clear();
  h.physicsStep.Clear();
  h.contacts.Clear();
  h.tweens.Clear();
  h.render.Clear();
  h.endOfFrame.Clear();
  PhysicsWorld::Reset();
  auto& a = App();
  a.targetFrameRate = -1;
  a.vsync = 1;
  a.quit = false;
  a.paused = false;
  a.focused = true;
  a.fixedAccumulator = 0;
  a.pauseChanged.Clear();
  a.focusChanged.Clear();
  Time::Control::Reset();
}
}  // namespace Runtime

}  // namespace Engine
