// The online-time gift chain in the whole game (headless, seed 1, the scripted advertisement
// network): the countdowns, the window opening itself once the hands are free, each kind of gift
// plain and doubled, a failed video, the chain starting again after the tenth gift, a claim pressed
// twice, a device clock set back within the run, and configuration texts that do not fit.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/UI/Button.h"
#include "SupportChange/MOX_ConstName.h"
#include "GamePlay/MOX_BaseManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Tests/Support/ErrorLines.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace {

class OnlineRewardGame : public OfferZonesGame {
 protected:
  void SetUp() override {
    OfferZonesGame::SetUp();
    NoBreakTime();
  }
  /// The break-time offer (due at about the same play time) kept out of the way.
  static void NoBreakTime() {
    MOX_BreakTimePopup* offer = MOX_CanvasManager::Instance()->breakTimePopup;
    offer->delayTime = 1.0e6f;
    offer->DelayShowPopup();
  }
  static MOX_OnlineRwPopup* Popup() { return MOX_CanvasManager::Instance()->onlineRwPopup; }
  /// Runs until the current gift is ready (at most `limit` seconds); the game time it took.
  static double RunUntilReady(double limit = 200.0) {
    const double start = Engine::Time::GameTime();
    while (!Popup()->canClaim && Engine::Time::GameTime() - start < limit) Engine::Loop::Frame(1.0 / 60.0);
    return Engine::Time::GameTime() - start;
  }
  /// Runs until the window is fully open (at most 3 s).
  static bool RunUntilOpen() {
    for (int i = 0; i < 180 && !Popup()->isShow; ++i) Engine::Loop::Frame(1.0 / 60.0);
    return Popup()->isShow;
  }
  static int UnlockedSlots() {
    return static_cast<int>(MOX_MapController::Ins->basePlayer->listBasePutBrainrotUnlock.size());
  }
  static int LuckyBlocksOwned() {
    int n = 0;
    for (const auto& item : MOX_InventoryItemController::Instance()->dataItemsInventoryOwned._list)
      if (item._brainrotData && item._brainrotData->typeBrainrot == MOX_TypeBrainrot::luckyBlock) ++n;
    return n;
  }
  static int32_t SpeedLevel() { return MOX_CanvasManager::Instance()->upSpeedPopup->SpeedCur(); }
};

TEST_F(OnlineRewardGame, TheCountdownsFollowThePlayTimeOfEntry9) {
  MOX_OnlineRwPopup* p = Popup();
  ASSERT_TRUE(p->Counting()) << "the tutorial is done once the map is up";
  const int step = static_cast<int>(p->cappingTime);
  ASSERT_GT(step, 1);
  ASSERT_EQ(p->listItem.size(), 10u);
  // Wait for a fresh second: the footers show the time left, each tile one more step later.
  RunFor(0.02);
  const int left = p->Remaining();
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(p->listItem[k]->FooterText(), MOX_ConstName::ChangeIntToTime(left + k * step)) << "tile " << k;
  // From the start of a countdown: ready one second after its footer showed "0".
  RunUntilReady();
  ASSERT_TRUE(p->canClaim);
  p->ClickClaimBtn();
  RunFor(0.1);
  ASSERT_FALSE(p->canClaim);
  EXPECT_EQ(p->idxItemCur, 1);
  EXPECT_EQ(p->listItem[0]->FooterState(), MOX_OnlineRwItem::kClaimed);
  EXPECT_EQ(p->listItem[0]->FooterText(), "已获取");
  const double took = RunUntilReady();
  EXPECT_NEAR(took, step + 1.0, 0.15);
  EXPECT_EQ(p->listItem[1]->FooterState(), MOX_OnlineRwItem::kReady);
  EXPECT_EQ(p->listItem[1]->FooterText(), "获取");
}

