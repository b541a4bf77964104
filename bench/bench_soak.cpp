// The long run: the whole game headless on simulated time (1/60 s frames), played by the
// autoplayer for N simulated hours, the way `headroom --headless --autoplay` runs it. Prints, at
// half an hour and then at every simulated hour, the process's peak resident memory (VmHWM), its
// resident memory now (VmRSS), the error lines written so far and the wall time; at the end the
// growth from the half-hour mark and the first error lines seen. Memory that keeps growing with
// play, or an error line in ordinary play, shows here.
//
//   bench_soak [--hours H] [--seed N]      (or HEADROOM_SOAK_HOURS=H; default 1 hour)
//
// Exit code 0 when the run completed, 1 when the game did not start or an argument is bad.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Scenes/GameBoot.h"

namespace {
using WallClock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr size_t kErrorsKept = 10;

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
    return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

bool ParsePositive(const char* text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v > 0) || v > 1000) return false;
  out = v;
  return true;
}

bool ParseSeed(const char* text, uint64_t& out) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 1.0;
  uint64_t seed = 1;
  if (const char* env = std::getenv("HEADROOM_SOAK_HOURS"); env && *env && !ParsePositive(env, hours)) {
    std::fprintf(stderr, "bench_soak: HEADROOM_SOAK_HOURS=\"%s\" is not a number of hours in (0, 1000]\n", env);
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--hours" && hasValue && ParsePositive(argv[i + 1], hours)) {
      ++i;
    } else if (a == "--seed" && hasValue && ParseSeed(argv[i + 1], seed)) {
      ++i;
    } else {
      const std::string shown = hasValue && (a == "--hours" || a == "--seed") ? a + " " + argv[i + 1] : a;
      std::fprintf(stderr, "bench_soak: bad argument \"%s\"; usage: bench_soak [--hours H] [--seed N]\n",
                   shown.c_str());
      return 1;
    }
  }

  // Nothing on standard error (the game switches its ordinary lines on with its debug setting);
  // the sink below counts the error lines and keeps the first ones for the report.
  Engine::Log::SetQuiet(true);
  std::mutex errorsLock;
  std::vector<std::string> firstErrors;
  const int sink = Engine::Log::AddSink([&](Engine::Log::Level level, std::string_view text) {
    if (level != Engine::Log::Level::Error) return;
    std::lock_guard<std::mutex> lock(errorsLock);
    if (firstErrors.size() < kErrorsKept) firstErrors.emplace_back(text);
  });
  Engine::Log::ResetCounters();

  const auto dir = std::filesystem::temp_directory_path() / "headroom-bench-soak";
  std::filesystem::remove_all(dir);
  Engine::Random::Seed(seed);
  Engine::Application::SetHeadless(true);
  Engine::MainThread::SetWaitForBackground(true);
  GameBoot::Options boot;
  boot.dataDir = dir;
  if (!GameBoot::Start(boot)) {
    std::puts("bench_soak: the game did not start");
    return 1;
  }

  std::printf("bench_soak: %.2f simulated hours of autoplay, seed %llu\n", hours, static_cast<unsigned long long>(seed));
  std::printf("%10s %12s %12s %8s %10s\n", "game_h", "peak_rss_MB", "rss_MB", "errors", "wall_s");
  const auto wall0 = WallClock::now();
  Tools::Autoplayer autoplayer;
  std::vector<double> marks;
  if (hours >= 0.5) marks.push_back(0.5);
  for (int h = 1; h <= static_cast<int>(hours); ++h) marks.push_back(h);
  if (marks.empty() || marks.back() < hours) marks.push_back(hours);
  long peakAtHalfHour = -1, peakAtEnd = -1;
  for (double mark : marks) {
    while (Engine::Time::GameTime() < mark * 3600.0) {
      Engine::Loop::Frame(kFrame);
      autoplayer.Tick();
    }
    const long peak = StatusKb("VmHWM");
    if (mark == 0.5) peakAtHalfHour = peak;
    peakAtEnd = peak;
    std::printf("%10.2f %12.1f %12.1f %8d %10.0f\n", mark, static_cast<double>(peak) / 1024.0,
                static_cast<double>(StatusKb("VmRSS")) / 1024.0, Engine::Log::ErrorCount(),
                std::chrono::duration<double>(WallClock::now() - wall0).count());
    std::fflush(stdout);
  }
  std::printf("bench_soak: %s\n", autoplayer.Summary().c_str());
  if (peakAtHalfHour >= 0)
    std::printf("bench_soak: peak RSS growth from 0.5 h to %.2f h: %+.1f MB\n", hours,
                static_cast<double>(peakAtEnd - peakAtHalfHour) / 1024.0);
  std::printf("bench_soak: %d error lines\n", Engine::Log::ErrorCount());
  {
    std::lock_guard<std::mutex> lock(errorsLock);
    for (const std::string& e : firstErrors) std::printf("  %s\n", e.c_str());
  }
  GameBoot::Stop();
  Engine::Runtime::Reset();
  Engine::Log::RemoveSink(sink);
  Engine::Log::SetQuiet(false);
  std::filesystem::remove_all(dir);
  return 0;
}
