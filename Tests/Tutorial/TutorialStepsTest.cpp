// Tutorial steps as the game meets them: the movement lesson passed once however often the pad is
// touched, the world-guide hand-over (one frame, then 1.5 s after the taught action), and the gear
// lessons' money — exactly the taught gear's price, passed once on a double press.
#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Input/MOX_TouchPad.h"
#include "Input/MOX_UserInput.h"
#include "Tests/Economy/GearFixture.h"
#include "Tests/Tutorial/TutorialFixture.h"
#include "UI/Tutorials/MOX_TutorialBuyGear.h"
#include "UI/Tutorials/MOX_TutorialGoGetBrainrot.h"
#include "UI/Tutorials/MOX_TutorialMove.h"

namespace tutorial_steps_tests {

class TutorialStepsTest : public TutorialFixture {
 protected:
  /// A manager of `steps` steps (15: its last step is no resume point) where step `at` is a T
  /// (the others plain), started with nothing left to show by itself, then the pass stored as `at` − 1 and step `at` shown.
  template <class T>
  T* ShowAt(int steps, int at, MOX_TutorialManager*& tm) {
    MOX_SavePref::SetTutorialPass(steps - 1);
    tm = Manager(steps);
    auto* go = Engine::GameObject::CreateInactive("Lesson", tm->transform());
    T* step = go->AddComponent<T>();
    step->highLight = highLight;
    step->hightLightImage = overlay;
    tm->listTuts[static_cast<size_t>(at)] = step;
    Frames(1);
    MOX_SavePref::SetTutorialPass(at - 1);
    tm->tutPas = at - 1;
    tm->completeShowTut = false;
    tm->ShowTut(at);
    return step;
  }
};

TEST_F(TutorialStepsTest, TouchingThePadTwicePassesTheMoveLessonOnce) {
  MOX_TutorialManager* tm = nullptr;
  auto* move = ShowAt<MOX_TutorialMove>(15, 0, tm);
  // The pad's area: the left half of the HUD, lit by a marker laid over it.
  auto* area = Box("JoystickArea", screen->transform(), {-200.f, 0.f}, {400.f, 600.f}, false);
  auto* pad = area->gameObject()->AddComponent<MOX_TouchPad>();
  pad->rect = area;
  auto* router = Engine::GameObject::Create("UserInput")->AddComponent<MOX_UserInput>();
  router->leftScreenInput = pad;
  move->targetUI = Box("Marker", tutorialCanvas->transform(), {-200.f, 0.f}, {400.f, 600.f}, false)->gameObject();
  move->nextTutorials = tm->listTuts[1]->gameObject();
  move->gameObject()->SetActive(false);
  tm->ShowTut(0);
  Frames(1);
  ASSERT_EQ(highLight->Target(), move->targetUI);
  Tap(2, {200.f, 300.f});
  Tap(2, {220.f, 320.f});
  EXPECT_EQ(tm->tutPas, 0);
  EXPECT_EQ(MOX_SavePref::GetTutorialPass(), 0);
  EXPECT_EQ(tm->ShowingIndex(), -1) << "handing over";
  EXPECT_FALSE(highLight->gameObject()->activeSelf()) << "the overlay goes with the completion";
  RunFor(1.5);
  EXPECT_EQ(tm->ShowingIndex(), 1);
  EXPECT_FALSE(move->gameObject()->activeSelf());
  EXPECT_FALSE(tm->CompleteAndNextIfShowing(0)) << "a late touch passes nothing more";
  EXPECT_EQ(tm->tutPas, 0);
}

TEST_F(TutorialStepsTest, WorldGuideStepWaitsAFrameThenHandsOverAfterTheDelay) {
  MOX_TutorialManager* tm = nullptr;
  auto* target = Engine::GameObject::Create("Teleport");
  target->transform()->SetPosition({10.f, 0.f, 4.f});
  auto* go = ShowAt<MOX_TutorialGoGetBrainrot>(15, 3, tm);
  go->gameObject()->SetActive(false);
  go->targetTele = target->transform();
  go->player = player;
  go->nextTut = tm->listTuts[4]->gameObject();
  tm->ShowTut(3);
  EXPECT_TRUE(player->activeArrow);
  EXPECT_EQ(player->arrowPoints[1].x, 10.f);
  EXPECT_TRUE(player->arrowTut->activeSelf()) << "the guide line shows";
  // Done in the very frame it showed.
  EXPECT_TRUE(tm->CompleteTutIfShowing(3));
  EXPECT_TRUE(tm->CompleteTutIfShowing(3) == false) << "once per showing";
  EXPECT_FALSE(player->activeArrow);
  EXPECT_EQ(tm->tutPas, 3);
  RunFor(1.45);
  EXPECT_EQ(tm->ShowingIndex(), -1);
  RunFor(0.1);
  EXPECT_EQ(tm->ShowingIndex(), 4);
  Frames(2);
  EXPECT_FALSE(player->arrowTut->activeSelf()) << "the guide line goes with the arrow";
}

// ---- the gear lessons, with the real shop --------------------------------------------------------

class TutorialGearTest : public GearFixture {
 protected:
  MOX_TutorialManager* tm = nullptr;
  MOX_TutorialBuyGear* lessons[2]{};

