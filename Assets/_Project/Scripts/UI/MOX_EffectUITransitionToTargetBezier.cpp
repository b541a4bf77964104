/*
 * Moves a single scene icon between two points of the canvas, with an optional caption and an
 * optional change of size. Both public calls go through Begin, which refuses or prepares the
 * flight and stores its two ends, then through Launch, which starts two coroutines: Fly animates
 * the icon frame by frame, and FinishLater runs the caller's action on its own timer. Fly reads
 * the stored ends throughout, so they must not change while isPlayingEffect is set. Fly raises
 * that flag and lowers it when the icon has landed.
 */
#include "UI/MOX_EffectUITransitionToTargetBezier.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Tween/Ease.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace {
// A UI element's own size: its size delta when its anchors meet, else its screen corners taken
// into the units of `canvasRect`.
glm::vec2 UiSize(const Engine::UI::RectTransform* rt, const Engine::UI::RectTransform* canvasRect) {
  if (rt->anchorMin == rt->anchorMax) return rt->sizeDelta;
  // With stretched anchors the size delta is only relative to the parent, so the drawn rectangle
  // is measured instead. Subtracting the two converted corners cancels the canvas origin, and the
  // absolute value keeps the size positive whichever way an axis runs: (-50, 20) and (70, -40)
  // give 120 by 60.
  const Engine::UI::ScreenRect r = Engine::UI::Canvas::ScreenRectOf(rt);
  glm::vec2 lo{0.f}, hi{0.f};
  Engine::UI::Canvas::ScreenPointToLocalPoint(canvasRect, r.min, lo);
  Engine::UI::Canvas::ScreenPointToLocalPoint(canvasRect, r.max, hi);
  return glm::abs(hi - lo);
}
}  // namespace

void MOX_EffectUITransitionToTargetBezier::Start() { mainCamera = Engine::Camera::main(); }

glm::vec2 MOX_EffectUITransitionToTargetBezier::ControlPoint(glm::vec2 start, glm::vec2 end, float curveHeight,
                                                             MOX_TypeMoveEffect type) {
  const glm::vec2 delta = end - start;
  const float distance = glm::length(delta);
  // Ends that coincide have no direction; a zero vector avoids the division by zero and leaves the
  // control point on the midpoint, whatever the height.
  const glm::vec2 d = distance > 1e-5f ? delta / distance : glm::vec2{0.f};
  // The direction turned a quarter to the left. From (0, 0) to (100, 0) with height 40, Add puts
  // the control point at (50, 40); the curve itself is pulled only half as far and passes through
  // (50, 20) at t = 0.5.
  const glm::vec2 n{-d.y, d.x};
  const glm::vec2 m = (start + end) * 0.5f;
  switch (type) {
    case MOX_TypeMoveEffect::Add: return m + curveHeight * n;
    case MOX_TypeMoveEffect::Device: return m - curveHeight * n;
    case MOX_TypeMoveEffect::Ran: return Engine::Random::Range(0, 2) == 1 ? m - curveHeight * n : m + curveHeight * n;
  }
  // Reached only by a value outside the enum: the control point stays on the chord, so the path is
  // straight.
  return m;
}

glm::vec2 MOX_EffectUITransitionToTargetBezier::Bezier(glm::vec2 start, glm::vec2 control, glm::vec2 end, float t) {
  const float u = 1.f - t;
  // The three weights add up to 1 for any t, so t = 0 gives exactly the start and t = 1 exactly
  // the end. A t above 1 is not clamped and runs on past the end.
  return u * u * start + 2.f * t * u * control + t * t * end;
}

float MOX_EffectUITransitionToTargetBezier::Bounce(float t) {
  return Engine::Easing::Evaluate(Engine::Ease::OutBounce, t);
}

glm::vec2 MOX_EffectUITransitionToTargetBezier::ScreenPositionOf(Engine::Transform* t) {
  if (auto* rt = t->gameObject()->GetComponent<Engine::UI::RectTransform>())
    return Engine::UI::Canvas::ScreenRectOf(rt).center();
  // Looked up again here because a flight may be asked for before Start has run, or before a main
  // camera existed.
  if (!mainCamera) mainCamera = Engine::Camera::main();
  if (!mainCamera) {
    Engine::Log::Errorf("fly-to-target: no main camera to place {} on the screen", t->gameObject()->name());
    // The flight is not cancelled: this end simply falls on the screen origin.
    return glm::vec2{0.f};
  }
  return glm::vec2(mainCamera->WorldToScreenPoint(t->position()));
}

