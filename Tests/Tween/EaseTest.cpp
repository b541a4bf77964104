/*
 * Checks the easing curves as plain functions of a time from 0 to 1, without running any tween.
 * The value tables fix single points of the formulas, while the mirror and symmetry tests tie the
 * In, Out and InOut forms of a family to each other, so a change to one form alone shows up. The
 * remaining tests cover out-of-range time, the optional third argument of Evaluate and values
 * outside the enum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Tween/Ease.h"

using Engine::Ease;
namespace Easing = Engine::Easing;

namespace {

// Walks the enum by number, so it relies on the values being contiguous, with Unset first and
// Flash last. A curve declared after Flash would not be visited.
std::vector<Ease> AllEases() {
  std::vector<Ease> v;
  for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::Flash); ++i) v.push_back(static_cast<Ease>(i));
  return v;
}

// The ends are compared exactly, not within a tolerance. An exponential such as 2^(10(t − 1))
// gives about 0.00098 at t = 0, so a bare formula would not pass. NaN counts as the start.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(Easing::Name(e));
    EXPECT_EQ(Easing::Evaluate(e, 0.f), 0.f);
    EXPECT_EQ(Easing::Evaluate(e, 1.f), 1.f);
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.f) << "time before the start clamps";
    EXPECT_EQ(Easing::Evaluate(e, 2.f), 1.f) << "time past the end clamps";
    EXPECT_EQ(Easing::Evaluate(e, std::nanf("")), 0.f);
  }
}

// One sample of a curve: at time `t` the result must lie within 2e-6 of `expected`.
struct Point {
  Ease ease;
  float t;
  float expected;
};

// The Flash rows follow time × flash count: 0.25 × 3 = 0.75 is still on the first way up, while
// 0.4 × 3 = 1.2 is 0.2 into the way down and gives 0.8.
TEST(EaseTest, KnownValuesOfTheStandardFormulas) {
  const Point table[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.25f, 0.0625f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::Flash, 0.25f, 0.75f},  // three flashes: up, down, up
      {Ease::Flash, 0.4f, 0.8f},
      {Ease::Unset, 0.25f, 0.4375f},  // the default, OutQuad
  };
  for (const Point& p : table) {
    SCOPED_TRACE(std::string(Easing::Name(p.ease)) + " at " + std::to_string(p.t));
    EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 2e-6f);
  }
}

// An In curve is its Out curve turned half round: in(t) = 1 − out(1 − t). For InQuad at 0.35 that
// is 0.1225 = 1 − 0.8775.
TEST(EaseTest, InCurvesMirrorTheirOutCurves) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart}, {Ease::InExpo, Ease::OutExpo},       {Ease::InBack, Ease::OutBack},
      {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
  };
  for (auto [in, out] : pairs)
    for (float t : {0.1f, 0.35f, 0.5f, 0.8f, 0.95f}) {
      SCOPED_TRACE(std::string(Easing::Name(in)) + " at " + std::to_string(t));
      EXPECT_NEAR(Easing::Evaluate(in, t), 1.f - Easing::Evaluate(out, 1.f - t), 1e-5f);
    }
}

// InOutBack is left out because it does not follow the halving rule: InBack(0.5) / 2 is about
// −0.044, but the table above expects about −0.0997 at 0.25.
TEST(EaseTest, InOutCurvesAreTheInCurveOnTheFirstHalf) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InOutSine, Ease::InSine},   {Ease::InOutQuad, Ease::InQuad}, {Ease::InOutCubic, Ease::InCubic},
      {Ease::InOutQuart, Ease::InQuart}, {Ease::InOutExpo, Ease::InExpo}, {Ease::InOutBounce, Ease::InBounce},
  };
  for (auto [inOut, in] : pairs)
    for (float t : {0.05f, 0.2f, 0.45f}) {
      SCOPED_TRACE(std::string(Easing::Name(inOut)) + " at " + std::to_string(t));
      // At t = 0.2, InOutQuad gives InQuad(0.4) / 2 = 0.08, and the symmetry below then asks for
      // 0.92 at 0.8.
      EXPECT_NEAR(Easing::Evaluate(inOut, t), Easing::Evaluate(in, 2 * t) / 2, 1e-5f);
      EXPECT_NEAR(Easing::Evaluate(inOut, 1 - t), 1 - Easing::Evaluate(inOut, t), 1e-5f) << "point symmetry";
    }
}

TEST(EaseTest, BackOvershootsAndBounceStaysInside) {
  // The bounce bounds start at the opposite ends, 1 for the lowest and 0 for the highest, so that
  // the first sample replaces them.
  float maxOutBack = 0, minInBack = 0, lowBounce = 1, highBounce = 0;
  for (int i = 1; i < 100; ++i) {
    const float t = i / 100.f;
    maxOutBack = std::max(maxOutBack, Easing::Evaluate(Ease::OutBack, t));
    minInBack = std::min(minInBack, Easing::Evaluate(Ease::InBack, t));
    for (Ease b : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
      lowBounce = std::min(lowBounce, Easing::Evaluate(b, t));
      highBounce = std::max(highBounce, Easing::Evaluate(b, t));
    }
  }
  EXPECT_GT(maxOutBack, 1.09f);
  EXPECT_LT(minInBack, -0.09f);
  EXPECT_GE(lowBounce, 0.f);
  EXPECT_LE(highBounce, 1.f);
  // A larger overshoot goes further.
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.5f, 3.f), Easing::Evaluate(Ease::OutBack, 0.5f));
}

// For Flash the third argument is the number of flashes. With two, time 0.75 becomes 1.5: one full
// rise and half the fall, hence 0.5.
TEST(EaseTest, FlashCountDecidesWhereItEnds) {
  EXPECT_EQ(Easing::Evaluate(Ease::Flash, 1.f, 2.f), 0.f) << "an even number of flashes ends back at the start";
  EXPECT_EQ(Easing::Evaluate(Ease::Flash, 1.f, 5.f), 1.f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.5f, 2.f), 1.f, 1e-6f) << "the turn of two flashes is at the end value";
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.75f, 2.f), 0.5f, 1e-6f);
}

// The fallback for an unknown value differs from Unset, which is OutQuad and would give 0.51 at
// 0.3.
TEST(EaseTest, NamesAndUnknownValues) {
  EXPECT_STREQ(Easing::Name(Ease::InOutBounce), "InOutBounce");
  EXPECT_STREQ(Easing::Name(Ease::Flash), "Flash");
  EXPECT_STREQ(Easing::Name(static_cast<Ease>(999)), "Unknown");
  EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(999), 0.3f), 0.3f, 1e-7f) << "an unknown curve is linear";
}

}  // namespace
