#pragma once
// MOX_TutorialClickUpSpeed — the control step over the speed window's add-one button: it waits for the window to
// be open, lays its marker over the button and lights it; the press completes it and hands over.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialClickUpSpeed : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;       // scene
  std::vector<Engine::Transform*> iconTuts;    // scene: hint icons

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;
 private:
  Engine::Routine IeShow();
};
