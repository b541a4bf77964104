// The ad manager over a scripted network: start-up and the service gate, the first-open app-open
// advertisement, rewarded videos, ads-off mode, interstitial spacing and retries, return to the
// app, banners, stored counters.
#include <chrono>
#include <cmath>

#include "AdsFixture.h"
#include "Engine/Audio/Audio.h"
#include "GamePlay/MOX_AudioManagerGame.h"

using Outcome = Engine::Ads::ScriptedAdNetwork::ShowOutcome;

// ---- start-up and the service gate ------------------------------------------------------------

class AdManagerStartTest : public AdsFixture {};

// The gate depends on elapsed real time and not on the number of frames. The test looks at it just
// after start, just before the second is over and just after it.
TEST_F(AdManagerStartTest, ServicesMayStartOneRealSecondAfterTheNetworkStarted) {
  AdManager* ad = Make();
  Frames(2);
  ASSERT_TRUE(ad->isAdsInited);
  EXPECT_EQ(Calls("SetSdkKey"), 1);
  EXPECT_FALSE(ad->CanInitServices);
  // At about 17 ms a frame, these 50 frames end short of the second. The 15 that follow bring the
  // total to roughly 1.1 s and so cross it.
  Frames(50);  // about 0.85 s
  EXPECT_FALSE(ad->CanInitServices);
  Frames(15);
  EXPECT_TRUE(ad->CanInitServices);
  // The attribution service is checked together with the gate, because by the time the gate opens
  // it must already have been enabled.
  EXPECT_TRUE(Engine::Attribution::Service::Instance().IsEnabled());
}

// Three frames last about 0.05 s, far less than the usual second, so the open gate here can only
// come from the loaded app-open ad.
TEST_F(AdManagerStartTest, ServicesMayStartAsSoonAsTheFirstAppOpenAdLoaded) {
  AdsRemoteSetting s = Setting();
  s.IsUseAppOpenAd = true;
  AdManager* ad = Make(s);
  Frames(3);
  EXPECT_TRUE(ad->CanInitServices);
  EXPECT_TRUE(ad->isInitAOA);
}

// Without an SDK there is nothing to wait for: the loading screen is not held, and the
// configuration and analytics services may start after the usual real second.
TEST_F(AdManagerStartTest, WithoutNetworkOrKeyNoAdsStartButTheLoadingScreenAndServicesAreNotHeld) {
  struct Case {
    const char* name;
    bool installNetwork;
    std::string key;
  };
  for (const Case& c : {Case{"no network", false, "headroom-house-ads"}, Case{"empty key", true, ""}}) {
    SCOPED_TRACE(c.name);
    // The engine is reset before another network is installed, so that each case starts its own
    // manager and inherits nothing from the one before.
    Engine::Runtime::Reset();
    auto fresh = std::make_unique<Net>();
    // The raw pointer has to be taken before the next line moves ownership to the hub. With no
    // network it becomes null, which is why the call count at the end of the loop is guarded.
    net = c.installNetwork ? fresh.get() : nullptr;
    ServiceHub::SetAdNetwork(c.installNetwork ? std::move(fresh) : nullptr);
    AdsIdSetting ids = Ids();
    ids.SDK_KEY_MEDIATION = c.key;
    AdsRemoteSetting s = Setting();
    // App-open ads are switched on deliberately. The loading screen would normally wait for one,
    // so the two first-open flags checked below show that the wait is given up.
    s.IsUseAppOpenAd = true;
    AdManager* ad = Make(s, ids);
    // Thirty frames are about half a second and the next sixty bring the total to about 1.5 s, so
    // the two checks fall on either side of the real second.
    Frames(30);
    EXPECT_FALSE(ad->CanInitServices);  // not before the real second
    Frames(60);
    EXPECT_FALSE(ad->isAdsInited);
    EXPECT_TRUE(ad->CanInitServices);
    EXPECT_TRUE(ad->showFirstOpen);
    EXPECT_TRUE(ad->showedFirstOpen);

    // No frame runs between these requests and the checks, so each callback has to be called
    // inside the request itself. The first two receive false, while the app-open callback carries
    // no result and is simply run once.
    BoolAnswer rewarded, inter;
    int aoa = 0;
    ad->ShowRewardedVideo("Revive", rewarded.Fn());
    ad->ShowFull("Rebirth", inter.Fn());
    ad->ShowAppOpen("app_unpause", [&aoa] { ++aoa; });
    EXPECT_EQ(rewarded.calls, 1);
    EXPECT_FALSE(rewarded.last);
    EXPECT_EQ(inter.calls, 1);
    EXPECT_FALSE(inter.last);
    EXPECT_EQ(aoa, 1);
    if (c.installNetwork) { EXPECT_EQ(Calls("Initialize"), 0); }
  }
}

