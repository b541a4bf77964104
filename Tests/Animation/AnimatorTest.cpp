// The animator: parameters by name and hash, transitions on conditions and exit times with
// trigger consumption, cross-fades, layer weights, and events reaching named handlers.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Animation/Animator.h"
#include "Tests/Core/CoreFixture.h"

using namespace Engine;

namespace {

/// Receives the events of an attack clip (the names the slap clips use).
struct HandEvents : Component {
  // Keeps the calls in the order they arrive. Tests compare the whole list, so an extra, missing
  // or misplaced event fails them.
  std::vector<std::string> log;
  void StartAttack() { log.push_back("StartAttack"); }
  void StopAttack() { log.push_back("StopAttack"); }
  void Step(const AnimationEvent& e) { log.push_back("Step " + e.stringParameter); }
};
/// A second receiver type on the same object.
struct Sound : Component {
  int attacks = 0;
  void StartAttack() { ++attacks; }
};

// The initialiser runs before main, so the handlers are known before a test starts, and they are
// registered once for the whole process. "StartAttack" is given for two component types on
// purpose: one event has to reach both.
const bool registered = [] {
  AnimationEvents::Register<HandEvents>("StartAttack", &HandEvents::StartAttack);
  AnimationEvents::Register<HandEvents>("StopAttack", &HandEvents::StopAttack);
  AnimationEvents::Register<HandEvents>("Step", &HandEvents::Step);
  AnimationEvents::Register<Sound>("StartAttack", &Sound::StartAttack);
  return true;
}();

AnimationEvent Ev(float time, std::string name, std::string text = {}) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(name);
  e.stringParameter = std::move(text);
  return e;
}

// An empty from means any state, and the default duration of 0 makes the change a cut. Exit times
// are not set here; callers set them on the returned value before adding it.
AnimatorTransition To(std::string from, std::string to, std::vector<AnimatorCondition> conditions, float duration = 0.f) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

/// Idle <-> Run on "Velocity"; "Jump" trigger from any state; "attack" on layer 1 (weight 0).
std::shared_ptr<AnimatorController> Character() {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Velocity", AnimatorParameterType::Float);
  // Starts as true, so a jump can land without help from the test; a test that wants to hold the
  // character in the air must clear it.
  c->AddParameter("IsGrounded", AnimatorParameterType::Bool, 1.f);
  c->AddParameter("Jump", AnimatorParameterType::Trigger);
  c->AddParameter("attack", AnimatorParameterType::Trigger);
  c->AddParameter("State", AnimatorParameterType::Int);
  // The tests expect each layer to begin in the state added to it first, here Idle and on the
  // attack layer Empty, so the order of these calls matters.
  c->AddState(0, {"Idle", 1.f, 1.f, true, {}});
  c->AddState(0, {"Run", 0.5f, 1.f, true, {Ev(0.5f, "Step", "left")}});
  c->AddState(0, {"Jump", 0.4f, 1.f, false, {}});
  c->AddTransition(0, To("Idle", "Run", {{"Velocity", AnimatorConditionMode::Greater, 0.1f}}));
  c->AddTransition(0, To("Run", "Idle", {{"Velocity", AnimatorConditionMode::Less, 0.1f}}, 0.25f));
  c->AddTransition(0, To("", "Jump", {{"Jump", AnimatorConditionMode::If, 0.f}}));
  // Landing needs both parts: the jump has played to its end and the character is grounded.
  AnimatorTransition land = To("Jump", "Idle", {{"IsGrounded", AnimatorConditionMode::If, 0.f}});
  land.hasExitTime = true;
  land.exitTime = 1.f;
  c->AddTransition(0, land);
  // The returned index is 1, and the tests write that number out, so a layer added before this one
  // would break them.
  const int attack = c->AddLayer("Attack");
  c->AddState(attack, {"Empty", 1.f, 1.f, true, {}});
  c->AddState(attack, {"Slap", 1.f, 1.f, false, {Ev(0.2f, "StartAttack"), Ev(0.6f, "StopAttack")}});
  c->AddTransition(attack, To("", "Slap", {{"attack", AnimatorConditionMode::If, 0.f}}));
  // Has no conditions, so the exit time alone brings the layer back to Empty once the slap is
  // over.
  AnimatorTransition back = To("Slap", "Empty", {});
  back.hasExitTime = true;
  back.exitTime = 1.f;
  c->AddTransition(attack, back);
  return c;
}

}  // namespace

