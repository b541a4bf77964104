// The preference store's flush of 100 pending keys (one SQLite transaction) against writing the
// same bytes to a plain file and flushing it to the operating system (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Engine/Storage/PrefStore.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kKeys = 100;

std::filesystem::path TempDir() {
  // The process id keeps two benchmark processes running at once out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("headroom-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// The library's own time per iteration also covers building the strings and the SetString calls;
// the counters come from separate clock readings that leave both out.
void BM_StoreFlush100(benchmark::State& state) {
  const auto dir = TempDir();
  Engine::PrefStore store;
  store.Open(dir);
  const std::string plainPath = (dir / "plain.txt").string();
  Clock::duration flushes{}, plain{};
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    std::string bytes;
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "Key" + std::to_string(k);
      // Rounds reuse the same keys but never a value: round 1 writes value-100 to value-199, round
      // 2 value-200 to value-299, so every key changes before each Save.
      std::string value = "value-" + std::to_string(round * kKeys + k);
      store.SetString(key, value);
      bytes += key;
      bytes += '=';
      bytes += value;
      bytes += '\n';
    }
    auto t0 = Clock::now();
    store.Save();
    auto t1 = Clock::now();
    // Mode "wb" truncates, so each round writes one round's bytes; opening and closing count
    // towards the plain time.
    std::FILE* f = std::fopen(plainPath.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::fclose(f);
    auto t2 = Clock::now();
    flushes += t1 - t0;
    plain += t2 - t1;
  }
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  state.counters["flush_us"] = seconds(flushes) * 1e6 / state.iterations();
  state.counters["plain_us"] = seconds(plain) * 1e6 / state.iterations();
  // A ratio of totals, so long rounds weigh more than in a mean of per-round ratios.
  state.counters["ratio"] = seconds(flushes) / seconds(plain);
  store.Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlush100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
