// The desktop renderer: frames per second of the game scene drawn into a 1280 x 720 window and
// shown, against an empty frame (clear only) and shown, on the same window. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render
// Without one it prints a line and exits 0. Counters:
//   - "fps": frames per wall second of this benchmark's frame;
//   - "ms": wall milliseconds of one frame;
//   - "ratio" (scene only): the scene frame's time over the empty frame's time, both measured
//     in the same run, so it reads about the same on any machine.
// The game runs 10 s of simulated time first (loading, then the game scene), then stands still
// while frames are drawn, so every frame draws the same scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/Desktop.h"
#include "Engine/Render/Renderer.h"
#include "Scenes/GameBoot.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Wall seconds of one empty frame, averaged over `frames`.
double EmptyFrameSeconds(int frames) {
  const glm::ivec2 size = Engine::Desktop::DrawableSize();
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    Engine::Render::DrawEmptyFrame(size);
    Engine::Desktop::Swap();
  }
  return Seconds(Clock::now() - t0) / frames;
}

// Times `draw` followed by the swap once per iteration; reports "fps" and "ms". Returns the wall
// seconds of one frame (0 when nothing ran).
template <class Draw>
double TimeFrames(benchmark::State& state, Draw draw) {
  const glm::ivec2 size = Engine::Desktop::DrawableSize();
  int64_t frames = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    draw(size);
    Engine::Desktop::Swap();
    wall += Seconds(Clock::now() - t0);
    ++frames;
  }
  if (frames == 0 || wall <= 0) return 0;
  state.counters["fps"] = double(frames) / wall;
  state.counters["ms"] = wall / double(frames) * 1000.0;
  return wall / double(frames);
}

void BM_SceneFrame(benchmark::State& state) {
  const double frame = TimeFrames(state, [](const glm::ivec2& size) { Engine::Render::DrawFrame(size); });
  const auto& stats = Engine::Render::LastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["meshes"] = stats.meshes;
  state.counters["labels"] = stats.labels;
  state.counters["ui"] = stats.uiElements;
  const double empty = EmptyFrameSeconds(120);
  if (frame > 0 && empty > 0) state.counters["ratio"] = frame / empty;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_EmptyFrame(benchmark::State& state) {
  TimeFrames(state, [](const glm::ivec2& size) { Engine::Render::DrawEmptyFrame(size); });
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::puts("bench_render: no display; run it as xvfb-run -a -s \"-screen 0 1280x720x24\" bench_render");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  Engine::Log::SetEnabled(false);
  Engine::Application::SetVSyncCount(0);  // measure drawing, not the display's refresh
  Engine::Desktop::WindowDesc window;
  window.title = "Headroom render benchmark";
  window.resizable = false;
  window.input = false;
  std::string why;
  if (!Engine::Desktop::Open(window, why)) {
    std::printf("bench_render: %s\n", why.c_str());
    return 0;
  }
  const auto dir = std::filesystem::temp_directory_path() / "headroom-bench-render";
  std::filesystem::remove_all(dir);
  Engine::Random::Seed(1);
  Engine::MainThread::SetWaitForBackground(true);
  GameBoot::Options boot;
  boot.dataDir = dir;
  if (!GameBoot::Start(boot)) {
    std::puts("bench_render: the game did not start");
    Engine::Desktop::Close();
    return 1;
  }
  while (Engine::Time::GameTime() < 10.0) {
    Engine::Desktop::PumpEvents();
    Engine::Loop::Frame(1.0 / 60.0);
  }
  const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  if (!scene || scene->buildIndex() != 1) std::puts("bench_render: warning: not in the game scene after 10 s");
  Engine::Desktop::Draw();  // first frame: lazily made resources
  Engine::Desktop::Swap();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GameBoot::Stop();
  Engine::Desktop::Close();
  Engine::Runtime::Reset();
  std::filesystem::remove_all(dir);
  return 0;
}
