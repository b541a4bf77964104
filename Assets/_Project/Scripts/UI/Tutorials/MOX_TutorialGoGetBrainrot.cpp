/*
 * Aims the guide arrow at the target, starts the wait for the next step at once, and clears the
 * arrow on completion.
 */
#include "UI/Tutorials/MOX_TutorialGoGetBrainrot.h"

#include "Player/MOX_PlayerProcessing.h"
void MOX_TutorialGoGetBrainrot::OnShowTut() {
  if (targetTele) PointArrow(player, targetTele->position());
  NextTutorials();
}

void MOX_TutorialGoGetBrainrot::CompleteTutorials() {
  if (!CompleteOnce()) return;
  ArrowOff(player);
}

void MOX_TutorialGoGetBrainrot::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut)); }
