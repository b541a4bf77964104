/*
 * Grants the upgrade price, then after a short wait shows the text, aims the arrow and starts the
 * wait for the next step.
 */
#include "UI/Tutorials/MOX_TutorialGoUpSpeed.h"

#include "Player/MOX_PlayerProcessing.h"
#include "Event/MOX_UIEvent.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
void MOX_TutorialGoUpSpeed::OnShowTut() {
  Show(TextTut, false);
  if (upSpeedPopup) {
    // The price is read before UpdatePriceUpgrade runs, so the grant matches the price standing
    // when the step shows.
    MOX_UIEvent::AddMoney(upSpeedPopup->priceUp1Cur, false);
    upSpeedPopup->UpdatePriceUpgrade();
  }
  StartCoroutine(IeShow());
}

Engine::Routine MOX_TutorialGoUpSpeed::IeShow() {
  co_await Engine::WaitForSeconds{0.05};
  Show(TextTut, true);
  if (targetTele) PointArrow(player, targetTele->position());
  NextTutorials();
}

void MOX_TutorialGoUpSpeed::CompleteTutorials() {
  if (!CompleteOnce()) return;
  ArrowOff(player);
}

void MOX_TutorialGoUpSpeed::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut)); }
