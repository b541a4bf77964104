/*
 * Marks the brainrots on the player's base for upgrade and points the arrow at the first. IeShow
 * fills listBrainrotHaveInBase once the base exists, then starts the wait for completion through
 * NextTutorials.
 */
#include "UI/Tutorials/MOX_TutoralLevelUpBrainrot.h"

#include "Player/MOX_PlayerProcessing.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_MapController.h"
void MOX_TutoralLevelUpBrainrot::OnShowTut() { StartCoroutine(IeShow()); }

Engine::Routine MOX_TutoralLevelUpBrainrot::IeShow() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins && MOX_MapController::Ins->basePlayer; }};
  playerBase = MOX_MapController::Ins->basePlayer;
  listBrainrotHaveInBase = playerBase->GetAllBrainrotHave();
  for (MOX_Brainrot* b : listBrainrotHaveInBase)
    if (b) b->SetTutUpgrade(true);
  if (!listBrainrotHaveInBase.empty() && listBrainrotHaveInBase.front())
    PointArrow(playerProcessing, listBrainrotHaveInBase.front()->transform()->position());
  NextTutorials();
}

void MOX_TutoralLevelUpBrainrot::CompleteTutorials() {
  if (!CompleteOnce()) return;
  // Clears the signs from the list kept by IeShow, so the brainrots that were marked are the ones
  // unmarked.
  for (MOX_Brainrot* b : listBrainrotHaveInBase)
    if (b) b->SetTutUpgrade(false);
  ArrowOff(playerProcessing);
}

void MOX_TutoralLevelUpBrainrot::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut, textTut)); }
