#pragma once
// MOX_TutorialManager — the ordered list of tutorial steps and the index of the last completed
// one. The tutorial is complete (completeShowTut) once the last step is passed — at once when the
// list has no step. For now it holds the list only: with no step objects laid out, every "is step
// N showing" answers false and completing a step that is not showing does nothing. The steps
// themselves and their showing arrive with the tutorial.
#include <cstdint>
#include <vector>

#include "GamePlay/MOX_Singleton.h"

class MOX_ITutorial;

class MOX_TutorialManager : public MOX_Singleton<MOX_TutorialManager> {
 public:
  std::vector<MOX_ITutorial*> listTuts;  // scene: the main steps in order
  int32_t tutPas = -1;                    // last completed step ("TutorialPass")
  bool completeShowTut = false;

  /// True when step `idx` exists and its object is active.
  bool IsShowingTut(int32_t idx) const;
  /// Completes step `idx` when it is showing (the road zones and units use); false otherwise.
  bool CompleteTutIfShowing(int32_t idx);
  /// Marks the next step as completed and stores it.
  void SetCompleteTutPass();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool AllPassed() const;
};
