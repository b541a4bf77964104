/*
 * Points the arrow at a base slot and at once starts waiting for completion. With no map, base or
 * slot the arrow is left alone, but the wait still starts, so CompleteTutorials can always move
 * the step on.
 */
#include "UI/Tutorials/MOX_TutorialBringBrainrotToBasePut.h"

#include "Player/MOX_PlayerProcessing.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_MapController.h"
void MOX_TutorialBringBrainrotToBasePut::OnShowTut() {
  if (const MOX_MapController* map = MOX_MapController::Ins; map && map->basePlayer)
    if (MOX_BasePutBrainrot* slot = map->basePlayer->GetABasePut()) PointArrow(player, slot->transform()->position());
  NextTutorials();
}

void MOX_TutorialBringBrainrotToBasePut::CompleteTutorials() {
  if (!CompleteOnce()) return;
  ArrowOff(player);
}

void MOX_TutorialBringBrainrotToBasePut::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut)); }
