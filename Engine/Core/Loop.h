#pragma once
// Engine::Loop — the frame loop — and Engine::Application (frame pacing, quit, pause/focus,
// data directory).
//
// One frame, in this order (keep it):
//   1. time advances (Engine::Time)
//   2. input: work handed over from other threads (Engine::MainThread), then the input hook
//   3. Start of components that became live before this frame
//   4. physics steps, as many as the elapsed game time needs: FixedUpdate of every component,
//      then the physics world's step hook, then its contact hook (triggers and collisions)
//   5. Update
//   6. routines (Engine/Core/Routine.h)
//   7. tweens hook
//   8. LateUpdate
//   9. render hook (desktop only)
//  10. end of frame: deferred destroys, scene switches, the end-of-frame hook (store commits)
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "Engine/Core/Event.h"

namespace Engine {

namespace Loop {
struct Hooks {
  Event<> input;
  Event<double> physicsStep;  // fixed step length in seconds (scaled)
  Event<> contacts;
  Event<> tweens;
  Event<> render;
  Event<> endOfFrame;
  /// Every turn of the program's loop (Engine::Platform::Run), the game paused or not: the timers
  /// of services that keep running while the game stands still.
  Event<> everyTurn;
};
Hooks& GetHooks();
/// Runs one frame of `realDelta` seconds (headless: the simulated frame).
void Frame(double realDelta);
/// Sends OnApplicationQuit to every active component, runs `afterQuit` (the scenes are still
/// there), then destroys every scene.
void Shutdown(const std::function<void()>& afterQuit = {});
/// Test aid: runs `frames` frames of `dt` seconds.
void RunFrames(int frames, double dt = 1.0 / 60.0);
}  // namespace Loop

namespace Application {
enum class Platform { LinuxPlayer, Android, IPhonePlayer };
Platform platform();
void SetPlatform(Platform p);

/// Frames per second the desktop loop aims for; -1 = as fast as vertical sync allows.
void SetTargetFrameRate(int fps);
int TargetFrameRate();
/// 0 = off, 1 = every vertical blank.
void SetVSyncCount(int count);
int VSyncCount();

bool IsHeadless();
void SetHeadless(bool headless);

/// Asks the program to quit after the current frame.
void Quit();
bool QuitRequested();

/// Delivers pause/focus to every active, enabled component.
void SendPause(bool paused);
void SendFocus(bool focused);
bool IsPaused();
bool IsFocused();

/// Where the game keeps its data (the preference store, analytics, caches).
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(const std::filesystem::path& p);
/// Default data directory: $XDG_DATA_HOME/headroom or ~/.local/share/headroom.
std::filesystem::path DefaultDataPath();
/// Directory of the game's content files (Assets/Data), found at the first call: the setting
/// (SetDataFilesPath), else $HEADROOM_DATA_FILES, else the first folder that exists of
/// DataFilesCandidates(the program's folder). None there: an error line, and the first candidate.
std::filesystem::path DataFilesPath();
/// Where the content may be for a program in `binaryDir`: $HEADROOM_DATA_FILES alone when set;
/// else `Data` beside the program (the build tree links it there), then the installed place
/// (<prefix>/share/headroom/Data from <prefix>/bin).
std::vector<std::filesystem::path> DataFilesCandidates(const std::filesystem::path& binaryDir);
void SetDataFilesPath(const std::filesystem::path& p);

/// Raised on pause/focus changes, after the components were told.
Event<bool>& PauseChanged();
Event<bool>& FocusChanged();
}  // namespace Application

namespace Runtime {
/// Returns the engine to a fresh state: destroys every scene and routine, clears hooks,
/// resets time and application flags. For tests and for a program restart.
void Reset();
}  // namespace Runtime

}  // namespace Engine
