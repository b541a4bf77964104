#pragma once
// MOX_TutorialsRebirth — the control step over the HUD's rebirth button: once the gear shop is closed the
// player receives the rebirth's money price, and a second later the button is lit. It does not
// advance the stored pass.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialsRebirth : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTutorials = nullptr;  // scene
  std::vector<Engine::Transform*> iconTuts;     // scene: hint icons

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
