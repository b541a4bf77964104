/*
 * Holds back the text and arrow until the speed popup is closed, then starts the wait for
 * completion. A missing HUD or popup counts as closed, so the step cannot hang on it.
 */
#include "UI/Tutorials/MOX_TutorialCollectMoney.h"

#include "Player/MOX_PlayerProcessing.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
void MOX_TutorialCollectMoney::OnShowTut() {
  Show(textTut, false);
  StartCoroutine(IeShow());
}

Engine::Routine MOX_TutorialCollectMoney::IeShow() {
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->upSpeedPopup || !hud->upSpeedPopup->isShow;
  }};
  if (targetTut) PointArrow(player, targetTut->position());
  Show(textTut, true);
  NextTutorials();
}

void MOX_TutorialCollectMoney::CompleteTutorials() {
  if (!CompleteOnce()) return;
  ArrowOff(player);
}

void MOX_TutorialCollectMoney::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut, textTut)); }
