#pragma once
// MOX_TutorialManager — the first-run tutorial: the ordered list of main steps, the index of the
// last completed one ("TutorialPass", −1 before the first), the world objects each step unlocks,
// and the hint that leads a player who can afford it to open the first head ("TutUnlockHead").
//
// At its first frame (the scene has laid out its lists by then) the manager hides every unlockable
// object, reads the stored pass — a pass inside a step chain restarts the chain (3, 4, 5 become 2;
// 8, 9, 10, 12 become 11; stored at once), a pass beyond the last step or below −1 is an error
// line and becomes the nearest sound value — shows the objects already unlocked and, when steps
// are left, waits for the HUD's loading cover to go, 0.8 s more and the offline-earnings window to
// close before it shows the next step; the unlock-head hint then waits for the tutorial to finish.
// With every step done (or none laid out) the tutorial is complete at once and neither runs.
//
// Game code completes a step by position, only while that step's object is active
// (CompleteTutIfShowing); the step's own CompleteTutorials calls SetCompleteTutPass, which stores
// the next pass at once, so a game closed between two steps resumes at the next one.
#include <cstdint>
#include <vector>

#include "Engine/Core/Routine.h"
#include "GamePlay/MOX_Singleton.h"
#include "UI/Tutorials/MOX_ObjectWithTut.h"

class MOX_ITutorial;

class MOX_TutorialManager : public MOX_Singleton<MOX_TutorialManager> {
 public:
  std::vector<MOX_ITutorial*> listTuts;  // scene: the main steps in order; position = step index
  int32_t tutPas = -1;                    // last completed step ("TutorialPass")
  bool completeShowTut = false;           // the main tutorial is finished
  std::vector<MOX_ObjectWithTut> listObjectWithTuts;  // scene: in ascending idxTut
  bool isShowTutUnlockHead = false;                   // the unlock-head hint is finished
  std::vector<MOX_ITutorial*> listTutUnlockHead;      // scene: element 0 is the one shown

  /// Enables the step at `idxTut` (nothing outside the list).
  void ShowTut(int32_t idxTut);
  /// Marks the step after the stored pass completed, stores it, shows what it unlocks and, after
  /// the last step, completes the tutorial.
  void SetCompleteTutPass();
  /// Shows the objects of every entry up to the pass.
  void CheckOnObjectTut();
  /// True when step `idx` exists, its object is active in the hierarchy and it has not completed
  /// since it showed (it may still be handing over to the next step).
  bool IsShowingTut(int32_t idx) const;
  /// Completes step `idx` when it is showing; false otherwise.
  bool CompleteTutIfShowing(int32_t idx);
  /// Completes step `idx` when it is showing and hands over to the step after it (the control
  /// steps' actions); false when it is not showing.
  bool CompleteAndNextIfShowing(int32_t idx);
  /// Position of the main step now showing, −1 when none is.
  int32_t ShowingIndex() const;
  /// The unlock-head hint's step is showing.
  bool IsShowingTutUnlockHead() const;
  /// Finishes the unlock-head hint for good (stored).
  void SetCompleteTutUnlockHead();

  /// The pass a stored value resumes at, for a list of `numSteps` steps: out-of-range values go to
  /// the nearest end (with an error line), values inside a step chain to the chain's start.
  static int32_t ResumePass(int32_t stored, int32_t numSteps);

  static constexpr double kDelayShowTut = 0.8;      // seconds after the loading cover goes
  static constexpr double kDelayUnlockHead = 60.0;  // seconds after the tutorial before the hint may show

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool AllPassed() const;
  Engine::Routine IeShowTut();
  Engine::Routine IeShowTutUnlockHead();
  bool FirstHeadOpen() const;
  int64_t UnlockHeadPrice() const;
  static int64_t Wallet();
  static bool ReadyForHint();  // the player carries nothing and no popup waits
  void ShowUnlockHead(bool show);
  bool started_ = false;
};
