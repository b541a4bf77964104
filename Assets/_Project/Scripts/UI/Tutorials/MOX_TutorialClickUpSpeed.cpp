/*
 * Waits for the speed popup to open, then marks and lights its button; completion returns the
 * icons and hides the overlay.
 */
#include "UI/Tutorials/MOX_TutorialClickUpSpeed.h"

#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
void MOX_TutorialClickUpSpeed::OnShowTut() { StartCoroutine(IeShow()); }

Engine::Routine MOX_TutorialClickUpSpeed::IeShow() {
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return hud && hud->upSpeedPopup && hud->upSpeedPopup->isShow;
  }};
  // Needs no null checks, because the wait above ends only when the HUD and popup exist.
  PlaceTargetOver(MOX_CanvasManager::Existing()->upSpeedPopup->GetRectButonRebirth());
  ShowHighLight();
  IconsUnderHighLight(iconTuts);
}

void MOX_TutorialClickUpSpeed::CompleteTutorials() {
  if (!CompleteOnce()) return;
  IconsBack(iconTuts);
  HideHighLight();
}

void MOX_TutorialClickUpSpeed::NextTutorials() { HandOver(nextTut); }