// Tests move time by calling the animator's own Step, which makes each step's length exact; only
// the last test goes through engine frames. Each test gets a newly built controller, so
// definitions are not shared between tests.
class AnimatorTest : public CoreFixture {
 protected:
  Animator* anim = nullptr;
  HandEvents* hand = nullptr;
  void SetUp() override {
    CoreFixture::SetUp();
    auto* go = GameObject::Create("Character");
    anim = go->AddComponent<Animator>();
    hand = go->AddComponent<HandEvents>();
    anim->SetController(Character());
  }
  // Several small steps are not the same as one big one for these tests: a step that enters a
  // state adds no time to it, and the numbers below count on that.
  void Step(float seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) anim->Step(seconds);
  }
};

TEST_F(AnimatorTest, ParametersByNameAndHashStartAtTheirDefaults) {
  EXPECT_TRUE(anim->GetBool("IsGrounded"));
  // Velocity is written by hash and read by name, and State the other way round, so both forms
  // must reach the same parameter.
  anim->SetFloat(Animator::StringToHash("Velocity"), 2.5f);
  EXPECT_EQ(anim->GetFloat("Velocity"), 2.5f);
  anim->SetInteger("State", 3);
  EXPECT_EQ(anim->GetInteger(Animator::StringToHash("State")), 3);
  anim->SetTrigger("Jump");
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  anim->ResetTrigger("Jump");
  EXPECT_FALSE(anim->IsTriggerSet("Jump"));
  EXPECT_NE(Animator::StringToHash("Jump"), Animator::StringToHash("jump"));
}

