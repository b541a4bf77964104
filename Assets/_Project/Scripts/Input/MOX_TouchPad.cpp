/*
 * Implements a floating joystick that can be driven by routed touches or by UI pointer events.
 * Both paths store the start point in `prePos`, measure each later position against it, move the
 * knob and publish a direction of length 1 or zero. Start must have measured `maxRadius` before a
 * drag, since it bounds the knob's travel. The first touch or UI drag made while the move tutorial
 * is showing also completes that step.
 */
#include "Input/MOX_TouchPad.h"

#include <cmath>

#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {
constexpr int kTutorialMove = 0;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

glm::vec2 MOX_TouchPad::Normalised(glm::vec2 v) {
  // Lengths up to kMinDirection give zero instead of a division by almost nothing.
  const float len = glm::length(v);
  return len > kMinDirection ? v / len : glm::vec2(0.f);
}

void MOX_TouchPad::Start() {
  if (pad) {
    const Engine::UI::Canvas* canvas = Engine::UI::Canvas::Of(pad->gameObject());
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    // Dividing by the canvas scale gives local units, the same as ToLocal: a pad 300 pixels wide
    // at scale 1.5 has a radius of 100.
    maxRadius = Engine::UI::Canvas::ScreenRectOf(pad).size().x / scale * 0.5f;
  }
  if (pad) pad->gameObject()->SetActive(false);
  if (thumb) thumb->gameObject()->SetActive(false);
}

void MOX_TouchPad::CheckTutorial() {
  if (isFirstTut) return;
  MOX_TutorialManager* tm = MOX_TutorialManager::Instance();
  if (!tm || !tm->IsShowingTut(kTutorialMove)) return;
  // Set before the calls below so that the step is completed once, even if they lead back here.
  isFirstTut = true;
  MOX_ITutorial* step = tm->listTuts[kTutorialMove];
  step->CompleteTutorials();
  step->NextTutorials();
}

void MOX_TouchPad::ShowPad(bool show, bool withDPad) {
  if (pad) pad->gameObject()->SetActive(show);
  if (thumb) thumb->gameObject()->SetActive(show);
  // Hiding takes the cross along whatever `withDPad` says; showing it needs the flag, so a Normal
  // pad appears without it.
  if (dPad && (withDPad || !show)) dPad->gameObject()->SetActive(show);
}

void MOX_TouchPad::OnBeginTouch(glm::vec2 pos) {
  CheckTutorial();
  const glm::vec2 p = ToLocal(pos);
  PlaceAt(pad, p);
  PlaceAt(thumb, p);
  PlaceAt(dPad, p);
  ShowPad(true, type == MOX_TouchPadType::DPad);
  prePos = p;
  Publish(glm::vec2(0.f));
}

// Measures the signed angle from the pad's right axis to the drag and picks a quadrant. Without a
// pad the screen's x axis serves. The two modes differ on the bounds: exactly 45 degrees gives
// right when not strict, and down when strict.
glm::vec2 MOX_TouchPad::DPadDirection(glm::vec2 delta, bool strict) const {
  glm::vec2 right{1.f, 0.f};
  if (pad) {
    const glm::vec3 r = pad->transform()->right();
    right = {r.x, r.y};
  }
  const float dl = glm::length(delta), rl = glm::length(right);
  float a = 0.f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN, so it is clamped. A
  // zero-length vector leaves the angle at 0.
  if (dl > 0.f && rl > 0.f) a = std::acos(glm::clamp(glm::dot(delta, right) / (dl * rl), -1.f, 1.f)) * kRadToDeg;
  // acos gives no sign, so the cross product supplies it; upward drags are negative. With right
  // (1, 0), a drag of (0, 5) gives -5, so the angle is -90 and the result is up.
  if (delta.x * right.y - delta.y * right.x < 0.f) a = -a;
  const glm::vec2 left{-1.f, 0.f}, up{0.f, 1.f}, rightDir{1.f, 0.f}, down{0.f, -1.f};
  if (strict) {
    if (a > -135.f && a < -45.f) return up;
    if (a < -135.f) return left;
    if (a < 45.f) return rightDir;
    if (a < 135.f) return down;
    return left;
  }
  if (a <= -135.f) return left;
  if (a <= -45.f) return up;
  if (a <= 45.f) return rightDir;
  if (a <= 135.f) return down;
  return left;
}

void MOX_TouchPad::Follow(glm::vec2 screen) {
  const glm::vec2 p = ToLocal(screen);
  const glm::vec2 delta = p - prePos;
  const float dist = glm::length(delta);
  glm::vec2 dir = delta, knob = p;
  if (type == MOX_TouchPadType::DPad) {
    dir = DPadDirection(delta, false);
    knob = prePos + dir * maxRadius;
  }
  // With maxRadius 100, a Normal drag of (300, 400) is 500 long: the knob stops at (60, 80) from
  // the start point and (0.6, 0.8) is published.
  if (glm::length(dir) > maxRadius) knob = prePos + Normalised(dir) * maxRadius;
  // Tested last, and on the raw drag length, because a DPad direction already has length 1 and
  // would hide how short the drag was.
  if (dist <= zeroRadius) {
    knob = prePos;
    dir = glm::vec2(0.f);
  }
  PlaceAt(thumb, knob);
  Publish(Normalised(dir));
}

void MOX_TouchPad::OnDrag(glm::vec2 pos) { Follow(pos); }

void MOX_TouchPad::OnStationary(glm::vec2 pos) { Follow(pos); }

void MOX_TouchPad::OnEndTouch() {
  ShowPad(false, true);
  Publish(glm::vec2(0.f));
}

void MOX_TouchPad::OnPointerDown(const Engine::UI::PointerEventData& e) {
  const glm::vec2 p = ToLocal(e.position);
  PlaceAt(pad, p);
  PlaceAt(thumb, p);
  PlaceAt(dPad, p);
  ShowPad(true, false);
  prePos = p;
  Publish(glm::vec2(0.f));
}

void MOX_TouchPad::OnPointerUp(const Engine::UI::PointerEventData& e) {
  if (pad) pad->gameObject()->SetActive(false);
  if (thumb) thumb->gameObject()->SetActive(false);
  Publish(glm::vec2(0.f));
}

void MOX_TouchPad::OnDrag(const Engine::UI::PointerEventData& e) {
  CheckTutorial();
  const glm::vec2 p = ToLocal(e.position);
  const glm::vec2 delta = p - prePos;
  glm::vec2 dir{0.f}, knob = prePos;
  if (type == MOX_TouchPadType::DPad) {
    // Inside the dead zone, the knob and direction keep their initial values: start point and
    // zero.
    if (glm::length(delta) > zeroRadius) {
      dir = DPadDirection(delta, true);
      knob = prePos + dir * maxRadius;
    }
  } else {
    dir = delta;
    knob = p;
    if (glm::length(dir) > maxRadius) knob = prePos + Normalised(dir) * maxRadius;
  }
  PlaceAt(thumb, knob);
  Publish(Normalised(dir));
}
