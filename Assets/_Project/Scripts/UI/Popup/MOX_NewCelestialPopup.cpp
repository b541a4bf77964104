/*
 * Delays an announcement until loading is over, then opens it and closes it again through a second
 * coroutine.
 */
#include "UI/Popup/MOX_NewCelestialPopup.h"

#include "UI/MOX_CanvasManager.h"

void MOX_NewCelestialPopup::ShowNewCelestial() { StartCoroutine(Ie_DelayShow()); }

Engine::Routine MOX_NewCelestialPopup::Ie_DelayShow() {
  co_await Engine::WaitUntil{[] {
    // A HUD that does not exist yet counts as still loading, while one without a Loading object
    // passes at once.
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return hud && (!hud->Loading || !hud->Loading->activeSelf());
  }};
  co_await Engine::WaitForSeconds{kDelaySeconds};
  OpenPopup(true, false);
}

void MOX_NewCelestialPopup::OpenPopup(bool block, bool interrupt, std::function<void()> onOpened) {
  // The base ignores a request while open too, but without this check a second closing coroutine
  // would still start.
  if (isShow) return;
  MOX_IPopup::OpenPopup(block, interrupt, std::move(onOpened));
  StartCoroutine(IeCloseAfterShown());
}

Engine::Routine MOX_NewCelestialPopup::IeCloseAfterShown() {
  co_await Engine::WaitUntil{[this] { return isShow; }};
  co_await Engine::WaitForSeconds{kShowSeconds};
  ClosePopup();
}