// Each bad call must add exactly one error line, and the checks after the loop prove that no
// parameter, state, weight or speed moved. The second half does the same for a controller's
// definitions, which are refused through the return value.
TEST_F(AnimatorTest, BadCallsGiveAnErrorLineAndChangeNothing) {
  // Silences the output for the errors provoked on purpose; ErrorCount still goes up.
  Log::SetQuiet(true);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"unknown parameter", [&] { anim->SetFloat("Speed", 1.f); }},
      {"wrong type", [&] { anim->SetBool("Velocity", true); }},
      {"trigger set as bool", [&] { anim->SetBool("Jump", true); }},
      {"unknown state", [&] { anim->Play("Swim"); }},
      {"state on another layer", [&] { anim->Play("Slap", 0); }},
      {"unknown layer weight", [&] { anim->SetLayerWeight(7, 1.f); }},
      {"NaN weight", [&] { anim->SetLayerWeight(1, std::nanf("")); }},
      {"negative speed", [&] { anim->SetSpeed(-1.f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int errors = Log::ErrorCount();
    c.call();
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
  }
  EXPECT_EQ(anim->GetFloat("Velocity"), 0.f);
  EXPECT_FALSE(anim->IsTriggerSet("Jump"));
  EXPECT_EQ(anim->GetCurrentState(0), "Idle");
  EXPECT_EQ(anim->GetLayerWeight(1), 0.f);
  EXPECT_EQ(anim->speed(), 1.f);

  // The controller refuses bad definitions.
  AnimatorController c;
  // A new controller already has layer 0, as adding "A" to it below succeeds, so this state is
  // refused for its zero length and the next one for its missing layer.
  EXPECT_FALSE(c.AddState(0, {"Zero", 0.f, 1.f, false, {}}));
  EXPECT_FALSE(c.AddState(3, {"NoLayer", 1.f, 1.f, false, {}}));
  EXPECT_TRUE(c.AddState(0, {"A", 1.f, 1.f, false, {}}));
  EXPECT_FALSE(c.AddState(0, {"A", 1.f, 1.f, false, {}}));
  EXPECT_FALSE(c.AddTransition(0, To("A", "B", {})));
  EXPECT_TRUE(c.AddParameter("f", AnimatorParameterType::Float));
  EXPECT_FALSE(c.AddParameter("f", AnimatorParameterType::Bool));
  EXPECT_FALSE(c.AddTransition(0, To("A", "A", {{"f", AnimatorConditionMode::If, 0.f}}))) << "If on a float";
  EXPECT_FALSE(c.AddTransition(0, To("A", "A", {{"g", AnimatorConditionMode::Less, 0.f}})));
  Log::SetQuiet(false);
}

TEST_F(AnimatorTest, ConditionsMoveBetweenStatesAndCrossFadesTakeTheirTime) {
  anim->SetFloat("Velocity", 1.f);
  Step(0.02f);
  EXPECT_EQ(anim->GetCurrentState(), "Run");
  EXPECT_FALSE(anim->IsInTransition(0));

  anim->SetFloat("Velocity", 0.f);
  Step(0.02f);
  EXPECT_TRUE(anim->IsInTransition(0));
  // While a fade runs, the current state is still the one being left and the next state is the one
  // fading in.
  EXPECT_EQ(anim->GetCurrentState(), "Run");
  EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "Idle");
  Step(0.1f, 2);
  EXPECT_TRUE(anim->IsInTransition(0)) << "0.2 of a 0.25 s fade";
  // Brings the fade to 0.3 s, past its 0.25 s. Idle has advanced through these three steps but not
  // in the one that started the fade, so on its length of 1 s it stands at 0.3.
  Step(0.1f);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(anim->GetCurrentState(), "Idle");
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f) << "time kept from the fade";
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndExitTimeWaitsForTheStateToFinish) {
  anim->SetTrigger("Jump");
  Step(0.02f);
  EXPECT_EQ(anim->GetCurrentState(), "Jump");
  EXPECT_FALSE(anim->IsTriggerSet("Jump"));
  Step(0.02f);
  EXPECT_EQ(anim->GetCurrentState(), "Jump") << "a consumed trigger does not re-enter";
  // The step that entered Jump added no time, so only the second one counts: 0.02 s of a 0.4 s
  // state is 0.05.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-5f);

  anim->SetBool("IsGrounded", false);
  // Takes the jump to 0.62 s, well past its 0.4 s. The exit time is met, so only the missing
  // ground holds the state.
  Step(0.2f, 3);
  EXPECT_EQ(anim->GetCurrentState(), "Jump") << "past its end but not grounded";
  anim->SetBool("IsGrounded", true);
  Step(0.02f);
  EXPECT_EQ(anim->GetCurrentState(), "Idle");

  // A trigger nothing listens to from the current state stays set.
  anim->Play("Jump");
  anim->SetTrigger("Jump");
  Step(0.02f);
  EXPECT_TRUE(anim->IsTriggerSet("Jump")) << "any-state transition to itself is skipped";
}

TEST_F(AnimatorTest, PlayAndCrossFadeJumpToStates) {
  anim->Play("Run", -1, 0.5f);
  EXPECT_EQ(anim->GetCurrentState(), "Run");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  anim->Play("Slap");  // found on layer 1
  EXPECT_EQ(anim->GetCurrentState(1), "Slap");
  // The duration is a share of the current state's length, so the fade lasts 0.25 s: still running
  // after 0.2 s and over after 0.26 s. Velocity is 0, which would also send Run to Idle, but the
  // running fade is not replaced.
  anim->CrossFade("Jump", 0.5f);  // half of Run's 0.5 s
  EXPECT_TRUE(anim->IsInTransition(0));
  Step(0.2f);
  EXPECT_TRUE(anim->IsInTransition(0));
  Step(0.06f);
  EXPECT_EQ(anim->GetCurrentState(), "Jump");
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  anim->CrossFadeInFixedTime("Idle", 0.f);
  EXPECT_EQ(anim->GetCurrentState(), "Idle") << "a zero fade is a cut";
}

