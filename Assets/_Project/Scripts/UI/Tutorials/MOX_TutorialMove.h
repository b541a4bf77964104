#pragma once
// MOX_TutorialMove — a control step over a fixed control (the movement pad's area, the camera area, the jump
// button): its marker is laid out over the control, the overlay lights it, and touching the control
// completes it and hands over to the next step. `targetImage`, when set, takes the overlay's colour
// while the step shows and goes clear when it completes.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

namespace Engine::UI {
class Image;
}

class MOX_TutorialMove : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTutorials = nullptr;     // scene
  std::vector<Engine::Transform*> iconTuts;        // scene: hint icons
  Engine::UI::Image* targetImage = nullptr;        // scene
  bool isChangeColorImageTarget = true;

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;

};
