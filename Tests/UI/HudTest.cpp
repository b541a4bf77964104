// The HUD: the sleep-boss booster's countdown, the reward-failed notice, the camera switch and
// slow mode, on a HUD built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"

namespace {

// HUD tests on hand-made widgets. A test that depends on the configuration calls Config before
// BuildHud, because the HUD has taken its values from it by the time BuildHud returns.
class HudTest : public CoreFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  RemoteConfigManager* rc = nullptr;

  // Preferences live in memory, so the camera and slow-mode choices the tests store do not go to a
  // saved file.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::PrefStore::Instance().OpenInMemory();
  }

  // A configuration with entry 12 (camera switch allowed) and 18 (sleep-boss length).
  void Config(const std::string& canSwitch, const std::string& sleepSeconds) {
    auto* go = Engine::GameObject::Create("RemoteConfig");
    rc = go->AddComponent<RemoteConfigManager>();
    go->SetActive(false);  // no fetch: the values are laid out by hand
    // The table needs its full size before entries are filled by index.
    rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
    rc->RemoteData[12].DataType = RemoteConfigDataType::Bool;
    rc->RemoteData[12].Data = canSwitch;
    rc->RemoteData[13].DataType = RemoteConfigDataType::Bool;  // the first view until one is chosen
    rc->RemoteData[13].Data = "False";
    // Entries 18 and 19 get the same length, so the countdown test expects that value whichever of
    // the two the HUD reads.
    for (int n : {18, 19}) {
      rc->RemoteData[n].DataType = RemoteConfigDataType::Float;
      rc->RemoteData[n].Data = sleepSeconds;
    }
    // Comes last: the fetch is reported complete only once the entries hold their values.
    rc->IsFetchComplete(true);
  }

  // Returns the object and not the Button, since the HUD keeps some buttons as objects and one as
  // a component.
  Engine::GameObject* Button(const char* name) {
    Engine::GameObject* g = Engine::GameObject::Create(name);
    g->AddComponent<Engine::UI::Button>();
    return g;
  }

  // Wires the widgets right after the component is added and before the first frame runs, so the
  // HUD finds them when it starts. The failure notice starts hidden, as its visibility is what the
  // test follows.
  void BuildHud() {
    hud = Engine::GameObject::Create("CanvasManager")->AddComponent<MOX_CanvasManager>();
    hud->SleepBossBtn = Button("SleepBossBtn")->GetComponent<Engine::UI::Button>();
    hud->timeCountDownText = Engine::GameObject::Create("Countdown")->AddComponent<Engine::UI::Text>();
    hud->imageBlack = Engine::GameObject::Create("Black");
    hud->btnSwitchCam = Button("SwitchCamBtn");
    hud->slowModeBtn = Button("SlowModeBtn");
    hud->slowModeImage = hud->slowModeBtn->AddComponent<Engine::UI::Image>();
    hud->showRWFailGO = Engine::GameObject::Create("RewardFailed");
    hud->showRWFailGO->SetActive(false);
    Frames(2);
  }
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(HudTest, SleepBossCountdownShowsEachSecondThenFreesTheButton) {
  Config("True", "30");
  BuildHud();
  ASSERT_FLOAT_EQ(hud->timeCountDownSleepBoss, 30.f);
  hud->ClickBoosterSleepBoss(false);
  std::vector<std::string> shown;
  // Runs 32 s, two more than the countdown, so its end and the clean-up after it fall inside the
  // loop.
  for (int i = 0; i < 32 * 60; ++i) {
    // A hidden text counts as empty and only a changed text is recorded, so the list ends up with
    // one entry for each value the player sees.
    const std::string t = hud->timeCountDownText->gameObject()->activeSelf() ? hud->timeCountDownText->text() : "";
    if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
    // Ten seconds in, a second press must not start over. A restart would bring "30s" back and
    // break the count of 30 below.
    if (i == 10 * 60) {
      hud->ClickBoosterSleepBoss(false);  // pressed again while it runs: nothing
      EXPECT_FALSE(hud->SleepBossBtn->interactable());
      EXPECT_TRUE(hud->imageBlack->activeSelf());
      EXPECT_TRUE(hud->isUseBoosterSleepBoss);
    }
    Frames(1);
  }
  // Thirty entries from "30s" to "1s" mean that "0s" is never shown: the text goes away as the
  // last second ends.
  ASSERT_EQ(shown.size(), 30u);
  EXPECT_EQ(shown.front(), "30s");
  EXPECT_EQ(shown.back(), "1s");
  EXPECT_FALSE(hud->isUseBoosterSleepBoss);
  EXPECT_TRUE(hud->SleepBossBtn->interactable());
  EXPECT_FALSE(hud->imageBlack->activeSelf());
  EXPECT_FALSE(hud->timeCountDownText->gameObject()->activeSelf());
}

TEST_F(HudTest, TwoRewardFailuresWithinFourSecondsShowTheNoticeOnce) {
  BuildHud();
  hud->ShowRwFail();
  Run(2.0);
  hud->ShowRwFail();  // ignored: the first still plays
  // This is 4.2 s after the first call but only 2.2 s after the second. If the ignored call had
  // restarted the notice, it would still be on screen.
  Run(2.2);
  EXPECT_FALSE(hud->IsShowingRwFail());
  EXPECT_FALSE(hud->showRWFailGO->activeSelf());
  hud->ShowRwFail();
  Run(0.1);
  EXPECT_TRUE(hud->IsShowingRwFail());
}

TEST_F(HudTest, CameraSwitchFollowsEntryTwelveAndTheChoiceIsKept) {
  struct Case {
    const char* canSwitch;
    bool shown;
  };
  for (const Case& c : {Case{"True", true}, Case{"False", false}}) {
    SCOPED_TRACE(c.canSwitch);
    // Each pass starts from a reset runtime and a reopened store, so the HUD and the choice from
    // the "True" pass do not carry over into the "False" one.
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    MOX_SavePref::SetCam(false);  // first person chosen earlier
    Config(c.canSwitch, "30");
    BuildHud();
    EXPECT_EQ(hud->btnSwitchCam->activeSelf(), c.shown);
    // Calls the handler directly, so it also runs with the button hidden. Two clicks take the
    // stored choice from false to true and back, whatever entry 12 says; the entry decides only
    // whether the button shows.
    hud->OnClickChangeCam();
    EXPECT_TRUE(MOX_SavePref::GetCam());
    hud->OnClickChangeCam();
    EXPECT_FALSE(MOX_SavePref::GetCam());
  }
}

TEST_F(HudTest, SlowModeIsStoredAndShownBySprite) {
  // Stored before the HUD is built, because the HUD picks up the saved state as it starts. Sprite
  // 1 stands for on and sprite 0 for off; one click has to change the state, the stored value and
  // the sprite together.
  MOX_SavePref::SetSlowMode(true);
  BuildHud();
  EXPECT_TRUE(hud->IsSlowMode());
  EXPECT_EQ(hud->slowModeImage->sprite(), hud->slowModeSprites[1]);
  hud->ClickSlowModeBth();
  EXPECT_FALSE(hud->IsSlowMode());
  EXPECT_FALSE(MOX_SavePref::GetSlowMode());
  EXPECT_EQ(hud->slowModeImage->sprite(), hud->slowModeSprites[0]);
}

}  // namespace
