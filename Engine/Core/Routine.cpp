/*
 * Runs coroutines on behalf of components, with one entry per started root. A co_await stores its
 * condition in the promise; Step checks it once per call and resumes the routine when it holds.
 * Nested routines hang off their parent's promise as a chain, and work starts at the deepest one.
 * Stopping frees the coroutine at once unless it is executing, while its entry stays listed until
 * Compact removes it at the end of Step.
 */
#include "Engine/Core/Routine.h"

#include <exception>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

namespace Engine {

// Rethrows to read the exception's type. Returning normally sends the coroutine to its final
// suspend point, so a failed routine counts as done and an awaiting parent carries on.
void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Errorf("routine ended by an exception: {}", e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

// Destroying a root takes the whole chain of awaited routines with it.
Routine::promise_type::~promise_type() {
  if (child) child.destroy();
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
  return ChildAwaiter{this, r.Release()};
}

bool Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  child.resume();  // a nested routine starts at once, like a started one
  if (child.done()) {
    child.destroy();
    child = nullptr;
    return false;  // finished without waiting: go straight on
  }
  // The parent's promise now owns the child. Advance looks at child before wait, so the parent
  // does not resume until the child is done.
  parent->child = child;
  parent->wait = WaitKind::None;
  child = nullptr;
  return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

namespace RoutineScheduler {
namespace {
struct Entry {
  Routine::CoHandle root;
  Component* owner;
  Handle handle;
  bool running;  // being resumed right now
  bool stopped;
};
HandleTable<Entry> g_table;
std::vector<Entry*> g_entries;  // in start order
bool g_dirty = false;

// Absorbs rounding in the clock sums: a wait until 1.0 also ends at 0.9999999999.
constexpr double kEps = 1e-9;

bool Ready(Routine::promise_type& p) {
  if (Time::FrameCount() <= p.sinceFrame) return false;
  switch (p.wait) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::Frame:
      return true;
    case Routine::WaitKind::Seconds:
      return Time::GameTime() + kEps >= p.until;
    case Routine::WaitKind::Realtime:
      return Time::RealtimeSinceStartup() + kEps >= p.until;
    case Routine::WaitKind::Until:
      return !p.predicate || p.predicate();
  }
  return true;
}

// Resumes the deepest awaited routine of a chain if its wait is over; unwinds finished
// children into their parents in the same frame. Returns true when the chain has finished.
bool Advance(Routine::CoHandle h, bool fresh) {
  auto& p = h.promise();
  if (p.child) {
    if (!Advance(p.child, false)) return false;
    p.child.destroy();
    // Cleared before the parent resumes, because its next co_await may store a new child here.
    p.child = nullptr;
    h.resume();
    return h.done();
  }
  if (!fresh && !Ready(p)) return false;
  h.resume();
  return h.done();
}

void Free(Entry* e) {
  if (e->root) e->root.destroy();
  e->root = nullptr;
}

void MarkStopped(Entry* e) {
  e->stopped = true;
  // A coroutine must not be destroyed while it is executing, so one stopped from inside is freed
  // by Start or Step once it suspends.
  if (!e->running) Free(e);
  g_dirty = true;
}

void Compact() {
  if (!g_dirty) return;
  g_dirty = false;
  std::vector<Entry*> keep;
  keep.reserve(g_entries.size());
  for (Entry* e : g_entries) {
    if (e->stopped && !e->running) {
      Free(e);
      g_table.Remove(e->handle);
      delete e;
    } else {
      keep.push_back(e);
    }
  }
  g_entries.swap(keep);
}
}  // namespace

RoutineHandle Start(Component* owner, Routine r) {
  auto h = r.Release();
  if (!h) return {};
  auto* e = new Entry{h, owner, {}, true, false};
  e->handle = g_table.Add(e);
  g_entries.push_back(e);
  // Passing true skips Ready: sinceFrame starts at 0, which would hold back a routine started in
  // frame 0.
  bool done = Advance(h, true);
  e->running = false;
  if (done || e->stopped) {
    MarkStopped(e);
    return {};
  }
  return e->handle;
}

void Stop(RoutineHandle h) {
  Entry* e = g_table.Get(h);
  if (e && !e->stopped) MarkStopped(e);
}

void StopAll(Component* owner) {
  // Indexed, since destructors run by a freed frame may start routines and grow the list.
  for (size_t i = 0; i < g_entries.size(); ++i) {
    Entry* e = g_entries[i];
    if (e->owner == owner && !e->stopped) MarkStopped(e);
  }
}

bool IsRunning(RoutineHandle h) {
  Entry* e = g_table.Get(h);
  return e && !e->stopped;
}

void Step() {
  const int64_t frame = Time::FrameCount();
  const size_t n = g_entries.size();  // routines started during the step wait for the next one
  for (size_t i = 0; i < n && i < g_entries.size(); ++i) {
    Entry* e = g_entries[i];
    if (e->stopped || !e->root) continue;
    const Routine::CoHandle h = e->root;
    auto& p = h.promise();
    bool done;
    if (p.child) {
      e->running = true;
      done = Advance(h, false);
    } else {
      // The common waits (a frame, nothing) are told apart here without a call.
      if (p.sinceFrame >= frame) continue;
      if (p.wait != Routine::WaitKind::Frame && p.wait != Routine::WaitKind::None && !Ready(p)) continue;
      e->running = true;
      h.resume();
      done = h.done();
    }
    e->running = false;
    if (done || e->stopped) MarkStopped(e);
  }
  Compact();
}

void Clear() {
  for (Entry* e : g_entries) {
    Free(e);
    delete e;
  }
  g_entries.clear();
  g_table.Clear();
  g_dirty = false;
}

int Count() {
  int c = 0;
  for (Entry* e : g_entries)
    if (!e->stopped) ++c;
  return c;
}

}  // namespace RoutineScheduler
}  // namespace Engine
