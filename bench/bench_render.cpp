// The desktop renderer: frames per second of the game scene drawn into a 1280 x 720 window and
// shown, against an empty frame (clear only) and shown, on the same window. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render
// Without one it prints a line and exits 0. Counters:
//   - "fps": frames per wall second of this benchmark's frame;
//   - "ms": wall milliseconds of one frame;
//   - "ratio" (scene only): the scene frame's time over the empty frame's, the medians of both
//     with an empty frame drawn after every scene frame, so both meet the same machine load and
//     the ratio reads about the same on any machine;
//   - scene only, of the last frame: "draw_calls", "state_changes" (program switches, vertex
//     array binds, face-culling changes of the scene passes), "meshes", "triangles", "labels",
//     "ui" (canvas elements);
//   - scene only, averaged over the frames: "cpu_ms", the CPU side of a frame (collecting the
//     scene's instances, culling and laying out the labels, collecting and laying out the
//     canvases), and its parts "scene_ms", "label_ms", "canvas_ms";
//   - scene only, medians: "proc_cpu_ms", the CPU time of a frame in the whole process (the
//     driver's rasteriser threads too), "main_cpu_ms" the part of this thread (the game, the
//     driver's vertex work), and "cpu_ratio", the process CPU time of a scene frame over an empty
//     one's. On a machine busy with other work the wall times swing with the load; the CPU
//     times show what the frame itself costs.
// The game runs 10 s of simulated time first (loading, then the game scene), then stands still
// while frames are drawn, so every frame draws the same scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <time.h>
#include <vector>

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What one frame cost: wall seconds, and CPU seconds of the whole process (the driver's
// rasteriser threads too) and of this thread alone.
struct FrameCost {
  double wall = 0, process = 0, thread = 0;
};
std::vector<double> FieldOf(const std::vector<FrameCost>& v, double FrameCost::*field) {
  std::vector<double> out;
  out.reserve(v.size());
  for (const FrameCost& c : v) out.push_back(c.*field);
  return out;
}

// `draw` followed by the swap.
template <class Draw>
FrameCost TimeFrame(Draw draw, const glm::ivec2& size) {
  const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), t0c = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto t0 = Clock::now();
  draw(size);
  Engine::Desktop::Swap();
  return {Seconds(Clock::now() - t0), CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0,
          CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0c};
}

void Report(benchmark::State& state, double wall, int64_t frames) {
  if (frames == 0 || wall <= 0) return;
  state.counters["fps"] = double(frames) / wall;
  state.counters["ms"] = wall / double(frames) * 1000.0;
}

void BM_SceneFrame(benchmark::State& state) {
  const glm::ivec2 size = Engine::Desktop::DrawableSize();
  auto scene = [](const glm::ivec2& s) { Engine::Render::DrawFrame(s); };
  auto empty = [](const glm::ivec2& s) { Engine::Render::DrawEmptyFrame(s); };
  std::vector<FrameCost> sceneTimes, emptyTimes;
  double wall = 0, sceneMs = 0, labelMs = 0, canvasMs = 0;
  Engine::Render::FrameStats stats;
  for (auto _ : state) {
    const FrameCost t = TimeFrame(scene, size);
    stats = Engine::Render::LastFrameStats();
    state.PauseTiming();
    emptyTimes.push_back(TimeFrame(empty, size));
    state.ResumeTiming();
    sceneTimes.push_back(t);
    wall += t.wall;
    sceneMs += stats.sceneMs;
    labelMs += stats.labelMs;
    canvasMs += stats.canvasMs;
  }
  const auto frames = static_cast<int64_t>(sceneTimes.size());
  Report(state, wall, frames);
  if (frames == 0) return;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["state_changes"] = stats.stateChanges;
  state.counters["meshes"] = stats.meshes;
  state.counters["triangles"] = double(stats.triangles);
  state.counters["labels"] = stats.labels;
  state.counters["ui"] = stats.uiElements;
  state.counters["scene_ms"] = sceneMs / double(frames);
  state.counters["label_ms"] = labelMs / double(frames);
  state.counters["canvas_ms"] = canvasMs / double(frames);
  state.counters["cpu_ms"] = (sceneMs + labelMs + canvasMs) / double(frames);
  // The drawn game's whole footprint so far: the process's peak resident set, the driver's too.
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
  const double emptyMedian = Median(FieldOf(emptyTimes, &FrameCost::wall));
  if (emptyMedian > 0) state.counters["ratio"] = Median(FieldOf(sceneTimes, &FrameCost::wall)) / emptyMedian;
  state.counters["proc_cpu_ms"] = Median(FieldOf(sceneTimes, &FrameCost::process)) * 1000.0;
  state.counters["main_cpu_ms"] = Median(FieldOf(sceneTimes, &FrameCost::thread)) * 1000.0;
  const double emptyCpu = Median(FieldOf(emptyTimes, &FrameCost::process));
  if (emptyCpu > 0) state.counters["cpu_ratio"] = Median(FieldOf(sceneTimes, &FrameCost::process)) / emptyCpu;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_EmptyFrame(benchmark::State& state) {
  const glm::ivec2 size = Engine::Desktop::DrawableSize();
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    wall += TimeFrame([](const glm::ivec2& s) { Engine::Render::DrawEmptyFrame(s); }, size).wall;
    ++frames;
  }
  Report(state, wall, frames);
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
