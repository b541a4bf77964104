#pragma once
// HEADROOM_ASSERT(condition, message) — an internal invariant: something only a fault in our own
// code can break. Bad input and failed outside resources are not invariants: they get a logged
// error line and are handled (Engine/Core/Log.h). In debug and test builds (HEADROOM_ASSERTS) a
// broken invariant logs the condition, the message and where it sits, then aborts, so the fault
// shows where it starts; in release builds the check is not compiled (the condition is not run).
#include <string_view>

namespace Engine::Detail {
[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace Engine::Detail

#if defined(HEADROOM_ASSERTS) && HEADROOM_ASSERTS
#define HEADROOM_ASSERT(condition, message)                                                  \
  do {                                                                                       \
    if (!(condition)) ::Engine::Detail::AssertFailed(#condition, (message), __FILE__, __LINE__); \
  } while (false)
#else
// Not run, but still compiled, so what it names stays used and correct.
#define HEADROOM_ASSERT(condition, message) \
  do {                                      \
    (void)sizeof((condition) ? 1 : 0);      \
  } while (false)
#endif
