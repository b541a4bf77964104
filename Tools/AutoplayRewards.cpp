/*
 * Both functions answer only for the window that the canvas manager itself holds, and leave the
 * tapping to one shared helper. The press time belongs to the caller, so a claim pressed here also
 * delays whatever else the caller times with it.
 */
#include "AutoplayRewards.h"

#include "Engine/UI/Button.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"

namespace Tools {

namespace {

// Taps the doubled claim when it shows, else the plain one, at most every half second.
void TapClaim(Fingers& fingers, const Engine::UI::Button* x2, const Engine::UI::Button* plain, double now,
              double& nextPressAt) {
  if (now < nextPressAt || fingers.Tapping()) return;
  // The pause starts before the outcome is known, so a try that finds neither button pressable
  // waits too: one at 10.0 s allows the next at 10.5 s.
  nextPressAt = now + 0.5;
  if (!fingers.Press(x2)) fingers.Press(plain);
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
