// The luck and speed side panel: the rarity chances a luck gives, the news dots, the speed
// sources, the timers, and the fold-out with its guard while it animates.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../SupportChange/SavePrefFixture.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Player/MOX_PlayerController.h"
#include "Scenes/HudEffectsBuilder.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_PriorityManager.h"

namespace {

using Panel = MOX_PriorityManager;

// The panel as the HUD builds it, after its first frame.
class SidePanelTest : public SavePrefFixture {
 protected:
  Panel* panel = nullptr;

  // The first frame already starts the opening animation, so a test that needs the panel at rest
  // must call Run(0.6) afterwards.
  void Build() {
    Engine::GameObject* hud = Engine::GameObject::Create("Canvas");
    hud->AddComponent<Engine::UI::Canvas>();
    panel = SceneBuild::BuildSidePanel(hud->transform());
    Frames(1);
  }
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Dot 1 is the luck news and dot 2 the speed news. Dot 0 is lit while at least one of them is.
  std::array<bool, 3> Dots() const {
    return {panel->iconsNoti[0]->activeSelf(), panel->iconsNoti[1]->activeSelf(), panel->iconsNoti[2]->activeSelf()};
  }
  // Compares positions exactly, so an animation must end on its target and not merely near it.
  // Index 0 of the two anchor arrays is the open position and 1 the closed one. Halfway, the
  // answer is false for both arguments.
  bool EntriesAt(bool open) const {
    for (const Panel::SlidingRect& s : panel->priorityRect)
      if (s.rect->anchoredPosition != (open ? s.open : s.closed)) return false;
    return panel->dayTimeRect->anchoredPosition == panel->anchorPosDayTime[open ? 0 : 1] &&
           panel->lockDoorRect->anchoredPosition == panel->anchorPosLockDoor[open ? 0 : 1];
  }
};

struct LuckCase {
  const char* label;
  float luck;
  const char* shown;
  std::array<const char*, 5> bands;
};
// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LuckBandsTest : public SidePanelTest, public ::testing::WithParamInterface<LuckCase> {};

TEST_P(LuckBandsTest, LuckGivesItsRarityChances) {
  const LuckCase& c = GetParam();
  Build();
  panel->UpdateLucky(c.luck);
  EXPECT_EQ(panel->luckyText->text(), c.shown);
  for (int k = 0; k < Panel::kBands; ++k) EXPECT_EQ(panel->threshholdLuckyText[k]->text(), c.bands[k]) << "band " << k;
  // Holds for the case with luck 0 too: the first luck reported after Build is news whatever its
  // value.
  EXPECT_TRUE(panel->IsHaveNotiLucky());
}

INSTANTIATE_TEST_SUITE_P(
    Lucks, LuckBandsTest,
    ::testing::Values(LuckCase{"None", 0.f, "0%", {"50%", "30%", "10%", "7%", "3%"}},
                      LuckCase{"Half", 0.5f, "50%", {"34.4%", "20.6%", "22.5%", "15.8%", "6.7%"}},
                      LuckCase{"Full", 1.f, "100%", {"18.8%", "11.3%", "35%", "24.5%", "10.5%"}},
                      LuckCase{"AboveFullCountsAsFull", 1.4f, "100%", {"18.8%", "11.3%", "35%", "24.5%", "10.5%"}},
                      LuckCase{"BelowNoneCountsAsNone", -0.3f, "0%", {"50%", "30%", "10%", "7%", "3%"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The inputs are 1/16, 3/16 and 5/16, which a float holds exactly, so these are true ties in
// tenths of a percent. Rounding halves up would give 6.3% and 31.3%.
TEST(LuckRoundingTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(Panel::BandText(0.0625f), "6.2%");   // 62.5 → 62
  EXPECT_EQ(Panel::BandText(0.1875f), "18.8%");  // 187.5 → 188
  EXPECT_EQ(Panel::BandText(0.3125f), "31.2%");  // 312.5 → 312
  // At luck 0.5 the first two bands are 34.375% and 20.625%, and 0.55 is their sum.
  EXPECT_EQ(Panel::Thresholds(0.5f)[2], 0.55f);
}

// isOpen changes at the click while the entries still move, so isTweening is what guards the
// toggle. The guard has to hold in both directions, or a second click would start an animation
// from a half-moved panel.
TEST_F(SidePanelTest, TheFirstFrameOpensThePanelAndTheToggleWaitsForTheAnimation) {
  Build();
  EXPECT_TRUE(panel->isOpen);
  EXPECT_TRUE(panel->isTweening);
  EXPECT_TRUE(panel->canvasGroup->gameObject()->activeSelf());
  EXPECT_FALSE(panel->priorityButton->interactable());
  EXPECT_FALSE(panel->canvasGroup->interactable());
  panel->OnClickButtonPriority();  // while opening: nothing
  EXPECT_TRUE(panel->isOpen);
  Run(0.6);
  EXPECT_FALSE(panel->isTweening);
  EXPECT_TRUE(EntriesAt(true));
  EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 1.f);
  EXPECT_TRUE(panel->priorityButton->interactable());
  EXPECT_EQ(panel->priorityImage->sprite(), panel->prioritySprites[1]);

  panel->OnClickLuckyBtn();
  Run(0.6);
  EXPECT_TRUE(panel->isOpenLuckyFrame);
  panel->OnClickButtonPriority();  // closes, folding the detail at once
  EXPECT_FALSE(panel->isOpen);
  EXPECT_FALSE(panel->isOpenLuckyFrame);
  EXPECT_FLOAT_EQ(panel->frameLucky->transform()->localScale().x, 0.f);
  EXPECT_FALSE(panel->frameLucky->gameObject()->activeSelf());
  EXPECT_EQ(panel->priorityImage->sprite(), panel->prioritySprites[0]);
  // 15 frames into the closing the entries stand at neither end. The later 0.35 seconds bring the
  // total to 0.6, the time that was enough for the opening.
  Run(0.25);
  EXPECT_FALSE(EntriesAt(true));
  EXPECT_FALSE(EntriesAt(false));
  panel->OnClickButtonPriority();  // halfway through closing: nothing
  EXPECT_FALSE(panel->isOpen);
  Run(0.35);
  EXPECT_FALSE(panel->isTweening);
  EXPECT_TRUE(EntriesAt(false));
  // The group is switched off once closed, so opening has to activate it again.
  EXPECT_FALSE(panel->canvasGroup->gameObject()->activeSelf());
  panel->OnClickButtonPriority();
  EXPECT_TRUE(panel->isOpen);
}

TEST_F(SidePanelTest, DotsFollowTheNewsFlags) {
  Build();
  EXPECT_EQ(Dots(), (std::array<bool, 3>{false, false, false}));
  panel->UpdateLucky(0.2f);
  EXPECT_EQ(Dots(), (std::array<bool, 3>{true, true, false}));
  panel->SetIsHaveNotiSpeedUp(true);
  EXPECT_EQ(Dots(), (std::array<bool, 3>{true, true, true}));
  panel->OnClickLuckyBtn();  // opening the luck detail reads the luck news
  EXPECT_EQ(Dots(), (std::array<bool, 3>{true, false, true}));
  // News depends on the value changing, not on the call, so repeated reports of one luck do not
  // light a dot that was already read.
  panel->UpdateLucky(0.2f);  // the same luck again is no news
  EXPECT_EQ(Dots(), (std::array<bool, 3>{true, false, true}));
  panel->SetIsHaveNotiSpeedUp(false);
  EXPECT_EQ(Dots(), (std::array<bool, 3>{false, false, false}));
}

// At most one detail is open. Opening one folds the other immediately, which is why scale 0 is
// checked without running a frame, whereas unfolding is animated and gets 0.6 seconds and a
// tolerance.
TEST_F(SidePanelTest, TheLuckDetailTogglesAndTheSpeedDetailClosesIt) {
  Build();
  Run(0.6);
  panel->OnClickLuckyBtn();
  Run(0.6);
  EXPECT_TRUE(panel->isOpenLuckyFrame);
  EXPECT_TRUE(panel->frameLucky->gameObject()->activeSelf());
  EXPECT_NEAR(panel->frameLucky->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(panel->arrowLuckyImage->transform()->localEulerAngles().z, 0.f, 1e-2f);
  panel->UpdateSpeed(1.2f, 0.2f);  // a booster share: the speed detail has something to show
  panel->OnClickUpSpeedBtn();
  EXPECT_FALSE(panel->isOpenLuckyFrame);
  EXPECT_FLOAT_EQ(panel->frameLucky->transform()->localScale().x, 0.f);
  EXPECT_TRUE(panel->isOpenUpSpeedFrame);
  EXPECT_FALSE(panel->IsHaveNotiSpeedUp());
  panel->OnClickLuckyBtn();
  EXPECT_FALSE(panel->isOpenUpSpeedFrame);
  EXPECT_TRUE(panel->isOpenLuckyFrame);
}

// The first argument is a multiplier, shown as its part above 1: 1.35 gives 35%. The second is the
// booster's share, shown in row 1. Row 0 shows the rebirth share. With neither share there is no
// arrow and the click does nothing.
TEST_F(SidePanelTest, SpeedShowsItsBonusAndItsSources) {
  Build();
  panel->UpdateSpeed(1.f, 0.f);
  EXPECT_EQ(panel->speedText->text(), "0%");
  EXPECT_FALSE(panel->IsHaveNotiSpeedUp());
  EXPECT_FALSE(panel->canShowUpSpeedFrame);
  EXPECT_FALSE(panel->arrowUpSpeedImage->gameObject()->activeSelf());
  panel->OnClickUpSpeedBtn();  // nothing to show
  EXPECT_FALSE(panel->isOpenUpSpeedFrame);

  panel->UpdateSpeed(1.35f, 0.15f);
  EXPECT_EQ(panel->speedText->text(), "35%");
  EXPECT_TRUE(panel->IsHaveNotiSpeedUp());
  EXPECT_TRUE(panel->canShowUpSpeedFrame);
  EXPECT_FALSE(panel->speedUpTypePrioritys[0]->activeSelf());
  EXPECT_TRUE(panel->speedUpTypePrioritys[1]->activeSelf());
  EXPECT_EQ(panel->speedUpTypeText[1]->text(), "15%");

  // Stored after Build and followed by no frame, so SetUpSpeedBoosterCur itself must read it. A
  // stored 2 shows as 20%. The booster's row disappears at 0, but the rebirth row alone keeps the
  // detail available.
  MOX_SavePref::SetDataRebirth(2);
  panel->SetUpSpeedBoosterCur(0.f);
  EXPECT_TRUE(panel->canShowUpSpeedFrame);
  EXPECT_TRUE(panel->speedUpTypePrioritys[0]->activeSelf());
  EXPECT_EQ(panel->speedUpTypeText[0]->text(), "20%");
  EXPECT_FALSE(panel->speedUpTypePrioritys[1]->activeSelf());
}

// The limit is inclusive: 31 is still white and 30 is red. Seconds become minutes and seconds with
// two digits each, so 95 = 60 + 35 reads 01:35.
TEST_F(SidePanelTest, TimersTurnRedFromThirtySecondsDown) {
  Build();
  panel->SetDayText(95);
  EXPECT_EQ(panel->dayText->text(), "01:35");
  EXPECT_EQ(panel->dayText->color(), glm::vec4(1.f, 1.f, 1.f, 1.f));
  panel->SetTimeDoor(31);
  EXPECT_EQ(panel->lockDoorText->color(), glm::vec4(1.f, 1.f, 1.f, 1.f));
  panel->SetTimeDoor(30);
  EXPECT_EQ(panel->lockDoorText->text(), "00:30");
  EXPECT_EQ(panel->lockDoorText->color(), glm::vec4(1.f, 0.f, 0.f, 1.f));
}

// The test never hands the panel to the player, so SetLucky has to reach it by itself. Build comes
// first so that there is a panel to reach. Text, store and news flag are all current without a
// further frame.
TEST_F(SidePanelTest, ThePlayersLuckReachesThePanelAndTheStore) {
  Build();
  auto* player = Engine::GameObject::Create("Player")->AddComponent<MOX_PlayerController>();
  player->SetLucky(0.5f);
  EXPECT_EQ(panel->luckyText->text(), "50%");
  EXPECT_FLOAT_EQ(MOX_SavePref::GetLuckyPoint(), 0.5f);
  EXPECT_TRUE(panel->IsHaveNotiLucky());
}

}  // namespace
