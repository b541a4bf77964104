#include "GamePlay/MOX_TimeController.h"

void MOX_TimeController::OnEnable() { StartCoroutine(Ie_Tick()); }

Engine::Routine MOX_TimeController::Ie_Tick() {
  for (;;) {
    co_await Engine::WaitForSeconds(1.f);
    if (!ActionTime.Empty()) ActionTime.Invoke();
  }
}
