#pragma once
// MOX_TutorialClickRebirth — the control step over the rebirth window's button (0.1 s after it shows). It does
// not advance the stored pass: it teaches a button inside a window another step opened.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialClickRebirth : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;       // scene
  std::vector<Engine::Transform*> iconTuts;    // scene: hint icons

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
