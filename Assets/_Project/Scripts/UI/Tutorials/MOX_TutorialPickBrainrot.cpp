/*
 * Marks a room's brainrots as tutorial picks, points the arrow at the first and starts the wait
 * for the next step.
 */
#include "UI/Tutorials/MOX_TutorialPickBrainrot.h"

#include "Player/MOX_PlayerProcessing.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
void MOX_TutorialPickBrainrot::OnShowTut() {
  listBrainrotTut.clear();
  if (miniHeadTut) {
    // The list is kept so that completion unmarks the same brainrots, whatever the room returns by
    // then.
    listBrainrotTut = miniHeadTut->GetListBrainrotTut();
    for (MOX_Brainrot* b : listBrainrotTut)
      if (b) b->SetPickRoomTut(true);
    PointArrow(player, miniHeadTut->GetPosBrainrotFirstInRoom());
  }
  NextTutorials();
}

void MOX_TutorialPickBrainrot::CompleteTutorials() {
  if (!CompleteOnce()) return;
  for (MOX_Brainrot* b : listBrainrotTut)
    if (b) b->SetPickRoomTut(false);
  ArrowOff(player);
}

void MOX_TutorialPickBrainrot::NextTutorials() { StartCoroutine(IeWaitArrow(nextTut)); }
