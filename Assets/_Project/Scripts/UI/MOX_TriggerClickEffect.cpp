/*
 * Start hangs the sound and the squash on downAction, and pointer down invokes it; both handlers
 * check isTweening first.
 */
#include "UI/MOX_TriggerClickEffect.h"

#include "GamePlay/MOX_AudioManagerGame.h"
#include "UI/MOX_ButtonClickEffect.h"

void MOX_TriggerClickEffect::Start() {
  startLocalScale = transform()->localScale();
  // Added ahead of the squash handler, which raises isTweening: with the flag already up, the
  // sound would be skipped.
  if (isSFX)
    downAction.Add([this] {
      if (!isTweening) MOX_AudioManagerGame::Play("popupscreen", 1.f);
    });
  if (isUseEffect)
    downAction.Add([this] {
      if (isTweening) return;
      isTweening = true;
      Squash(*transform(), startLocalScale, scaleEndEffect, duration, animCurve, [this] { isTweening = false; });
    });
}

void MOX_TriggerClickEffect::OnPointerDown(const Engine::UI::PointerEventData&) { downAction.Invoke(); }

void MOX_TriggerClickEffect::OnPointerUp(const Engine::UI::PointerEventData&) { upAction.Invoke(); }
