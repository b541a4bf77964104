#pragma once
// MOX_TutoralLevelUpBrainrot — the world-guide step to the upgrade: once the map and the player's base are up,
// every brainrot on the base shows its upgrade sign and the arrow points at the first of them
// until one is upgraded (the step's text goes with the arrow).
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_BaseManager;
class MOX_Brainrot;

class MOX_TutoralLevelUpBrainrot : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;              // scene
  MOX_PlayerProcessing* playerProcessing = nullptr;   // scene
  Engine::GameObject* textTut = nullptr;              // scene
  MOX_BaseManager* playerBase = nullptr;              // the player's base, once the map has it
  std::vector<MOX_Brainrot*> listBrainrotHaveInBase;  // the marked brainrots

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
