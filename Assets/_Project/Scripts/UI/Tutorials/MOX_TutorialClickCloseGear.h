#pragma once
// MOX_TutorialClickCloseGear — the control step over the gear shop's close button (0.05 s after it shows); closing
// the shop completes it and hands over.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialClickCloseGear : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;       // scene
  std::vector<Engine::Transform*> iconTuts;    // scene: hint icons

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