TEST_F(OnlineRewardGame, TheReadyGiftWaitsForFreeHandsThenOpensWithItsClaimButtons) {
  MOX_OnlineRwPopup* p = Popup();
  Player()->isGet = true;  // carrying a brainrot
  RunUntilReady();
  ASSERT_TRUE(p->canClaim);
  RunFor(5.0);
  EXPECT_FALSE(p->IsInQueue()) << "no window while the player carries";
  Player()->isGet = false;
  ASSERT_TRUE(RunUntilOpen());
  EXPECT_FALSE(p->closeBtn->gameObject()->activeSelf());
  EXPECT_TRUE(p->claimBtn->gameObject()->activeSelf());
  EXPECT_TRUE(p->claimX2Btn->gameObject()->activeSelf());
  // Opened from the HUD while the next one counts: only the close button.
  p->ClickClaimBtn();
  RunFor(1.0);
  ASSERT_FALSE(p->IsInQueue());
  MOX_CanvasManager::Instance()->clickOnlineRwBtn.Invoke();
  ASSERT_TRUE(RunUntilOpen());
  EXPECT_TRUE(p->closeBtn->gameObject()->activeSelf());
  EXPECT_FALSE(p->claimBtn->gameObject()->activeSelf());
  EXPECT_FALSE(p->claimX2Btn->gameObject()->activeSelf());
}

