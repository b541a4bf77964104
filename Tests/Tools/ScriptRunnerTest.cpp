// The script runner and its fingers against a small world: taps that reach world signs through the
// touch list, the primary pointer and the camera's ray; the stick direction that walks where it
// should for any camera yaw; expectations and waits that end a run with their reason.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Input/Pointer.h"
#include "Engine/Input/Touch.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Camera.h"
#include "Fingers.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Player/MOX_PlayerController.h"
#include "Script.h"
#include "Tests/SupportChange/SavePrefFixture.h"

namespace {

class ScriptRunnerTest : public SavePrefFixture {
 protected:
  static constexpr int kSignLayer = 8;

  void SetUp() override {
    SavePrefFixture::SetUp();
    World();
  }
  /// The camera and the sign ray, on fresh input.
  void World() {
    Engine::Input::Control::Reset();
    Engine::Pointer::Control::Reset();
    auto* camGo = Engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    cam = camGo->AddComponent<Engine::Camera>();
    cam->SetPixelSize({800.f, 600.f});
    Engine::GameObject::Create("Controller")->AddComponent<MOX_InteractiveController>()->layerItem = 1u << kSignLayer;
  }
  void TearDown() override {
    Engine::Input::Control::Reset();
    Engine::Pointer::Control::Reset();
    SavePrefFixture::TearDown();
  }

  void Sign(const std::string& name, glm::vec3 position, int* clicks) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->SetTag("Interactive");
    go->SetLayer(kSignLayer);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->SetSize({1.f, 1.f, 0.2f});
    box->SetIsTrigger(true);
    go->AddComponent<MOX_Interactive>()->SetAction([clicks] { ++*clicks; });
  }

  static Script::Program Program(const std::string& text) {
    Script::Program p;
    std::string error;
    EXPECT_TRUE(Script::Parse(text, p, error)) << error;
    return p;
  }

  /// Runs frames, ticking the runner after each, until it is done or `seconds` have passed.
  static void Play(Script::Runner& run, double seconds) {
    const int64_t frames = static_cast<int64_t>(std::ceil(seconds * 60.0));
    for (int64_t i = 0; i < frames && !run.Done(); ++i) {
      Frames(1);
      run.Tick();
    }
  }

  Engine::Camera* cam = nullptr;
};

// The sign ray runs in physics steps, and one frame in six has none at 60 frames and 50 steps a
// second: wherever the tap starts, it must go down in a frame with a step, and click once.
TEST_F(ScriptRunnerTest, ATapClicksItsSignOnceWhateverFrameItStartsIn) {
  for (int offset = 0; offset < 6; ++offset) {
    Engine::Runtime::Reset();
    World();
    int clicks = 0;
    Sign("Sign", {0.f, 0.f, 6.f}, &clicks);
    Frames(20 + offset);  // past the sign's enable lock, then a different phase each time
    Script::Runner run(Program("at 0 tap Sign\n"));
    Play(run, 1.0);
    EXPECT_TRUE(run.Done()) << "offset " << offset;
    EXPECT_EQ(clicks, 1) << "offset " << offset;
    EXPECT_EQ(run.failures(), 0) << "offset " << offset;
    Frames(10);
    EXPECT_EQ(clicks, 1) << "one tap, one click (offset " << offset << ")";
    EXPECT_FALSE(Engine::Input::Control::IsDown(Tools::Fingers::kTapFinger)) << "the tap finger is up again";
  }
}

