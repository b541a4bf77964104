// Engine core costs, each against the plain C++ it replaces, measured in one run so the ratio
// does not depend on the machine:
//   - one frame's dispatch to 10,000 components with a per-frame body, against a loop of 10,000
//     virtual calls (counter "ratio" = frame / plain loop);
//   - resuming a routine waiting one frame, against calling a function through a pointer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kComponents = 10000;
}  // namespace
int64_t gSink = 0;
namespace {

// Both bodies stay out of line, so the plain loop pays a real virtual call per element (the
// compiler would otherwise fold the whole loop into one addition).
class Ticker : public Engine::Component {
 protected:
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++gSink); }
};
}  // namespace

// Outside the unnamed namespace: there the compiler sees every override of PlainBase, turns the
// loop into direct calls and compares the engine with no virtual dispatch at all.
namespace bench_core_plain {
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++gSink); }
};
}  // namespace bench_core_plain

namespace {
using bench_core_plain::PlainBase;
using bench_core_plain::PlainTicker;

void BuildScene(int components, const std::function<void(Engine::GameObject*)>& add) {
  Engine::Runtime::Reset();
  Engine::SceneBuilder builder{"bench", {}, [&](Engine::Scene&) {
                                 for (int i = 0; i < components; ++i) add(Engine::GameObject::Create("t"));
                               }};
  Engine::SceneManager::Register(0, builder);
  Engine::SceneManager::LoadScene(0);
  Engine::Loop::RunFrames(3);  // scene switch, Start calls
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FrameDispatch10k(benchmark::State& state) {
  BuildScene(kComponents, [](Engine::GameObject* go) { go->AddComponent<Ticker>(); });
  std::vector<std::unique_ptr<PlainBase>> plain;
  for (int i = 0; i < kComponents; ++i) plain.push_back(std::make_unique<PlainTicker>());
  Clock::duration frames{}, loops{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    Engine::Loop::Frame(1.0 / 60.0);
    auto t1 = Clock::now();
    for (auto& p : plain) {
      benchmark::DoNotOptimize(p.get());
      p->Update();
    }
    auto t2 = Clock::now();
    frames += t1 - t0;
    loops += t2 - t1;
  }
  benchmark::DoNotOptimize(gSink);
  state.counters["frame_us"] = Seconds(frames) * 1e6 / state.iterations();
  state.counters["plain_us"] = Seconds(loops) * 1e6 / state.iterations();
  state.counters["ratio"] = Seconds(frames) / Seconds(loops);
  Engine::Runtime::Reset();
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

class Waiter : public Engine::Component {
 public:
  Engine::Routine Loop() {
    for (;;) {
      ++gSink;
      co_await Engine::NextFrame{};
    }
  }
};

__attribute__((noinline)) void PlainCall() { ++gSink; }

void BM_RoutineResume(benchmark::State& state) {
  constexpr int kRoutines = 1000;
  Waiter* waiter = nullptr;
  BuildScene(1, [&](Engine::GameObject* go) { waiter = go->AddComponent<Waiter>(); });
  for (int i = 0; i < kRoutines; ++i) waiter->StartCoroutine(waiter->Loop());
  void (*volatile call)() = &PlainCall;
  Clock::duration resumes{}, calls{};
  for (auto _ : state) {
    Engine::Time::Control::BeginFrame(1.0 / 60.0);
    auto t0 = Clock::now();
    Engine::RoutineScheduler::Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kRoutines; ++i) call();
    auto t2 = Clock::now();
    resumes += t1 - t0;
    calls += t2 - t1;
  }
  benchmark::DoNotOptimize(gSink);
  const double n = static_cast<double>(state.iterations()) * kRoutines;
  state.counters["resume_ns"] = Seconds(resumes) * 1e9 / n;
  state.counters["call_ns"] = Seconds(calls) * 1e9 / n;
  state.counters["ratio"] = Seconds(resumes) / Seconds(calls);
  Engine::Runtime::Reset();
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
