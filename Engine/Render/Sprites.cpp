/*
 * Resolves a sprite name to a drawing style, and turns a fill amount into triangles over the unit
 * square. A style is looked up among the names registered at run time, then in a built-in table,
 * and otherwise falls back to a shaded rounded rectangle. Straight fills are plain boxes, while
 * radial fills become a signed sweep about a pivot, cut at the square's corners and projected onto
 * its edge by rays. The registered styles are the state that lasts between calls, so the fill
 * geometry depends on its arguments alone.
 */
#include "Engine/Render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Engine/Core/Log.h"

namespace Engine::Render::Sprites {

namespace {

struct Named {
  const char* name;
  Style style;
};

constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.35f, 1.f};
constexpr glm::vec4 kRed{0.90f, 0.30f, 0.28f, 1.f};
constexpr glm::vec4 kOrange{0.98f, 0.62f, 0.20f, 1.f};
constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.f};
constexpr glm::vec4 kPurple{0.62f, 0.40f, 0.92f, 1.f};
constexpr glm::vec4 kGrey{0.55f, 0.57f, 0.62f, 1.f};

// The sprite names the game's HUD and popups use.
const Named kNamed[] = {
    {"joystick_pad", {Shape::Ring, 0.06f, {1.f, 1.f, 1.f, 0.55f}, 0.18f, 0.f}},
    {"joystick_dpad", {Shape::Ring, 0.10f, {1.f, 1.f, 1.f, 0.45f}, 0.10f, 0.f}},
    {"joystick_thumb", {Shape::Disc, 0.f, {1.f, 1.f, 1.f, 0.85f}, 0.f, 0.35f}},
    {"ring", {Shape::Ring, 0.14f, {1.f, 1.f, 1.f, 1.f}, 0.f, 0.f}},
    {"circle", {Shape::Disc, 0.f, {1.f, 1.f, 1.f, 1.f}, 0.f, 0.f}},
    {"attack_fill", {Shape::Disc, 0.f, {0.f, 0.f, 0.f, 0.55f}, 0.f, 0.f}},
    {"popup_cover", {Shape::Rect, 0.f, {0.f, 0.f, 0.f, 0.62f}, 0.f, 0.f}},
    {"tutorial_area", {Shape::RoundRect, 0.04f, {1.f, 1.f, 1.f, 0.14f}, 0.f, 0.f}},
    {"panel", {Shape::RoundRect, 0.08f, {0.16f, 0.15f, 0.24f, 0.92f}, 0.f, 0.25f}},
    {"close_button", {Shape::Disc, 0.f, kRed, 0.f, 0.45f}},
    {"WarningYesBtn", {Shape::RoundRect, 0.3f, kGreen, 0.f, 0.45f}},
    {"WarningNoBtn", {Shape::RoundRect, 0.3f, kGrey, 0.f, 0.45f}},
    {"MusicOn", {Shape::RoundRect, 0.45f, kGreen, 0.f, 0.45f}},
    {"MusicOff", {Shape::RoundRect, 0.45f, kGrey, 0.f, 0.45f}},
    {"SoundOn", {Shape::RoundRect, 0.45f, kGreen, 0.f, 0.45f}},
    {"SoundOff", {Shape::RoundRect, 0.45f, kGrey, 0.f, 0.45f}},
    {"badge", {Shape::Disc, 0.f, kRed, 0.f, 0.3f}},
    {"booster_cover", {Shape::RoundRect, 0.25f, {0.f, 0.f, 0.f, 0.6f}, 0.f, 0.f}},
    {"SettingBtn", {Shape::RoundRect, 0.25f, kGrey, 0.f, 0.45f}},
    {"SwitchCamBtn", {Shape::RoundRect, 0.25f, kBlue, 0.f, 0.45f}},
    {"SlowModeOff", {Shape::RoundRect, 0.25f, kGrey, 0.f, 0.45f}},
    {"SlowModeOn", {Shape::RoundRect, 0.25f, kGreen, 0.f, 0.45f}},
    {"SlowModeBtn", {Shape::RoundRect, 0.25f, kGrey, 0.f, 0.45f}},
    {"CollectionBtn", {Shape::RoundRect, 0.25f, kPurple, 0.f, 0.45f}},
    {"RebirthBtn", {Shape::RoundRect, 0.25f, kRed, 0.f, 0.45f}},
    {"UpSpeedBtn", {Shape::RoundRect, 0.25f, kGreen, 0.f, 0.45f}},
    {"OnlineRwBtn", {Shape::RoundRect, 0.25f, kOrange, 0.f, 0.45f}},
    {"SleepBossBtn", {Shape::RoundRect, 0.25f, kPurple, 0.f, 0.45f}},
    {"CarpetBtn", {Shape::RoundRect, 0.25f, kBlue, 0.f, 0.45f}},
    {"JumpBtn", {Shape::Disc, 0.f, kGreen, 0.f, 0.45f}},
    {"AttackBtn", {Shape::Disc, 0.f, kRed, 0.f, 0.45f}},
    {"DropBtn", {Shape::Disc, 0.f, kOrange, 0.f, 0.45f}},
    {"TeleBaseBtn", {Shape::RoundRect, 0.25f, kBlue, 0.f, 0.45f}},
    {"TeleBaseAdBtn", {Shape::RoundRect, 0.25f, kPurple, 0.f, 0.45f}},
    {"TeleShopBtn", {Shape::RoundRect, 0.25f, kOrange, 0.f, 0.45f}},
    {"CarpetUpBtn", {Shape::RoundRect, 0.3f, kBlue, 0.f, 0.45f}},
    {"CarpetDownBtn", {Shape::RoundRect, 0.3f, kBlue, 0.f, 0.45f}},
    {"ReviveYesBtn", {Shape::RoundRect, 0.3f, kGreen, 0.f, 0.45f}},
    {"ReviveNoThanksBtn", {Shape::RoundRect, 0.3f, kGrey, 0.f, 0.45f}},
};

