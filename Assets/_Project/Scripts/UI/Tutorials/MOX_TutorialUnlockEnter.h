#pragma once
// MOX_TutorialUnlockEnter — the unlock-head hint: the arrow points at the first head's lock; opening a head
// completes it, which finishes the hint for good ("TutUnlockHead") and hides it. It does not touch
// the main tutorial's pass.
#include <vector>

#include "UI/Tutorials/MOX_ITutorial.h"

class MOX_TutorialUnlockEnter : public MOX_ITutorial {
 public:
  Engine::GameObject* nextTut = nullptr;   // scene
  MOX_PlayerProcessing* player = nullptr;  // scene
  Engine::Transform* posTut = nullptr;     // scene: the lock

  void OnShowTut() override;
  void CompleteTutorials() override;
  void NextTutorials() override;

};
