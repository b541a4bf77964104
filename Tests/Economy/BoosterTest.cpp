// Boosters: the stored free counts, using and granting them, the shield's cooldown on its button,
// and the speed booster's look on the player (side objects and trail per booster index).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/ParticleSystem.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "GamePlay/MOX_Booster.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/Economy/EconomyFixture.h"
#include "UI/MOX_ButtonBooster.h"

namespace {

using Engine::GameObject;

// Checks boosters by driving MOX_Booster and its buttons directly and reading the results back
// from the preferences, the button widgets, the player and the mover. A test stores its free
// counts first and then calls Build, because the counts are picked up when the components start.
// From there a booster is used, granted or pressed, and frames are run where time matters. Shield
// cases follow one count through the store, the booster and the button, while speed cases follow
// the current index through the side objects, the trails and the mover's multiplier.
class BoosterTest : public EconomyFixture {
 protected:
  MOX_Booster* booster = nullptr;
  MOX_ButtonBooster* shieldBtn = nullptr;
  MOX_PlayerController* player = nullptr;
  MOX_PlayerMoveController* mover = nullptr;

  // Makes a button with its widgets as separate root objects, so hiding the title or the count
  // leaves the button object itself active.
  MOX_ButtonBooster* NewButton(const std::string& name) {
    auto* b = GameObject::Create(name)->AddComponent<MOX_ButtonBooster>();
    b->btn = b->gameObject()->AddComponent<Engine::UI::Button>();
    b->boosterCooldownTime = GameObject::Create(name + "Time")->AddComponent<Engine::UI::Text>();
    b->reduceFillImage = GameObject::Create(name + "Fill")->AddComponent<Engine::UI::Image>();
    b->title = GameObject::Create(name + "Title");
    b->iconAd = GameObject::Create(name + "Ad");
    b->numFreeBoosterText = GameObject::Create(name + "Count")->AddComponent<Engine::UI::Text>();
    return b;
  }