// A network that is present but never reports its start differs from a missing one. After 120
// frames, about two seconds, the gate is still shut, the first-open flag is unset and no rewarded
// video has been requested.
TEST_F(AdManagerStartTest, ANetworkThatNeverStartsHoldsTheGateAndTheFlags) {
  net->SetInitSucceeds(false);
  AdManager* ad = Make();
  Frames(120);
  EXPECT_FALSE(ad->isAdsInited);
  EXPECT_FALSE(ad->CanInitServices);
  EXPECT_FALSE(ad->showFirstOpen);
  EXPECT_EQ(net->LoadCount(Format::Rewarded), 0);
}

// The static Ins must keep pointing at the first manager, and the duplicate must go before it
// initializes the network a second time.
TEST_F(AdManagerStartTest, ASecondManagerRemovesItselfAndTheFirstStays) {
  AdManager* first = MakeStarted();
  auto* secondObject = Engine::GameObject::Create("AdManager2");
  secondObject->AddComponent<AdManager>();
  // These frames let the second component run its start-up and let its object disappear, since the
  // lookup by name below expects to find nothing.
  Frames(2);
  EXPECT_EQ(AdManager::Ins, first);
  EXPECT_EQ(Engine::GameObject::Find("AdManager2"), nullptr);
  EXPECT_EQ(Calls("Initialize"), 1);
}

// ---- first-open app-open advertisement -----------------------------------------------------------

class AdManagerFirstOpenTest : public AdsFixture {
 protected:
  // The fixture's usual settings with app-open ads switched on, which the first-open path needs.
  AdsRemoteSetting WithAppOpen() {
    AdsRemoteSetting s = Setting();
    s.IsUseAppOpenAd = true;
    return s;
  }
};

// Two flags describe this flow: showFirstOpen is set once the ad has been put on screen, and
// showedFirstOpen once its close has been handled. The test catches the moment between them.
TEST_F(AdManagerFirstOpenTest, TheFirstLoadedAppOpenAdIsShownAndItsCloseIsReported) {
  AdManager* ad = Make(WithAppOpen());
  Frames(3);  // start, load answered and shown
  EXPECT_EQ(Shows(Format::AppOpen, "loading_home"), 1);
  EXPECT_TRUE(ad->showFirstOpen);
  EXPECT_FALSE(ad->showedFirstOpen);  // closed on this frame; the flag follows a frame later
  Frames(2);
  EXPECT_TRUE(ad->showedFirstOpen);
  EXPECT_TRUE(ad->isAOAOff);
  // The lifetime counter and the LogData counter both move to 1 for the one ad that was shown and
  // closed.
  EXPECT_EQ(ad->numAOAShowed, 1);
  EXPECT_EQ(ad->LogData.AOAShowNum, 1);
  Frames(10);  // the next app-open ad loads but is only kept ready
  EXPECT_EQ(net->ShowCount(Format::AppOpen), 1);
  EXPECT_TRUE(net->IsReady(Format::AppOpen, "t_aoa"));
}

TEST_F(AdManagerFirstOpenTest, AnAppOpenAdThatLoadsAfterTheLoadingBarIsNotShown) {
  // Failing the first load delays the ad: it becomes ready only through a later load, after
  // ShowFirstOpen(true) has already ended the first-open phase.
  net->QueueLoadOutcome(Format::AppOpen, false);
  AdManager* ad = Make(WithAppOpen());
  Frames(2);
  ad->ShowFirstOpen(true);  // the loading bar completed first
  Frames(10);
  EXPECT_EQ(net->ShowCount(Format::AppOpen), 0);
  // This flag reports an ad that was shown and finished, so it stays false here even though the
  // loading bar is complete and an ad is ready.
  EXPECT_FALSE(ad->showedFirstOpen);
  EXPECT_TRUE(net->IsReady(Format::AppOpen, "t_aoa"));
}

// A display failure has to set showedFirstOpen just as a close does, or whatever waits for the
// flag would wait forever. The ad is not counted, and isAOAOff stays false because no ad was
// closed.
TEST_F(AdManagerFirstOpenTest, AnAppOpenAdThatFailsToDisplayStillReleasesTheLoadingScreen) {
  net->QueueShowOutcome(Format::AppOpen, Outcome::DisplayFail);
  AdManager* ad = Make(WithAppOpen());
  Frames(6);
  EXPECT_EQ(Shows(Format::AppOpen, "loading_home"), 1);
  EXPECT_TRUE(ad->showedFirstOpen);
  EXPECT_FALSE(ad->isAOAOff);
  EXPECT_EQ(ad->numAOAShowed, 0);
}

