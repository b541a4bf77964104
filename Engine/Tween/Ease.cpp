/*
 * Turns a normalised time into an eased fraction through one switch over the curve. Evaluate
 * settles both ends before the switch, so the formulas run only for times strictly between 0 and 1
 * and their small errors at the ends never show. The bounce, elastic and flash curves share the
 * helpers above it. Nothing is kept between calls.
 */
#include "Engine/Tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine::Easing {
namespace {
constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness that meet at height 1; each shift of t centres one, and the
// added constant is its lowest point. For t = 0.5 the second applies: 7.5625 * 0.04545² + 0.75 =
// 0.765625.
double OutBounce(double t) {
  constexpr double n1 = 7.5625, d1 = 2.75;
  if (t < 1.0 / d1) return n1 * t * t;
  if (t < 2.0 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

// Elastic phase shift for amplitude a and period p.
double ElasticShift(double& a, double p) {
  // Raises the caller's amplitude too, because asin(1 / a) needs a of at least 1. At a = 1 both
  // branches give p / 4; a = 2 with p = 0.3 gives 0.025.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  return p / (2 * kPi) * std::asin(1 / a);
}

// Always returns 1 to 100000: an amplitude of 0 gives the default 3, 0.4 rounds to 0 and is raised
// to 1, and 2.5 rounds to 3.
int FlashCount(float amplitude) {
  const float n = amplitude > 0 ? amplitude : kDefaultFlashes;
  const long r = std::lround(n);
  return r < 1 ? 1 : (r > 100000 ? 100000 : static_cast<int>(r));
}
}  // namespace

float Evaluate(Ease ease, float tf, float amplitude, float period) {
  if (ease == Ease::Unset) ease = kDefault;
  if (!(tf > 0.f)) return 0.f;  // also NaN
  if (tf >= 1.f) {
    // Matches where the last flash leaves off: 3 flashes end at 1, 2 flashes end at 0.
    if (ease == Ease::Flash) return FlashCount(amplitude) % 2 == 1 ? 1.f : 0.f;
    return 1.f;
  }
  const double t = tf;
  const double back = amplitude > 0 ? amplitude : kBackOvershoot;
  double r;
  switch (ease) {
    case Ease::Linear: r = t; break;
    case Ease::InSine: r = 1 - std::cos(t * kPi / 2); break;
    case Ease::OutSine: r = std::sin(t * kPi / 2); break;
    case Ease::InOutSine: r = -(std::cos(kPi * t) - 1) / 2; break;
    case Ease::InQuad: r = t * t; break;
    case Ease::OutQuad: r = 1 - (1 - t) * (1 - t); break;
    case Ease::InOutQuad: r = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; break;
    case Ease::InCubic: r = t * t * t; break;
    case Ease::OutCubic: r = 1 - std::pow(1 - t, 3); break;
    case Ease::InOutCubic: r = t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; break;
    case Ease::InQuart: r = t * t * t * t; break;
    case Ease::OutQuart: r = 1 - std::pow(1 - t, 4); break;
    case Ease::InOutQuart: r = t < 0.5 ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4) / 2; break;
    // Just after t = 0 this is about 2^-10 = 0.001 rather than 0; the early return above supplies
    // the exact 0.
    case Ease::InExpo: r = std::pow(2, 10 * t - 10); break;
    case Ease::OutExpo: r = 1 - std::pow(2, -10 * t); break;
    case Ease::InOutExpo: r = t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2; break;
    // Dips below the start first: with the standard overshoot, t = 0.5 gives about -0.088.
    case Ease::InBack: r = (back + 1) * t * t * t - back * t * t; break;
    case Ease::OutBack: {
      const double u = t - 1;
      r = 1 + (back + 1) * u * u * u + back * u * u;
      break;
    }
    case Ease::InOutBack: {
      // Each half is scaled by 1/2, so a larger overshoot is needed for the same dip: 1.70158 *
      // 1.525 = 2.595 dips by about 0.1, as InBack does.
      const double c = back * 1.525;
      r = t < 0.5 ? (std::pow(2 * t, 2) * ((c + 1) * 2 * t - c)) / 2
                  : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
      break;
    }
    case Ease::InElastic: {
      double a = amplitude;
      const double p = period > 0 ? period : 0.3;
      // The shift makes a * sin(s * 2π / p) equal 1, so the curve runs into 1 as u reaches 0.
      const double s = ElasticShift(a, p);
      const double u = t - 1;
      r = -(a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p));
      break;
    }
    case Ease::OutElastic: {
      double a = amplitude;
      const double p = period > 0 ? period : 0.3;
      const double s = ElasticShift(a, p);
      r = a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
      break;
    }
    case Ease::InOutElastic: {
      double a = amplitude;
      const double p = period > 0 ? period : 0.45;
      const double s = ElasticShift(a, p);
      const double u = 2 * t - 1;
      r = u < 0 ? -0.5 * (a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p))
                : a * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5 + 1;
      break;
    }
    case Ease::InBounce: r = 1 - OutBounce(1 - t); break;
    case Ease::OutBounce: r = OutBounce(t); break;
    case Ease::InOutBounce: r = t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; break;
    case Ease::Flash: {
      const int n = FlashCount(amplitude);
      // Odd segments run backwards, so the value never jumps between segments. With 3 flashes, t =
      // 0.4 gives x = 1.2, segment 1, local 0.2 and the result 0.8.
      const double x = t * n;
      double seg = std::floor(x);
      if (seg > n - 1) seg = n - 1;
      const double local = x - seg;
      r = static_cast<long long>(seg) % 2 == 0 ? local : 1 - local;
      break;
    }
    default: r = t; break;
  }
  return static_cast<float>(r);
}

const char* Name(Ease ease) {
  // Indexed by the enum's value, so the names must keep the order of Ease; a curve added there
  // needs its name at the same place here.
  static const char* const kNames[] = {
      "Unset",     "Linear",     "InSine",      "OutSine",   "InOutSine",  "InQuad",     "OutQuad",
      "InOutQuad", "InCubic",    "OutCubic",    "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart",
      "InExpo",    "OutExpo",    "InOutExpo",   "InBack",    "OutBack",    "InOutBack",  "InElastic",
      "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce", "Flash"};
  const auto i = static_cast<int32_t>(ease);
  if (i < 0 || i >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]))) return "Unknown";
  return kNames[i];
}

}  // namespace Engine::Easing
