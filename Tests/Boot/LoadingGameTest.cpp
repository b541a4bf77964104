// The loading screen's routine: bar phases, the wait for the configuration, the first app-open ad.
#include <gtest/gtest.h>

#include "../Core/CoreFixture.h"
#include "Ads/Scripts/AdManager.h"
#include "Engine/UI/Image.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/MOX_LoadingGame.h"
#include "../Support/CaseName.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The loading screen reads only the flags of the ad manager and the configuration manager; the
// fixture keeps both on inactive objects (so their own start-up never runs) and drives the flags.
class LoadingGameTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::SceneManager::Register(0, {"loading", {}, [](Engine::Scene&) {}});
    Engine::SceneManager::Register(1, {"game", {}, [](Engine::Scene&) {}});
    Engine::SceneManager::LoadScene(0);
    Frames(1);
    ads_ = Engine::GameObject::CreateInactive("Ads")->AddComponent<AdManager>();
    config_ = Engine::GameObject::CreateInactive("Config")->AddComponent<RemoteConfigManager>();
    config_->RemoteData.push_back({"loading_seconds", RemoteConfigDataType::Int, "4"});
    // Like the real managers, both outlive the loading scene.
    Engine::SceneManager::DontDestroyOnLoad(ads_->gameObject());
    Engine::SceneManager::DontDestroyOnLoad(config_->gameObject());
    AdManager::Ins = ads_;
    RemoteConfigManager::Ins = config_;
  }
  void TearDown() override {
    AdManager::Ins = nullptr;
    RemoteConfigManager::Ins = nullptr;
    CoreFixture::TearDown();
  }
  MOX_LoadingGame* StartLoading() {
    // The bar survives the switch, so a test can still read where it stopped.
    auto* barObject = Engine::GameObject::Create("Bar");
    Engine::SceneManager::DontDestroyOnLoad(barObject);
    bar_ = barObject->AddComponent<Engine::UI::Image>();
    auto* go = Engine::GameObject::CreateInactive("Loading");
    auto* loading = go->AddComponent<MOX_LoadingGame>();
    loading->fillAmount = bar_;
    go->SetActive(true);
    return loading;
  }
  static bool InGameScene() {
    auto* s = Engine::SceneManager::GetActiveScene();
    return s && s->buildIndex() == 1;
  }
  // Runs frames until the game scene is active; returns the game seconds it took (or -1).
  static double SecondsUntilGameScene(double limit = 60) {
    const double start = Engine::Time::GameTime();
    while (Engine::Time::GameTime() - start < limit) {
      Frames(1);
      if (InGameScene()) return Engine::Time::GameTime() - start;
    }
    return -1;
  }
  AdManager* ads_ = nullptr;
  RemoteConfigManager* config_ = nullptr;
  Engine::UI::Image* bar_ = nullptr;
};

TEST_F(LoadingGameTest, BarRunsToTwentyPercentThenWaitsForTheConfiguration) {
  auto* loading = StartLoading();
  Frames(30);
  EXPECT_GT(bar_->fillAmount(), 0.f);
  EXPECT_LT(bar_->fillAmount(), 0.2f);
  Frames(120);
  EXPECT_FLOAT_EQ(bar_->fillAmount(), 0.2f);
  EXPECT_EQ(loading->stage(), MOX_LoadingGame::Stage::WaitConfig);
  EXPECT_FALSE(InGameScene());
  ASSERT_TRUE(loading->loadOperation());
  EXPECT_FALSE(loading->loadOperation()->allowSceneActivation);
}

TEST_F(LoadingGameTest, NoAppOpenBeforeTheBarEndsSwitchesHalfASecondLater) {
  config_->IsFetchComplete(true);
  StartLoading();
  // 1 s to 20 %, 4 s (entry 0) to 80 %, 0.5 s pause; the switch lands at the end of that frame.
  const double took = SecondsUntilGameScene();
  EXPECT_NEAR(took, 5.5, 0.1);
  EXPECT_TRUE(ads_->showFirstOpen);    // forced, so a late app-open ad is not shown over the game
  EXPECT_FALSE(ads_->showedFirstOpen);
}

