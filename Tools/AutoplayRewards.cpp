#include "AutoplayRewards.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"

namespace Tools {

namespace {

bool Shown(const Engine::UI::Button* b) {
  return b && b->gameObject()->activeInHierarchy() && b->IsInteractable() &&
         b->gameObject()->GetComponent<Engine::UI::RectTransform>();
}

// Taps the doubled claim when it shows, else the plain one, at most every half second.
void TapClaim(Fingers& fingers, const Engine::UI::Button* x2, const Engine::UI::Button* plain, double now,
              double& nextPressAt) {
  if (now < nextPressAt || fingers.Tapping()) return;
  nextPressAt = now + 0.5;
  const Engine::UI::Button* button = Shown(x2) ? x2 : Shown(plain) ? plain : nullptr;
  if (button)
    fingers.Tap(Engine::UI::Canvas::ScreenRectOf(button->gameObject()->GetComponent<Engine::UI::RectTransform>()).center());
}

}  // namespace

bool PressOnlineClaim(Fingers& fingers, MOX_IPopup* shown, double now, double& nextPressAt) {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  MOX_OnlineRwPopup* window = hud ? hud->onlineRwPopup : nullptr;
  if (!window || shown != window || !window->canClaim) return false;
  if (!window->ClaimPending()) TapClaim(fingers, window->claimX2Btn, window->claimBtn, now, nextPressAt);
  return true;
}

bool PressOfflineClaim(Fingers& fingers, MOX_IPopup* shown, double now, double& nextPressAt) {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  MOX_OfflineRWPopup* window = hud ? hud->offlineRWPopup : nullptr;
  if (!window || shown != window) return false;
  TapClaim(fingers, nullptr, window->claimBtn, now, nextPressAt);
  return true;
}

}  // namespace Tools
