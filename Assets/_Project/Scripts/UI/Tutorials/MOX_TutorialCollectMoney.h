#pragma once
// MOX_TutorialCollectMoney — the world-guide step to the collect-all zone: once the speed window is closed the
// arrow and the step's text show the way until the player collects there.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialCollectMoney : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;   // scene
  MOX_PlayerProcessing* player = nullptr;  // scene
  Engine::Transform* targetTut = nullptr;  // scene: the collect-all zone
  Engine::GameObject* textTut = nullptr;   // scene

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
