/*
 * Runs tweens through whole engine frames and checks the values they write, their callbacks and
 * the state their handles report. Most tests let a Probe own the driven float and count callbacks,
 * then advance time through the fixture's quarter-second frames, so a one-second tween takes four
 * steps. Table tests reset the runtime before each row, which drops the tweens of the row before,
 * whose Probe or locals are already gone. Later tests move from plain values to transforms, UI
 * components, routines and rejected arguments.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"

using namespace Engine;

namespace {

// A float the tweens drive, with counters of every callback.
struct Probe {
  // The tween's lambdas hold `this`, so a Probe must stay at its address for as long as its tween
  // can still step or call back.
  float value = 0;
  int starts = 0, updates = 0, completes = 0, kills = 0;
  // Each callback slot holds one function: a test that sets OnUpdate or OnComplete again replaces
  // the counter installed here and must count for itself.
  Tween Make(float to, float duration) {
    Tween t = Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
    t.OnStart([this] { ++starts; })
        .OnUpdate([this] { ++updates; })
        .OnComplete([this] { ++completes; })
        .OnKill([this] { ++kills; });
    return t;
  }
};

class TweenTest : public CoreFixture {
 protected:
  // Some tests provoke errors on purpose, so logging is silenced, and the counters start from zero
  // for tests that check ErrorCount.
  void SetUp() override {
    CoreFixture::SetUp();
    Log::SetQuiet(true);
    Log::ResetCounters();
  }
  // Quiet mode is set through a static call, so it is switched back here rather than left on for
  // whatever test runs next.
  void TearDown() override {
    Log::SetQuiet(false);
    CoreFixture::TearDown();
  }
  // Quarter-second frames keep the expected values exact.
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s / 0.25)), 0.25); }
};

// Halfway from 5 to 10 is 7.5. Had the start been read at creation, when the value was 0, the
// result would be 5.
TEST_F(TweenTest, StartValueIsReadAtTheFirstStep) {
  Probe p;
  p.Make(10.f, 1.f).SetEase(Ease::Linear);
  p.value = 5.f;  // written after creation, before the first step: the tween starts here
  EXPECT_EQ(p.starts, 0);
  Seconds(0.5);
  EXPECT_EQ(p.starts, 1);
  EXPECT_FLOAT_EQ(p.value, 7.5f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
  Probe p;
  p.value = 0.1f;
  Tween t = p.Make(0.3f, 1.f);
  Seconds(0.5);
  // OutQuad at half time is 0.75, so the value is 0.1 + 0.2 × 0.75 = 0.25.
  EXPECT_NEAR(p.value, 0.1f + 0.2f * 0.75f, 1e-6f);
  EXPECT_TRUE(t.IsActive());
  Seconds(0.5);
  // Exact equality matters here: computing start + (end − start) in floats may miss 0.3 by a
  // rounding step.
  EXPECT_EQ(p.value, 0.3f) << "the last step writes the end value itself";
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(p.completes, 1);
  // Natural completion also counts as a kill, so OnKill runs once here as well as OnComplete.
  EXPECT_EQ(p.kills, 1);
}

// Sixty rounded sixtieths need not add up to exactly 1, yet the tween must end on frame 60,
// neither one early nor one late.
TEST_F(TweenTest, SixtyFramesOfASixtiethCompleteAOneSecondTween) {
  Probe p;
  Tween t = p.Make(1.f, 1.f);
  Frames(59);
  EXPECT_TRUE(t.IsActive());
  EXPECT_LT(p.value, 1.f);
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(p.value, 1.f);
  EXPECT_EQ(p.completes, 1);
}

// A zero duration does not finish inside the creating call. It still takes one step, with its
// update and completion callbacks.
TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstStep) {
  Probe p;
  p.value = 2.f;
  Tween t = p.Make(9.f, 0.f);
  EXPECT_EQ(p.value, 2.f) << "nothing is written before the first step";
  Frames(1);
  EXPECT_EQ(p.value, 9.f);
  EXPECT_EQ(p.completes, 1);
  EXPECT_EQ(p.updates, 1);
  EXPECT_FALSE(t.IsActive());
}

// One row for a linear one-second tween from 0 to 10. `loops` of −1 means endless, and `seconds`
// is a multiple of 0.25 so that it falls on a frame.
struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  double seconds;
  float expected;
  bool completed;
};

// At 1.25 s the second loop is a quarter done: restart gives 2.5, yoyo 10 − 2.5 = 7.5 and
// incremental 10 + 2.5 = 12.5. When the loops end exactly on a boundary, restart must stay at 10
// and not wrap to 0.
TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  const LoopCase table[] = {
      {"restart, inside the second loop", LoopType::Restart, 2, 1.25, 2.5f, false},
      {"restart, at the end", LoopType::Restart, 2, 2.0, 10.f, true},
      {"yoyo, coming back", LoopType::Yoyo, 2, 1.25, 7.5f, false},
      {"yoyo, two loops end at the start", LoopType::Yoyo, 2, 2.0, 0.f, true},
      {"yoyo, three loops end at the end", LoopType::Yoyo, 3, 3.0, 10.f, true},
      {"incremental, second loop", LoopType::Incremental, 3, 1.25, 12.5f, false},
      {"incremental, at the end", LoopType::Incremental, 3, 3.0, 30.f, true},
      {"endless yoyo never completes", LoopType::Yoyo, -1, 3.5, 5.f, false},
      {"endless restart", LoopType::Restart, -1, 4.25, 2.5f, false},
      {"zero loops play once", LoopType::Restart, 0, 1.0, 10.f, true},
  };
  for (const LoopCase& c : table) {
    SCOPED_TRACE(c.name);
    // An endless tween from an earlier row would otherwise go on stepping and write into a Probe
    // that no longer exists.
    Runtime::Reset();
    Probe p;
    Tween t = p.Make(10.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Seconds(c.seconds);
    EXPECT_FLOAT_EQ(p.value, c.expected);
    EXPECT_EQ(p.completes, c.completed ? 1 : 0);
    EXPECT_EQ(t.IsActive(), !c.completed);
  }
}

// Eleven quarter frames leave the third loop unfinished, so two loops are counted and OnComplete
// has not run. The two extra seconds at the end show that it does not run again.
TEST_F(TweenTest, OnCompleteRunsOnceAfterTheLastLoop) {
  Probe p;
  Tween t = p.Make(1.f, 1.f).SetLoops(3);
  Seconds(2.75);
  EXPECT_EQ(p.completes, 0);
  EXPECT_EQ(t.CompletedLoops(), 2);
  Seconds(0.25);
  EXPECT_EQ(p.completes, 1);
  Seconds(2);
  EXPECT_EQ(p.completes, 1);
  EXPECT_EQ(p.kills, 1);
}

// After half a second at scale 0, only the real-time tween has reached 2. A quarter second at
// scale 2 then adds 0.5 s of game time, taking the other from 0 to 2, while real time adds 0.25 s
// and reaches 3.
TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "game time");
    Runtime::Reset();
    Probe p;
    p.Make(4.f, 1.f).SetEase(Ease::Linear).SetUpdate(realTime);
    Time::SetTimeScale(0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(p.value, realTime ? 2.f : 0.f);
    Time::SetTimeScale(2);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(p.value, realTime ? 3.f : 2.f) << "game time runs at the scale, real time ignores it";
  }
}

TEST_F(TweenTest, DelayHoldsTheStartAndCarriesTheRest) {
  Probe p;
  Tween t = p.Make(10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  Seconds(0.25);
  // Written during the delay. The start value is read when the delay ends, so the tween runs from
  // 3 to 10 and stands at 3 + 7 × 0.5 = 6.5 half a second later.
  p.value = 3.f;
  Seconds(0.25);
  EXPECT_EQ(p.starts, 1) << "the delay has just ended";
  EXPECT_FLOAT_EQ(p.value, 3.f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(p.value, 6.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f) << "the delay does not count as played time";
}

// The value is written before OnUpdate is called, so a kill in the second update leaves 50, the
// value of that same step.
TEST_F(TweenTest, KilledInsideItsOwnUpdateStopsAtOnce) {
  Probe p;
  Tween t = p.Make(100.f, 1.f).SetEase(Ease::Linear);
  // Takes the place of the Probe's own update counter, which is why it increments `p.updates`
  // itself.
  t.OnUpdate([&] {
    if (++p.updates == 2) t.Kill();
  });
  Seconds(1.5);
  EXPECT_EQ(p.updates, 2);
  EXPECT_FLOAT_EQ(p.value, 50.f);
  EXPECT_EQ(p.completes, 0);
  EXPECT_EQ(p.kills, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Creation order is step order here: a's tween is made first, so its callback reaches b's before b
// has stepped. The two handles are declared ahead of it because the callback captures them by
// reference.
TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringTheStep) {
  Probe a, b, c;
  Tween tb;
  Tween tc;
  a.Make(1.f, 1.f).OnUpdate([&] {
    // Only the first update acts; without this, each later step would start another tween on c.
    if (++a.updates > 1) return;
    tb.Kill();
    tc = c.Make(8.f, 1.f).SetEase(Ease::Linear);
  });
  tb = b.Make(1.f, 1.f);
  Seconds(0.25);
  EXPECT_EQ(b.value, 0.f) << "b was killed before its turn in the same step";
  EXPECT_EQ(b.kills, 1);
  EXPECT_TRUE(tc.IsActive());
  EXPECT_EQ(c.value, 0.f) << "a tween made by a callback takes its first step next frame";
  // The two left are a's tween and the new one on c.
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(c.value, 2.f);
}

// The new tween is created while the old one is finishing. It must survive that step, and it reads
// its start, 1, on the next frame. One quarter second is half its duration, hence 0.5.
TEST_F(TweenTest, OnCompleteMayStartTheNextTweenOfTheSameValue) {
  Probe p;
  int chained = 0;
  p.Make(1.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    ++chained;
    Tweens::To([&] { return p.value; }, [&](float v) { p.value = v; }, 0.f, 0.5f).SetEase(Ease::Linear);
  });
  Seconds(0.5);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(p.value, 1.f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  Seconds(0.25);
  EXPECT_EQ(p.value, 0.f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// One row for a kill a quarter of the way through the first loop. `complete` is the argument to
// Kill, and `completes` is how often OnComplete must run.
struct KillCase {
  const char* name;
  bool complete;
  int loops;
  LoopType type;
  float expected;
  int completes;
};

// Completing goes to the end of the last loop, not of the current one: a two-loop yoyo finishes
// back at 0 and three incremental loops at 30. OnComplete still runs once, whatever the loop
// count, and OnKill runs in both modes.
TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
  const KillCase table[] = {
      {"stop in place", false, 1, LoopType::Restart, 2.5f, 0},
      {"complete", true, 1, LoopType::Restart, 10.f, 1},
      {"complete a two-loop yoyo ends at its start", true, 2, LoopType::Yoyo, 0.f, 1},
      {"complete incremental loops", true, 3, LoopType::Incremental, 30.f, 1},
  };
  for (const KillCase& c : table) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Probe p;
    Tween t = p.Make(10.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Seconds(0.25);
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(p.value, c.expected);
    EXPECT_EQ(p.completes, c.completes);
    EXPECT_EQ(p.kills, 1);
    EXPECT_FALSE(t.IsActive());
    Seconds(1);
    EXPECT_FLOAT_EQ(p.value, c.expected) << "nothing moves after the kill";
  }
}

// Kill(true) before any step has to run the start phase first: it reads 1 and adds the relative 2.
// Otherwise there would be no start value to add to.
TEST_F(TweenTest, CompletingATweenThatNeverStepped) {
  Probe p;
  p.value = 1.f;
  Tween t = p.Make(2.f, 1.f).SetRelative();
  t.Kill(true);
  EXPECT_EQ(p.starts, 1);
  EXPECT_EQ(p.value, 3.f) << "start captured, relative end applied";
  EXPECT_EQ(p.completes, 1);
}

// A handle to a finished tween must not act on whatever took its slot. If it did, Kill(true) would
// finish the second tween at once and the chained setters would change its loops, ease and
// callback.
TEST_F(TweenTest, StaleHandlesDoNothing) {
  Probe first, second;
  Tween old = first.Make(1.f, 0.f);
  Frames(1);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = second.Make(1.f, 1.f);  // may reuse the finished tween's slot
  old.Kill(true);
  old.Pause();
  old.SetLoops(-1).SetEase(Ease::InBack).OnComplete([] { FAIL() << "stale handle reached a tween"; });
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_EQ(old.Elapsed(), 0.f);
  EXPECT_EQ(old.Duration(), 0.f);
  EXPECT_TRUE(fresh.IsPlaying());
  Seconds(1);
  EXPECT_EQ(second.value, 1.f);
  EXPECT_EQ(second.completes, 1);

  // A default handle, never tied to a tween, accepts the same calls.
  Tween empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

// A paused tween stays active, and the paused second does not count: elapsed time is 0.25 + 0.5 =
// 0.75.
TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Probe p;
  Tween t = p.Make(10.f, 1.f).SetEase(Ease::Linear);
  Seconds(0.25);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  Seconds(1);
  EXPECT_FLOAT_EQ(p.value, 2.5f);
  t.Play();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(p.value, 7.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.f);
}

// By default, Elapsed and Duration cover all the loops. With `false` they cover one loop, so 1.5 s
// into three loops reads as 0.5 of 1.
TEST_F(TweenTest, ElapsedAndDurationWithLoops) {
  Probe p;
  Tween t = p.Make(1.f, 1.f).SetLoops(3);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(t.Elapsed(), 1.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(false), 0.5f);
  EXPECT_FLOAT_EQ(t.Duration(), 3.f);
  EXPECT_FLOAT_EQ(t.Duration(false), 1.f);
  // Changing the loop count on a running tween takes effect on the reported duration at once.
  t.SetLoops(-1);
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
}

// `make` adds what it needs to the given object and returns a tween bound to it.
struct TargetCase {
  const char* name;
  std::function<Tween(GameObject*)> make;
};

// The tween must end before it can read or write a destroyed component. Unlike a kill by handle,
// this calls neither OnComplete nor OnKill.
TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
  const TargetCase table[] = {
      {"fill", [](GameObject* g) { return Tweens::DOFillAmount(*g->AddComponent<UI::Image>(), 0.f, 1.f); }},
      {"move", [](GameObject* g) { return Tweens::DOMove(*g->transform(), {5, 0, 0}, 1.f); }},
      {"rotate", [](GameObject* g) { return Tweens::DOLocalRotate(*g->transform(), {0, 90, 0}, 1.f); }},
      {"group fade", [](GameObject* g) { return Tweens::DOFade(*g->AddComponent<UI::CanvasGroup>(), 0.f, 1.f); }},
      {"anchor", [](GameObject* g) { return Tweens::DOAnchorPos(*g->AddComponent<UI::RectTransform>(), {1, 1}, 1.f); }},
      {"explicit target",
       [](GameObject* g) {
         // The value itself has no link to the object, so only SetTarget makes this tween end with
         // it. Being static, it needs no capture and outlives the tween.
         static float sink = 0;
         return Tweens::To([] { return sink; }, [](float v) { sink = v; }, 1.f, 1.f).SetTarget(g);
       }},
  };
  for (const TargetCase& c : table) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("target", parent->transform());
    int callbacks = 0;
    Tween t = c.make(go).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Seconds(0.25);
    ASSERT_TRUE(t.IsActive());
    GameObject::Destroy(parent);  // takes the child with it
    Seconds(0.25);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
  }
}

// The target is the component, not its GameObject: the image counts two tweens, although a third
// moves the transform of the same object.
TEST_F(TweenTest, KillByTargetTouchesOnlyThatTarget) {
  GameObject* go = GameObject::Create("a");
  auto* first = go->AddComponent<UI::Image>();
  auto* second = GameObject::Create("b")->AddComponent<UI::Image>();
  Tweens::DOFillAmount(*first, 0.f, 1.f);
  Tweens::DOFade(*first, 0.f, 1.f);
  Tween other = Tweens::DOFillAmount(*second, 0.f, 1.f);
  Tweens::DOMove(*go->transform(), {1, 2, 3}, 1.f);
  EXPECT_EQ(Tweens::CountOf(first), 2);
  EXPECT_EQ(Tweens::Kill(first, true), 2);
  // No frame has run, so these zeros can only come from the completing kill.
  EXPECT_EQ(first->fillAmount(), 0.f);
  EXPECT_EQ(first->alpha(), 0.f);
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(Tweens::Kill(*go->transform()), 1);
  EXPECT_EQ(go->transform()->position(), glm::vec3(0.f)) << "killed without completing";
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// At half time x goes from 1 to 3 and stands at 2, while y goes from 2 to 6 and stands at 4. Two
// tweens on one position work only because each writes its own axis; writing the whole vector
// would undo the other.
TEST_F(TweenTest, TransformShortcuts) {
  GameObject* go = GameObject::Create("mover");
  Transform* t = go->transform();
  t->SetPosition({1, 2, 3});
  t->SetLocalScale(glm::vec3(1.f));
  Tweens::DOMoveY(*t, 6.f, 1.f).SetEase(Ease::Linear);
  Tweens::DOMoveX(*t, 3.f, 1.f).SetEase(Ease::Linear);
  Tweens::DOScale(*t, 3.f, 1.f).SetEase(Ease::Linear);
  Tweens::DOLocalRotate(*t, {0, 90, 0}, 1.f).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(t->position().x, 2.f, 1e-5f);
  EXPECT_NEAR(t->position().y, 4.f, 1e-5f) << "axis tweens leave the other axes to each other";
  EXPECT_NEAR(t->position().z, 3.f, 1e-5f);
  EXPECT_NEAR(t->localScale().y, 2.f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(t->localRotation())), 45.f, 1e-3f);
  Seconds(0.5);
  EXPECT_EQ(t->position(), glm::vec3(3, 6, 3));
  EXPECT_EQ(t->localScale(), glm::vec3(3.f));
  const glm::vec3 fwd = t->forward();
  EXPECT_NEAR(fwd.x, 1.f, 1e-5f) << "a quarter turn about up points +Z to +X";
  EXPECT_NEAR(fwd.z, 0.f, 1e-5f);
}

// From 170 to −170 degrees the short arc passes 180, where forward is −Z. Interpolating the angle
// numbers would pass 0 and point forward along +Z.
TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  Transform* t = GameObject::Create("spinner")->transform();
  t->SetLocalEulerAngles({0, 170, 0});
  Tweens::DOLocalRotate(*t, {0, -170, 0}, 1.f).SetEase(Ease::Linear);
  Seconds(0.5);
  const glm::vec3 fwd = t->forward();
  EXPECT_NEAR(fwd.z, -1.f, 1e-4f) << "halfway through 20 degrees across 180, not 340 across 0";
}

// The end is (2, 0, 0) + (1, 1, 0), not the given vector itself.
TEST_F(TweenTest, RelativeMoveAddsToTheStart) {
  Transform* t = GameObject::Create("m")->transform();
  t->SetLocalPosition({2, 0, 0});
  Tweens::DOLocalMove(*t, {1, 1, 0}, 1.f).SetRelative();
  Seconds(1);
  EXPECT_EQ(t->localPosition(), glm::vec3(3, 1, 0));
}

// Five billion does not fit in 32 bits, and a float holds whole numbers exactly only up to 2^24,
// so the amount needs its own 64-bit path.
TEST_F(TweenTest, WholeNumbersAndColours) {
  int64_t money = 0;
  Tweens::ToInt64([&] { return money; }, [&](int64_t v) { money = v; }, 5'000'000'000LL, 1.f).SetEase(Ease::Linear);
  auto* img = GameObject::Create("i")->AddComponent<UI::Image>();
  Tweens::DOColor(*img, {0, 0, 0, 0.5f}, 1.f).SetEase(Ease::Linear);
  Seconds(0.25);
  EXPECT_EQ(money, 1'250'000'000LL);
  // The image starts white and opaque, so a quarter of the way to 0 is 0.75, and alpha from 1 to
  // 0.5 is at 0.875.
  EXPECT_NEAR(img->color().r, 0.75f, 1e-6f);
  EXPECT_NEAR(img->color().a, 0.875f, 1e-6f);
  Seconds(0.75);
  EXPECT_EQ(money, 5'000'000'000LL);
  EXPECT_EQ(img->color(), glm::vec4(0, 0, 0, 0.5f));
}

// At half time the curve gives 0.5³ = 0.125, and 0.125 × 8 = 1.
TEST_F(TweenTest, CustomCurveShapesTheTween) {
  Probe p;
  p.Make(8.f, 1.f).SetEase([](float t) { return t * t * t; });
  Seconds(0.5);
  EXPECT_FLOAT_EQ(p.value, 1.f);
  Seconds(0.5);
  EXPECT_EQ(p.value, 8.f);
}

// A component that waits for a tween in a routine, as the loading bar does.
class Waiter : public Component {
 public:
  // Set this before starting Run, which waits on whatever tween it holds.
  Tween tween;
  // −1 means the routine has not resumed yet.
  int resumedAtFrame = -1;
  Routine Run() {
    co_await tween.WaitForCompletion();
    resumedAtFrame = static_cast<int>(Time::FrameCount());
  }
};

TEST_F(TweenTest, RoutineWaitsForCompletion) {
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  float v = 0;
  w->tween = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
  w->StartCoroutine(w->Run());
  // Four quarter frames finish the tween in frame 4. Routines have already had their turn by then,
  // so the waiter resumes in frame 5.
  Seconds(1);
  EXPECT_EQ(v, 1.f);
  EXPECT_EQ(w->resumedAtFrame, -1) << "routines run before tweens in a frame";
  Seconds(0.25);
  EXPECT_EQ(w->resumedAtFrame, 5);
}

// `created` tells whether a usable tween must come back in spite of the logged error.
struct BadTweenCase {
  const char* name;
  std::function<Tween()> make;
  bool created;
};

// An unusable end value or a missing accessor yields an inactive handle. A bad duration or delay
// is treated as zero instead, so that tween still reaches 4 on its first step. Either way exactly
// one error is logged.
TEST_F(TweenTest, BadArgumentsLogAndStaySafe) {
  static float sink = 0;
  auto get = [] { return sink; };
  auto set = [](float v) { sink = v; };
  const BadTweenCase table[] = {
      {"NaN end", [&] { return Tweens::To(get, set, std::nanf(""), 1.f); }, false},
      {"no getter", [&] { return Tweens::To(std::function<float()>(), set, 1.f, 1.f); }, false},
      {"no setter", [&] { return Tweens::To(get, std::function<void(float)>(), 1.f, 1.f); }, false},
      {"infinite vector", [&] {
         return Tweens::To([] { return glm::vec3(0); }, [](glm::vec3) {},
                           glm::vec3(0, std::numeric_limits<float>::infinity(), 0), 1.f);
       }, false},
      {"negative duration finishes at once", [&] { return Tweens::To(get, set, 4.f, -1.f); }, true},
      {"NaN duration finishes at once", [&] { return Tweens::To(get, set, 4.f, std::nanf("")); }, true},
      {"NaN delay is no delay", [&] { return Tweens::To(get, set, 4.f, 0.f).SetDelay(std::nanf("")); }, true},
  };
  for (const BadTweenCase& c : table) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    sink = 0;
    // Cleared after the reset and right before `make`, so that the count covers only the call
    // under test.
    Log::ResetCounters();
    Tween t = c.make();
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(t.IsActive(), c.created);
    Frames(1);
    EXPECT_EQ(sink, c.created ? 4.f : 0.f);
    EXPECT_FALSE(t.IsActive());
  }
}

// A runtime reset also skips OnKill, unlike Kill, so cleanup placed in that callback does not run
// on this path.
TEST_F(TweenTest, ResetDropsEverythingWithoutCallbacks) {
  Probe p;
  Tween t = p.Make(1.f, 1.f);
  Seconds(0.25);
  Runtime::Reset();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(p.kills, 0);
  EXPECT_EQ(p.completes, 0);
}

}  // namespace