bool MOX_EffectUITransitionToTargetBezier::Begin(Engine::Transform* item, Engine::Transform* target,
                                                  const std::string& effectSprite, const std::string& text) {
  // Must come before anything is written, since the running flight still reads itemCanvasPos and
  // targetCanvasPos.
  if (isPlayingEffect) return false;
  if (!item || !target || !canvasRect || !effectItemRect || !effectItemGO) {
    Engine::Log::Error("fly-to-target: a flight needs its start, its target and the scene's canvas and icon");
    return false;
  }
  if (textEffect) {
    // An empty text hides the caption, so the one from an earlier flight does not show again.
    textEffect->gameObject()->SetActive(!text.empty());
    if (!text.empty()) textEffect->SetText(text);
  }
  // Both ends are sampled once; an item or target that moves later is not followed.
  itemScreenPos = ScreenPositionOf(item);
  targetScreenPos = ScreenPositionOf(target);
  Engine::UI::Canvas::ScreenPointToLocalPoint(canvasRect, itemScreenPos, itemCanvasPos);
  Engine::UI::Canvas::ScreenPointToLocalPoint(canvasRect, targetScreenPos, targetCanvasPos);
  // Placed before it is activated, so the icon does not appear where the last flight left it.
  effectItemRect->anchoredPosition = itemCanvasPos;
  if (effectItemImage) effectItemImage->SetSprite(effectSprite);
  effectItemGO->SetActive(true);
  return true;
}

void MOX_EffectUITransitionToTargetBezier::Launch(float curveHeight, MOX_TypeMoveEffect type, float moveDuration,
                                                   Finish acFinish, bool scaled, glm::vec2 startSize,
                                                   glm::vec2 endSize) {
  // Computed once per flight, so Ran draws one side and keeps it for the whole curve.
  const glm::vec2 control = ControlPoint(itemCanvasPos, targetCanvasPos, curveHeight, type);
  StartCoroutine(Fly(control, moveDuration, scaled, startSize, endSize));
  // Runs beside Fly, not after it: the default 0.6 s flight has its action called after 0.7 s of
  // waiting.
  StartCoroutine(FinishLater(moveDuration + kFinishDelay, std::move(acFinish)));
}

void MOX_EffectUITransitionToTargetBezier::EffectUITransition(Engine::Transform* item, Engine::Transform* target,
                                                              const std::string& effectSprite, float curveHeight,
                                                              MOX_TypeMoveEffect type, float moveDuration,
                                                              const std::string& text, Finish acFinish) {
  if (!Begin(item, target, effectSprite, text)) return;
  Launch(curveHeight, type, moveDuration, std::move(acFinish), false, {}, {});
}

void MOX_EffectUITransitionToTargetBezier::EffectUITransitionScale(Engine::Transform* item, Engine::Transform* target,
                                                                   const std::string& effectSprite, float curveHeight,
                                                                   MOX_TypeMoveEffect type, float moveDuration,
                                                                   const std::string& text, Finish acFinish) {
  // Tested ahead of the type checks so that a call during a flight is dropped silently, without an
  // error line.
  if (isPlayingEffect) return;
  auto* from = item ? item->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
  auto* to = target ? target->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
  if (!from || !to) {
    Engine::Log::Error("fly-to-target: a resizing flight goes from one UI element to another");
    return;
  }
  if (!Begin(item, target, effectSprite, text)) return;
  // UiSize needs canvasRect, which Begin has just checked, so the sizes are measured only after it
  // succeeds.
  Launch(curveHeight, type, moveDuration, std::move(acFinish), true, UiSize(from, canvasRect), UiSize(to, canvasRect));
}

Engine::Routine MOX_EffectUITransitionToTargetBezier::Fly(glm::vec2 control, float moveDuration, bool scaled,
                                                          glm::vec2 startSize, glm::vec2 endSize) {
  isPlayingEffect = true;
  float t = 0.f;
  Engine::Transform* icon = effectItemRect->transform();
  icon->SetLocalScale(glm::vec3{0.f});
  if (scaled) effectItemRect->sizeDelta = startSize;
  // A zero or negative duration lands at once.
  const float duration = moveDuration > 0.f ? moveDuration : 0.f;
  while (t < 1.f) {
    // Progress is the share of the duration that has passed: with 0.6 s and 0.02 s frames, t grows
    // by about 0.033 a frame.
    t = duration > 0.f ? t + static_cast<float>(Engine::Time::DeltaTime()) / duration : 1.f;
    effectItemRect->anchoredPosition = Bezier(itemCanvasPos, control, targetCanvasPos, t);
    icon->SetLocalScale(glm::vec3{Bounce(t)});
    // The last step can take t above 1, where mix would go beyond endSize, hence the clamp.
    if (scaled) effectItemRect->sizeDelta = glm::mix(startSize, endSize, std::clamp(t, 0.f, 1.f));
    // Waiting at the end of the pass lets the final position be drawn for a frame before the icon
    // is hidden, even with a zero duration.
    co_await Engine::NextFrame{};
  }
  effectItemRect->anchoredPosition = targetCanvasPos;
  if (scaled) effectItemRect->sizeDelta = endSize;
  isPlayingEffect = false;
  effectItemGO->SetActive(false);
}

Engine::Routine MOX_EffectUITransitionToTargetBezier::FinishLater(float seconds, Finish acFinish) {
  co_await Engine::WaitForSeconds{seconds};
  if (acFinish) acFinish();
}
