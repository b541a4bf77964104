#pragma once
// Engine::SignalStack — an alternate signal stack for the calling thread, so that a handler of a
// fatal signal (the crash reporter) still runs when the thread has overflowed its own stack.
// The stack is per thread: every thread the engine starts takes one when it starts, and gives it
// back when it ends.

namespace Engine::SignalStack {

/// Size of the stack given to each thread.
constexpr unsigned long kBytes = 128 * 1024;

/// Gives the calling thread an alternate signal stack unless it has one already (one set by a
/// runtime or an earlier call). False when none could be made. Not for signal handlers.
bool EnsureForThisThread();

/// True when the calling thread has an alternate signal stack.
bool ThisThreadHasOne();

}  // namespace Engine::SignalStack