TEST_F(LoadingGameTest, AppOpenClosingMidwayCutsTheBarShort) {
  config_->IsFetchComplete(true);
  StartLoading();
  Frames(60 + 120);  // 1 s first phase + 2 s of the 4 s second phase: the bar is at about 0.5
  const float atClose = bar_->fillAmount();
  EXPECT_NEAR(atClose, 0.5f, 0.05f);
  ads_->showFirstOpen = true;  // the app-open ad was shown...
  ads_->showedFirstOpen = true;  // ...and has closed
  const double took = SecondsUntilGameScene();
  EXPECT_NEAR(took, 0.5, 0.1);
  EXPECT_NEAR(bar_->fillAmount(), atClose, 0.02f);
}

TEST_F(LoadingGameTest, AppOpenStartedBeforeTheBarEndsIsWaitedFor) {
  config_->IsFetchComplete(true);
  auto* loading = StartLoading();
  Frames(60 + 230);  // just before the bar completes
  ads_->showFirstOpen = true;  // the app-open ad is on screen
  Frames(60);
  EXPECT_EQ(loading->stage(), MOX_LoadingGame::Stage::WaitAppOpen);
  Frames(600);
  EXPECT_FALSE(InGameScene());
  ads_->showedFirstOpen = true;
  const double took = SecondsUntilGameScene();
  EXPECT_NEAR(took, 0.5, 0.1);
}

TEST_F(LoadingGameTest, WithoutAnAdManagerTheBarRunsThrough) {
  AdManager::Ins = nullptr;
  config_->IsFetchComplete(true);
  StartLoading();
  EXPECT_NEAR(SecondsUntilGameScene(), 5.5, 0.1);
  EXPECT_FLOAT_EQ(bar_->fillAmount(), 0.8f);
}

TEST_F(LoadingGameTest, ConfigurationThatNeverCompletesIsWaitedForAWhileOnly) {
  auto* loading = StartLoading();
  loading->maxWaitRemoteConfig = 10.f;
  Engine::Log::SetQuiet(true);
  const int errorsBefore = Engine::Log::ErrorCount();
  // 1 s to 20 %, 10 s of waiting, then the cached entry 0 (4 s) and the 0.5 s pause.
  EXPECT_NEAR(SecondsUntilGameScene(), 15.5, 0.1);
  Engine::Log::SetQuiet(false);
  EXPECT_GT(Engine::Log::ErrorCount(), errorsBefore);
  EXPECT_FALSE(config_->IsFetchComplete());  // readers keep their fallbacks
}

struct BadSeconds {
  const char* text;
};
class LoadingGameBadSeconds : public LoadingGameTest, public ::testing::WithParamInterface<BadSeconds> {};

TEST_P(LoadingGameBadSeconds, KeepsTheBuiltInDurationWithAnErrorLine) {
  config_->RemoteData[0].Data = GetParam().text;
  config_->IsFetchComplete(true);
  StartLoading();
  Engine::Log::SetQuiet(true);
  const int errorsBefore = Engine::Log::ErrorCount();
  const double took = SecondsUntilGameScene();
  Engine::Log::SetQuiet(false);
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  EXPECT_NEAR(took, 4.5, 0.1);  // 1 s + the built-in 3 s + 0.5 s (the component is gone by now)
}
INSTANTIATE_TEST_SUITE_P(Table, LoadingGameBadSeconds,
                         ::testing::Values(BadSeconds{""}, BadSeconds{"3s"}, BadSeconds{"2.5"}, BadSeconds{"-1"},
                                           BadSeconds{"99999999999"}),
                         [](const auto& info) { return TestSupport::CaseWord(info.param.text); });
}  // namespace
