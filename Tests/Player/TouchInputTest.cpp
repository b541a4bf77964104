// The joystick, the camera drag area and the router that hands them the frame's touches.
#include <glm/glm.hpp>
#include <vector>

#include "Engine/Core/Loop.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Input/MOX_RotateInput.h"
#include "Input/MOX_TouchPad.h"
#include "Input/MOX_UserInput.h"
#include "Tests/Player/PlayerFixture.h"

namespace {
using Engine::GameObject;
namespace Touch = Engine::Input::Control;

// A 1280 x 720 screen, one canvas unit per pixel: the joystick on the left half, the camera drag
// on the right half, a pad 200 wide (so the knob goes at most 100 from the start) and a button
// in the bottom-left corner.
class TouchInputTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Engine::UI::Canvas::SetScreenSize({1280.f, 720.f});
    GameObject* root = GameObject::CreateInactive("Canvas");
    root->AddComponent<Engine::UI::Canvas>()->SetScaleWithScreenSize(false);
    left = Rect("Left", root, {0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.f});
    pad = left->gameObject()->AddComponent<MOX_TouchPad>();
    pad->rect = left;
    pad->pad = Rect("Pad", left->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200.f, 200.f});
    pad->thumb = Rect("Thumb", left->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {60.f, 60.f});
    pad->zeroRadius = 10.f;
    auto* right = Rect("Right", root, {0.5f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
    drag = right->gameObject()->AddComponent<MOX_RotateInput>();
    drag->rect = right;
    auto* btn = Rect("Button", root, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f});
    btn->anchoredPosition = {50.f, 50.f};  // covers (0..100, 0..100)
    btn->gameObject()->AddComponent<Engine::UI::Image>();
    btn->gameObject()->AddComponent<Engine::UI::Button>();
    router = root->AddComponent<MOX_UserInput>();
    router->leftScreenInput = pad;
    router->rightScreenInput = drag;
    MOX_UserInput::UpdateMove.Add([this](glm::vec2 v) { moves.push_back(v); });
    MOX_UserInput::UpdateRotate.Add([this](glm::vec2 v) { turns.push_back(v); });
    root->SetActive(true);
    Frames(1);
  }

  static Engine::UI::RectTransform* Rect(const char* name, GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                                         glm::vec2 size) {
    auto* rt = GameObject::Create(name, parent->transform())->AddComponent<Engine::UI::RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->sizeDelta = size;
    return rt;
  }

  // The knob's offset from the pad's centre.
  glm::vec2 Knob() const { return pad->thumb->anchoredPosition - pad->pad->anchoredPosition; }

  Engine::UI::RectTransform* left = nullptr;
  MOX_TouchPad* pad = nullptr;
  MOX_RotateInput* drag = nullptr;
  MOX_UserInput* router = nullptr;
  std::vector<glm::vec2> moves, turns;
};

TEST_F(TouchInputTest, JoystickPublishesUnitDirectionsBeyondTheDeadZone) {
  struct Case {
    glm::vec2 offset;
    glm::vec2 dir;   // expected direction
    float knobLen;   // expected distance of the knob from the start
  };
  const Case cases[] = {
      {{0.f, 15.f}, {0.f, 1.f}, 15.f},            // just past the dead zone: full speed
      {{300.f, 0.f}, {1.f, 0.f}, 100.f},          // far: the knob stops at maxRadius
      {{-40.f, -40.f}, {-0.70710677f, -0.70710677f}, 56.568542f},
      {{6.f, 6.f}, {0.f, 0.f}, 0.f},              // inside the dead zone: zero, knob at the start
  };
  EXPECT_FLOAT_EQ(pad->maxRadius, 100.f);
  int finger = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
    const glm::vec2 start{320.f, 360.f};
    Touch::Down(finger, start);
    Frames(1);
    ASSERT_EQ(router->leftTouchId, finger);
    EXPECT_TRUE(pad->pad->gameObject()->activeSelf());
    Touch::Move(finger, start + c.offset);
    Frames(1);
    ASSERT_FALSE(moves.empty());
    EXPECT_NEAR(moves.back().x, c.dir.x, 1e-5f);
    EXPECT_NEAR(moves.back().y, c.dir.y, 1e-5f);
    EXPECT_NEAR(glm::length(Knob()), c.knobLen, 1e-3f);
    Touch::Up(finger);
    Frames(1);
    EXPECT_EQ(moves.back(), glm::vec2(0.f));
    EXPECT_EQ(router->leftTouchId, -1);
    EXPECT_FALSE(pad->pad->gameObject()->activeSelf());
    ++finger;
  }
}