  // Wires the whole set before the first frame runs, so the components find their references when
  // they start. Counts stored after this call are not what the start-up read sees.
  void Build() {
    auto* body = GameObject::Create("Player");
    player = body->AddComponent<MOX_PlayerController>();
    mover = body->AddComponent<MOX_PlayerMoveController>();
    booster = GameObject::Create("Booster")->AddComponent<MOX_Booster>();
    booster->player = player;
    booster->playerMove = mover;
    shieldBtn = booster->btnShield = NewButton("Shield");
    booster->btnSleepBoss = NewButton("Sleep");
    for (int i = 0; i < 3; ++i) {
      booster->boosterSpeedObjsLeft.push_back(GameObject::Create("L" + std::to_string(i)));
      booster->boosterSpeedObjsRight.push_back(GameObject::Create("R" + std::to_string(i)));
      // Both sides begin hidden, so a side seen active later was switched on by the booster.
      for (GameObject* g : {booster->boosterSpeedObjsLeft.back(), booster->boosterSpeedObjsRight.back()}) g->SetActive(false);
      auto* trail = GameObject::Create("T" + std::to_string(i));
      auto* stream = trail->AddComponent<Engine::ParticleSystem>();
      stream->rate = 20.f;  // a trail streams until stopped
      booster->effectMoveBooster.push_back(stream);
      trail->SetActive(false);
    }
    // Lets the start-up code run, which reads the stored counts and fills in the buttons.
    Frames(2);
  }
  // Needs both sides active, so a booster that lights just one side fails the check.
  bool SideShown(int i) const {
    return booster->boosterSpeedObjsLeft[i]->activeSelf() && booster->boosterSpeedObjsRight[i]->activeSelf();
  }
  // One active side on any index is enough, which makes its negation the strict test that
  // everything is off.
  bool AnySideShown() const {
    for (int i = 0; i < 3; ++i)
      if (booster->boosterSpeedObjsLeft[i]->activeSelf() || booster->boosterSpeedObjsRight[i]->activeSelf()) return true;
    return false;
  }
};

TEST_F(BoosterTest, StoredCountsAreReadAtStartAndShownOnTheButtons) {
  MOX_SavePref::SetNumFreeShield(3);
  MOX_SavePref::SetNumFreeSleep(0);
  Build();
  EXPECT_EQ(booster->numFreeBoosterShield, 3);
  EXPECT_EQ(shieldBtn->numFreeBoosterText->text(), "+3");
  EXPECT_TRUE(shieldBtn->numFreeBoosterText->gameObject()->activeSelf());
  EXPECT_FALSE(booster->btnSleepBoss->numFreeBoosterText->gameObject()->activeSelf()) << "no count shown for none";
  EXPECT_FALSE(shieldBtn->iconAd->activeSelf()) << "no video icon without an ad manager";
}

TEST_F(BoosterTest, UsingAndGrantingChangeTheStoredCounts) {
  struct Case {
    const char* name;
    int32_t held;
    bool grant;  // AddBooster(Shield, 2) rather than UseBooster
    bool paidByVideo;
    // The count expected afterwards in the store, the booster and the button alike.
    int32_t stored;
  };
  const Case cases[] = {
      {"one held, used", 1, false, false, 0},
      {"none held, used", 0, false, false, 0},  // never below zero
      {"one held, paid by a video", 1, false, true, 1},
      {"two granted", 1, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh runtime, so the fixture is set up again and Build replaces the
    // pointers left from the case before.
    Engine::Runtime::Reset();
    SetUp();
    MOX_SavePref::SetNumFreeShield(c.held);
    Build();
    if (c.grant) booster->AddBooster(MOX_BoosterType::Shield, 2);
    else booster->UseBooster(MOX_BoosterType::Shield, 0.f, -1, c.paidByVideo);
    EXPECT_EQ(MOX_SavePref::GetNumFreeShield(), c.stored);
    EXPECT_EQ(booster->numFreeBoosterShield, c.stored);
    EXPECT_EQ(shieldBtn->numFreeBooster, c.stored);
    // Using raises the shield even with none held, since UseBooster does not refuse on an empty
    // count; granting only adds to the stock.
    EXPECT_EQ(player->isHaveShield, !c.grant);
  }
}

TEST_F(BoosterTest, TheShieldLastsItsCooldownAndTheButtonCountsDown) {
  MOX_SavePref::SetNumFreeShield(1);
  Build();
  shieldBtn->btn->onClick.Invoke();  // a press with one held uses it
  EXPECT_TRUE(player->isHaveShield);
  EXPECT_EQ(MOX_SavePref::GetNumFreeShield(), 0);
  EXPECT_TRUE(shieldBtn->isCoolingDown);
  EXPECT_FALSE(shieldBtn->btn->interactable());
  EXPECT_FALSE(shieldBtn->title->activeSelf());
  EXPECT_FALSE(shieldBtn->numFreeBoosterText->gameObject()->activeSelf());
  EXPECT_EQ(shieldBtn->boosterCooldownTime->text(), "01:00");
  // 3570 frames at 60 a second leave 0.5 s of the 60 s cooldown. The label rounds up, so it still
  // reads 00:01 while the shield holds.
  Frames(59 * 60 + 30);  // 59.5 s: in the last second
  EXPECT_EQ(shieldBtn->boosterCooldownTime->text(), "00:01");
  EXPECT_TRUE(player->isHaveShield);
  // Brings the total to 60.5 s, half a second past the end, so the check does not hang on the
  // exact last frame.
  Frames(60);
  EXPECT_FALSE(player->isHaveShield) << "the shield ends with the cooldown";
  EXPECT_FALSE(shieldBtn->isCoolingDown);
  EXPECT_TRUE(shieldBtn->btn->interactable());
  EXPECT_TRUE(shieldBtn->title->activeSelf());
  EXPECT_FALSE(shieldBtn->boosterCooldownTime->gameObject()->activeSelf());
  // None left and no way to pay for one: a press does nothing.
  shieldBtn->btn->onClick.Invoke();
  // The first press spent the single free shield, so the count is now 0 and neither the shield nor
  // a cooldown may start.
  EXPECT_FALSE(player->isHaveShield);
  EXPECT_FALSE(shieldBtn->isCoolingDown);
}

TEST_F(BoosterTest, ASpeedBoosterIndexUsedTwiceSwitchesOff) {
  Build();
  booster->UseBooster(MOX_BoosterType::UpSpeed, 0.5f, 1);
  EXPECT_EQ(booster->curIdxBoosterSpeed, 1);
  // The amount is added to a base of 1, so 0.5 gives 1.5.
  EXPECT_FLOAT_EQ(mover->upSpeed, 1.5f);
  EXPECT_TRUE(SideShown(1));
  EXPECT_FALSE(SideShown(0));
  Engine::ParticleSystem* small = booster->effectMoveBooster[1];
  EXPECT_TRUE(small->gameObject()->activeSelf());
  EXPECT_FALSE(small->isPlaying()) << "a small booster trails only while running";
  // Stands for the player starting to run; the trail object was already active and only its stream
  // starts.
  booster->SetActiveBoosterObj(true);
  EXPECT_TRUE(small->isPlaying());
  booster->SetActiveBoosterObj(false);
  EXPECT_FALSE(small->isPlaying());

  booster->UseBooster(MOX_BoosterType::UpSpeed, 2.f, 2);  // another index replaces it
  EXPECT_FALSE(SideShown(1));
  EXPECT_TRUE(SideShown(2));
  EXPECT_FALSE(small->gameObject()->activeSelf());
  EXPECT_TRUE(booster->effectMoveBooster[2]->isPlaying()) << "a big booster trails all the time";
  booster->SetActiveBoosterObj(false);
  EXPECT_TRUE(booster->effectMoveBooster[2]->isPlaying());
  // The new amount replaces the old one instead of stacking: 1 + 2 = 3, not 1.5 + 2 = 3.5.
  EXPECT_FLOAT_EQ(mover->upSpeed, 3.f);

  booster->UseBooster(MOX_BoosterType::UpSpeed, 2.f, 2);  // the same index again: off
  // -1 means no speed booster is on, and the multiplier falls back to its base of 1.
  EXPECT_EQ(booster->curIdxBoosterSpeed, -1);
  EXPECT_FLOAT_EQ(mover->upSpeed, 1.f);
  EXPECT_FALSE(AnySideShown());
  EXPECT_FALSE(booster->effectMoveBooster[2]->gameObject()->activeSelf());
  EXPECT_EQ(MOX_SavePref::GetNumFreeShield(), 0) << "a speed booster changes no count";
}

TEST_F(BoosterTest, ANegativeCountShowsAsNone) {
  Build();
  shieldBtn->SetHave(-3);
  EXPECT_EQ(shieldBtn->numFreeBooster, 0);
  EXPECT_FALSE(shieldBtn->numFreeBoosterText->gameObject()->activeSelf());
  // The stored count has its own floor, apart from the button's: -2 goes in and 0 is read back.
  MOX_SavePref::SetNumFreeSleep(-2);
  EXPECT_EQ(MOX_SavePref::GetNumFreeSleep(), 0);
}

}  // namespace
