#include <vector>

#include "CoreFixture.h"
#include "Engine/Core/Routine.h"

using namespace Engine;

namespace {
class Host : public Component {
 public:
  std::vector<std::pair<int, double>> marks;  // (step, game time)
  int counter = 0;
  bool flag = false;

  Routine Seconds(double s) {
    marks.push_back({0, Time::GameTime()});
    co_await WaitForSeconds{s};
    marks.push_back({1, Time::GameTime()});
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime{s};
    marks.push_back({1, Time::RealtimeSinceStartup()});
  }
  Routine UntilFlag() {
    co_await WaitUntil{[this] { return flag; }};
    marks.push_back({1, Time::GameTime()});
  }
  Routine Counter() {
    for (;;) {
      ++counter;
      co_await NextFrame{};
    }
  }
  Routine Inner() {
    co_await WaitForSeconds{0.5};
    marks.push_back({10, Time::GameTime()});
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back({11, Time::GameTime()});
  }
  Routine StopsItself(RoutineHandle* self) {
    ++counter;
    co_await NextFrame{};
    StopCoroutine(*self);
    ++counter;  // still runs to the next suspension point
    co_await NextFrame{};
    ++counter;  // never reached
  }
};

class RoutineTest : public CoreFixture {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    CoreFixture::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};
}  // namespace

TEST_F(RoutineTest, WaitsFollowTheirClocks) {
  struct Case {
    const char* name;
    double timeScale;
    bool realtime;
    double wait;
    int expectFrames;  // frames of 1/60 s until resumed
  };
  const Case cases[] = {
      {"game time, scale 1", 1.0, false, 1.0, 60},
      {"game time, scale 0.5 takes twice as long", 0.5, false, 1.0, 120},
      {"real time ignores the scale", 0.5, true, 1.0, 60},
      {"zero wait still waits a frame", 1.0, false, 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    host = GameObject::Create("host")->AddComponent<Host>();
    Time::SetTimeScale(c.timeScale);
    if (c.realtime)
      host->StartCoroutine(host->Realtime(c.wait));
    else
      host->StartCoroutine(host->Seconds(c.wait));
    int frames = 0;
    auto resumed = [&] { return !host->marks.empty() && host->marks.back().first == 1; };
    while (!resumed() && frames < 1000) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.expectFrames);
  }
}

TEST_F(RoutineTest, StartRunsToFirstWaitAtOnce) {
  host->StartCoroutine(host->Seconds(1.0));
  ASSERT_EQ(host->marks.size(), 1u);
  EXPECT_EQ(host->marks[0].first, 0);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  host->StartCoroutine(host->UntilFlag());
  Frames(5);
  EXPECT_TRUE(host->marks.empty());
  host->flag = true;
  Frames(1);
  EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(RoutineTest, StopByHandle) {
  auto h = host->StartCoroutine(host->Counter());
  Frames(3);
  EXPECT_EQ(host->counter, 4);
  EXPECT_TRUE(RoutineScheduler::IsRunning(h));
  host->StopCoroutine(h);
  EXPECT_FALSE(RoutineScheduler::IsRunning(h));
  Frames(3);
  EXPECT_EQ(host->counter, 4);
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    Runtime::Reset();
    host = GameObject::Create("host")->AddComponent<Host>();
    auto h = host->StartCoroutine(host->Counter());
    Frames(2);
    int before = host->counter;
    Weak<Host> weak = host;
    if (destroy) {
      GameObject::Destroy(host->gameObject());
    } else {
      host->gameObject()->SetActive(false);
    }
    Frames(3);
    EXPECT_FALSE(RoutineScheduler::IsRunning(h));
    if (!destroy) {
      EXPECT_EQ(host->counter, before);
      host->gameObject()->SetActive(true);
      Frames(3);
      EXPECT_EQ(host->counter, before) << "reactivation does not resume an ended routine";
    } else {
      EXPECT_EQ(weak.Get(), nullptr);
    }
  }
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsRoutinesRunning) {
  host->StartCoroutine(host->Counter());
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(host->counter, 3);
}

TEST_F(RoutineTest, InactiveObjectRefusesToStart) {
  host->gameObject()->SetActive(false);
  Log::SetQuiet(true);
  auto h = host->StartCoroutine(host->Counter());
  Log::SetQuiet(false);
  EXPECT_FALSE(h);
  EXPECT_EQ(host->counter, 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndThenTheParentGoesOn) {
  host->StartCoroutine(host->Outer());
  Frames(29);
  EXPECT_TRUE(host->marks.empty());
  Frames(1);
  ASSERT_EQ(host->marks.size(), 2u);
  EXPECT_EQ(host->marks[0].first, 10);
  EXPECT_EQ(host->marks[1].first, 11);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle h;
  h = host->StartCoroutine(host->StopsItself(&h));
  Frames(5);
  EXPECT_EQ(host->counter, 2);
  EXPECT_EQ(RoutineScheduler::Count(), 0);
}
