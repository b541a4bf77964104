#include "UI/Tutorials/MOX_TutorialManager.h"

#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_ITutorial.h"

void MOX_TutorialManager::Awake() {
  tutPas = MOX_SavePref::GetTutorialPass();
  completeShowTut = AllPassed();
}

// The steps may be laid out after creation: the rule is read again once they are.
void MOX_TutorialManager::Start() { completeShowTut = AllPassed(); }

// The last step is passed; with no step at all there is nothing left to pass.
bool MOX_TutorialManager::AllPassed() const { return tutPas >= static_cast<int32_t>(listTuts.size()) - 1; }

bool MOX_TutorialManager::IsShowingTut(int32_t idx) const {
  if (idx < 0 || static_cast<size_t>(idx) >= listTuts.size()) return false;
  const MOX_ITutorial* step = listTuts[idx];
  return step && step->gameObject()->activeInHierarchy();
}

bool MOX_TutorialManager::CompleteTutIfShowing(int32_t idx) {
  if (!IsShowingTut(idx)) return false;
  listTuts[idx]->CompleteTutorials();
  return true;
}

void MOX_TutorialManager::SetCompleteTutPass() {
  ++tutPas;
  MOX_SavePref::SetTutorialPass(tutPas);
  if (AllPassed()) completeShowTut = true;
}