TEST_F(OnlineRewardGame, EachKindOfGiftPlainAndDoubled) {
  struct Case {
    const char* name;
    MOX_OnlineRWType kind;
    int64_t quantity;
    bool doubled;
    int64_t money;     // wallet change
    int32_t levels;    // speed levels added
    int slots;         // base slots opened
    int luckyBlocks;   // lucky blocks added
  };
  const Case cases[] = {
      {"money", MOX_OnlineRWType::money, 2000, false, 2000, 0, 0, 0},
      {"money doubled", MOX_OnlineRWType::money, 2000, true, 4000, 0, 0, 0},
      {"speed", MOX_OnlineRWType::speedUp, 2, false, 0, 2, 0, 0},
      {"speed doubled", MOX_OnlineRWType::speedUp, 2, true, 0, 4, 0, 0},
      {"a base slot", MOX_OnlineRWType::basePut, 1, false, 0, 0, 1, 0},
      {"a lucky block shown as 3", MOX_OnlineRWType::luckyBlock, 3, false, 0, 0, 0, 1},
      {"a lucky block doubled is still one", MOX_OnlineRWType::luckyBlock, 3, true, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    NoBreakTime();
    MOX_OnlineRwPopup* p = Popup();
    p->typeRWItem[0] = static_cast<int32_t>(c.kind);
    p->quantityData[0] = c.quantity;
    p->quantitySpeedAdd = c.quantity;
    p->quantityBasePutUnlock = c.quantity;
    p->quantityLuckyBlock = c.quantity;
    RunUntilReady();
    ASSERT_TRUE(RunUntilOpen());
    const int64_t wallet = Wallet();
    const int32_t level = SpeedLevel();
    const int slots = UnlockedSlots(), blocks = LuckyBlocksOwned();
    if (c.doubled) p->ClickClaimX2Btn();
    else p->ClickClaimBtn();
    RunFor(1.0);
    EXPECT_EQ(Wallet() - wallet, c.money);
    EXPECT_EQ(SpeedLevel() - level, c.levels);
    EXPECT_EQ(UnlockedSlots() - slots, c.slots);
    EXPECT_EQ(LuckyBlocksOwned() - blocks, c.luckyBlocks);
    EXPECT_EQ(p->Claimed(), std::vector<int32_t>{0});
    EXPECT_FALSE(p->IsInQueue()) << "the window closes after a claim";
  }
}

TEST_F(OnlineRewardGame, AFailedVideoGrantsNothingAndTheGiftStaysReady) {
  MOX_OnlineRwPopup* p = Popup();
  RunUntilReady();
  ASSERT_TRUE(RunUntilOpen());
  const int64_t wallet = Wallet();
  NextAdFails();
  p->ClickClaimX2Btn();
  RunFor(0.5);
  EXPECT_EQ(Wallet(), wallet);
  EXPECT_TRUE(p->canClaim);
  EXPECT_TRUE(p->isShow);
  EXPECT_TRUE(p->Claimed().empty());
  EXPECT_TRUE(MOX_CanvasManager::Instance()->IsShowingRwFail());
  // The video that works afterwards pays the double sum once.
  p->ClickClaimX2Btn();
  RunFor(0.5);
  EXPECT_EQ(Wallet(), wallet + 2 * p->quantityData[0]);
  EXPECT_EQ(p->Claimed(), std::vector<int32_t>{0});
}

// A video that fails to display gets no answer from the ad manager: the window stays as it was and
// its claims take presses again (they used to wait for that answer for ever).
TEST_F(OnlineRewardGame, AVideoThatFailsToDisplayLeavesTheClaimsPressable) {
  MOX_OnlineRwPopup* p = Popup();
  RunUntilReady();
  ASSERT_TRUE(RunUntilOpen());
  const int64_t wallet = Wallet();
  Net()->QueueShowOutcome(Engine::Ads::Format::Rewarded, Engine::Ads::ScriptedAdNetwork::ShowOutcome::DisplayFail);
  p->ClickClaimX2Btn();
  EXPECT_TRUE(p->ClaimPending()) << "while the video is on its way";
  RunFor(0.5);
  EXPECT_EQ(Wallet(), wallet);
  EXPECT_TRUE(p->canClaim);
  EXPECT_TRUE(p->isShow);
  EXPECT_FALSE(p->ClaimPending());
  p->ClickClaimX2Btn();
  RunFor(0.5);
  EXPECT_EQ(Wallet(), wallet + 2 * p->quantityData[0]);
  EXPECT_EQ(p->Claimed(), std::vector<int32_t>{0});
}

// Standing in a zone whose ring asks for a video while the doubled gift's video plays: the zone is
// refused and the gift is paid (the zone's request used to take the gift's answer, and the window
// waited for it for the rest of the run).
TEST_F(OnlineRewardGame, AnotherVideoAskedForWhileTheGiftsPlaysLeavesTheGiftItsAnswer) {
  MOX_OnlineRwPopup* p = Popup();
  RunUntilReady();
  ASSERT_TRUE(RunUntilOpen());
  const int64_t wallet = Wallet();
  p->ClickClaimX2Btn();
  int zoneAnswers = 0;
  bool zonePaid = true;
  AdManager::Ins->ShowRewardedVideo("Unlock_base_brainrot", [&](bool ok) {
    ++zoneAnswers;
    zonePaid = ok;
  });
  RunFor(1.0);
  EXPECT_EQ(zoneAnswers, 1);
  EXPECT_FALSE(zonePaid);
  EXPECT_EQ(Wallet(), wallet + 2 * p->quantityData[0]);
  EXPECT_EQ(p->Claimed(), std::vector<int32_t>{0});
  EXPECT_FALSE(p->ClaimPending());
  EXPECT_FALSE(p->IsInQueue()) << "the window closed after the claim";
}

TEST_F(OnlineRewardGame, AClaimPressedAgainBeforeItsAdvertisementAnswersPaysOnce) {
  MOX_OnlineRwPopup* p = Popup();
  RunUntilReady();
  ASSERT_TRUE(RunUntilOpen());
  const int64_t wallet = Wallet();
  p->ClickClaimX2Btn();  // the video plays
  p->ClickClaimBtn();
  p->ClickClaimX2Btn();
  RunFor(1.0);
  EXPECT_EQ(Wallet(), wallet + 2 * p->quantityData[0]) << "the doubled gift, once";
  EXPECT_EQ(p->Claimed(), std::vector<int32_t>{0});
  EXPECT_EQ(p->idxItemCur, 1);
}

TEST_F(OnlineRewardGame, AfterTheTenthGiftTheChainStartsAgain) {
  MOX_OnlineRwPopup* p = Popup();
  for (int k = 0; k < 10; ++k) {
    RunUntilReady();
    ASSERT_TRUE(p->canClaim) << "gift " << k;
    ASSERT_EQ(p->idxItemCur, k);
    p->ClickClaimBtn();
    RunFor(0.2);
  }
  EXPECT_EQ(p->idxItemCur, 0);
  for (MOX_OnlineRwItem* tile : p->listItem) EXPECT_EQ(tile->FooterState(), MOX_OnlineRwItem::kWaiting);
  RunFor(1.2);
  EXPECT_EQ(p->listItem[0]->FooterText(), MOX_ConstName::ChangeIntToTime(p->Remaining()));
  RunUntilReady();
  ASSERT_TRUE(p->canClaim);
  p->ClickClaimBtn();
  RunFor(0.2);
  EXPECT_EQ(p->Claimed(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST_F(OnlineRewardGame, ADeviceClockSetBackWithinTheRunPaysNothingTwice) {
  MOX_OnlineRwPopup* p = Popup();
  RunUntilReady();
  p->ClickClaimBtn();
  RunFor(0.2);
  ASSERT_EQ(p->Claimed().size(), 1u);
  const int left = p->Remaining();
  for (const auto jump : {std::chrono::hours(-3), std::chrono::hours(24 * 400)}) {
    Engine::Clock::Set(Engine::Clock::NowUtc() + jump, 0);
    RunFor(2.0);
    EXPECT_FALSE(p->canClaim);
    EXPECT_EQ(p->Claimed().size(), 1u);
  }
  EXPECT_EQ(p->Remaining(), left - 4) << "the countdown runs on play time only";
  Engine::Clock::UseSystem();
}

TEST_F(OnlineRewardGame, ConfigurationThatDoesNotFitKeepsTheBuiltInValues) {
  struct Case {
    const char* name;
    int entry;
    const char* text;
    bool errorLine;
  };
  const Case cases[] = {
      {"kinds as configured", 31, "3|2|1|0|0|0|0|0|0|0", false},
      {"a kind past the four", 31, "0|9|1", true},
      {"a negative kind", 31, "-1", true},
      {"eleven kinds", 31, "0|0|0|0|0|0|0|0|0|0|1", true},
      {"a negative sum", 28, "1000|-5", true},
      {"a negative speed gift", 29, "-2", true},
      {"a negative play time", 9, "-30", true},
      {"a play time past ten million seconds", 9, "2e9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOX_OnlineRwPopup* p = Popup();
    struct {
      std::array<int32_t, 10> typeRWItem;
      std::array<int64_t, 10> quantityData;
      int64_t quantitySpeedAdd;
      float cappingTime;
    } const before{p->typeRWItem, p->quantityData, p->quantitySpeedAdd, p->cappingTime};  // as the game read them
    const std::string old = RemoteConfigManager::Ins->RemoteData[c.entry].Data;
    RemoteConfigManager::Ins->RemoteData[c.entry].Data = c.text;
    TestSupport::ErrorLines errors;
    p->GetDataRemote();
    RemoteConfigManager::Ins->RemoteData[c.entry].Data = old;
    EXPECT_EQ(!errors.lines.empty(), c.errorLine);
    for (int k = 0; k < 10; ++k) {
      EXPECT_GE(p->typeRWItem[k], 0);
      EXPECT_LE(p->typeRWItem[k], 3);
      EXPECT_GE(p->quantityData[k], 0);
    }
    EXPECT_GE(p->quantitySpeedAdd, 0);
    EXPECT_GE(p->cappingTime, 0.f);
    EXPECT_LE(p->cappingTime, MOX_OnlineRwPopup::kMaxCappingTime);
    if (c.entry == 31 && !c.errorLine) {
      EXPECT_EQ(p->typeRWItem[0], 3);
    }
    if (c.entry == 31 && c.errorLine && std::string(c.text) == "0|9|1") {
      EXPECT_EQ(p->typeRWItem[1], before.typeRWItem[1]) << "the bad item keeps its kind";
      EXPECT_EQ(p->typeRWItem[2], 1) << "the good ones are read";
    }
    if (c.entry == 28) {
      EXPECT_EQ(p->quantityData[0], 1000);
      EXPECT_EQ(p->quantityData[1], before.quantityData[1]);
    }
    if (c.entry == 9) {
      EXPECT_EQ(p->cappingTime, before.cappingTime);
    }
    if (c.entry == 29) {
      EXPECT_EQ(p->quantitySpeedAdd, before.quantitySpeedAdd);
    }
    p->typeRWItem = before.typeRWItem;  // back to the game's values for the next case
  }
}

}  // namespace
