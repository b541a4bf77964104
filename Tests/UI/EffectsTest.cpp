// Touch and click effects: the canvas scaling rule, hold buttons, click squashes and the touch ripple.
#include <gtest/gtest.h>

#include <string>

#include "../Core/CoreFixture.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_SetMatchWidthAndHight.h"
#include "UI/MOX_TriggerClickEffect.h"
#include "UI/MOX_UITouchEffectSpawner.h"

namespace {

// Screen size and the match expected for it. The label becomes the last part of the test's name,
// so it has to be unique in the list and hold only letters, digits and underscores.
struct MatchCase {
  const char* label;
  float width, height, match;
};
class CanvasMatchTest : public ::testing::TestWithParam<MatchCase> {};

// Runs each screen in both orientations. Swapping width and height must give the same match, so
// MatchFor has to divide the longer side by the shorter one, not simply width by height.
TEST_P(CanvasMatchTest, LongSideOverShortSideGivesTheMatch) {
  const MatchCase& c = GetParam();
  EXPECT_NEAR(MOX_SetMatchWidthAndHight::MatchFor(c.width, c.height), c.match, 1e-3f);
  EXPECT_NEAR(MOX_SetMatchWidthAndHight::MatchFor(c.height, c.width), c.match, 1e-3f) << "portrait, same shape";
}

// The expected match is a straight ramp on the aspect ratio: 0 at 1.33, 1 at 2.2 (1.33 + 0.87),
// held at those ends outside it. 1920x1080 has ratio 1.778, so 0.448 / 0.87 = 0.515; 1300x1000 is
// 1.3 and stays at 0; 2520x1080 is 2.33 and stays at 1. 1024x768 gives about 0.004, which the 1e-3
// tolerance still tells apart from 0. The 0x0 screen must give 0, as a NaN from the division would
// fail the comparison.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasMatchTest,
                         ::testing::Values(MatchCase{"Square", 1000, 1000, 0.f}, MatchCase{"FourByThree", 1024, 768, (1024.f / 768.f - 1.33f) / 0.87f},
                                           MatchCase{"JustUnderFourByThree", 1300, 1000, 0.f},
                                           MatchCase{"SixteenByNine", 1920, 1080, (1920.f / 1080.f - 1.33f) / 0.87f},
                                           MatchCase{"TwoPointTwoToOne", 2200, 1000, 1.f},
                                           MatchCase{"TwentyOneByNine", 2520, 1080, 1.f},
                                           MatchCase{"NoScreen", 0, 0, 0.f}),
                         [](const auto& info) { return std::string(info.param.label); });

class ClickEffectTest : public CoreFixture {
 protected:
  // Turns seconds into whole frames at 60 a second. The added 0.5 rounds to the nearest frame,
  // because the cast alone would drop a frame whenever the product lands just under a whole
  // number.
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(ClickEffectTest, AHoldButtonCallsDownAndUpAndSquashesOnce) {
  auto* hold = Engine::GameObject::Create("Hold")->AddComponent<MOX_TriggerClickEffect>();
  int downs = 0, ups = 0;
  Frames(1);
  hold->downAction.Add([&] { ++downs; });
  hold->upAction.Add([&] { ++ups; });
  hold->OnPointerDown({});
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(hold->isTweening);
  // Six frames in, the squash is still running, so the scale read next has to be below 1.
  Run(0.1);
  const float during = hold->transform()->localScale().x;
  EXPECT_LT(during, 1.f);
  hold->OnPointerDown({});  // again while squashing: the action runs, the squash does not restart
  EXPECT_EQ(downs, 2);
  hold->OnPointerUp({});
  EXPECT_EQ(ups, 1);
  // Half a second after the first press the squash must be over. The scale is compared exactly, so
  // the effect has to end on 1 itself and not merely near it.
  Run(0.4);
  EXPECT_FALSE(hold->isTweening);
  EXPECT_EQ(hold->transform()->localScale(), glm::vec3(1.f));
}

// The interactable pass comes first and shows that this setup does squash, so the missing squash
// in the second pass can only come from the button's state.
TEST_F(ClickEffectTest, ANonInteractableButtonGivesNoSquash) {
  for (bool interactable : {true, false}) {
    SCOPED_TRACE(interactable);
    Engine::GameObject* g = Engine::GameObject::Create("Btn");
    auto* button = g->AddComponent<Engine::UI::Button>();
    auto* effect = g->AddComponent<MOX_ButtonClickEffect>();
    Frames(1);
    button->SetInteractable(interactable);
    effect->OnClick();
    // Checked with no frame in between: the click itself has to set the flag.
    EXPECT_EQ(effect->isTweening, interactable);
    Run(0.5);
    EXPECT_FALSE(effect->isTweening);
    EXPECT_EQ(g->transform()->localScale(), glm::vec3(1.f));
  }
}

TEST_F(ClickEffectTest, TheFirstTouchMakesARippleAndASecondFingerDoesNot) {
  // The screen size is fixed because the last touch is placed by it: (640, 360) is the middle of
  // 1280x720.
  Engine::UI::Canvas::SetScreenSize({1280.f, 720.f});
  Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
  canvas->AddComponent<Engine::UI::Canvas>();
  Engine::GameObject* root = Engine::GameObject::Create("Ripples", canvas->transform());
  auto* rect = root->AddComponent<Engine::UI::RectTransform>();
  // Anchors on opposite corners with no extra size stretch the rectangle over its whole parent, so
  // touch positions map across the full canvas.
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->sizeDelta = {0.f, 0.f};
  auto* spawner = root->AddComponent<MOX_UITouchEffectSpawner>();
  spawner->canvasRect = rect;
  spawner->spawnRoot = root->transform();
  // The template is a name with a builder function. The RectTransform added here is what the final
  // position check reads.
  spawner->effectTemplate = {"Ripple", [](Engine::Transform* parent) {
                               Engine::GameObject* g = Engine::GameObject::Create("Ripple", parent);
                               g->AddComponent<Engine::UI::RectTransform>();
                               return g;
                             }};
  // Counts the active ripples. Finished ones stay in the pool switched off, so the pool's size
  // alone would not tell how many are visible.
  auto shown = [&] {
    int n = 0;
    for (Engine::GameObject* g : spawner->pool) n += g->activeSelf() ? 1 : 0;
    return n;
  };
  Engine::Input::Control::Down(1, {100.f, 100.f});
  Frames(1);
  EXPECT_EQ(shown(), 1);
  Engine::Input::Control::Down(2, {500.f, 300.f});  // a second finger while the first is held
  Frames(2);
  EXPECT_EQ(shown(), 1);
  Engine::Input::Control::Up(1);
  Engine::Input::Control::Up(2);
  // After 2.1 s the first ripple must have switched itself off, which leaves it free for the next
  // touch.
  Run(2.1);
  EXPECT_EQ(shown(), 0);
  Engine::Input::Control::Down(3, {640.f, 360.f});
  Frames(1);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(spawner->pool.size(), 1u) << "the ripple is reused";
  // A touch in the middle of the screen must land on the middle of the stretched root, which is
  // anchored position zero. The reused ripple therefore has to be moved from where the first touch
  // put it.
  EXPECT_EQ(spawner->pool[0]->GetComponent<Engine::UI::RectTransform>()->anchoredPosition, glm::vec2(0.f, 0.f));
  Engine::Input::Control::Up(3);
}

}  // namespace
