#pragma once
// Engine::MainThread — hands work from other threads to the frame thread.
// Platform services (network fetches, SDK stand-ins) run slow work on a worker thread and
// deliver their completion here; the loop drains the queue at the start of every frame
// (the input stage), so game code only ever runs on the frame thread.
// In headless mode the loop first waits until no background work is in flight, so a
// completion arrives on the same simulated frame in every run, however long it took.
#include <functional>

namespace Engine::MainThread {

/// Queues fn to run on the frame thread at the start of the next frame. Thread-safe.
void Post(std::function<void()> fn);

/// Runs `work` on a worker thread; the function it returns is run on the frame thread.
void RunInBackground(std::function<std::function<void()>()> work);

/// Frame thread: waits for in-flight background work when waiting is on, then runs every queued function.
void Drain();

/// Headless mode turns waiting on (default off).
void SetWaitForBackground(bool wait);

/// Blocks until no background work is in flight (used at shutdown and by tests).
void WaitIdle();

/// Number of background jobs still running.
int InFlight();

}  // namespace Engine::MainThread