// ---- rewarded videos ------------------------------------------------------------------------------

class AdManagerRewardedTest : public AdsFixture {};

// Each row plays one network outcome and checks the callback, the stored lifetime count, the
// LogData counts and the audio reset together, since they follow different rules for the same
// outcome.
TEST_F(AdManagerRewardedTest, TheCallbackTellsWhetherTheRewardWasEarned) {
  struct Case {
    const char* name;
    Outcome outcome;
    bool answered, earned;
    int clicks;
  };
  const Case cases[] = {
      {"watched", Outcome::Complete, true, true, 0},
      {"clicked and watched", Outcome::ClickThenComplete, true, true, 1},
      {"closed early", Outcome::Skip, true, false, 0},
      // A video that fails to display answers nothing: the caller's popup stays as it was.
      {"failed to display", Outcome::DisplayFail, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    net->QueueShowOutcome(Format::Rewarded, c.outcome);
    AdManager* ad = MakeStarted();
    // The game's audio manager must exist in the scene for the audio reset after a granted video
    // to take place and be counted.
    Engine::GameObject::Create("GameAudio")->AddComponent<MOX_AudioManagerGame>();
    // The reset count keeps growing across cases, so the test remembers its value here and later
    // compares the difference.
    const uint64_t resets = Engine::Audio::ResetCount();
    ASSERT_TRUE(ad->IsRewardVideoAvailable());
    BoolAnswer answer;
    ad->ShowRewardedVideo("Upgrade_brainrot", answer.Fn());
    EXPECT_EQ(Shows(Format::Rewarded, "Upgrade_brainrot"), 1);
    Frames(1);  // the network answers: the callback waits for the next frame
    EXPECT_EQ(answer.calls, 0);
    Frames(3);
    EXPECT_EQ(answer.calls, c.answered ? 1 : 0);
    if (c.answered) { EXPECT_EQ(answer.last, c.earned); }
    // The lifetime count follows earned rewards, while RewardShowNum follows videos that were
    // displayed. A video closed early therefore leaves the first at 0 and raises the second to 1.
    EXPECT_EQ(ad->numRewardShowed, c.earned ? 1 : 0);
    EXPECT_EQ(Engine::PrefStore::Instance().GetInt("NumRewardShowed", 0), c.earned ? 1 : 0);
    EXPECT_EQ(ad->LogData.RewardShowNum, c.outcome == Outcome::DisplayFail ? 0 : 1);
    EXPECT_EQ(ad->LogData.RewardClickNum, c.clicks);
    // The flag ends up true only in the row that never answers. In the other three the callback
    // has run and the flag is false.
    EXPECT_EQ(ad->triggerCompleteMethod, !c.answered);
    EXPECT_TRUE(ad->IsRewardVideoAvailable()) << "the next video is loaded";
    EXPECT_EQ(Engine::Audio::ResetCount() - resets, c.earned ? 1u : 0u) << "the game's audio is brought back after a granted video";
    // Another half second passes to show that an answered callback is not called again and that a
    // failed one does not answer late.
    Frames(30);
    EXPECT_EQ(answer.calls, c.answered ? 1 : 0);
  }
}

TEST_F(AdManagerRewardedTest, NoVideoReadyAnswersFalseAtOnceAndAsksForOne) {
  // This sets the outcome for all rewarded loads, unlike the queued form that other tests use for
  // a single one, so no video can become ready here.
  net->SetLoadOutcome(Format::Rewarded, false);
  AdManager* ad = MakeStarted();
  Frames(10);
  // No frame runs between this count and the one after the request, so the extra load can only
  // come from ShowRewardedVideo itself.
  const int loadsBefore = net->LoadCount(Format::Rewarded);
  BoolAnswer answer;
  ad->ShowRewardedVideo("Revive", answer.Fn());
  EXPECT_EQ(answer.calls, 1);
  EXPECT_FALSE(answer.last);
  EXPECT_EQ(net->LoadCount(Format::Rewarded), loadsBefore + 1);
  EXPECT_EQ(net->ShowCount(Format::Rewarded), 0);
}

// A zone's ring or another button may ask while an advertisement is on screen: the newcomer is
// refused at once and the request on screen keeps its answer (a video watched to the end pays).
TEST_F(AdManagerRewardedTest, ARequestWhileAnAdIsOnScreenIsRefusedAndTheOneOnScreenKeepsItsAnswer) {
  struct Case {
    const char* name;
    Format format;
  };
  for (const Case& c : {Case{"rewarded", Format::Rewarded}, Case{"interstitial", Format::Interstitial}}) {
    SCOPED_TRACE(c.name);
    Restart();
    AdManager* ad = MakeStarted();
    // One helper drives both formats, so the same refusal rule is checked for rewarded videos and
    // interstitials.
    auto show = [&](const char* where, BoolAnswer& a) {
      if (c.format == Format::Rewarded) ad->ShowRewardedVideo(where, a.Fn());
      else ad->ShowFull(where, a.Fn());
    };
    BoolAnswer first, second;
    show("Click_claimX2_onlineRW", first);
    // RewardedAnswerDue speaks for rewarded videos alone: it is true while the first one waits for
    // its answer and false when the ad on screen is an interstitial.
    EXPECT_EQ(c.format == Format::Rewarded, ad->RewardedAnswerDue());
    show("Unlock_base_brainrot", second);
    EXPECT_EQ(second.calls, 1) << "refused at once";
    EXPECT_FALSE(second.last);
    // The count is still 1, so the second request never reached the network.
    EXPECT_EQ(net->ShowCount(c.format), 1);
    // After the network answers, only the first callback is called. If the newcomer had replaced
    // the pending callback, first would stay at 0 calls and second would reach 2.
    Frames(3);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.last) << "the ad on screen still answers its own caller";
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(ad->RewardedAnswerDue());
  }
}