TEST_F(ScriptRunnerTest, ATapLiftsTheStickFirstSoItIsThePrimaryPointer) {
  int clicks = 0;
  Sign("Sign", {0.f, 0.f, 6.f}, &clicks);
  Frames(20);
  Script::Runner run(Program("at 0 tap Sign\n"));
  run.fingers().Steer({0.f, 1.f});  // the stick finger goes down first and becomes primary
  Frames(1);
  run.fingers().Steer({0.f, 1.f});
  ASSERT_TRUE(run.fingers().StickDown());
  Play(run, 1.0);
  EXPECT_FALSE(run.fingers().StickDown());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, ASignThatNeverComesIntoViewIsAnErrorAndTheRunGoesOn) {
  int clicks = 0;
  Sign("Behind", {0.f, 0.f, -6.f}, &clicks);  // no camera rig turns this camera
  Frames(20);
  Script::Runner run(Program("at 0 tap Behind\nat 0 wait\n"));
  Play(run, 6.0);
  EXPECT_TRUE(run.Done());
  EXPECT_FALSE(run.Failed());
  EXPECT_EQ(run.failures(), 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(ErrorMentions("script line 1: 'Behind' did not come into view"));
}

TEST_F(ScriptRunnerTest, AFailedExpectationEndsTheRunWithItsReason) {
  int64_t money = 1500;
  Script::Runner run(Program("at 0 expect money == 1500\nat 1 expect money >= 2000\nat 2 wait\n"),
                     [&money] { return Engine::Json::Value{{"money", money}}; });
  Play(run, 5.0);
  EXPECT_TRUE(run.Done());
  ASSERT_TRUE(run.Failed());
  EXPECT_EQ(run.failure(), "script line 2: expect money >= 2000: money is 1500");
  EXPECT_LT(Engine::Time::GameTime(), 1.5) << "the run ends at the failed step";
}

TEST_F(ScriptRunnerTest, WaitUntilHoldsTheStepsAfterItOrGivesUp) {
  int64_t money = 0;
  Script::Runner run(Program("at 0 wait_until money >= 3 timeout 10\nat 0 expect money >= 3\n"
                             "at 0 wait_until money >= 100 timeout 2\n"),
                     [&money] { return Engine::Json::Value{{"money", money = std::min<int64_t>(money + 1, 10)}}; });
  Play(run, 10.0);
  ASSERT_TRUE(run.Failed());
  EXPECT_NE(run.failure().find("script line 3: wait_until gave up after 2 s: money >= 100"), std::string::npos)
      << run.failure();
  EXPECT_NEAR(Engine::Time::GameTime(), 2.0, 0.1) << "the first wait held for a few frames only";
}

TEST_F(ScriptRunnerTest, WalkToWithoutAPlayerOrAMeshEndsTheRun) {
  Script::Runner run(Program("at 0 walk_to 1 0 1\n"));
  Play(run, 1.0);
  ASSERT_TRUE(run.Failed());
  EXPECT_EQ(run.failure(), "script line 1: walk_to: there is no player");
  Script::Runner missing(Program("at 0 walk_to Nowhere\n"));
  Play(missing, 1.0);
  EXPECT_EQ(missing.failure(), "script line 1: walk_to: no world object 'Nowhere'");
}

TEST_F(ScriptRunnerTest, DragCameraMovesTheDragFingerThenLiftsIt) {
  Script::Runner run(Program("at 0 drag_camera 100 20 4\n"));
  glm::vec2 start{0.f}, last{0.f};
  bool sawBegan = false, sawEnded = false;
  for (int i = 0; i < 10 && !run.Done(); ++i) {
    Frames(1);
    if (const auto* t = Engine::Input::FindTouch(run.fingers().dragFinger())) {
      if (t->phase == Engine::Input::TouchPhase::Began) sawBegan = true, start = t->position;
      if (t->phase == Engine::Input::TouchPhase::Ended) sawEnded = true;
      last = t->position;
    }
    run.Tick();
  }
  Frames(2);
  EXPECT_TRUE(run.Done());
  EXPECT_TRUE(sawBegan);
  EXPECT_TRUE(sawEnded);
  EXPECT_NEAR(last.x - start.x, 100.f, 1e-3f);
  EXPECT_NEAR(last.y - start.y, 20.f, 1e-3f);
  EXPECT_GE(start.x, 400.f) << "the drag starts on the camera (right) half";
}

// The stick the walker pushes makes the player's controller walk the wanted way, whatever the
// follow target's yaw.
TEST_F(ScriptRunnerTest, StickForWalksAlongTheWantedDirection) {
  auto* target = Engine::GameObject::Create("CamFollowTarget");
  auto* controller = Engine::GameObject::Create("PlayerController")->AddComponent<MOX_PlayerController>();
  controller->camFollowTarget = target->transform();
  for (float yaw : {0.f, 37.f, 90.f, 180.f, -120.f})
    for (glm::vec3 want : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(-3, 0.5f, -4), glm::vec3(0.2f, 0, -1)}) {
      target->transform()->SetEulerAngles({15.f, yaw, 0.f});  // a camera pitched down a little
      const glm::vec2 stick = Tools::Fingers::StickFor(want);
      const glm::vec3 walks = controller->WalkDirection(stick);
      const glm::vec3 flat = glm::normalize(glm::vec3(want.x, 0.f, want.z));
      EXPECT_NEAR(glm::dot(walks, flat), 1.f, 1e-4f) << "yaw " << yaw << " want " << want.x << "," << want.z;
    }
  EXPECT_EQ(Tools::Fingers::StickFor({0.f, 1.f, 0.f}), glm::vec2(0.f)) << "straight up is no direction";
}

}  // namespace
