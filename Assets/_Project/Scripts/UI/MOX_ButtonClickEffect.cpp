/*
 * Gives a button a click sound and a short squash. Pointer-down records whether the button was
 * interactable, the click uses up that record, and the squash tween's end clears isTweening so
 * that the next click can animate.
 */
#include "UI/MOX_ButtonClickEffect.h"

#include <utility>

#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "GamePlay/MOX_AudioManagerGame.h"

void Squash(Engine::Transform& t, const glm::vec3& from, float to, float seconds, const Engine::EaseFunction& curve,
            std::function<void()> done) {
  // A scene curve shapes the whole squash; without one the button goes down and back up again.
  Engine::Tween tween;
  if (curve) {
    tween = Engine::Tweens::DOScale(t, from * to, seconds);
    tween.SetEase(curve);
  } else {
    // Two yoyo loops of half the time make the full length: 0.3 s is 0.15 s down and 0.15 s back.
    tween = Engine::Tweens::DOScale(t, from * to, seconds * 0.5f);
    tween.SetEase(Engine::Ease::OutQuad).SetLoops(2, Engine::LoopType::Yoyo);
  }
  // Restoring on kill puts the exact start scale back even if the tween is stopped midway, so
  // repeated clicks cannot shrink the button step by step.
  tween.SetUpdate(true).OnKill([&t, from, done = std::move(done)] {
    t.SetLocalScale(from);
    if (done) done();
  });
}

void MOX_ButtonClickEffect::Start() {
  if (!thisBtn) thisBtn = GetComponent<Engine::UI::Button>();
  startLocalScale = transform()->localScale();
  if (thisBtn) thisBtn->onClick.Add([this] { OnClick(); });
}

void MOX_ButtonClickEffect::OnPointerDown(const Engine::UI::PointerEventData&) {
  pressedInteractable_ = thisBtn && thisBtn->IsInteractable();
}

void MOX_ButtonClickEffect::OnClick() {
  // The record is cleared as it is read, so a later click without a pointer press depends only on
  // the button's present state.
  const bool pressed = std::exchange(pressedInteractable_, false);
  if (!thisBtn || !(pressed || thisBtn->IsInteractable())) return;
  if (isSFX) MOX_AudioManagerGame::Play("popupscreen", 1.f);
  if (isTweening) return;
  isTweening = true;
  Squash(*transform(), startLocalScale, scaleTweens, 0.3f, animCurve, [this] { isTweening = false; });
}