constexpr float kPi = 3.14159265358979f;

// fmod keeps the sign of its first argument, so a negative remainder is moved up one turn: -pi/2
// becomes 3pi/2.
float Wrap2Pi(float a) {
  a = std::fmod(a, 2.f * kPi);
  return a < 0.f ? a + 2.f * kPi : a;
}

/// Where the ray from `p` (inside or on the unit square) along `d` leaves the square.
glm::vec2 Exit(const glm::vec2& p, const glm::vec2& d) {
  // Starts beyond any distance inside the square, then shrinks to the nearer of the edges met
  // along x and y. From (0.5, 0.5) along (1, 0), x gives 0.5 and y is skipped, so the exit is (1,
  // 0.5).
  float t = 1e9f;
  for (int k = 0; k < 2; ++k) {
    // The threshold matters for a pivot on an edge. The float cosine of pi/2 is about -4e-8, and
    // dividing by it with p.x = 0 would give t = 0 and collapse the exit point onto the pivot.
    if (d[k] > 1e-7f) t = std::min(t, (1.f - p[k]) / d[k]);
    else if (d[k] < -1e-7f) t = std::min(t, -p[k] / d[k]);
  }
  return p + d * t;
}

/// The sweep of `sweep` radians (signed: negative turns clockwise) from angle `start` about `p`,
/// clipped to the unit square, as a triangle fan.
std::vector<glm::vec2> Sweep(const glm::vec2& p, float start, float sweep) {
  std::vector<glm::vec2> tris;
  if (std::abs(sweep) < 1e-6f) return tris;
  const float dir = sweep < 0.f ? -1.f : 1.f;
  const float span = std::abs(sweep);
  // Cuts are angles from the start, measured along the turn. Splitting at the square's corners
  // leaves one straight edge between neighbouring cuts, so the triangles cover the clipped area
  // exactly. Half a turn counter-clockwise from the bottom about the centre cuts at 0, pi/4, 3pi/4
  // and pi: three triangles with areas 0.125, 0.25 and 0.125.
  std::vector<float> cuts{0.f};
  for (glm::vec2 c : {glm::vec2{0, 0}, glm::vec2{1, 0}, glm::vec2{1, 1}, glm::vec2{0, 1}}) {
    const glm::vec2 v = c - p;
    // A corner that is the pivot itself has no direction to measure.
    if (glm::dot(v, v) < 1e-10f) continue;
    // Multiplying by dir makes clockwise offsets positive too, so both directions share the same
    // range test.
    const float u = Wrap2Pi((std::atan2(v.y, v.x) - start) * dir);
    // Corners lying on the start or end ray are left out, as they would add triangles of no area.
    if (u > 1e-6f && u < span - 1e-6f) cuts.push_back(u);
  }
  cuts.push_back(span);
  // The corners were tested in a fixed order, not in sweep order, and the fan joins neighbouring
  // cuts.
  std::sort(cuts.begin(), cuts.end());
  auto at = [&](float u) {
    const float a = start + dir * u;
    return Exit(p, {std::cos(a), std::sin(a)});
  };
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    tris.push_back(p);
    tris.push_back(at(cuts[i]));
    tris.push_back(at(cuts[i + 1]));
  }
  return tris;
}