// The failed video never calls its callback, so RewardedAnswerDue is the caller's way to learn
// that it may stop waiting. It must drop back to false, or the next request would look blocked.
TEST_F(AdManagerRewardedTest, AVideoThatFailsToDisplayLeavesNoAnswerDueAndTheNextRequestIsServed) {
  net->QueueShowOutcome(Format::Rewarded, Outcome::DisplayFail);
  AdManager* ad = MakeStarted();
  BoolAnswer failed, next;
  ad->ShowRewardedVideo("Click_claimX2_onlineRW", failed.Fn());
  EXPECT_TRUE(ad->RewardedAnswerDue());
  Frames(3);
  EXPECT_EQ(failed.calls, 0);
  EXPECT_FALSE(ad->RewardedAnswerDue()) << "nothing will answer: the caller may ask again";
  // A fresh video has to be loaded after the failure. Without it the second request would be
  // answered false at once and would not test the release.
  ASSERT_TRUE(ad->IsRewardVideoAvailable());
  ad->ShowRewardedVideo("Click_claimX2_onlineRW", next.Fn());
  Frames(3);
  EXPECT_EQ(next.calls, 1);
  EXPECT_TRUE(next.last);
  // The old callback must not be called by the second video's answer, even though both requests
  // used the same placement name.
  EXPECT_EQ(failed.calls, 0);
}

// The retry counter stops at 3, giving 1 + 3 = 4 loads. After that only a new request leads to
// another load, and a successful load puts the counter back to 0.
TEST_F(AdManagerRewardedTest, LoadFailuresRetryThreeTimesThenWait) {
  net->SetLoadOutcome(Format::Rewarded, false);
  AdManager* ad = MakeStarted();
  // About half a second is enough here because rewarded retries follow quickly, unlike the
  // interstitial ones, which wait 2 s and longer.
  Frames(30);
  EXPECT_EQ(net->LoadCount(Format::Rewarded), 4);  // the first load and three retries
  EXPECT_EQ(ad->currentRetryRewardedVideo, 3);
  net->SetLoadOutcome(Format::Rewarded, true);
  BoolAnswer answer;
  ad->ShowRewardedVideo("Revive", answer.Fn());  // asks for one more
  Frames(2);
  EXPECT_EQ(ad->currentRetryRewardedVideo, 0);
  EXPECT_TRUE(ad->IsRewardVideoAvailable());
}

// ---- ads-off mode --------------------------------------------------------------------------------

