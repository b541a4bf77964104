/*
 * Hides its icons, waits for the gear shop to close, grants the rebirth money and then highlights
 * the rebirth button; completion puts the icons back and removes the highlight.
 */
#include "UI/Tutorials/MOX_TutorialsRebirth.h"

#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "Event/MOX_UIEvent.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_RebirthController.h"
void MOX_TutorialsRebirth::OnShowTut() {
  // The icons stay hidden during the waits in IeShow, before the highlight is in place.
  for (Engine::Transform* icon : iconTuts)
    if (icon) Show(icon->gameObject(), false);
  StartCoroutine(IeShow());
}

Engine::Routine MOX_TutorialsRebirth::IeShow() {
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->gearShopPopup || !hud->gearShopPopup->isShow;
  }};
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  if (hud && hud->rebirthPopup) MOX_UIEvent::AddMoney(hud->rebirthPopup->moneyRequire, false);
  co_await Engine::WaitForSeconds{1.0};
  // The target is placed before ShowHighLight, so the highlight starts out over the button.
  if (hud && hud->rebirthBtn) PlaceTargetOverControl(hud->rebirthBtn);
  ShowHighLight();
  IconsUnderHighLight(iconTuts);
}

void MOX_TutorialsRebirth::CompleteTutorials() {
  if (!MarkCompleted()) return;
  IconsBack(iconTuts);
  HideHighLight();
}

void MOX_TutorialsRebirth::NextTutorials() { HandOver(nextTutorials); }
