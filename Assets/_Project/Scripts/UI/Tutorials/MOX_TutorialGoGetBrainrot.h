#pragma once
// MOX_TutorialGoGetBrainrot — a world-guide step: the guide arrow runs from the player to `targetTele` (a
// teleport, a shop) until the game completes the step there; 1.5 s later the next step shows.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialGoGetBrainrot : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;      // scene
  Engine::Transform* targetTele = nullptr;    // scene: the place to go
  MOX_PlayerProcessing* player = nullptr;     // scene

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;

};
