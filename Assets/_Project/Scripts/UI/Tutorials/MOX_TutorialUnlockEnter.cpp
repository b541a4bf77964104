/*
 * Points the arrow at the lock; completion clears it, records the hint as finished in the manager
 * and then hands over to nextTut.
 */
#include "UI/Tutorials/MOX_TutorialUnlockEnter.h"

#include "Player/MOX_PlayerProcessing.h"
#include "UI/Tutorials/MOX_TutorialManager.h"
void MOX_TutorialUnlockEnter::OnShowTut() {
  if (posTut) PointArrow(player, posTut->position());
}

void MOX_TutorialUnlockEnter::CompleteTutorials() {
  if (!MarkCompleted()) return;
  ArrowOff(player);
  MOX_TutorialManager::Instance()->SetCompleteTutUnlockHead();
  NextTutorials();
}

void MOX_TutorialUnlockEnter::NextTutorials() { HandOver(nextTut); }
