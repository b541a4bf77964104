#pragma once
// MOX_TutorialBringBrainrotToBasePut — the world-guide step home: the arrow points at a slot of the player's base until
// the carried brainrot is put on one.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialBringBrainrotToBasePut : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;   // scene
  MOX_PlayerProcessing* player = nullptr;  // scene

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;

};
