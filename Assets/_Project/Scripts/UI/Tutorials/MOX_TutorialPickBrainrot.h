#pragma once
// MOX_TutorialPickBrainrot — the world-guide step into the first head room: the room's brainrots are marked as
// the tutorial's picks (the first pick needs no drop button) and the arrow points at the first of
// them until one is picked up.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_Brainrot;
class MOX_MiniHeadRoom;

class MOX_TutorialPickBrainrot : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;       // scene
  MOX_MiniHeadRoom* miniHeadTut = nullptr;     // scene
  MOX_PlayerProcessing* player = nullptr;      // scene
  std::vector<MOX_Brainrot*> listBrainrotTut;  // the room's brainrots while the step shows

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;

};