TEST_F(AdManagerRewardedTest, AdsOffGrantsRewardsAtOnceAndSkipsEverythingElse) {
  AdsRemoteSetting s = Setting();
  s.IsOffAds = true;
  AdManager* ad = MakeStarted(s);
  ASSERT_TRUE(ad->IsOffAds());
  BoolAnswer rewarded, inter;
  int aoa = 0;
  // The four requests get different treatment: the rewarded callback receives true, the
  // interstitial one false, the app-open one simply runs, and the MREC has no callback at all.
  // None of them reaches the network.
  ad->ShowRewardedVideo("Steal_brainrot", rewarded.Fn());
  ad->ShowFull("Rebirth", inter.Fn());
  ad->ShowAppOpen("app_unpause", [&aoa] { ++aoa; });
  ad->ShowMREC("PopupRebirth");
  EXPECT_EQ(rewarded.calls, 1);
  EXPECT_TRUE(rewarded.last);
  EXPECT_EQ(inter.calls, 1);
  EXPECT_FALSE(inter.last);
  EXPECT_EQ(aoa, 1);
  // The frames after the requests show that nothing was merely postponed: there are still no shows
  // and no second answers.
  Frames(10);
  EXPECT_EQ(net->ShowCount(Format::Rewarded), 0);
  EXPECT_EQ(net->ShowCount(Format::Interstitial), 0);
  EXPECT_EQ(net->ShowCount(Format::MRec), 0);
  EXPECT_EQ(rewarded.calls, 1);
  EXPECT_EQ(aoa, 1);
  // A reward granted without a video does not count as a video shown.
  EXPECT_EQ(ad->numRewardShowed, 0);
}

// ---- interstitials -------------------------------------------------------------------------------

class AdManagerInterstitialTest : public AdsFixture {
 protected:
  // Game time advances in quarter-second frames, so a gap should be a multiple of 0.25: 19.5 s
  // becomes 78 frames. Rounding keeps a small floating-point error from losing a frame.
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 4)), 0.25); }
};

// Two separate spacings are covered, one after an interstitial and one after a rewarded video. In
// the rewarded rows the interstitial spacing is 0, so only the reward spacing can refuse.
TEST_F(AdManagerInterstitialTest, SpacingAfterAnInterstitialOrARewardedVideo) {
  enum class First { Interstitial, Rewarded };
  struct Case {
    const char* name;
    First first;
    double gap;
    int32_t betweenFull, betweenReward;
    bool shown;
  };
  // The rows sit on both sides of each limit. With a limit of 20 s, a gap of 19.5 s plus three
  // short frames is still refused, while 21 s is allowed.
  const Case cases[] = {
      {"second interstitial 10 s later", First::Interstitial, 10, 20, 10, false},
      {"second interstitial 19.5 s later", First::Interstitial, 19.5, 20, 10, false},
      {"second interstitial 21 s later", First::Interstitial, 21, 20, 10, true},
      {"shorter spacing 6 s later", First::Interstitial, 6, 5, 0, true},
      {"interstitial 5 s after a rewarded video", First::Rewarded, 5, 0, 10, false},
      {"interstitial 11 s after a rewarded video", First::Rewarded, 11, 0, 10, true},
      {"longer reward spacing 15 s later", First::Rewarded, 15, 0, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    AdsRemoteSetting s = Setting();
    // The spacings belong to the settings record, so they are filled in before the manager is made
    // from it.
    s.TimeBetweenShowFull = c.betweenFull;
    s.TimeBetweenRewardAndShowFull = c.betweenReward;
    AdManager* ad = MakeStarted(s);
    ASSERT_TRUE(ad->CanShowFull()) << "the first interstitial is allowed at once";
    BoolAnswer first, second;
    if (c.first == First::Interstitial)
      ad->ShowFull("Rebirth", first.Fn());
    else
      ad->ShowRewardedVideo("Rebirth", first.Fn());
    Frames(3);
    ASSERT_EQ(first.calls, 1);
    EXPECT_TRUE(first.last);
    Seconds(c.gap);
    // With an interstitial known to be loaded, a refusal below can only be due to the spacing and
    // not to a missing ad.
    ASSERT_TRUE(ad->HaveShowFull());
    // The starting count is 1 when the first ad was an interstitial and 0 when it was a rewarded
    // video, so the check compares with it and not with a fixed number.
    const int showsBefore = net->ShowCount(Format::Interstitial);
    ad->ShowFull("Revive_no_thanks", second.Fn());
    EXPECT_EQ(net->ShowCount(Format::Interstitial), showsBefore + (c.shown ? 1 : 0));
    if (!c.shown) {
      EXPECT_EQ(second.calls, 1) << "refused at once";
      EXPECT_FALSE(second.last);
    } else {
      // An accepted request answers only after the ad has closed, so there is no call yet. A
      // refused one has already answered false by now.
      EXPECT_EQ(second.calls, 0);
      Frames(3);
      EXPECT_EQ(second.calls, 1);
      EXPECT_TRUE(second.last);
    }
  }
}

// Unlike a rewarded video, an interstitial that fails to display still answers, and with true, so
// the caller's flow goes on. Only a closed one is counted, stored and followed by an audio reset.
TEST_F(AdManagerInterstitialTest, ClosedAndFailedInterstitialsBothAnswerTrue) {
  struct Case {
    const char* name;
    Outcome outcome;
    int counted;
  };
  for (const Case& c : {Case{"closed", Outcome::Complete, 1}, Case{"failed to display", Outcome::DisplayFail, 0}}) {
    SCOPED_TRACE(c.name);
    Restart();
    net->QueueShowOutcome(Format::Interstitial, c.outcome);
    AdManager* ad = MakeStarted();
    Engine::GameObject::Create("GameAudio")->AddComponent<MOX_AudioManagerGame>();
    const uint64_t resets = Engine::Audio::ResetCount();
    BoolAnswer answer;
    ad->ShowFull("Click_claim_onlineRW", answer.Fn());
    Frames(3);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.last);
    EXPECT_EQ(Engine::Audio::ResetCount() - resets, static_cast<uint64_t>(c.counted)) << "a closed interstitial brings the audio back";
    EXPECT_EQ(ad->numInterShowed, c.counted);
    EXPECT_EQ(Engine::PrefStore::Instance().GetInt("NumInterShowed", 0), c.counted);
    EXPECT_TRUE(ad->HaveShowFull()) << "the next interstitial is loaded";
  }
}

