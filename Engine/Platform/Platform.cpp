/*
 * Runs the program's frame loop over one of three backends that differ in where time, input and
 * output come from. Open() picks the backend and, for the two windowed ones, opens the Desktop
 * window; Run() then drives it turn by turn until the caller's test says stop. Simulated backends
 * return a constant step, while the desktop one sleeps and measures. Neither Finish() nor Close()
 * is called here: both are left to the caller, Finish() first, since a screenshot needs the
 * window.
 */
#include "Engine/Platform/Platform.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/Desktop.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Platform/Url.h"

namespace Engine::Platform {
namespace {

class Headless final : public Backend {
 public:
  explicit Headless(glm::ivec2 screen) : screen_(screen) {}
  double FrameDelta() override { return kSimulatedFrame; }
  void PumpEvents() override {}
  glm::ivec2 ScreenSize() const override { return screen_; }
  void Present() override {}
  void Close() override {}

 private:
  glm::ivec2 screen_;
};

// The window's backends share opening and closing it.
class Windowed : public Backend {
 public:
  bool Open(const Options& o, bool input, std::string& why) {
    Desktop::WindowDesc desc;
    desc.title = o.title;
    desc.width = o.width;
    desc.height = o.height;
    desc.input = input;
    desc.gles = o.gles;
    if (!Desktop::Open(desc, why)) return false;
    // Hooks are set after a successful open; without input they are emptied, which also drops ones
    // left from an earlier window.
    Desktop::SetJumpHook(input ? o.onJump : Desktop::JumpHook{});
    Desktop::SetBackHook(input ? o.onBack : Desktop::BackHook{});
    return true;
  }
  void PumpEvents() override { Desktop::PumpEvents(); }
  glm::ivec2 ScreenSize() const override { return Desktop::DrawableSize(); }
  void Close() override {
    // Emptied because Desktop::Close() keeps its hooks, and with them whatever they captured.
    Desktop::SetJumpHook({});
    Desktop::SetBackHook({});
    Desktop::Close();
  }
};

class Screenshot final : public Windowed {
 public:
  Screenshot(std::filesystem::path file, double endTime) : file_(std::move(file)), endTime_(endTime) {}
  double FrameDelta() override { return kSimulatedFrame; }
  void Present() override {
    // With endTime 2, drawing starts at 2 - 5/60, about 1.917 s; earlier frames are simulated but
    // not drawn.
    if (endTime_ <= 0 || Time::GameTime() >= endTime_ - kScreenshotDrawnFrames * kSimulatedFrame) Desktop::Present();
  }
  bool Finish(std::string& why) override { return Desktop::Screenshot(file_, why); }

 private:
  std::filesystem::path file_;
  double endTime_;
};

class RealTime final : public Windowed {
 public:
  using Clock = std::chrono::steady_clock;
  // The first call returns the nominal length without waiting. Later ones sleep until one length
  // after the previous turn; a late turn does not sleep and returns its true, longer time.
  double FrameDelta() override {
    const int fps = Application::TargetFrameRate();
    const auto length = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
    if (started_) std::this_thread::sleep_until(last_ + std::chrono::duration_cast<Clock::duration>(length));
    const auto now = Clock::now();
    const double dt = started_ ? std::chrono::duration<double>(now - last_).count() : length.count();
    started_ = true;
    // Counted from the actual wake-up, so lost time is not made up by a burst of short frames.
    last_ = now;
    return dt;
  }
  // Escape, or the window minimised as a phone app goes to the background: the game stands still
  // and the window keeps showing it.
  bool Paused() const override { return Application::IsPaused(); }
  void Present() override { Desktop::Present(); }

 private:
  bool started_ = false;
  Clock::time_point last_;
};

}  // namespace

std::unique_ptr<Backend> Open(const Options& o, std::string& why) {
  if (o.width <= 0 || o.height <= 0) {
    why = fmt::format("screen size {}x{} is not positive", o.width, o.height);
    return nullptr;
  }
  // Web addresses reach the system's opener only from the desktop game; other runs log them.
  if (o.kind == Kind::Desktop) UseSystemUrlOpener();
  else UseLoggedUrlOpener();
  switch (o.kind) {
    case Kind::Headless:
      return std::make_unique<Headless>(glm::ivec2(o.width, o.height));
    case Kind::Screenshot: {
      auto b = std::make_unique<Screenshot>(o.screenshot, o.endTime);
      if (!b->Open(o, false, why)) return nullptr;
      return b;
    }
    case Kind::Desktop: {
      auto b = std::make_unique<RealTime>();
      if (!b->Open(o, true, why)) return nullptr;
      return b;
    }
  }
  why = "unknown platform backend";
  return nullptr;
}

void Run(Backend& backend, const std::function<bool()>& finished, const std::function<void()>& afterFrame) {
  while (!finished()) {
    // Called while paused too, which keeps the pacing and spares the first frame after a pause one
    // huge step.
    const double dt = backend.FrameDelta();
    backend.PumpEvents();
    const glm::ivec2 screen = backend.ScreenSize();
    Screen::Set(screen.x, screen.y);
    if (!backend.Paused()) {
      Loop::Frame(dt);
      if (afterFrame) afterFrame();
    }
    // Runs on paused turns as well, unlike the frame and afterFrame.
    Loop::GetHooks().everyTurn.Invoke();
    backend.Present();
  }
}

}  // namespace Engine::Platform
