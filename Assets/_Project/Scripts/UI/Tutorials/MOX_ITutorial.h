#pragma once
// MOX_ITutorial — base of every tutorial step. A step is "showing" while its object is active.
#include "Engine/Core/Object.h"

class MOX_ITutorial : public Engine::Component {
 public:
  float timeDelayNextTut = 1.5f;
  bool isBlackBackground = true;

  /// Marks this step done in the tutorial manager.
  virtual void CompleteTutorials();
  virtual void NextTutorials() {}
};
