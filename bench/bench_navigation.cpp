// Navigation costs on a 100 x 100 m floor with a field of 24 block obstacles:
//   - one frame of 20 agents crossing the floor (ten from each side, through each other and the
//     blocks; each turns back when it arrives), through the whole frame loop, with the crowd's
//     avoidance at full quality for every agent (argument 0, NavAvoidance::Full, the default) and
//     scaled to what is around each agent (argument 1, Scaled). Counter "budget" = frame
//     cost / a 60 fps frame (1/60 s), so the figure reads the same on any machine that runs at
//     the same speed relative to that budget; "arrivals" counts crossings;
//   - building the mesh, as one tile and as 64-cell tiles (counter "polys").
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshAgent.h"

namespace {
using Clock = std::chrono::steady_clock;

Engine::NavMeshGeometry Level() {
  Engine::NavMeshGeometry g;
  g.walkable.push_back({{{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {0, 2, 1, 0, 3, 2}});
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j)
      g.obstacles.push_back({.center = {-30.f + i * 12.f, 1, -27.f + j * 18.f + (i % 2) * 6.f},
                             .size = {4, 2, 3 + (i + j) % 3 * 1.5f},
                             .yawDegrees = 15.f * ((i * 4 + j) % 5)});
  return g;
}

void BM_Crowd20Frame(benchmark::State& state) {
  Engine::Runtime::Reset();
  Engine::Log::SetEnabled(false);
  Engine::NavMeshBuildSettings settings;
  settings.avoidance = static_cast<Engine::NavAvoidance>(state.range(0));
  if (!Engine::NavMesh::Build(Level(), settings)) {
    state.SkipWithError("the level did not build");
    return;
  }
  struct Walker {
    Engine::NavMeshAgent* agent;
    float side;  // x of the edge it heads for
    float z;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < 20; ++i) {
    const float side = i < 10 ? -45.f : 45.f;
    const float z = -40.f + (i % 10) * 9.f;
    auto* go = Engine::GameObject::Create("walker");
    go->transform()->SetPosition({side, 0, z});
    auto* a = go->AddComponent<Engine::NavMeshAgent>();
    walkers.push_back({a, -side, z});
    a->SetDestination({-side, 0, -z});
  }
  int64_t arrivals = 0;
  Clock::duration frames{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Loop::Frame(1.0 / 60.0);
    frames += Clock::now() - t0;
    state.PauseTiming();
    for (Walker& w : walkers)
      if (!w.agent->pathPending() && w.agent->remainingDistance() <= 0.05f) {
        ++arrivals;
        w.side = -w.side;
        w.z = -w.z;
        w.agent->SetDestination({w.side, 0, w.z});
      }
    state.ResumeTiming();
  }
  const double perFrame = std::chrono::duration<double>(frames).count() / static_cast<double>(state.iterations());
  state.counters["budget"] = perFrame / (1.0 / 60.0);
  state.counters["arrivals"] = static_cast<double>(arrivals);
  Engine::Runtime::Reset();
  Engine::Log::SetEnabled(true);
}
BENCHMARK(BM_Crowd20Frame)->ArgName("scaled")->Arg(0)->Arg(1)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_BuildLevel(benchmark::State& state) {
  Engine::Runtime::Reset();
  Engine::Log::SetEnabled(false);
  Engine::NavMeshBuildSettings s;
  s.tileSize = static_cast<int>(state.range(0));
  const Engine::NavMeshGeometry g = Level();
  for (auto _ : state) benchmark::DoNotOptimize(Engine::NavMesh::Build(g, s));
  state.counters["polys"] = Engine::NavMesh::Stats().polygons;
  state.counters["tiles"] = Engine::NavMesh::Stats().tiles;
  Engine::Runtime::Reset();
  Engine::Log::SetEnabled(true);
}
BENCHMARK(BM_BuildLevel)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