std::vector<glm::vec2> Box(glm::vec2 a, glm::vec2 b) {
  return {a, {b.x, a.y}, b, a, b, {a.x, b.y}};
}

// The map is built on first use, so Define does not depend on the order in which static objects
// are initialised.
std::unordered_map<std::string, Style>& Defined() {
  static std::unordered_map<std::string, Style> defined;
  return defined;
}

}  // namespace

void Define(const std::string& name, const Style& style) {
  if (name.empty()) {
    Log::Error("sprites: a look for an empty sprite name refused");
    return;
  }
  Defined()[name] = style;
}

bool IsDefined(const std::string& name) { return Defined().count(name) > 0; }

// A registered style hides a built-in one of the same name. The result is a copy, so a later
// Define does not change a style already fetched.
Style StyleOf(const std::string& name) {
  if (name.empty()) return {};
  if (auto it = Defined().find(name); it != Defined().end()) return it->second;
  for (const Named& n : kNamed)
    if (name == n.name) return n.style;
  // The white tint leaves the image colour as it is.
  return {Shape::RoundRect, 0.18f, {1.f, 1.f, 1.f, 1.f}, 0.f, 0.3f};
}

std::vector<glm::vec2> FillTriangles(UI::Image::FillMethod method, int origin, float amount, bool clockwise) {
  using M = UI::Image::FillMethod;
  // NaN is caught first because it fails the comparisons in clamp and in the test below, and would
  // reach the geometry.
  amount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
  if (amount <= 0.f) return {};
  // With y up, positive angles turn counter-clockwise.
  const float turn = clockwise ? -1.f : 1.f;
  switch (method) {
    case M::Horizontal:
      // Origin 1 grows from the far edge, and other values from the near one. An amount of 0.25
      // with origin 1 covers x from 0.75 to 1.
      return origin == 1 ? Box({1.f - amount, 0.f}, {1.f, 1.f}) : Box({0.f, 0.f}, {amount, 1.f});
    case M::Vertical:
      return origin == 1 ? Box({0.f, 1.f - amount}, {1.f, 1.f}) : Box({0.f, 0.f}, {1.f, amount});
    case M::Radial90: {
      // Corners: bottom-left, top-left, top-right, bottom-right. The sweep spans the square's
      // quarter seen from the corner; clockwise starts on the side that is first turning right.
      static const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float inward[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};  // diagonal into the square
      const int o = std::clamp(origin, 0, 3);
      // Backs off half the quarter from the diagonal, against the turn. At the bottom-left corner
      // a clockwise fill starts at pi/2, up the left edge, and ends at 0 along the bottom when
      // full.
      const float start = inward[o] - turn * kPi / 4;
      return Sweep(corners[o], start, turn * amount * kPi / 2);
    }
    case M::Radial180: {
      // Origins: bottom, right, top, left edge's middle; the sweep spans the half facing inward.
      static const glm::vec2 mids[4] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
      static const float inward[4] = {kPi / 2, kPi, -kPi / 2, 0.f};
      const int o = std::clamp(origin, 0, 3);
      // The start ray lies along the pivot's own edge. From the bottom, clockwise starts at pi,
      // pointing left, so an amount of 0.5 ends straight up and fills the left half.
      const float start = inward[o] - turn * kPi / 2;
      return Sweep(mids[o], start, turn * amount * kPi);
    }
    case M::Radial360: {
      static const float starts[4] = {-kPi / 2, 0.f, kPi / 2, kPi};  // bottom, right, top, left
      const int o = std::clamp(origin, 0, 3);
      // A full turn from an edge's middle is cut at all four corners, giving five triangles.
      return Sweep({0.5f, 0.5f}, starts[o], turn * amount * 2.f * kPi);
    }
  }
  return {};
}

// Absolute areas let clockwise fans, which wind the other way, count the same. Overlapping
// triangles are counted twice, and points left over after the last full triple are ignored.
float TrianglesArea(const std::vector<glm::vec2>& t) {
  float area = 0.f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 a = t[i + 1] - t[i], b = t[i + 2] - t[i];
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

}  // namespace Engine::Render::Sprites
