// Fly-to-target: the icon's curve, its pop-in, one flight at a time, and the completion action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../Core/CoreFixture.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/HudEffectsBuilder.h"
#include "UI/MOX_EffectUITransitionToTargetBezier.h"

namespace {

using Fly = MOX_EffectUITransitionToTargetBezier;

// The HUD's flight layer on a canvas, with two UI elements to fly between.
class FlyToTargetTest : public CoreFixture {
 protected:
  // The flight component under test. The icon, image, caption and canvas rectangle the tests read
  // are all reached through it.
  Fly* fly = nullptr;
  Engine::UI::RectTransform* from = nullptr;
  Engine::UI::RectTransform* to = nullptr;

  // Places the two ends in opposite corners with different sizes, 100x100 and 200x50. A resizing
  // flight must then grow in width while it shrinks in height, so mixed-up axes would show. The
  // frame at the end runs before any test starts a flight.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::GameObject* hud = Engine::GameObject::Create("Canvas");
    hud->AddComponent<Engine::UI::Canvas>();
    from = SceneBuild::UiNode("From", hud->transform(), {0.f, 0.f}, {0.f, 0.f}, {300.f, 200.f}, {100.f, 100.f});
    to = SceneBuild::UiNode("To", hud->transform(), {1.f, 1.f}, {1.f, 1.f}, {-400.f, -150.f}, {200.f, 50.f});
    fly = SceneBuild::BuildFlyToTarget(hud->transform());
    Frames(1);
  }
  glm::vec2 Icon() const { return fly->effectItemRect->anchoredPosition; }
  float IconScale() const { return fly->effectItemRect->transform()->localScale().x; }
  bool IconShown() const { return fly->effectItemGO->activeSelf(); }
  // Canvas-local point of a UI element's centre, as the flight should take it.
  glm::vec2 CanvasPointOf(const Engine::UI::RectTransform* rt) const {
    // Goes from the element's screen rectangle to its centre and then into canvas space,
    // independently of the flight's own fields. If the conversion fails, the test is marked failed
    // and the point stays at zero.
    glm::vec2 local{0.f};
    EXPECT_TRUE(Engine::UI::Canvas::ScreenPointToLocalPoint(fly->canvasRect,
                                                            Engine::UI::Canvas::ScreenRectOf(rt).center(), local));
    return local;
  }
  // Frames until the icon has landed (bounded).
  int FramesToLand() {
    // Returns the number of frames run, so a test can check the flight's length. The limit of 1000
    // keeps a flight that never ends from hanging the run.
    int n = 0;
    while (fly->isPlayingEffect && n < 1000) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(FlyToTargetTest, TheIconFollowsTheCurvePopsInAndLandsOnTheTarget) {
  int finished = 0;
  fly->EffectUITransition(from->transform(), to->transform(), "circle", 120.f, MOX_TypeMoveEffect::Add, 0.6f, "+$5",
                          [&] { ++finished; });
  // Both ends are worked out from the elements themselves, so the flight's stored points are
  // checked against something other than its own result.
  const glm::vec2 start = CanvasPointOf(from), end = CanvasPointOf(to);
  EXPECT_NEAR(fly->itemCanvasPos.x, start.x, 1e-3f);
  EXPECT_NEAR(fly->itemCanvasPos.y, start.y, 1e-3f);
  EXPECT_NEAR(fly->targetCanvasPos.x, end.x, 1e-3f);
  EXPECT_NEAR(fly->targetCanvasPos.y, end.y, 1e-3f);
  EXPECT_TRUE(fly->isPlayingEffect);
  EXPECT_TRUE(IconShown());
  EXPECT_TRUE(fly->textEffect->gameObject()->activeSelf());
  EXPECT_EQ(fly->textEffect->text(), "+$5");
  EXPECT_EQ(fly->effectItemImage->sprite(), "circle");

  const glm::vec2 control = Fly::ControlPoint(fly->itemCanvasPos, fly->targetCanvasPos, 120.f, MOX_TypeMoveEffect::Add);
  // Share of the flight covered by one frame: (1/60) / 0.6 = 1/36.
  const float step = (1.f / 60.f) / 0.6f;
  // The scale tells which case applies: Bounce(0) is 0, so a scale above zero means the call has
  // already moved the icon by one step.
  float t = IconScale() > 0.f ? step : 0.f;  // the first step may be taken at the call
  // Twenty frames bring t to at most 21/36, about 0.58, so the icon is still in flight at each
  // comparison.
  for (int frame = 0; frame < 20; ++frame) {
    Frames(1);
    t += step;
    const glm::vec2 want = Fly::Bezier(fly->itemCanvasPos, control, fly->targetCanvasPos, t);
    ASSERT_NEAR(Icon().x, want.x, 0.05f) << "frame " << frame;
    ASSERT_NEAR(Icon().y, want.y, 0.05f) << "frame " << frame;
    ASSERT_NEAR(IconScale(), Fly::Bounce(t), 1e-3f) << "frame " << frame;
  }
  FramesToLand();
  EXPECT_FALSE(fly->isPlayingEffect);
  EXPECT_FALSE(IconShown());
  // The hidden icon keeps its last position, and that has to equal the target exactly, not just
  // closely.
  EXPECT_EQ(Icon(), fly->targetCanvasPos);
  // The completion comes 0.1 s after the flight's length, once.
  EXPECT_EQ(finished, 0);
  // The flight takes 36 steps and the completion is due at 0.7 s, or 42 frames. Nine frames after
  // landing pass that point with a small margin.
  Frames(9);  // 0.75 s after the start
  EXPECT_EQ(finished, 1);
  // Another second of frames shows that the completion does not fire again.
  Frames(60);
  EXPECT_EQ(finished, 1);
}

// The call leaves out the length, caption and completion, so it is the default caption that has to
// hide the text object.
TEST_F(FlyToTargetTest, AnEmptyCaptionIsHidden) {
  fly->EffectUITransition(from->transform(), to->transform(), "circle", 50.f, MOX_TypeMoveEffect::Device);
  EXPECT_FALSE(fly->textEffect->gameObject()->activeSelf());
}

// Tries both entry points while a flight runs. A refused call must change nothing: the target, the
// sprite and the first completion stay as they were, and its own completion is dropped, not kept
// for later.
TEST_F(FlyToTargetTest, ASecondFlightWhileOneRunsIsIgnoredWithItsCompletion) {
  int first = 0, second = 0;
  fly->EffectUITransition(from->transform(), to->transform(), "circle", 50.f, MOX_TypeMoveEffect::Add, 0.6f, "",
                          [&] { ++first; });
  const glm::vec2 target = fly->targetCanvasPos;
  Frames(3);
  fly->EffectUITransition(to->transform(), from->transform(), "ring", 50.f, MOX_TypeMoveEffect::Add, 0.2f, "second",
                          [&] { ++second; });
  fly->EffectUITransitionScale(to->transform(), from->transform(), "ring", 50.f, MOX_TypeMoveEffect::Add, 0.2f, "",
                               [&] { ++second; });
  EXPECT_EQ(fly->targetCanvasPos, target);
  EXPECT_EQ(fly->effectItemImage->sprite(), "circle");
  // Two seconds is enough for the first flight and for a refused one run after it, so a request
  // that had been queued would show up in the second counter.
  Frames(120);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(Icon(), target);
  // Once landed, a new flight runs.
  fly->EffectUITransition(to->transform(), from->transform(), "ring", 50.f, MOX_TypeMoveEffect::Add, 0.2f, "",
                          [&] { ++second; });
  // The 0.2 s flight and its 0.1 s completion delay fit in these 30 frames. A count of exactly 1
  // also proves that neither refused completion ran late.
  Frames(30);
  EXPECT_EQ(second, 1);
}

// With both ends equal there is no direction to bend the curve along. The 200-unit bend must then
// be left out: applied anyway it would move the icon off the spot, and a zero-length direction
// turned into NaN would fail the position checks.
TEST_F(FlyToTargetTest, StartOnTheEndPopsInPlace) {
  fly->EffectUITransition(from->transform(), from->transform(), "circle", 200.f, MOX_TypeMoveEffect::Ran, 0.3f);
  const glm::vec2 at = fly->itemCanvasPos;
  float largest = 0.f;
  while (fly->isPlayingEffect) {
    Frames(1);
    ASSERT_NEAR(Icon().x, at.x, 1e-3f);
    ASSERT_NEAR(Icon().y, at.y, 1e-3f);
    largest = std::max(largest, IconScale());
  }
  EXPECT_GT(largest, 0.9f) << "it still pops in";
}

TEST_F(FlyToTargetTest, AnOvershootingLastFrameStillEndsExactlyOnTheTarget) {
  // 0.21 s at 60 frames a second: the thirteenth step takes t past 1.
  fly->EffectUITransition(from->transform(), to->transform(), "circle", 90.f, MOX_TypeMoveEffect::Device, 0.21f);
  // One step is 1/12.6 of the flight: twelve steps reach t = 0.952 and the thirteenth 1.03. The
  // range of 12 to 14 allows for a first step taken at the call. The exact comparison below needs
  // t held at 1, since the curve at 1.03 lies beyond the target.
  const int frames = FramesToLand();
  EXPECT_GE(frames, 12);
  EXPECT_LE(frames, 14);
  EXPECT_EQ(Icon(), fly->targetCanvasPos);
  EXPECT_FALSE(IconShown());
}

TEST_F(FlyToTargetTest, TheResizingFlightBlendsTheSizeAndNeedsUiEnds) {
  fly->EffectUITransitionScale(from->transform(), to->transform(), "circle", 40.f, MOX_TypeMoveEffect::Add, 0.6f);
  // The first step is taken at the call: t = 1/36.
  const glm::vec2 firstSize = fly->effectItemRect->sizeDelta;
  // The size runs in a straight line from one element to the other: at t = 1/36 the width is 100 +
  // 100/36 = 102.8 and the height 100 - 50/36 = 98.6.
  EXPECT_NEAR(firstSize.x, 100.f + 100.f / 36.f, 0.05f);
  EXPECT_NEAR(firstSize.y, 100.f - 50.f / 36.f, 0.05f);
  // Seventeen more steps after the one at the call make 18/36, so both sizes are halfway: 150 and
  // 75.
  Frames(17);  // t = 0.5
  EXPECT_NEAR(fly->effectItemRect->sizeDelta.x, 150.f, 0.5f);
  EXPECT_NEAR(fly->effectItemRect->sizeDelta.y, 75.f, 0.5f);
  FramesToLand();
  EXPECT_NEAR(fly->effectItemRect->sizeDelta.x, 200.f, 0.05f);
  EXPECT_NEAR(fly->effectItemRect->sizeDelta.y, 50.f, 0.05f);

  // A plain object has no RectTransform and so no size to blend from. The resizing flight must
  // refuse it without starting, and the second of frames below shows that its completion is
  // dropped as well.
  Engine::GameObject* world = Engine::GameObject::Create("WorldThing");
  int finished = 0;
  fly->EffectUITransitionScale(world->transform(), to->transform(), "circle", 40.f, MOX_TypeMoveEffect::Add, 0.6f, "",
                               [&] { ++finished; });
  EXPECT_FALSE(fly->isPlayingEffect);
  Frames(60);
  EXPECT_EQ(finished, 0);
}

// An object without a RectTransform has no place on the canvas, so its start comes from projecting
// its world position through the main camera. It stands off the camera's axis, so a start fixed at
// the screen's centre would not match.
TEST_F(FlyToTargetTest, AWorldObjectStartsWhereTheMainCameraSeesIt) {
  Engine::GameObject* eye = Engine::GameObject::Create("MainCamera");
  eye->SetTag("MainCamera");
  auto* cam = eye->AddComponent<Engine::Camera>();
  cam->transform()->SetPosition({0.f, 0.f, -10.f});
  Engine::GameObject* world = Engine::GameObject::Create("Coin zone");
  world->transform()->SetPosition({2.f, 1.f, 0.f});
  Frames(1);
  fly->EffectUITransition(world->transform(), to->transform(), "circle", 40.f, MOX_TypeMoveEffect::Add);
  // Confirms that the tagged camera is the one found as main; otherwise the projection below would
  // be compared with a different view.
  ASSERT_EQ(Engine::Camera::main(), cam);
  const glm::vec3 screen = cam->WorldToScreenPoint(world->transform()->position());
  EXPECT_NEAR(fly->itemScreenPos.x, screen.x, 1e-3f);
  EXPECT_NEAR(fly->itemScreenPos.y, screen.y, 1e-3f);
}

// One curve and the control point expected for it. The bend is not part of the case: the test uses
// 50 for all of them.
struct ControlCase {
  const char* label;
  glm::vec2 start, end;
  MOX_TypeMoveEffect type;
  glm::vec2 control;
};
class ControlPointTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlPointTest, TheCurveBendsToItsSide) {
  const ControlCase& c = GetParam();
  const glm::vec2 got = Fly::ControlPoint(c.start, c.end, 50.f, c.type);
  EXPECT_NEAR(got.x, c.control.x, 1e-4f);
  EXPECT_NEAR(got.y, c.control.y, 1e-4f);
}

// The control point is the midpoint moved 50 units sideways, Add to the left of the direction of
// travel and Device to the right. From (10, 10) up to (10, 210) the midpoint is (10, 110) and left
// is -x, giving (-40, 110). A value that names no side leaves the midpoint alone. So do ends only
// 0.000005 apart, where a full 50-unit bend from so short a direction would throw the icon far off
// its place.
INSTANTIATE_TEST_SUITE_P(
    Types, ControlPointTest,
    ::testing::Values(ControlCase{"AddLeftOfRightward", {0.f, 0.f}, {100.f, 0.f}, MOX_TypeMoveEffect::Add, {50.f, 50.f}},
                      ControlCase{"DeviceRightOfRightward", {0.f, 0.f}, {100.f, 0.f}, MOX_TypeMoveEffect::Device, {50.f, -50.f}},
                      ControlCase{"AddLeftOfUpward", {10.f, 10.f}, {10.f, 210.f}, MOX_TypeMoveEffect::Add, {-40.f, 110.f}},
                      ControlCase{"OtherValueIsTheMidpoint", {0.f, 0.f}, {100.f, 40.f}, static_cast<MOX_TypeMoveEffect>(7), {50.f, 20.f}},
                      ControlCase{"SamePointIsTheMidpoint", {30.f, 30.f}, {30.f, 30.f}, MOX_TypeMoveEffect::Add, {30.f, 30.f}},
                      ControlCase{"AlmostSamePointIsTheMidpoint", {30.f, 30.f}, {30.f, 30.000005f}, MOX_TypeMoveEffect::Device, {30.f, 30.0000025f}}),
    [](const auto& info) { return std::string(info.param.label); });

// Predicts the side by drawing from a seed, then seeds again so that ControlPoint gets the same
// draw. This holds only while ControlPoint takes its side from the first Range(0, 2) after
// seeding: 1 bends right (y = -50), otherwise left.
TEST(ControlPointRandomTest, RanTakesItsSideFromTheSeededSource) {
  const glm::vec2 start{0.f, 0.f}, end{100.f, 0.f};
  int left = 0, right = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Engine::Random::Seed(seed);
    const int draw = Engine::Random::Range(0, 2);
    Engine::Random::Seed(seed);
    const glm::vec2 got = Fly::ControlPoint(start, end, 50.f, MOX_TypeMoveEffect::Ran);
    EXPECT_NEAR(got.y, draw == 1 ? -50.f : 50.f, 1e-4f) << "seed " << seed;
    (got.y > 0.f ? left : right)++;
  }
  // Both sides must turn up among the 40 seeds, or the comparison above would have tested just one
  // of them.
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

struct BounceCase {
  float t, scale;
};
class BounceTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(BounceTest, BounceOut) { EXPECT_NEAR(Fly::Bounce(GetParam().t), GetParam().scale, 1e-5f); }

// Ease-out bounce: four parabolas with factor 7.5625 = 2.75 squared, joined at 1/2.75, 2/2.75 and
// 2.5/2.75 (0.364, 0.727, 0.909). The inner values take one point from each piece, and the outer
// two pin the ends. For t = 0.5 the second piece gives 7.5625 * 0.04545² + 0.75 = 0.7656.
INSTANTIATE_TEST_SUITE_P(Steps, BounceTest,
                         ::testing::Values(BounceCase{0.f, 0.f}, BounceCase{0.2f, 7.5625f * 0.04f},
                                           BounceCase{0.5f, 7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f},
                                           BounceCase{0.8f, 7.5625f * (0.8f - 0.8181818f) * (0.8f - 0.8181818f) + 0.9375f},
                                           BounceCase{0.95f, 7.5625f * (0.95f - 0.95454544f) * (0.95f - 0.95454544f) + 0.984375f},
                                           BounceCase{1.f, 1.f}));

}  // namespace