  // The manager of fifteen steps, 9 and 10 the gear lessons, the pass at 8 and lesson 9 showing.
  void Lay() {
    Game();
    auto* go = Engine::GameObject::CreateInactive("TutorialManager");
    tm = go->AddComponent<MOX_TutorialManager>();
    for (int i = 0; i < 15; ++i) {
      auto* s = Engine::GameObject::CreateInactive("Step" + std::to_string(i), go->transform());
      if (i == 9 || i == 10) {
        auto* lesson = s->AddComponent<MOX_TutorialBuyGear>();
        lesson->gearShopController = shop;
        lesson->idxTutItem = i - 9;
        lessons[i - 9] = lesson;
        tm->listTuts.push_back(lesson);
      } else {
        tm->listTuts.push_back(s->AddComponent<MOX_ITutorial>());
      }
    }
    lessons[0]->nextTut = lessons[1]->gameObject();
    lessons[1]->nextTut = tm->listTuts[11]->gameObject();
    MOX_SavePref::SetTutorialPass(14);  // no step shows by itself
    go->SetActive(true);
    Frames(1);
    MOX_SavePref::SetTutorialPass(8);
    tm->tutPas = 8;
    tm->completeShowTut = false;
  }
  void OpenShop() {
    shop->ShowFrame(true);
    for (int i = 0; i < 120 && !shop->isShow; ++i) Frames(1);
    ASSERT_TRUE(shop->isShow);
    Frames(1);
  }
};

TEST_F(TutorialGearTest, GearLessonGivesExactlyItsPricePassesOnceAndSkipsGearNotOnSale) {
  ASSERT_NO_FATAL_FAILURE(Lay());
  wallet->ShowMoney(0);
  tm->ShowTut(9);
  Frames(3);
  EXPECT_EQ(wallet->moneyCur, 0) << "nothing before the shop is open";
  ASSERT_NO_FATAL_FAILURE(OpenShop());
  MOX_GearContentItem* card = shop->GetItemIndex(0);
  ASSERT_NE(card, nullptr);
  ASSERT_GT(card->priceMoney, 0);
  EXPECT_EQ(lessons[0]->item, card);
  EXPECT_EQ(wallet->moneyCur, card->priceMoney) << "an empty wallet gets exactly the taught price";
  EXPECT_TRUE(card->handTut == nullptr || card->handTut->activeSelf()) << "the card's hand points at it";
  card->buyMoneyBtn->onClick.Invoke();
  card->buyMoneyBtn->onClick.Invoke();
  EXPECT_EQ(tm->tutPas, 9) << "a double press passes one lesson";
  EXPECT_EQ(wallet->moneyCur, 0) << "the gift paid for the gear";
  EXPECT_GE(shop->StateOf(0), 1) << "bought";
  // The second lesson's gear waits for the first rebirth, and nothing else is on sale at stage
  // 0: it passes without a gift rather than hold the player.
  ASSERT_TRUE(shop->GetItemIndex(1)->isLock);
  for (int f = 0; f < 100; ++f) Frames(1);
  EXPECT_EQ(tm->tutPas, 10);
  EXPECT_EQ(wallet->moneyCur, 0);
  for (int f = 0; f < 100; ++f) Frames(1);
  EXPECT_EQ(tm->ShowingIndex(), 11);
  EXPECT_EQ(MOX_SavePref::GetTutorialPass(), 10);
}

}  // namespace tutorial_steps_tests