TEST_F(AnimatorTest, EventsFireOnWeightedLayersAtTheirTimesOncePerPass) {
  auto* sound = anim->gameObject()->AddComponent<Sound>();
  anim->SetTrigger("attack");
  // The first step enters Slap and the other eleven cover 1.1 s, so the slap runs past both events
  // and returns to Empty without a call.
  Step(0.1f, 12);
  EXPECT_TRUE(hand->log.empty()) << "layer 1 has weight 0";
  EXPECT_EQ(anim->GetCurrentState(1), "Empty") << "the layer still runs";

  anim->SetLayerWeight(1, 1.f);
  anim->SetTrigger("attack");
  Step(0.1f);  // enters Slap
  Step(0.1f);  // 0.1
  EXPECT_TRUE(hand->log.empty());
  Step(0.1f);  // 0.2: the hit window opens
  EXPECT_EQ(hand->log, std::vector<std::string>{"StartAttack"});
  EXPECT_EQ(sound->attacks, 1) << "every component type with a handler of that name";
  // Moves Slap from 0.2 to 1.0, over StopAttack at 0.6 and up to the exit time. The exact list
  // also shows that StartAttack did not fire again.
  Step(0.1f, 8);
  EXPECT_EQ(hand->log, (std::vector<std::string>{"StartAttack", "StopAttack"}));
  EXPECT_EQ(anim->GetCurrentState(1), "Empty");

  // Events of a looping state repeat every loop, with their parameters; a large step fires
  // every pass it covers, in order.
  hand->log.clear();
  anim->SetFloat("Velocity", 1.f);  // stay in Run
  anim->Play("Run");
  Step(0.5f, 2);
  EXPECT_EQ(hand->log, (std::vector<std::string>{"Step left", "Step left"}));
  hand->log.clear();
  // One step of 1 s covers two passes of the 0.5 s state, so it must give the same two events as
  // the two separate steps above.
  Step(1.0f);
  EXPECT_EQ(hand->log.size(), 2u);
}

TEST_F(AnimatorTest, EventWithoutReceiverGivesAnErrorLineAndHandlersMayChangeTheAnimator) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState(0, {"A", 1.f, 1.f, false, {Ev(0.f, "Nobody"), Ev(0.5f, "StopAttack")}});
  c->AddState(0, {"B", 1.f, 1.f, false, {}});
  anim->SetController(c);
  Log::SetQuiet(true);
  const int errors = Log::ErrorCount();
  Step(0.1f);
  EXPECT_EQ(Log::ErrorCount(), errors + 1) << "an event at the entry time fires on the first step";
  Log::SetQuiet(false);

  // A handler that swaps the controller mid-step: the step ends cleanly on the new definition.
  struct Swapper : Component {
    Animator* anim = nullptr;
    // Replaces the controller while an event of the old one is being delivered, which is the case
    // under test.
    void StopAttack() { anim->SetController(Character()); }
  };
  AnimationEvents::Register<Swapper>("StopAttack", &Swapper::StopAttack);
  anim->gameObject()->AddComponent<Swapper>()->anim = anim;
  // Takes A from 0.1 to 0.6 s, over its event at 0.5. The result must be the new controller's
  // start state and its two layers, where the old one had a single layer.
  Step(0.5f);
  EXPECT_EQ(anim->GetCurrentState(), "Idle");
  EXPECT_EQ(anim->layerCount(), 2);
}

TEST_F(AnimatorTest, UpdateAdvancesWithScaledFrameTimeAndSpeed) {
  anim->Play("Jump");
  anim->SetSpeed(2.f);
  // That is 0.24 s of Jump, or 0.6 of its length; without the speed it would be 0.3. The exit time
  // of 1 is not reached, so the state stays although the character is grounded.
  Frames(6, 0.02);  // 0.12 s × 2 over 0.4 s
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-3f);
  // The speed changes how fast time passes, not the reported length.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).length, 0.4f, 1e-6f);
}
