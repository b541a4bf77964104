/*
 * Maps an alternate signal stack for a thread that lacks one, installs it with sigaltstack, and
 * unmaps it through a thread_local destructor when the thread ends.
 */
#include "Engine/Core/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>

namespace Engine::SignalStack {
namespace {

// The thread's own stack, switched off and unmapped when the thread ends.
struct OwnStack {
  void* memory = nullptr;
  ~OwnStack() {
    if (!memory) return;
    stack_t current{};
    // Switched off only if it is still the installed one, since another may have replaced it; the
    // kernel must not keep a pointer to unmapped memory.
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    munmap(memory, kBytes);
  }
};
thread_local OwnStack t_stack;

}  // namespace

bool ThisThreadHasOne() {
  stack_t current{};
  return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

bool EnsureForThisThread() {
  if (ThisThreadHasOne()) return true;
  // A mapping left from an earlier call is reused, so a thread holds at most one.
  if (!t_stack.memory) {
    void* m = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m == MAP_FAILED) return false;
    t_stack.memory = m;
  }
  stack_t ss{};
  ss.ss_sp = t_stack.memory;
  ss.ss_size = kBytes;
  ss.ss_flags = 0;
  return sigaltstack(&ss, nullptr) == 0;
}

}  // namespace Engine::SignalStack
