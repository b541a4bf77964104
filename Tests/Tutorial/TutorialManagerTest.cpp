// The tutorial manager: where a stored pass resumes, the first step shown once the game is ready,
// passing steps (stored at once, unlocking world objects, finishing the tutorial), and the
// unlock-head hint that follows the wallet.
#include <gtest/gtest.h>

#include "Tests/Tutorial/TutorialFixture.h"

namespace tutorial_manager_tests {

// Step indices run from 0 to 14. A stored pass is the index of the last step passed, so -1 means
// none and 14 means all.
constexpr int kSteps = 15;

class TutorialManagerTest : public TutorialFixture {};

// ResumePass maps a stored pass to the one to resume from. Some passes inside a chain go back,
// such as 3, 4 and 5 to 2 or 12 to 11, while 8, 9 and 10 go forward to 11. Neither move counts as
// an error; only a value outside -1 to 14 does.
TEST_F(TutorialManagerTest, StoredPassResumesAtTheStartOfItsChain) {
  struct Case {
    int32_t stored, resumed;
    bool error;
  };
  const Case cases[] = {
      {-1, -1, false}, {0, 0, false},   {2, 2, false},   {3, 2, false},  {4, 2, false},  {5, 2, false},
      {6, 6, false},   {7, 7, false},   {8, 11, false},  {9, 11, false}, {10, 11, false}, {11, 11, false},
      {12, 11, false}, {13, 13, false}, {14, 14, false},
      // Damaged values go to the nearest sound one.
      {-2, -1, true},  {-900, -1, true}, {15, 14, true},  {4000, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The fixture's list keeps growing, so it is emptied to tie a reported error to this case.
    errors.clear();
    EXPECT_EQ(MOX_TutorialManager::ResumePass(c.stored, kSteps), c.resumed);
    EXPECT_EQ(!errors.empty(), c.error);
  }
}

TEST_F(TutorialManagerTest, StartStoresTheResumePointAndShowsTheStepAfterIt) {
  struct Case {
    int32_t stored, pass;
  };
  for (const Case c : {Case{-1, -1}, Case{4, 2}, Case{12, 11}, Case{-7, -1}}) {
    SCOPED_TRACE(c.stored);
    // Stored before the manager is built, because the manager takes its resume point from here
    // when it starts.
    MOX_SavePref::SetTutorialPass(c.stored);
    MOX_TutorialManager* tm = Manager(kSteps);
    Frames(1);
    EXPECT_EQ(tm->tutPas, c.pass);
    EXPECT_EQ(MOX_SavePref::GetTutorialPass(), c.pass) << "the corrected pass is stored at once";
    EXPECT_FALSE(tm->completeShowTut);
    EXPECT_EQ(tm->ShowingIndex(), -1) << "nothing shows before the 0.8 s";
    RunFor(0.9);
    // The step shown is the one after the pass: a stored 4 resumes at 2 and shows step 3, and -7
    // becomes -1 and shows step 0.
    EXPECT_EQ(tm->ShowingIndex(), c.pass + 1);
    Engine::GameObject::Destroy(tm->gameObject());
    // A frame for the old manager to go before the next case builds its own.
    Frames(1);
  }
}

TEST_F(TutorialManagerTest, AllStepsPassedAtStartCompletesAtOnceWithoutTheHint) {
  for (int32_t stored : {14, 30}) {
    SCOPED_TRACE(stored);
    MOX_SavePref::SetTutorialPass(stored);
    // Built with a hint step, so that its absence below means something.
    MOX_TutorialManager* tm = Manager(kSteps, {}, true);
    Frames(1);
    EXPECT_TRUE(tm->completeShowTut);
    EXPECT_EQ(tm->tutPas, 14);
    wallet->ShowMoney(1000000);
    // Longer than the minute after which the hint may come in a run that finishes the tutorial.
    RunFor(65.0);
    EXPECT_EQ(tm->ShowingIndex(), -1);
    EXPECT_FALSE(tm->IsShowingTutUnlockHead()) << "the hint runs only in a run that began with the tutorial open";
    Engine::GameObject::Destroy(tm->gameObject());
    Frames(1);
  }
}

TEST_F(TutorialManagerTest, FirstStepWaitsForTheLoadingCoverAndTheOfflineWindow) {
  auto* cover = Engine::GameObject::Create("Loading", hud->transform());
  hud->Loading = cover;
  MOX_TutorialManager* tm = Manager(kSteps);
  RunFor(3.0);
  EXPECT_EQ(tm->ShowingIndex(), -1) << "the loading cover is up";
  cover->SetActive(false);
  // The delay counts from the moment the cover goes, not from the start: 0.7 s is still too early,
  // and 0.2 s more makes 0.9 s, past the 0.8 s.
  RunFor(0.7);
  EXPECT_EQ(tm->ShowingIndex(), -1) << "0.8 s after the cover went";
  RunFor(0.2);
  EXPECT_EQ(tm->ShowingIndex(), 0);
}

TEST_F(TutorialManagerTest, PassingAStepStoresItUnlocksItsObjectsAndTheLastFinishes) {
  auto* early = Engine::GameObject::Create("AfterStep1");
  auto* late = Engine::GameObject::Create("AfterStep2");
  MOX_SavePref::SetTutorialPass(0);
  // Each entry pairs a step index with the objects that passing it switches on. With pass 0
  // stored, step 1 is the first to show.
  MOX_TutorialManager* tm = Manager(3, {{1, {early}}, {2, {late}}});
  Frames(1);
  EXPECT_FALSE(early->activeSelf()) << "hidden until its step is passed";
  EXPECT_FALSE(late->activeSelf());
  RunFor(0.9);
  ASSERT_EQ(tm->ShowingIndex(), 1);
  // Naming a step that is not on screen returns false and leaves the pass as it was.
  EXPECT_FALSE(tm->CompleteTutIfShowing(2)) << "step 2 is not showing";
  EXPECT_EQ(tm->tutPas, 0);
  EXPECT_TRUE(tm->CompleteTutIfShowing(1));
  EXPECT_EQ(tm->tutPas, 1);
  EXPECT_EQ(MOX_SavePref::GetTutorialPass(), 1);
  EXPECT_TRUE(early->activeSelf());
  EXPECT_FALSE(late->activeSelf());
  EXPECT_FALSE(tm->completeShowTut);
  // The test moves on by hand, hiding step 1 and showing step 2, rather than waiting for the
  // manager.
  tm->listTuts[1]->gameObject()->SetActive(false);
  tm->ShowTut(2);
  EXPECT_TRUE(tm->CompleteTutIfShowing(2));
  EXPECT_TRUE(late->activeSelf());
  EXPECT_TRUE(tm->completeShowTut);
  // A restart shows what the passed steps unlocked.
  Engine::GameObject::Destroy(tm->gameObject());
  // Hidden by hand, so only the new manager can bring it back.
  early->SetActive(false);
  Frames(1);
  Manager(3, {{1, {early}}, {2, {late}}});
  Frames(1);
  EXPECT_TRUE(early->activeSelf());
  EXPECT_TRUE(late->activeSelf());
}

TEST_F(TutorialManagerTest, UnlockHeadHintFollowsTheWalletUntilTheHeadOpens) {
  // Entry 1 of the price table belongs to the same mini zone as entry 1 of dataUnlockMiniZone,
  // which is set further down to open the head.
  const int64_t price = map->moneyRequiredUnlockMiniZone[1];
  ASSERT_GT(price, 0);
  MOX_SavePref::SetTutorialPass(0);
  // With two steps, passing step 1 finishes the tutorial and starts the wait for the hint.
  MOX_TutorialManager* tm = Manager(2, {}, true);
  RunFor(0.9);
  ASSERT_TRUE(tm->CompleteTutIfShowing(1));
  ASSERT_TRUE(tm->completeShowTut);
  wallet->ShowMoney(price);
  RunFor(59.0);
  EXPECT_FALSE(tm->IsShowingTutUnlockHead()) << "a minute after the tutorial at the earliest";
  RunFor(3.0);
  EXPECT_TRUE(tm->IsShowingTutUnlockHead());
  // Spending below the price takes the hint and the arrow away.
  player->activeArrow = true;
  wallet->ShowMoney(price - 1);
  RunFor(1.1);
  EXPECT_FALSE(tm->IsShowingTutUnlockHead());
  EXPECT_FALSE(player->activeArrow);
  RunFor(5.0);
  EXPECT_FALSE(tm->IsShowingTutUnlockHead());
  // Earning it back brings it back, once the hands are empty.
  player->isHaveBrainrotHand = true;
  wallet->ShowMoney(price);
  RunFor(3.0);
  EXPECT_FALSE(tm->IsShowingTutUnlockHead()) << "not while the player carries a brainrot";
  player->isHaveBrainrotHand = false;
  RunFor(0.1);
  EXPECT_TRUE(tm->IsShowingTutUnlockHead());
  // Opening the head finishes it for good.
  map->dataUnlockMiniZone[1] = 1;
  RunFor(1.1);
  // This flag says the hint is finished for good and is also stored; IsShowingTutUnlockHead() only
  // says whether it is on screen now.
  EXPECT_TRUE(tm->isShowTutUnlockHead);
  EXPECT_TRUE(MOX_SavePref::GetShowTutUnlockHead());
}

// The head is open from the start, so even with ample money and the minute gone by, the hint is
// stored as finished and is not on screen.
TEST_F(TutorialManagerTest, HeadAlreadyOpenFinishesTheHintWithoutShowingIt) {
  map->dataUnlockMiniZone[1] = 1;
  MOX_SavePref::SetTutorialPass(0);
  MOX_TutorialManager* tm = Manager(2, {}, true);
  RunFor(0.9);
  ASSERT_TRUE(tm->CompleteTutIfShowing(1));
  wallet->ShowMoney(10000000);
  RunFor(62.0);
  EXPECT_FALSE(tm->IsShowingTutUnlockHead());
  EXPECT_TRUE(MOX_SavePref::GetShowTutUnlockHead());
}

}  // namespace tutorial_manager_tests
