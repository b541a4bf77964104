#pragma once
// Engine routines: resumable functions on C++20 coroutines, owned by the component that
// starts them (Component::StartCoroutine) and resumed by the frame loop after Update.
//
//   Engine::Routine Blink() {
//     for (;;) { co_await Engine::WaitForSeconds{1.0}; Toggle(); }
//   }
//
// Waits: WaitForSeconds (game time), WaitForSecondsRealtime (real time, ignores the time
// scale), WaitUntil (a predicate checked once per frame), NextFrame; `co_await OtherRoutine()`
// runs a nested routine to its end. Every wait lasts at least until the next frame.
// A routine ends when it returns, when it is stopped by handle, or when its object is
// deactivated or destroyed; a stopped routine's frame is freed and never resumed.
#include <coroutine>
#include <cstdint>
#include <functional>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Time.h"

namespace Engine {

class Component;

struct WaitForSeconds {
  double seconds;
};
struct WaitForSecondsRealtime {
  double seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct NextFrame {};

using RoutineHandle = Handle;

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Seconds, Realtime, Until, Frame };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t sinceFrame = 0;
    std::function<bool()> predicate;
    CoHandle child;      // nested routine being awaited
    bool failed = false;

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    // A wait only notes what it waits for; the scheduler checks it once per frame.
    Awaiter await_transform(WaitForSeconds w) {
      wait = WaitKind::Seconds;
      until = Time::GameTime() + w.seconds;
      sinceFrame = Time::FrameCount();
      return {};
    }
    Awaiter await_transform(WaitForSecondsRealtime w) {
      wait = WaitKind::Realtime;
      until = Time::RealtimeSinceStartup() + w.seconds;
      sinceFrame = Time::FrameCount();
      return {};
    }
    Awaiter await_transform(WaitUntil w) {
      wait = WaitKind::Until;
      predicate = std::move(w.predicate);
      sinceFrame = Time::FrameCount();
      return {};
    }
    Awaiter await_transform(NextFrame) {
      wait = WaitKind::Frame;
      sinceFrame = Time::FrameCount();
      return {};
    }

    struct ChildAwaiter {
      promise_type* parent;
      CoHandle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      bool await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& r);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  explicit operator bool() const { return static_cast<bool>(h_); }
  /// Hands the coroutine over (the caller then owns and must destroy it).
  CoHandle Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(CoHandle h) : h_(h) {}
  CoHandle h_;
};

namespace RoutineScheduler {
/// Starts a routine for `owner` (runs it at once until its first wait).
RoutineHandle Start(Component* owner, Routine r);
void Stop(RoutineHandle h);
void StopAll(Component* owner);
bool IsRunning(RoutineHandle h);
/// Loop: resumes every routine whose wait is over.
void Step();
/// Destroys every routine (runtime reset).
void Clear();
int Count();
}  // namespace RoutineScheduler

}  // namespace Engine