// The keyboard's thumb goes down and leans in the same frame: the joystick starts at the press
// point and walks the held way on the next frame.
TEST_F(TouchInputTest, AThumbPressedAndLeantInOneFrameWalksOnTheNextFrame) {
  const glm::vec2 start{320.f, 360.f};
  Touch::Down(1, start);
  Touch::Move(1, start + glm::vec2(0.f, 90.f));
  Frames(1);
  ASSERT_EQ(router->leftTouchId, 1);
  EXPECT_EQ(Knob(), glm::vec2(0.f)) << "the pad begins under the press";
  Frames(1);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), glm::vec2(0.f, 1.f));
  EXPECT_NEAR(glm::length(Knob()), 90.f, 1e-3f);
  Frames(3);  // held still: it keeps walking
  EXPECT_EQ(moves.back(), glm::vec2(0.f, 1.f));
}

TEST_F(TouchInputTest, PausingWhileAFingerHoldsTheJoystickPublishesZeroAndFreesBothTouchAreas) {
  Touch::Down(1, {300.f, 300.f});
  Touch::Down(2, {900.f, 300.f});
  Frames(1);
  Touch::Move(1, {300.f, 400.f});
  Touch::Move(2, {950.f, 300.f});
  Frames(1);
  ASSERT_EQ(router->leftTouchId, 1);
  ASSERT_EQ(router->rightTouchId, 2);
  ASSERT_EQ(moves.back(), glm::vec2(0.f, 1.f));
  ASSERT_EQ(turns.back(), glm::vec2(50.f, 0.f));

  Engine::Application::SendPause(true);
  EXPECT_EQ(moves.back(), glm::vec2(0.f));
  EXPECT_EQ(turns.back(), glm::vec2(0.f));
  EXPECT_EQ(router->leftTouchId, -1);
  EXPECT_EQ(router->rightTouchId, -1);
  EXPECT_FALSE(pad->thumb->gameObject()->activeSelf());

  // The fingers that were down before the pause no longer steer anything.
  Engine::Application::SendPause(false);
  const size_t published = moves.size() + turns.size();
  Touch::Move(1, {300.f, 200.f});
  Touch::Move(2, {1000.f, 300.f});
  Frames(2);
  EXPECT_EQ(moves.size() + turns.size(), published);
  EXPECT_EQ(router->leftTouchId, -1);
  EXPECT_EQ(router->rightTouchId, -1);
}

TEST_F(TouchInputTest, TwoFingersAreRoutedApartAndAThirdIsIgnored) {
  Touch::Down(1, {300.f, 300.f});
  Touch::Down(2, {900.f, 300.f});
  Frames(1);
  Touch::Down(3, {400.f, 500.f});  // lands on the owned joystick area
  Frames(1);
  EXPECT_EQ(router->leftTouchId, 1);
  EXPECT_EQ(router->rightTouchId, 2);
  Touch::Move(3, {600.f, 500.f});
  Touch::Move(2, {880.f, 310.f});
  Frames(1);
  EXPECT_EQ(turns.back(), glm::vec2(-20.f, 10.f));
  EXPECT_EQ(moves.back(), glm::vec2(0.f));  // finger 1 rests: the joystick stays at zero
  Touch::Up(3);
  Touch::Up(1);
  Frames(1);
  EXPECT_EQ(router->leftTouchId, -1);
  EXPECT_EQ(router->rightTouchId, 2);
}