// A fresh manager would allow its first interstitial at once. ResetShowFullTime starts the spacing
// anew as if one had just been shown, so the request is answered false without reaching the
// network.
TEST_F(AdManagerInterstitialTest, ResetShowFullTimeAndAnUnstartedNetworkRefuse) {
  AdManager* ad = MakeStarted();
  ad->ResetShowFullTime();
  BoolAnswer answer;
  ad->ShowFull("Rebirth", answer.Fn());
  EXPECT_EQ(answer.calls, 1);
  EXPECT_FALSE(answer.last);
  EXPECT_EQ(net->ShowCount(Format::Interstitial), 0);

  // The flag is cleared by hand to act as a network that has not started. Both checks must then
  // refuse, however much time has passed since the last show.
  ad->isAdsInited = false;
  Seconds(25);
  EXPECT_FALSE(ad->CanShowFull());
  EXPECT_FALSE(ad->HaveShowFull());
}

// The wait doubles with each failure from 2 s and stops growing at 64 s. Eight loads give the
// seven gaps compared below.
TEST_F(AdManagerInterstitialTest, LoadFailuresBackOffUpToSixtyFourSeconds) {
  net->SetLoadOutcome(Format::Interstitial, false);
  Make();  // every frame a quarter second from the start, so the load times add up exactly
  std::vector<double> loadTimes;
  int seen = 0;
  // The expected waits add up to 190 s, so the 400 s limit leaves ample room and only ends the
  // loop if the loads stop coming.
  while (loadTimes.size() < 8 && Engine::Time::GameTime() < 400) {
    // Loads are noticed by polling the count once a frame, so a recorded time can be up to a frame
    // late. The comparison allows a second above each wait.
    if (net->LoadCount(Format::Interstitial) != seen) {
      seen = net->LoadCount(Format::Interstitial);
      loadTimes.push_back(Engine::Time::GameTime());
    }
    Frames(1, 0.25);
  }
  // The loop below reads loadTimes[i + 1] up to index 7, so the test must stop here if fewer than
  // eight loads were seen.
  ASSERT_EQ(loadTimes.size(), 8u);
  const double waits[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) {
    double gap = loadTimes[i + 1] - loadTimes[i];
    EXPECT_GE(gap, waits[i]) << "retry " << i + 1;
    EXPECT_LE(gap, waits[i] + 1.0) << "retry " << i + 1;
  }
}

// ---- return to the app ---------------------------------------------------------------------------

class AdManagerRefocusTest : public AdsFixture {};

