#include "UI/Tutorials/MOX_TutorialManager.h"

#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_ITutorial.h"

void MOX_TutorialManager::Awake() {
  tutPas = MOX_SavePref::GetTutorialPass();
  completeShowTut = !listTuts.empty() && tutPas >= static_cast<int32_t>(listTuts.size()) - 1;
}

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
  if (!listTuts.empty() && tutPas >= static_cast<int32_t>(listTuts.size()) - 1) completeShowTut = true;
}
