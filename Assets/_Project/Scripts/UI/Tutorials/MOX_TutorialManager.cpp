/*
 * Runs the ordered tutorial steps and a separate unlock hint, resuming from a saved pass number.
 * Start corrects the saved pass, shows the objects it has unlocked and starts the routine that
 * activates step tutPas + 1. From then on steps are completed by index, and SetCompleteTutPass
 * moves the saved pass on and sets completeShowTut after the last one. The hint routine waits for
 * that flag, then shows or hides its step as the wallet reaches or drops below the price.
 */
#include "UI/Tutorials/MOX_TutorialManager.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"
#include "UI/Tutorials/MOX_ITutorial.h"

namespace {

int32_t StepCount(const std::vector<MOX_ITutorial*>& list) { return static_cast<int32_t>(list.size()); }

}  // namespace

// In a long enough list a stored 4 gives 2, so IeShowTut then shows step 3. With numSteps 0 there
// is no last step to clamp to.
int32_t MOX_TutorialManager::ResumePass(int32_t stored, int32_t numSteps) {
  int32_t pass = stored;
  if (pass < -1) {
    Engine::Log::Errorf("tutorial: stored pass {} is below -1; the tutorial starts from its first step", pass);
    pass = -1;
  } else if (numSteps > 0 && pass > numSteps - 1) {
    Engine::Log::Errorf("tutorial: stored pass {} is beyond the last step {}; the tutorial counts as finished", pass,
                        numSteps - 1);
    pass = numSteps - 1;
  }
  // A chain interrupted in its middle restarts at its beginning.
  if (pass == 3 || pass == 4 || pass == 5) return 2;
  if (pass == 8 || pass == 9 || pass == 10 || pass == 12) return 11;
  return pass;
}

// With 13 steps the last index is 12, so a pass of 12 is complete. An empty list compares against
// -1 and counts as complete from the start.
bool MOX_TutorialManager::AllPassed() const { return tutPas >= StepCount(listTuts) - 1; }

void MOX_TutorialManager::Awake() {
  // What the rest of the scene may read before the first frame; Start settles it.
  tutPas = MOX_SavePref::GetTutorialPass();
  completeShowTut = AllPassed();
}

void MOX_TutorialManager::Start() {
  // A second run would start both routines again.
  if (started_) return;
  started_ = true;
  // Everything is hidden first, so CheckOnObjectTut only has to switch objects on.
  for (const MOX_ObjectWithTut& entry : listObjectWithTuts)
    for (Engine::GameObject* g : entry.listObjectOnAfterTut)
      if (g) g->SetActive(false);
  const int32_t stored = MOX_SavePref::GetTutorialPass();
  tutPas = ResumePass(stored, StepCount(listTuts));
  if (tutPas != stored) MOX_SavePref::SetTutorialPass(tutPas);
  CheckOnObjectTut();
  if (!AllPassed()) {
    // Awake may have set this flag from the uncorrected pass, so it is written again here.
    completeShowTut = false;
    StartCoroutine(IeShowTut());
    isShowTutUnlockHead = MOX_SavePref::GetShowTutUnlockHead();
    if (!isShowTutUnlockHead) StartCoroutine(IeShowTutUnlockHead());
  } else {
    completeShowTut = true;
  }
}

void MOX_TutorialManager::CheckOnObjectTut() {
  for (const MOX_ObjectWithTut& entry : listObjectWithTuts) {
    // Relies on ascending idxTut: an entry placed after one with a larger index would be missed.
    if (entry.idxTut > tutPas) break;
    for (Engine::GameObject* g : entry.listObjectOnAfterTut)
      if (g) g->SetActive(true);
  }
}

void MOX_TutorialManager::ShowTut(int32_t idxTut) {
  if (idxTut < 0 || idxTut >= StepCount(listTuts) || !listTuts[idxTut]) return;
  listTuts[idxTut]->gameObject()->SetActive(true);
}

void MOX_TutorialManager::SetCompleteTutPass() {
  // Builds on the stored pass, not on the index of the step that finished, so one call moves
  // progress by exactly one: stored 4 becomes 5.
  tutPas = MOX_SavePref::GetTutorialPass() + 1;
  MOX_SavePref::SetTutorialPass(tutPas);
  CheckOnObjectTut();
  if (AllPassed()) completeShowTut = true;
}

bool MOX_TutorialManager::IsShowingTut(int32_t idx) const {
  if (idx < 0 || idx >= StepCount(listTuts)) return false;
  const MOX_ITutorial* step = listTuts[idx];
  return step && step->gameObject()->activeInHierarchy() && !step->IsCompleted();
}

bool MOX_TutorialManager::CompleteTutIfShowing(int32_t idx) {
  if (!IsShowingTut(idx)) return false;
  listTuts[idx]->CompleteTutorials();
  return true;
}