TEST_F(AdManagerRefocusTest, ReturnToTheAppShowsAnAppOpenAdWhenDue) {
  struct Case {
    const char* name;
    double secondsSincePrevious;
    bool leftThroughAd, useAppOpen, refocusOn, pausing;
    // Showing and storing are checked separately because they can differ: with app-open ads off
    // nothing is shown, yet the time of the attempt is still stored.
    bool shown, timeStored;
  };
  // The limit set below is 5 s, so 3 s is too early and 6 s is due. Each of the last four rows
  // keeps the 6 s and changes one other condition.
  const Case cases[] = {
      {"3 s after the previous attempt", 3, false, true, true, false, false, false},
      {"6 s after the previous attempt", 6, false, true, true, false, true, true},
      {"6 s, but the player left through an ad", 6, true, true, true, false, false, false},
      {"6 s, going to the background", 6, false, true, true, true, false, false},
      {"6 s, app-open ads off", 6, false, false, true, false, false, true},
      {"6 s, return-to-app ads off", 6, false, true, false, false, false, false},
  };
  const auto start = Engine::Clock::ParseIso8601("2026-03-04T10:00:00Z")->first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Engine::Clock::Set(start, 7 * 60);
    AdsRemoteSetting s = Setting();
    s.IsUseAppOpenAd = true;  // an app-open ad is loaded and ready
    s.IsRefocusShowAds = c.refocusOn;
    s.TimeBetweenRefocusShow = 5;
    AdManager* ad = Make(s);
    ad->ShowFirstOpen(true);  // the loading screen is done: the loaded ad is only kept
    Frames(3);
    ASSERT_TRUE(net->IsReady(Format::AppOpen, "t_aoa"));
    // App-open ads are switched off only after one has loaded, so in that row an ad is ready and
    // the setting alone prevents the show.
    ad->curSetting.IsUseAppOpenAd = c.useAppOpen;
    auto previous = Engine::Clock::NowUtc() - std::chrono::milliseconds(static_cast<int>(c.secondsSincePrevious * 1000));
    // The previous attempt is placed directly in the manager and not in the store. The HasKey
    // check below can then tell whether this return wrote a time.
    ad->lastTimeRefocusShow = previous;
    ad->isAdsLeaveApp = c.leftThroughAd;
    // False means the app comes back and true means it goes to the background. Only a return may
    // show an ad.
    Engine::Application::SendPause(c.pausing);
    EXPECT_EQ(Shows(Format::AppOpen, "app_unpause"), c.shown ? 1 : 0);
    EXPECT_EQ(ad->lastTimeRefocusShow != previous, c.timeStored);
    EXPECT_EQ(Engine::PrefStore::Instance().HasKey("LastTimeRefocusShow"), c.timeStored);
    // The mark for leaving through an ad covers one return: it suppresses that ad and is then
    // cleared, so a later return is judged by time again.
    if (c.leftThroughAd) { EXPECT_FALSE(ad->isAdsLeaveApp); }
  }
}

// The attempt time outlives a run as text in the store. A readable value must come back within a
// millisecond, and an unreadable one must be reported and replaced.
TEST_F(AdManagerRefocusTest, TheStoredAttemptTimeIsReadBackAtStart) {
  const auto start = Engine::Clock::ParseIso8601("2026-03-04T10:00:00Z")->first;
  Engine::Clock::Set(start, 0);
  auto stored = start - std::chrono::seconds(2);
  Engine::PrefStore::Instance().SetString("LastTimeRefocusShow", Engine::Clock::ToRoundTrip(stored));
  AdManager* ad = MakeStarted();
  EXPECT_LT(std::chrono::abs(ad->lastTimeRefocusShow - stored), std::chrono::milliseconds(1));

  Engine::Runtime::Reset();
  Engine::PrefStore::Instance().SetString("LastTimeRefocusShow", "yesterday-ish");
  // The test compares with the number of errors so far, so that only those logged while reading
  // the bad text count.
  const size_t errorsBefore = errors.size();
  ad = MakeStarted();
  EXPECT_GT(errors.size(), errorsBefore);
  // The replacement lies about a day in the past, so an unreadable value does not hold back the
  // next return-to-app ad. The two-hour window avoids depending on the exact moment.
  auto age = Engine::Clock::NowUtc() - ad->lastTimeRefocusShow;
  EXPECT_GE(age, std::chrono::hours(23));
  EXPECT_LE(age, std::chrono::hours(25));
}

// ---- banner --------------------------------------------------------------------------------------

class AdManagerBannerTest : public AdsFixture {};

