#include "AutoplayRewards.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"

namespace Tools {

namespace {

bool Shown(const Engine::UI::Button* b) {
  return b && b->gameObject()->activeInHierarchy() && b->IsInteractable() &&
         b->gameObject()->GetComponent<Engine::UI::RectTransform>();
}

}  // namespace

bool PressOnlineClaim(Fingers& fingers, MOX_IPopup* shown, double now, double& nextPressAt) {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  MOX_OnlineRwPopup* window = hud ? hud->onlineRwPopup : nullptr;
  if (!window || shown != window || !window->canClaim) return false;
  if (window->ClaimPending() || now < nextPressAt || fingers.Tapping()) return true;
  nextPressAt = now + 0.5;
  const Engine::UI::Button* button = Shown(window->claimX2Btn) ? window->claimX2Btn
                                     : Shown(window->claimBtn) ? window->claimBtn
                                                               : nullptr;
  if (button)
    fingers.Tap(Engine::UI::Canvas::ScreenRectOf(button->gameObject()->GetComponent<Engine::UI::RectTransform>()).center());
  return true;
}

}  // namespace Tools