TEST_F(TouchInputTest, ATouchThatBeginsOnAButtonIsNeverRouted) {
  Touch::Down(1, {50.f, 50.f});
  Frames(1);
  Touch::Move(1, {300.f, 300.f});  // slides into the joystick area
  Frames(1);
  Touch::Move(1, {300.f, 400.f});
  Frames(1);
  EXPECT_EQ(router->leftTouchId, -1);
  EXPECT_TRUE(moves.empty());
  // A touch beside the button, in the same area, is routed.
  Touch::Down(2, {300.f, 300.f});
  Frames(1);
  EXPECT_EQ(router->leftTouchId, 2);
}

TEST_F(TouchInputTest, CameraDragPublishesTheMovementSinceTheLastEventAndZeroAtRest) {
  Touch::Down(4, {800.f, 200.f});
  Frames(1);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns.back(), glm::vec2(0.f));
  Touch::Move(4, {830.f, 190.f});
  Frames(1);
  EXPECT_EQ(turns.back(), glm::vec2(30.f, -10.f));
  Touch::Move(4, {835.f, 190.f});
  Frames(1);
  EXPECT_EQ(turns.back(), glm::vec2(5.f, 0.f));
  Frames(1);  // the finger rests
  EXPECT_EQ(turns.back(), glm::vec2(0.f));
  Touch::Move(4, {845.f, 190.f});
  Frames(1);
  EXPECT_EQ(turns.back(), glm::vec2(10.f, 0.f));
  Touch::Up(4);
  Frames(1);
  EXPECT_EQ(turns.back(), glm::vec2(0.f));
  EXPECT_TRUE(moves.empty());
}

TEST_F(TouchInputTest, DisablingTheRouterEndsBothTouches) {
  Touch::Down(1, {300.f, 300.f});
  Frames(1);
  Touch::Move(1, {350.f, 300.f});
  Frames(1);
  ASSERT_EQ(moves.back(), glm::vec2(1.f, 0.f));
  router->SetEnabled(false);
  EXPECT_EQ(moves.back(), glm::vec2(0.f));
  EXPECT_EQ(router->leftTouchId, -1);
}

TEST_F(TouchInputTest, DPadSnapsToTheFourAxes) {
  struct Case {
    glm::vec2 delta;
    bool strict;
    glm::vec2 dir;
  };
  const Case cases[] = {
      {{10.f, 1.f}, false, {1.f, 0.f}},    {{1.f, 10.f}, false, {0.f, 1.f}},
      {{-10.f, 2.f}, false, {-1.f, 0.f}},  {{2.f, -10.f}, false, {0.f, -1.f}},
      {{10.f, 1.f}, true, {1.f, 0.f}},     {{1.f, 10.f}, true, {0.f, 1.f}},
      {{-10.f, 2.f}, true, {-1.f, 0.f}},   {{2.f, -10.f}, true, {0.f, -1.f}},
      {{-10.f, -11.f}, false, {0.f, -1.f}}, {{-11.f, -10.f}, false, {-1.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y << (c.strict ? " strict" : ""));
    const glm::vec2 d = pad->DPadDirection(c.delta, c.strict);
    EXPECT_NEAR(d.x, c.dir.x, 1e-6f);
    EXPECT_NEAR(d.y, c.dir.y, 1e-6f);
  }
  // Through the router: the knob sits maxRadius out on the chosen axis.
  pad->type = MOX_TouchPadType::DPad;
  Touch::Down(1, {300.f, 300.f});
  Frames(1);
  Touch::Move(1, {330.f, 305.f});
  Frames(1);
  EXPECT_EQ(moves.back(), glm::vec2(1.f, 0.f));
  EXPECT_NEAR(Knob().x, 100.f, 1e-3f);
  EXPECT_NEAR(Knob().y, 0.f, 1e-3f);
}

}  // namespace
