// Physics step cost: 200 static boxes and 50 trigger boxes moving through them, one fixed step
// (sync, Bullet step, trigger probes, contact dispatch) per iteration, against a bare loop that
// moves the same 50 transforms and runs the same frame with no colliders (counter "ratio" =
// physics frame / bare frame, measured in one run so it does not depend on the machine).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kStatic = 200;
constexpr int kMoving = 50;
constexpr double kStep = 0.02;
int64_t gEvents = 0;

class Counter : public Engine::Component {
 protected:
  void OnTriggerEnter(Engine::Collider*) override { ++gEvents; }
  void OnTriggerExit(Engine::Collider*) override { ++gEvents; }
};

struct Scene {
  std::vector<Engine::Transform*> movers;
};

// Static boxes on a 20 x 10 grid, 3 m apart; movers sweep back and forth across it.
Scene Build(bool colliders) {
  Engine::Runtime::Reset();
  Scene s;
  for (int i = 0; i < kStatic; ++i) {
    auto* go = Engine::GameObject::Create("static");
    go->transform()->SetPosition({(i % 20) * 3.f, 0.f, (i / 20) * 3.f});
    if (colliders) go->AddComponent<Engine::BoxCollider>()->SetSize({1.5f, 1.5f, 1.5f});
  }
  for (int i = 0; i < kMoving; ++i) {
    auto* go = Engine::GameObject::Create("mover");
    go->transform()->SetPosition({0.f, 0.f, (i % 10) * 3.f + 1.5f});
    if (colliders) {
      go->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
      go->AddComponent<Engine::BoxCollider>()->SetIsTrigger(true);
      go->AddComponent<Counter>();
    }
    s.movers.push_back(go->transform());
  }
  Engine::Loop::RunFrames(2, kStep);
  return s;
}

void MoveAll(Scene& s, int64_t frame) {
  for (size_t i = 0; i < s.movers.size(); ++i) {
    float x = 30.f + 29.f * std::sin(static_cast<float>(frame) * 0.01f + static_cast<float>(i));
    glm::vec3 p = s.movers[i]->localPosition();
    s.movers[i]->SetLocalPosition({x, p.y, p.z + (i % 2 ? 0.001f : -0.001f)});
  }
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_PhysicsStep200Static50Triggers(benchmark::State& state) {
  Clock::duration physics{}, bare{};
  int64_t frame = 0;
  Scene bareScene = Build(false);
  std::vector<Clock::duration> bareTimes;
  // The bare loop runs first on its own scene, then the physics scene; both for the same frames.
  for (auto _ : state) {
    MoveAll(bareScene, frame++);
    auto t0 = Clock::now();
    Engine::Loop::Frame(kStep);
    bare += Clock::now() - t0;
  }
  Scene phys = Build(true);
  frame = 0;
  for (int64_t i = 0; i < state.iterations(); ++i) {
    MoveAll(phys, frame++);
    auto t0 = Clock::now();
    Engine::Loop::Frame(kStep);
    physics += Clock::now() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["physics_frame_us"] = Seconds(physics) * 1e6 / n;
  state.counters["bare_frame_us"] = Seconds(bare) * 1e6 / n;
  state.counters["ratio"] = Seconds(physics) / Seconds(bare);
  state.counters["trigger_events"] = static_cast<double>(gEvents);
  state.counters["colliders"] = Engine::PhysicsWorld::ColliderCount();
  Engine::Runtime::Reset();
}
BENCHMARK(BM_PhysicsStep200Static50Triggers)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