TEST_F(AdManagerBannerTest, BannerSizeAndBackgroundFollowDeviceAndSetting) {
  struct Case {
    bool tablet;
    BannerColor color;
    float width, alpha, red;
  };
  // Phones use a width of 350 and tablets 800. NoColor is expected as alpha 0 with red 1, a
  // transparent white, and Black as alpha 1 with red 0.
  const Case cases[] = {
      {false, BannerColor::NoColor, 350, 0, 1},
      {true, BannerColor::NoColor, 800, 0, 1},
      {false, BannerColor::Black, 350, 1, 0},
  };
  for (const Case& c : cases) {
    // The sum serves as a label that tells the rows apart: 350, 800 and 351.
    SCOPED_TRACE(c.width + c.alpha);
    Restart();  // an empty store: a record stored by an earlier case would win over the built-in one
    net->SetTablet(c.tablet);
    AdsRemoteSetting s = Setting();
    s.BannerColor = c.color;
    s.BannerPos = BannerPos::TopCenter;
    AdManager* ad = MakeStarted(s);
    ad->ShowBanner();
    Frames(2);
    auto screen = net->CurrentScreen();
    ASSERT_TRUE(screen.bannerVisible);
    EXPECT_EQ(screen.bannerWidth, c.width);
    EXPECT_EQ(screen.bannerColor.a, c.alpha);
    EXPECT_EQ(screen.bannerColor.r, c.red);
    EXPECT_EQ(screen.bannerAnchor, Engine::Ads::Anchor::TopCenter);
  }
}

// The visibility check at the top of the loop shows that clicks one and two leave the banner up,
// so it is the third that hides it.
TEST_F(AdManagerBannerTest, TheThirdClickHidesTheBannerAndShowBannerThenRefuses) {
  AdManager* ad = MakeStarted();
  ad->ShowBanner();
  Frames(2);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(net->CurrentScreen().bannerVisible) << "before click " << i;
    net->UserClick();
    Frames(1);
    EXPECT_EQ(ad->LogData.BannerClickNum, i);
  }
  EXPECT_FALSE(net->CurrentScreen().bannerVisible);
  // A banner click takes the player out of the app, and this flag later keeps the return from
  // showing an app-open ad.
  EXPECT_TRUE(ad->isAdsLeaveApp);
  // The count before the call is kept because the banner was already shown once. An unchanged
  // count means ShowBanner refused.
  const int shows = net->ShowCount(Format::Banner);
  ad->ShowBanner();
  EXPECT_EQ(net->ShowCount(Format::Banner), shows);
}

// Both the network's show count and the screen are checked, so a banner that was requested but not
// displayed would fail the test too.
TEST_F(AdManagerBannerTest, ABannerSwitchedOffIsNeverShown) {
  AdsRemoteSetting s = Setting();
  s.IsShowBanner = false;
  AdManager* ad = MakeStarted(s);
  ad->ShowBanner();
  Frames(2);
  EXPECT_EQ(net->ShowCount(Format::Banner), 0);
  EXPECT_FALSE(net->CurrentScreen().bannerVisible);
}

// ---- stored counters -----------------------------------------------------------------------------

class AdManagerCountersTest : public AdsFixture {};

TEST_F(AdManagerCountersTest, LifetimeCountsContinueFromTheStore) {
  // The manager reads the counts when it starts, so they must be in the store before it is made.
  auto& prefs = Engine::PrefStore::Instance();
  prefs.SetInt("NumInterShowed", 4);
  prefs.SetInt("NumRewardShowed", 7);
  prefs.SetInt("NumAOAShowed", 9);
  AdsRemoteSetting s = Setting();
  s.IsUseAppOpenAd = true;
  // The interstitial below follows the rewarded video by a few frames only. Any spacing above zero
  // would refuse it and leave its count at 4.
  s.TimeBetweenRewardAndShowFull = 0;
  AdManager* ad = Make(s);
  // After a single frame the counts have been read but the first-open ad has not yet added to
  // them, so the stored 9 is still visible.
  Frames(1);
  EXPECT_EQ(ad->numInterShowed, 4);
  EXPECT_EQ(ad->numRewardShowed, 7);
  EXPECT_EQ(ad->numAOAShowed, 9);
  Frames(5);  // the first-open app-open ad plays
  // A request without a callback is allowed, and the video still counts.
  ad->ShowRewardedVideo("Rebirth", nullptr);
  Frames(3);
  ad->ShowFull("Rebirth");
  Frames(3);
  // The stored lifetime counts go from 4, 7 and 9 to 5, 8 and 10, while the LogData counts begin
  // at zero with this manager and each reach 1.
  EXPECT_EQ(prefs.GetInt("NumInterShowed", 0), 5);
  EXPECT_EQ(prefs.GetInt("NumRewardShowed", 0), 8);
  EXPECT_EQ(prefs.GetInt("NumAOAShowed", 0), 10);
  EXPECT_EQ(ad->LogData.InterstitialShowNum, 1);
  EXPECT_EQ(ad->LogData.RewardShowNum, 1);
  EXPECT_EQ(ad->LogData.AOAShowNum, 1);
}
