#pragma once
// MOX_TutorialGoUpSpeed — the world-guide step to the speed shop: the player receives exactly the price of one
// speed step (the window's prices are refreshed with it) and, 0.05 s later, the arrow points at the
// shop until its window opens.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_RebirthController;
class MOX_UpSpeedPopup;

class MOX_TutorialGoUpSpeed : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;              // scene
  Engine::Transform* targetTele = nullptr;            // scene: the speed shop
  MOX_PlayerProcessing* player = nullptr;             // scene
  MOX_RebirthController* rebirthController = nullptr; // scene
  MOX_UpSpeedPopup* upSpeedPopup = nullptr;           // scene
  Engine::GameObject* TextTut = nullptr;              // scene

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