bool MOX_TutorialManager::CompleteAndNextIfShowing(int32_t idx) {
  if (!IsShowingTut(idx)) return false;
  listTuts[idx]->CompleteTutorials();
  listTuts[idx]->NextTutorials();
  return true;
}

int32_t MOX_TutorialManager::ShowingIndex() const {
  for (int32_t i = 0; i < StepCount(listTuts); ++i)
    if (IsShowingTut(i)) return i;
  return -1;
}

bool MOX_TutorialManager::IsShowingTutUnlockHead() const {
  return !listTutUnlockHead.empty() && listTutUnlockHead[0] && listTutUnlockHead[0]->gameObject()->activeInHierarchy() &&
         !listTutUnlockHead[0]->IsCompleted();
}

void MOX_TutorialManager::SetCompleteTutUnlockHead() {
  isShowTutUnlockHead = true;
  MOX_SavePref::SetShowTutUnlockHead(true);
}

// ---- the routines ------------------------------------------------------------------------------------

Engine::Routine MOX_TutorialManager::IeShowTut() {
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return !hud || !hud->Loading || !hud->Loading->activeInHierarchy();
  }};
  co_await Engine::WaitForSeconds{kDelayShowTut};
  co_await Engine::WaitUntil{[] {
    const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    const MOX_IPopup* offline = hud ? static_cast<const MOX_IPopup*>(hud->offlineRWPopup) : nullptr;
    return !offline || (!offline->isShow && !hud->IsQueued(offline));
  }};
  // tutPas is read only after the waits, so progress made meanwhile is respected; ShowTut ignores
  // an index past the end.
  ShowTut(tutPas + 1);
}

bool MOX_TutorialManager::FirstHeadOpen() const { return MOX_MapController::Ins && MOX_MapController::Ins->IsUnlockFirstHead(); }

// Without a map or a second entry the price is 0, which an empty wallet already meets.
int64_t MOX_TutorialManager::UnlockHeadPrice() const {
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!map || map->moneyRequiredUnlockMiniZone.size() < 2) return 0;
  return map->moneyRequiredUnlockMiniZone[1];
}

int64_t MOX_TutorialManager::Wallet() {
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  return hud && hud->moneyUI ? hud->moneyUI->moneyCur : 0;
}

// A missing game manager, player or HUD does not hold the hint back.
bool MOX_TutorialManager::ReadyForHint() {
  const MOX_GameManager* gm = MOX_GameManager::Existing();
  const MOX_PlayerProcessing* player = gm ? gm->playerBehaviour : nullptr;
  if (player && player->isHaveBrainrotHand) return false;
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  return !hud || hud->queuePopup.empty();
}

void MOX_TutorialManager::ShowUnlockHead(bool show) {
  if (listTutUnlockHead.empty() || !listTutUnlockHead[0]) return;
  Engine::GameObject* g = listTutUnlockHead[0]->gameObject();
  if (g->activeSelf() != show) g->SetActive(show);
}

// The outer loop waits until the price can be paid; the inner one looks again, at least a second
// apart, while the hint shows. Both end the routine once the first head is open or the hint is
// marked finished.
Engine::Routine MOX_TutorialManager::IeShowTutUnlockHead() {
  co_await Engine::WaitUntil{[this] { return completeShowTut; }};
  co_await Engine::WaitForSeconds{kDelayUnlockHead};
  if (FirstHeadOpen()) {
    SetCompleteTutUnlockHead();
    co_return;
  }
  const int64_t price = UnlockHeadPrice();
  for (;;) {
    co_await Engine::WaitUntil{[price] { return Wallet() >= price; }};
    co_await Engine::WaitForSeconds{1.0};
    co_await Engine::WaitUntil{[] { return ReadyForHint(); }};
    // Checked again because the head may have been opened during the waits above.
    if (FirstHeadOpen() || isShowTutUnlockHead) {
      SetCompleteTutUnlockHead();
      co_return;
    }
    ShowUnlockHead(true);
    for (;;) {
      co_await Engine::WaitForSeconds{1.0};
      co_await Engine::WaitUntil{[] { return ReadyForHint(); }};
      if (FirstHeadOpen() || isShowTutUnlockHead) {
        SetCompleteTutUnlockHead();
        co_return;
      }
      // With a price of 500 the hint hides at 499, and the break returns to the outer wait so that
      // it can show again at 500.
      if (Wallet() < price) {
        ShowUnlockHead(false);
        // ShowUnlockHead only toggles the object and does not go through CompleteTutorials, so the
        // arrow flag is cleared here.
        if (MOX_GameManager* gm = MOX_GameManager::Existing(); gm && gm->playerBehaviour)
          gm->playerBehaviour->activeArrow = false;
        break;
      }
    }
  }
}
