/*
 * Raises ActionTime from a coroutine that OnEnable starts and OnDisable stops through the stored
 * handle.
 */
#include "GamePlay/MOX_TimeController.h"

void MOX_TimeController::OnEnable() { tick_ = StartCoroutine(Ie_Tick()); }

void MOX_TimeController::OnDisable() { StopCoroutine(tick_); }

Engine::Routine MOX_TimeController::Ie_Tick() {
  for (;;) {
    co_await Engine::WaitForSeconds(1.f);
    if (!ActionTime.Empty()) ActionTime.Invoke();
  }
}
