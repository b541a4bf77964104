// The whole game, headless: frames per wall second with the player (driven by the autoplayer),
// every head-room boss and every bot, after the game scene has settled and the autoplayer has
// started its rounds; and the idle game beside it (the same start, the player standing still).
// Run it on one core (taskset -c N bench_game). Counters, all from one run so they read the same
// on any machine:
//   - "realtime": game seconds simulated per wall second (the multiple of real time);
//   - "fps": headless frames per wall second (the frame is 1/60 s of game time);
//   - "budget": wall time of a frame / a 60 fps frame;
//   - "physics", "navigation", "game": shares of the frame spent in the physics world's steps
//     (50 per game second), in the navigation crowd's step (one per frame), and in everything
//     else (components, routines, tweens, the autoplayer). The two services are timed by running
//     their steps again on the same world, so their shares are estimates, close when the world
//     does not change much from one step to the next.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "Autoplay.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Scenes/GameBoot.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Autoplay: the autoplayer's fingers drive the player; idle: nobody touches the screen.
void RunGame(benchmark::State& state, bool autoplay) {
  Engine::Log::SetEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / "headroom-bench-game";
  std::filesystem::remove_all(dir);
  Engine::Random::Seed(1);
  Engine::Application::SetHeadless(true);
  Engine::MainThread::SetWaitForBackground(true);
  GameBoot::Options boot;
  boot.dataDir = dir;
  if (!GameBoot::Start(boot)) {
    state.SkipWithError("the game did not start");
    return;
  }
  Tools::Autoplayer autoplayer;
  // Loading, the game scene and the autoplayer's first steal and placement.
  while (Engine::Time::GameTime() < 90.0) {
    Engine::Loop::Frame(kFrame);
    if (autoplay) autoplayer.Tick();
  }
  int64_t frames = 0;
  double frameWall = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Loop::Frame(kFrame);
    if (autoplay) autoplayer.Tick();
    frameWall += Seconds(Clock::now() - t0);
    ++frames;
  }
  // The services' own cost on the world as it now stands.
  constexpr int kRepeat = 300;
  const auto p0 = Clock::now();
  for (int i = 0; i < kRepeat; ++i) Engine::PhysicsWorld::Step(Engine::Time::FixedDeltaTime());
  const double physicsPerStep = Seconds(Clock::now() - p0) / kRepeat;
  const auto n0 = Clock::now();
  for (int i = 0; i < kRepeat; ++i) Engine::NavMesh::Step(static_cast<float>(kFrame));
  const double navPerFrame = Seconds(Clock::now() - n0) / kRepeat;
  GameBoot::Stop();
  Engine::Runtime::Reset();
  std::filesystem::remove_all(dir);

  const double perFrame = frames > 0 ? frameWall / static_cast<double>(frames) : 0.0;
  const double physics = physicsPerStep * (kFrame / Engine::Time::FixedDeltaTime());
  state.counters["realtime"] = perFrame > 0 ? kFrame / perFrame : 0.0;
  state.counters["fps"] = perFrame > 0 ? 1.0 / perFrame : 0.0;
  state.counters["budget"] = perFrame / kFrame;
  state.counters["physics"] = perFrame > 0 ? physics / perFrame : 0.0;
  state.counters["navigation"] = perFrame > 0 ? navPerFrame / perFrame : 0.0;
  state.counters["game"] = perFrame > 0 ? 1.0 - (physics + navPerFrame) / perFrame : 0.0;
}
void BM_AutoplayGame(benchmark::State& state) { RunGame(state, true); }
void BM_IdleGame(benchmark::State& state) { RunGame(state, false); }
BENCHMARK(BM_AutoplayGame)->Iterations(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleGame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
