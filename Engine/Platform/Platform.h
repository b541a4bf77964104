#pragma once
// Engine::Platform — what the program's one frame loop needs from where it runs, behind one small
// interface, with three peer backends:
//   headless    no window, no sound; simulated time (1/60 s a frame); a fixed screen size
//   screenshot  simulated time as headless, drawn in a window (Engine::Desktop) for the last few
//               frames only, the last frame written as a PNG at the end; window input ignored
//   desktop     the window (Engine::Desktop) with its input, real time paced by the game's target
//               frame rate, every frame drawn; Escape or a minimised window pauses the game
// Run() is the loop: the backend measures the frame, pumps its events and sets Engine::Screen,
// the engine runs the frame, the program's tools follow, and the backend presents it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace Engine::Platform {

enum class Kind { Headless, Screenshot, Desktop };

struct Options {
  Kind kind = Kind::Headless;
  std::string title = "Headroom";
  int width = 1280;  // window (or headless screen) size in pixels
  int height = 720;
  /// Open an OpenGL ES 3.0 context (the phone's renderer path) instead of OpenGL 3.3 core.
  bool gles = false;
  /// Screenshot: the PNG written at the end, and the game time the run ends at (the frames of its
  /// last moments are drawn; 0 or less: every frame is drawn, the run's end is not known ahead).
  std::filesystem::path screenshot;
  double endTime = 0;
  /// Desktop: Space pressed (not while paused).
  std::function<void()> onJump;
  std::function<bool()> onBack;  // Escape while playing: true when the game used it
};

/// Simulated frame length of the headless and screenshot backends.
inline constexpr double kSimulatedFrame = 1.0 / 60.0;
/// Frames a screenshot run draws before its end.
inline constexpr int kScreenshotDrawnFrames = 5;

class Backend {
 public:
  virtual ~Backend() = default;
  /// Seconds the next frame advances (desktop: waits for the frame's turn, then measures).
  virtual double FrameDelta() = 0;
  /// Handles the pending window and input events.
  virtual void PumpEvents() = 0;
  /// The screen (drawable area) size in pixels now.
  virtual glm::ivec2 ScreenSize() const = 0;
  /// Whether the game stands still this frame (it is still presented).
  virtual bool Paused() const { return false; }
  /// Draws and shows the frame (headless: nothing).
  virtual void Present() = 0;
  /// After the last frame: the backend's own result (the screenshot). False with the reason.
  virtual bool Finish(std::string& why) { return true; }
  /// Closes the window and what hangs on it. Safe to call twice.
  virtual void Close() = 0;
};

/// Opens the backend `o` asks for. Null with the reason (the window or the renderer did not start).
std::unique_ptr<Backend> Open(const Options& o, std::string& why);

/// The frame loop: until `finished()` says so, one frame per turn through `backend`, then
/// `afterFrame` (the program's tools), skipped with the frame while the backend is paused.
void Run(Backend& backend, const std::function<bool()>& finished, const std::function<void()>& afterFrame);

}  // namespace Engine::Platform
