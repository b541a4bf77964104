/*
 * Tests coroutines that run on a component: when they start, what they wait for and what ends
 * them. The routines leave traces in their component, as (step, time) marks, a counter or a log,
 * and the tests start them, advance frames and read those traces. Starting runs a routine up to
 * its first wait inside the call; after that a frame resumes it at most once, when its wait is
 * over. Tests that loop over cases reset the runtime and build a new host for each, since the
 * reset discards the old one.
 */
#include <functional>
#include <string>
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

  // Step 0 is marked during the start call and step 1 after the wait, so a test can tell "started"
  // from "resumed".
  Routine Seconds(double s) {
    marks.push_back({0, Time::GameTime()});
    co_await WaitForSeconds{s};
    marks.push_back({1, Time::GameTime()});
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime{s};
    // The time stored here is real time, unlike in the other routines, to match the clock this
    // wait follows.
    marks.push_back({1, Time::RealtimeSinceStartup()});
  }
  Routine UntilFlag() {
    co_await WaitUntil{[this] { return flag; }};
    marks.push_back({1, Time::GameTime()});
  }
  // Has no end of its own. It counts once at the start and once per resumed frame, so n frames
  // give n + 1.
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
  // Takes a pointer because the handle does not exist yet when the body starts: it is assigned
  // only after StartCoroutine returns, which is after the first wait is reached. Hence the
  // NextFrame before *self is read.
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
    // At scale 0.5 a frame adds 1/120 s of game time, so a wait of 1 s takes 120 frames.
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
    // Set after the reset and before the start, so the whole wait runs at this case's scale.
    Time::SetTimeScale(c.timeScale);
    if (c.realtime)
      host->StartCoroutine(host->Realtime(c.wait));
    else
      host->StartCoroutine(host->Seconds(c.wait));
    int frames = 0;
    // The empty check is needed for the real-time routine, which has no step 0 mark and leaves the
    // list empty until it resumes.
    auto resumed = [&] { return !host->marks.empty() && host->marks.back().first == 1; };
    // The cap turns a routine that never resumes into a failed count instead of an endless loop.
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
  // One count from the start call plus three frames. The number then stays at 4, as the stopped
  // routine is not resumed again.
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
    // After a destroy the host pointer may not be followed, so that branch asks only this handle,
    // and the counter is read only in the other one.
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
  // One count at the start and two from the frames: routines depend on the object being active,
  // not on their component being enabled.
  EXPECT_EQ(host->counter, 3);
}

TEST_F(RoutineTest, InactiveObjectRefusesToStart) {
  host->gameObject()->SetActive(false);
  Log::SetQuiet(true);
  auto h = host->StartCoroutine(host->Counter());
  Log::SetQuiet(false);
  EXPECT_FALSE(h);
  // Still zero, so a refused start does not run even the part before the first wait.
  EXPECT_EQ(host->counter, 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndThenTheParentGoesOn) {
  host->StartCoroutine(host->Outer());
  // The inner wait of 0.5 s is 30 frames of 1/60 s, so nothing is marked after 29. On the 30th
  // both marks appear, which shows that the parent goes on in the same frame its child ends.
  Frames(29);
  EXPECT_TRUE(host->marks.empty());
  Frames(1);
  ASSERT_EQ(host->marks.size(), 2u);
  EXPECT_EQ(host->marks[0].first, 10);
  EXPECT_EQ(host->marks[1].first, 11);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  // Declared on its own line first, as the routine keeps its address and reads it a frame later.
  RoutineHandle h;
  h = host->StartCoroutine(host->StopsItself(&h));
  Frames(5);
  EXPECT_EQ(host->counter, 2);
  EXPECT_EQ(RoutineScheduler::Count(), 0);
}

namespace {
// Routines that act on each other in the middle of one frame's resumes.
class Crew : public Component {
 public:
  std::vector<std::string> log;  // "name@frame" per resume
  std::function<void()> act;     // run by "actor" in frame `actAt`
  int64_t actAt = -1;
  // The name is taken by value, so the coroutine holds its own copy; a reference to the caller's
  // temporary string would dangle after the first wait.
  Routine Loop(std::string name) {
    for (;;) {
      log.push_back(name + "@" + std::to_string(Time::FrameCount()));
      // Runs after the actor has logged and before it waits, so its line is present even when the
      // action ends every routine.
      if (name == "actor" && act && Time::FrameCount() == actAt) act();
      co_await NextFrame{};
    }
  }
};
}  // namespace

TEST_F(RoutineTest, ChangesMadeByARunningRoutineFollowTheStartOrder) {
  // Routines "before", "actor", "after" started in that order; in frame 2 the actor acts. The
  // table gives the resumes of frames 2 and 3.
  struct Case {
    const char* name;
    std::function<void(Crew*, RoutineHandle before, RoutineHandle after)> act;
    std::vector<std::string> frames2and3;
  };
  const std::vector<Case> cases = {
      {"stops a later routine: not resumed that frame", [](Crew*, RoutineHandle, RoutineHandle after) {
         RoutineScheduler::Stop(after);
       },
       {"before@2", "actor@2", "before@3", "actor@3"}},
      {"stops an earlier routine: it ran this frame, not the next",
       [](Crew*, RoutineHandle before, RoutineHandle) { RoutineScheduler::Stop(before); },
       {"before@2", "actor@2", "after@2", "actor@3", "after@3"}},
      {"starts one: it runs to its wait at once, then from the next frame",
       [](Crew* c, RoutineHandle, RoutineHandle) { c->StartCoroutine(c->Loop("new")); },
       {"before@2", "actor@2", "new@2", "after@2", "before@3", "actor@3", "after@3", "new@3"}},
      {"deactivates the object: every routine ends, the actor at its wait",
       [](Crew* c, RoutineHandle, RoutineHandle) { c->gameObject()->SetActive(false); },
       {"before@2", "actor@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    auto* crew = GameObject::Create("crew")->AddComponent<Crew>();
    const RoutineHandle before = crew->StartCoroutine(crew->Loop("before"));
    const RoutineHandle actor = crew->StartCoroutine(crew->Loop("actor"));
    const RoutineHandle after = crew->StartCoroutine(crew->Loop("after"));
    // The handles exist only after all three starts, so the action is bound here and they are
    // copied into it.
    crew->act = [&c, crew, before, after] { c.act(crew, before, after); };
    crew->actAt = 2;
    // Plays frame 1, after which the log is cleared of the lines from the starts and that frame;
    // only frames 2 and 3 are left to compare.
    Frames(1);
    crew->log.clear();
    Frames(2);
    EXPECT_EQ(crew->log, c.frames2and3);
    // Only the deactivating case ends the actor, so the object's active state doubles as the
    // expected answer.
    EXPECT_EQ(RoutineScheduler::IsRunning(actor), crew->gameObject()->activeSelf());
  }
}

TEST_F(RoutineTest, AStoppedRoutinesHandleStaysStaleWhenItsPlaceIsReused) {
  auto first = host->StartCoroutine(host->Counter());
  host->StopCoroutine(first);
  // Gives the scheduler a frame to let go of the stopped routine, so that the next one can take
  // its place.
  Frames(1);
  auto second = host->StartCoroutine(host->Counter());
  EXPECT_FALSE(RoutineScheduler::IsRunning(first));
  EXPECT_TRUE(RoutineScheduler::IsRunning(second));
  host->StopCoroutine(first);  // stale: must not stop the new one
  EXPECT_TRUE(RoutineScheduler::IsRunning(second));
  EXPECT_EQ(RoutineScheduler::Count(), 1);
}
