/*
 * Logs a broken invariant and flushes stderr before aborting, since abort need not write out
 * buffered output itself.
 */
#include "Engine/Core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Log.h"

namespace Engine::Detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
  Log::Errorf("internal fault at {}:{}: {} ({} does not hold)", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace Engine::Detail
