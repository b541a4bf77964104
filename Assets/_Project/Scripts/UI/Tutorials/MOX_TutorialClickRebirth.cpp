/*
 * Lights the rebirth button after a short delay and undoes it on completion. Completion uses
 * MarkCompleted instead of CompleteOnce, so the manager is not told, yet a repeated call still
 * does nothing.
 */
#include "UI/Tutorials/MOX_TutorialClickRebirth.h"

#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RebirthController.h"
void MOX_TutorialClickRebirth::OnShowTut() { StartCoroutine(IeShow()); }

Engine::Routine MOX_TutorialClickRebirth::IeShow() {
  co_await Engine::WaitForSeconds{0.1};
  if (const MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && hud->rebirthPopup)
    PlaceTargetOver(hud->rebirthPopup->GetRectButonRebirth());
  ShowHighLight();
  IconsUnderHighLight(iconTuts);
}

void MOX_TutorialClickRebirth::CompleteTutorials() {
  if (!MarkCompleted()) return;
  IconsBack(iconTuts);
  HideHighLight();
}

void MOX_TutorialClickRebirth::NextTutorials() { HandOver(nextTut); }
