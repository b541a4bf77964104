/*
 * Lays the marker over the gear shop's close button after a short delay, then lights it and lifts
 * the hint icons onto the overlay. Without a HUD, popup or button the marker keeps its old place,
 * but the highlight still shows.
 */
#include "UI/Tutorials/MOX_TutorialClickCloseGear.h"

#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "Engine/UI/RectTransform.h"
#include "UI/Popup/MOX_GearShopController.h"
void MOX_TutorialClickCloseGear::OnShowTut() { StartCoroutine(IeShow()); }

Engine::Routine MOX_TutorialClickCloseGear::IeShow() {
  co_await Engine::WaitForSeconds{0.05};
  if (const MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && hud->gearShopPopup)
    if (Engine::UI::RectTransform* close = hud->gearShopPopup->GetRectButonClose())
      PlaceTargetOverControl(close->gameObject());
  ShowHighLight();
  IconsUnderHighLight(iconTuts);
}

void MOX_TutorialClickCloseGear::CompleteTutorials() {
  if (!CompleteOnce()) return;
  IconsBack(iconTuts);
  HideHighLight();
}

void MOX_TutorialClickCloseGear::NextTutorials() { HandOver(nextTut); }
