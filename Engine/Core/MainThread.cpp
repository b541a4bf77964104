/*
 * Passes finished work back to one thread through a locked queue. RunInBackground counts a job,
 * runs it on a detached thread and queues the function it returned; Drain takes the whole queue
 * and runs it outside the lock. The queue and the job count share one mutex, which WaitIdle relies
 * on.
 */
#include "Engine/Core/MainThread.h"
#include "Engine/Core/SignalStack.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine::MainThread {
namespace {
std::mutex g_mu;
std::condition_variable g_cv;
std::deque<std::function<void()>> g_queue;
int g_inFlight = 0;
bool g_wait = false;
}  // namespace

void Post(std::function<void()> fn) {
  std::lock_guard lk(g_mu);
  g_queue.push_back(std::move(fn));
  g_cv.notify_all();
}

void RunInBackground(std::function<std::function<void()>()> work) {
  {
    std::lock_guard lk(g_mu);
    ++g_inFlight;
  }
  std::thread([w = std::move(work)]() mutable {
    SignalStack::EnsureForThisThread();  // a fatal signal here (a stack overflow too) is still reported
    std::function<void()> done;
    // A job that throws gets no completion but is still counted down, so WaitIdle can return.
    try {
      done = w();
    } catch (...) {
      done = nullptr;
    }
    // The completion is queued and the count lowered under one lock, so when WaitIdle returns no
    // completion is still on its way.
    std::lock_guard lk(g_mu);
    if (done) g_queue.push_back(std::move(done));
    --g_inFlight;
    g_cv.notify_all();
  }).detach();
}

void WaitIdle() {
  std::unique_lock lk(g_mu);
  g_cv.wait(lk, [] { return g_inFlight == 0; });
}

int InFlight() {
  std::lock_guard lk(g_mu);
  return g_inFlight;
}

void Drain() {
  if (g_wait) WaitIdle();
  std::deque<std::function<void()>> run;
  {
    std::lock_guard lk(g_mu);
    // Functions may post more work while they run; that waits for the next Drain.
    run.swap(g_queue);
  }
  for (auto& fn : run) fn();
}

void SetWaitForBackground(bool wait) { g_wait = wait; }

}  // namespace Engine::MainThread
