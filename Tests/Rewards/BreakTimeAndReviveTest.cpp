// The break-time offer and the revive offer in the whole game (headless, seed 1, the scripted
// advertisement network): the offer's interval of play and its wait for free hands, what claim,
// double claim, close and the back button pay and how each arms the next offer, a failed video;
// the revive offer's two actions, a failed video on it, and its place at the front of the queue.
#include <gtest/gtest.h>

#include <string>

#include "Ads/Scripts/AdManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"
#include "UI/Popup/MOX_RevivePopup.h"

namespace {

class BreakTimeGame : public OfferZonesGame {
 protected:
  void SetUp() override {
    OfferZonesGame::SetUp();
    // The online-time gift chain, due at about the same play time, kept out of the way.
    MOX_OnlineRwPopup* online = MOX_CanvasManager::Instance()->onlineRwPopup;
    online->canClaim = false;
    online->cappingTime = 1.0e6f;
  }
  static MOX_BreakTimePopup* Offer() { return MOX_CanvasManager::Instance()->breakTimePopup; }
  static MOX_RevivePopup* Revive() { return MOX_CanvasManager::Instance()->revivePopup; }
  /// Arms the offer `seconds` of play away and runs until it is fully open (at most 3 s later).
  static bool OfferAfter(float seconds) {
    Offer()->delayTime = seconds;
    Offer()->DelayShowPopup();
    RunFor(seconds);
    for (int i = 0; i < 180 && !Offer()->isShow; ++i) Engine::Loop::Frame(1.0 / 60.0);
    return Offer()->isShow;
  }
  static bool RunUntilShown(MOX_IPopup* p) {
    for (int i = 0; i < 240 && !p->isShow; ++i) Engine::Loop::Frame(1.0 / 60.0);
    return p->isShow;
  }
};

TEST_F(BreakTimeGame, TheOfferComesAfterItsPlayTimeAndWaitsForFreeHands) {
  MOX_BreakTimePopup* offer = Offer();
  EXPECT_TRUE(offer->Waiting()) << "armed once play began";
  EXPECT_EQ(offer->moneyGet, std::stoll(RemoteConfigManager::Ins->RemoteData[14].Data));
  offer->delayTime = 20.f;
  offer->DelayShowPopup();
  EXPECT_NEAR(offer->Countdown(), 20.0, 1e-6);
  RunFor(19.9);
  EXPECT_FALSE(offer->IsInQueue());
  EXPECT_NEAR(offer->Countdown(), 0.1, 0.02);
  Player()->isGet = true;  // carrying a brainrot when the time is up
  RunFor(5.0);
  EXPECT_FALSE(offer->IsInQueue());
  Player()->isGet = false;
  EXPECT_TRUE(RunUntilShown(offer));
  EXPECT_EQ(offer->Shown(), 1);
}

TEST_F(BreakTimeGame, ClaimDoubleClaimAndCloseEachPayTheirSumAndArmTheNextOffer) {
  struct Case {
    const char* name;
    int press;          // 0 close, 1 claim, 2 double claim, 3 the back button
    bool videoFails;
    int64_t paid;       // in moneyGet
    bool staysOpen;
  };
  const Case cases[] = {
      {"claim", 1, false, 1, false},
      {"double claim", 2, false, 2, false},
      {"close", 0, false, 0, false},
      {"the back button", 3, false, 0, false},
      {"double claim whose video fails", 2, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOX_BreakTimePopup* offer = Offer();
    ASSERT_TRUE(OfferAfter(2.f));
    offer->delayTime = 30.f;
    const int64_t wallet = Wallet();
    if (c.videoFails) NextAdFails();
    if (c.press == 1) {
      offer->ClickClaim(true);
      EXPECT_EQ(Wallet(), wallet + offer->moneyGet) << "paid before the interstitial";
    }
    if (c.press == 0) offer->ClickClaim(false);
    if (c.press == 2) offer->ClickClaimX2();
    if (c.press == 3) {
      EXPECT_TRUE(MOX_CanvasManager::Instance()->OnBack());
    }
    RunFor(1.0);
    EXPECT_EQ(Wallet(), wallet + c.paid * offer->moneyGet);
    EXPECT_EQ(offer->isShow, c.staysOpen);
    EXPECT_EQ(MOX_CanvasManager::Instance()->IsShowingRwFail(), c.videoFails);
    if (c.staysOpen) {
      offer->ClickClaim(false);  // out of the way for the next case
      RunFor(1.0);
      ASSERT_FALSE(offer->IsInQueue());
      RunFor(4.0);  // the notice goes
      continue;
    }
    EXPECT_TRUE(offer->Waiting()) << "the next offer is armed";
    EXPECT_NEAR(offer->Countdown(), 29.0, 0.5);
  }
}

TEST_F(BreakTimeGame, AClaimPressedTwiceBeforeItsInterstitialAnswersPaysOnce) {
  MOX_BreakTimePopup* offer = Offer();
  ASSERT_TRUE(OfferAfter(2.f));
  const int64_t wallet = Wallet();
  offer->ClickClaimX2();
  offer->ClickClaim(true);
  offer->ClickClaimX2();
  RunFor(1.0);
  EXPECT_EQ(Wallet(), wallet + 2 * offer->moneyGet);
}

// No answer comes for a video that fails to display: the offer stays with its buttons pressable.
TEST_F(BreakTimeGame, AVideoThatFailsToDisplayLeavesTheButtonsPressable) {
  MOX_BreakTimePopup* offer = Offer();
  ASSERT_TRUE(OfferAfter(2.f));
  const int64_t wallet = Wallet();
  Net()->QueueShowOutcome(Engine::Ads::Format::Rewarded, Engine::Ads::ScriptedAdNetwork::ShowOutcome::DisplayFail);
  offer->ClickClaimX2();
  RunFor(0.5);
  EXPECT_EQ(Wallet(), wallet);
  EXPECT_TRUE(offer->isShow);
  EXPECT_FALSE(offer->Pending());
  offer->ClickClaimX2();
  RunFor(1.0);
  EXPECT_EQ(Wallet(), wallet + 2 * offer->moneyGet);
  EXPECT_FALSE(offer->isShow);
  EXPECT_TRUE(offer->Waiting()) << "the next offer is armed";
}

TEST_F(BreakTimeGame, WithoutAdvertisementsTheOfferIsNotArmedAgain) {
  MOX_BreakTimePopup* offer = Offer();
  ASSERT_TRUE(OfferAfter(2.f));
  AdManager::Ins->curSetting.IsOffAds = true;
  offer->ClickClaim(true);
  RunFor(1.0);
  EXPECT_FALSE(offer->isShow);
  EXPECT_FALSE(offer->Waiting());
}

TEST_F(BreakTimeGame, TheReviveOfferRunsTheActionItsAnswerNames) {
  struct Case {
    const char* name;
    bool yes, videoFails;
    int yesRuns, noRuns;
    bool staysOpen;
  };
  const Case cases[] = {
      {"yes", true, false, 1, 0, false},
      {"yes, the video fails", true, true, 0, 0, true},
      {"no thanks", false, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOX_RevivePopup* revive = Revive();
    int yes = 0, no = 0, stale = 0;
    revive->AddActionYes([&] { ++stale; });
    revive->AddActionYes([&] { ++yes; });  // replaces the one before
    revive->AddActionNo([&] { ++no; });
    revive->OpenPopup();
    ASSERT_TRUE(RunUntilShown(revive));
    if (c.videoFails) NextAdFails();
    if (c.yes) revive->ClickYes();
    else revive->ClickNoThanks();
    RunFor(1.0);
    EXPECT_EQ(yes, c.yesRuns);
    EXPECT_EQ(no, c.noRuns);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(revive->isShow, c.staysOpen);
    if (c.staysOpen) {
      EXPECT_TRUE(MOX_CanvasManager::Instance()->IsShowingRwFail());
      // Declining afterwards runs the decline action.
      revive->ClickNoThanks();
      RunFor(1.0);
      EXPECT_EQ(no, 1);
      EXPECT_FALSE(revive->IsInQueue());
      RunFor(4.0);
    }
  }
}

TEST_F(BreakTimeGame, TheReviveOfferPushesTheWindowOnScreenBack) {
  ASSERT_TRUE(OfferAfter(2.f));
  MOX_RevivePopup* revive = Revive();
  int no = 0;
  revive->AddActionNo([&] { ++no; });
  revive->AddActionYes([] {});
  revive->OpenPopup();
  ASSERT_TRUE(RunUntilShown(revive));
  EXPECT_FALSE(Offer()->isShow);
  EXPECT_TRUE(Offer()->IsInQueue()) << "the offer waits behind it";
  revive->ClickNoThanks();
  EXPECT_TRUE(RunUntilShown(Offer())) << "and comes back after it";
  EXPECT_EQ(no, 1);
}

}  // namespace
