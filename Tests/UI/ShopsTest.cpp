// The rating request, the store-page opener, the skin shop and the theme shop: their waits, their
// stored choices and what damaged stored values do to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Engine/Platform/Url.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RateUs.h"
#include "UI/Shop/MOX_ChangeSkin.h"
#include "UI/Shop/MOX_ChangeThemeController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

using Engine::GameObject;

// ---- the store-page opener ------------------------------------------------------------------------

class UrlOpenerTest : public ::testing::Test {
 protected:
  // One argument list per launch, program name first. It stays empty when an address is refused.
  std::vector<std::vector<std::string>> launched;
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    // Stands in for the real launch, so no browser opens. It reports success, which makes OpenUrl
    // return true for an accepted address. The lambda captures this fixture, so TearDown has to
    // replace it before the fixture goes away.
    Engine::Platform::UseSystemUrlOpener([this](const std::vector<std::string>& argv, std::string&) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    Engine::Platform::UseLoggedUrlOpener();
    Engine::Log::SetQuiet(false);
  }
};

TEST_F(UrlOpenerTest, OnlyHttpsAddressesWithAHostReachTheOpener) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.moxgames.headroom", true},
      {"https://example.com", true},
      {"http://example.com", false},
      {"HTTPS://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"-https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    launched.clear();
    // The log's counter keeps running across cases, so only the difference counts. The check and
    // the opening together may log one error, which means that asking IsOpenableUrl first does not
    // double the message.
    const int errors = Engine::Log::ErrorCount();
    EXPECT_EQ(Engine::Platform::IsOpenableUrl(c.url), c.opened);
    EXPECT_EQ(Engine::Platform::OpenUrl(c.url), c.opened);
    EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(Engine::Log::ErrorCount() - errors, c.opened ? 0 : 1) << "a refusal says so";
  }
}

TEST_F(UrlOpenerTest, TheAddressIsTheOpenersOneArgumentAsItStands) {
  // Characters a shell would act on stay inside the one argument: no shell ever sees it.
  const std::string url = "https://example.com/?q=a;touch${IFS}/tmp/x&r=$(id)|`id`";
  ASSERT_TRUE(Engine::Platform::OpenUrl(url));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(UrlOpenerTest, AFailedLaunchIsAFailureAndHeadlessOnlyLogs) {
  // Replaces the recording opener from SetUp, which is why launched is still empty at the end.
  Engine::Platform::UseSystemUrlOpener([](const std::vector<std::string>&, std::string& why) {
    why = "no such program";
    return false;
  });
  EXPECT_FALSE(Engine::Platform::OpenUrl("https://example.com"));
  // The logged opener starts nothing, reports success and writes the address as one log line, so a
  // caller in a headless run follows the same path as after a real launch.
  Engine::Platform::UseLoggedUrlOpener();
  std::vector<std::string> lines;
  // The sink writes into a local vector by reference, so it has to be removed before that vector
  // goes out of scope. It receives the line although SetUp made the log quiet.
  const int sink = Engine::Log::AddSink([&](Engine::Log::Level, std::string_view l) { lines.emplace_back(l); });
  EXPECT_TRUE(Engine::Platform::OpenUrl("https://example.com"));
  Engine::Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("https://example.com"), std::string::npos);
  EXPECT_TRUE(launched.empty());
}

TEST(UrlSpawnTest, AProgramIsStartedWithoutAShell) {
  // "true" exists on every desktop; a name with shell syntax is looked up as a file and not found.
  std::string why;
  // A shell would take ";false" as a second command. Here it is just text inside an argument that
  // the program ignores.
  EXPECT_TRUE(Engine::Platform::SpawnProgram({"true", "https://example.com/;false"}, why)) << why;
  EXPECT_FALSE(Engine::Platform::SpawnProgram({"true; touch /tmp/headroom-never"}, why));
  // An empty list names no program and must fail rather than be indexed.
  EXPECT_FALSE(Engine::Platform::SpawnProgram({}, why));
}

// ---- the rating request ---------------------------------------------------------------------------

class RateUsTest : public CoreFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  MOX_TutorialManager* tutorial = nullptr;
  MOX_PlayerProcessing* player = nullptr;
  MOX_RateUs* rate = nullptr;
  std::vector<std::vector<std::string>> launched;

  void SetUp() override {
    CoreFixture::SetUp();
    // Gives the test an empty store of its own. Runtime::Reset does not clear it, and the restart
    // test below depends on that.
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);  // the HUD's other entries are not laid out
    Engine::Platform::UseSystemUrlOpener([this](const std::vector<std::string>& argv, std::string&) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    Engine::Platform::UseLoggedUrlOpener();
    Engine::Log::SetQuiet(false);
    CoreFixture::TearDown();
  }

  // Entry 8 laid out by hand: the seconds before the request.
  static void Config(const std::string& seconds) {
    auto* go = GameObject::Create("RemoteConfig");
    auto* rc = go->AddComponent<RemoteConfigManager>();
    go->SetActive(false);
    // Sized to the full table first, because entry 8 is written by index.
    rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
    rc->RemoteData[8].DataType = RemoteConfigDataType::Float;
    rc->RemoteData[8].Data = seconds;
    // Reports the fetch as done only after the entry is filled in. Build comes after Config, so
    // the popup finds the value when it starts.
    rc->IsFetchComplete(true);
  }

  // A game with a HUD, a finished tutorial, a player and the rating popup.
  void Build(const std::string& storeUrl = "https://example.com/store?id=headroom") {
    hud = GameObject::Create("CanvasManager")->AddComponent<MOX_CanvasManager>();
    tutorial = GameObject::Create("TutorialManager")->AddComponent<MOX_TutorialManager>();
    auto* gm = GameObject::Create("MOX_GameManager")->AddComponent<MOX_GameManager>();
    // The player's object is never activated. The tests need only its isGet flag, reached through
    // the game manager.
    GameObject* body = GameObject::CreateInactive("Player");
    player = body->AddComponent<MOX_PlayerProcessing>();
    gm->playerBehaviour = player;
    GameObject* root = GameObject::Create("RateUsPopup");
    GameObject* frame = GameObject::Create("RateUsFrame", root->transform());
    auto* rect = frame->AddComponent<Engine::UI::RectTransform>();
    frame->SetActive(false);
    GameObject* block = GameObject::Create("RateUsBlocker", root->transform());
    block->SetActive(false);
    rate = root->AddComponent<MOX_RateUs>();
    // The popup's references are all wired before the first frame runs.
    rate->framePopup = rect;
    rate->bgBlock = block;
    rate->notNowBtn = GameObject::Create("NotNow", frame->transform())->AddComponent<Engine::UI::Button>();
    rate->rateBtn = GameObject::Create("Rate", frame->transform())->AddComponent<Engine::UI::Button>();
    rate->storeUrl = storeUrl;
    Frames(1);
    // Set by hand, since no tutorial is played here. Without it the request would be held back, as
    // the carry test shows.
    tutorial->completeShowTut = true;
  }
  // Turns seconds into frames at sixty a second, rounded to the nearest: 9.5 gives 570 frames and
  // 0.1 gives 6.
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // True once the popup stands in the HUD's queue, which happens before isShow turns true.
  bool Asked() const { return hud->IsQueued(rate); }
};

TEST_F(RateUsTest, TheWaitComesFromEntryEightOrIs240Seconds) {
  struct Case {
    const char* entry;  // null: no configuration
    float seconds;
  };
  // With no configuration, or with text that is not a number, the wait is 240 seconds; "10" gives
  // 10. A bad remote value thus delays the request instead of firing it at once or switching it
  // off.
  for (const Case& c : {Case{nullptr, 240.f}, Case{"10", 10.f}, Case{"not a number", 240.f}}) {
    SCOPED_TRACE(c.entry ? c.entry : "none");
    // Each case needs a new scene and an empty store, because Build would otherwise add a second
    // HUD and popup beside the first.
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);
    if (c.entry) Config(c.entry);
    Build();
    EXPECT_FLOAT_EQ(rate->delayTime, c.seconds);
    EXPECT_TRUE(rate->IsWaiting());
  }
}

// With a wait of 10 seconds the request is absent at 9.5, queued at 10.5 and shown by 11.5.
// Declining starts a full new wait: still nothing 9 seconds later, queued again by 11. Declining
// stores no rating and opens no page.
TEST_F(RateUsTest, NotNowBringsTheRequestBackAfterAnotherWait) {
  Config("10");
  Build();
  Run(9.5);
  EXPECT_FALSE(Asked());
  Run(1.0);
  ASSERT_TRUE(Asked());
  EXPECT_FALSE(rate->isBlockUI) << "the request opens without the blocker";
  Run(1.0);
  ASSERT_TRUE(rate->isShow);
  rate->notNowBtn->onClick.Invoke();
  Run(9.0);
  EXPECT_FALSE(Asked());
  Run(2.0);
  EXPECT_TRUE(Asked());
  EXPECT_FALSE(MOX_SavePref::GetHasRate());
  EXPECT_TRUE(launched.empty());
}

// Two conditions hold the request back on their own, and each is lifted in turn. Once the carry
// ends it appears within 6 frames, so a wait that ran out in the meantime is not started again.
TEST_F(RateUsTest, ItWaitsForTheTutorialAndNeverOpensDuringACarry) {
  Config("10");
  Build();
  tutorial->completeShowTut = false;
  player->isGet = true;
  Run(11.0);
  EXPECT_FALSE(Asked()) << "tutorial not shown yet";
  tutorial->completeShowTut = true;
  Run(30.0);
  EXPECT_FALSE(Asked()) << "a brainrot is carried";
  player->isGet = false;
  Run(0.1);
  EXPECT_TRUE(Asked());
}

TEST_F(RateUsTest, RatingOpensTheStorePageOnceAndStopsTheRequestForGoodAlsoAfterARestart) {
  Config("10");
  Build();
  Run(12.0);
  ASSERT_TRUE(rate->isShow);
  // A tap launches the page first and then stores the rating, so a refused address can leave the
  // flag unset. The refusal test below covers that side.
  rate->rateBtn->onClick.Invoke();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/store?id=headroom"}));
  EXPECT_TRUE(MOX_SavePref::GetHasRate());
  EXPECT_FALSE(rate->IsWaiting());
  // Six times the configured wait, so a timer that had merely started over would show up here.
  Run(60.0);
  EXPECT_FALSE(Asked());
  // The next launch: the same store, a new scene.
  Engine::Runtime::Reset();
  // Neither the store nor launched is emptied between the two scenes. The new popup therefore
  // reads the stored rating, and the count of one at the end covers both launches.
  Config("10");
  Build();
  EXPECT_TRUE(rate->hasRate);
  EXPECT_FALSE(rate->IsWaiting());
  Run(60.0);
  EXPECT_FALSE(Asked());
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(RateUsTest, AStorePageThatIsNotHttpsIsRefusedAndTheRequestComesBack) {
  Engine::Log::SetQuiet(true);
  Config("10");
  Build("http://example.com/store");
  Run(12.0);
  ASSERT_TRUE(rate->isShow);
  // Taken just before the tap, so errors logged while the scene was built do not count.
  const int errors = Engine::Log::ErrorCount();
  rate->rateBtn->onClick.Invoke();
  EXPECT_EQ(Engine::Log::ErrorCount() - errors, 1);
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(MOX_SavePref::GetHasRate()) << "nothing was rated";
  // A refused page counts as unrated, so the popup goes back to waiting and the player is asked
  // again.
  EXPECT_TRUE(rate->IsWaiting());
}

// ---- the skin shop --------------------------------------------------------------------------------

class SkinShopTest : public CoreFixture {
 protected:
  // The skins have ids 0 to 3. The expected flag lists and the out-of-range ids in the tests below
  // follow from this number.
  static constexpr int kSkins = 4;
  MOX_ChangeSkin* shop = nullptr;
  MOX_ChangeSkinPlayer* looks = nullptr;

  void SetUp() override {
    CoreFixture::SetUp();
    Engine::PrefStore::Instance().OpenInMemory();
  }
  void TearDown() override {
    Engine::Log::SetQuiet(false);
    CoreFixture::TearDown();
  }

  void Build() {
    looks = GameObject::Create("Player")->AddComponent<MOX_ChangeSkinPlayer>();
    GameObject* root = GameObject::Create("SkinShop");
    shop = root->AddComponent<MOX_ChangeSkin>();
    shop->content = GameObject::Create("Row", root->transform())->transform();
    // The avatar, the preview and the player's figure for a skin share one index, which is the
    // skin's id. The lists must keep the same order and length.
    for (int i = 0; i < kSkins; ++i) {
      shop->listAvatarSkin.push_back("Avatar" + std::to_string(i));
      shop->listCharacterRenderShop.push_back(GameObject::Create("Preview" + std::to_string(i)));
      looks->listBase.push_back(GameObject::Create("Figure" + std::to_string(i), looks->transform()));
    }
    shop->skinPlayer = looks;
    // The shop calls this for the buttons in its row. The icons and the button are set before it
    // returns, so the shop gets a button it can lock, mark and listen to.
    shop->skinButtonTemplate = [](Engine::Transform* parent, int32_t id) {
      GameObject* g = GameObject::Create("SkinBtn" + std::to_string(id), parent);
      auto* b = g->AddComponent<MOX_ButonChooseSkinShop>();
      b->lockIcon = GameObject::Create("Lock", g->transform());
      b->selectIcon = GameObject::Create("Select", g->transform());
      b->button = g->AddComponent<Engine::UI::Button>();
      return b;
    };
    // Forty frames at sixty a second are about 0.67 seconds, enough to pass the delay.
    Frames(40);  // the row is built half a second in
    // A failed ASSERT leaves only Build, not the test that called it, so later checks on the row
    // would still run.
    ASSERT_TRUE(shop->IsReady());
  }

  // The worn skin shows everywhere: the player's model, the preview and the select mark.
  void ExpectWorn(int id) {
    EXPECT_EQ(shop->idSkinCur, id);
    EXPECT_EQ(looks->idSkin, id);
    for (int i = 0; i < kSkins; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(looks->listBase[i]->activeSelf(), i == id);
      EXPECT_EQ(shop->listCharacterRenderShop[i]->activeSelf(), i == id);
      EXPECT_EQ(shop->listButtonChooseSkinShop[i]->selectIcon->activeSelf(), i == id);
    }
  }
  // The flags are read for the first kSkins entries, so a list must have at least four; further
  // ones are ignored here. A lock shows for any value other than 1.
  void ExpectLocks(const std::vector<int32_t>& flags) {
    for (int i = 0; i < kSkins; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shop->listButtonChooseSkinShop[i]->lockIcon->activeSelf(), flags[i] != 1);
    }
  }
};

TEST_F(SkinShopTest, StoredFlagsGiveTheUnlockedSkins) {
  struct Case {
    const char* stored;  // null: nothing stored
    std::vector<int32_t> flags;
    int errors;
  };
  // With nothing stored, only skin 0 is unlocked. Short lists are padded with 0 and longer ones
  // keep their extra entries. Text that is not a number counts as 0 and logs one error. Empty
  // parts are skipped, not read as 0, so "1||1" unlocks skins 0 and 1 rather than 0 and 2.
  const Case cases[] = {
      {nullptr, {1, 0, 0, 0}, 0},
      {"1|0|1", {1, 0, 1, 0}, 0},
      {"1|1|1|1|1|1", {1, 1, 1, 1, 1, 1}, 0},
      {"1|x|", {1, 0, 0, 0}, 1},
      {"1||1", {1, 1, 0, 0}, 0},
      {"abc", {0, 0, 0, 0}, 1},
      {"", {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);
    if (c.stored) MOX_SavePref::SetDataSkin(c.stored);
    const int errors = Engine::Log::ErrorCount();
    Build();
    EXPECT_EQ(Engine::Log::ErrorCount() - errors, c.errors);
    EXPECT_EQ(shop->listDataSkin, c.flags);
    ExpectLocks(c.flags);
    // Skin 0 is worn even where its own flag came out as 0, as with "abc": damaged flags lock the
    // button but never leave the player without a figure.
    ExpectWorn(0);
  }
}

// A tap on a locked skin changes both the flags and the worn id, and both are written at once. A
// tap on an unlocked one changes only the id. Skin 2 is tapped again before the restart, so that
// the id read back differs from the default 0.
TEST_F(SkinShopTest, TappingALockedSkinUnlocksAndWearsItAndTheChoiceSurvivesARestart) {
  Build();
  shop->listButtonChooseSkinShop[2]->button->onClick.Invoke();
  ExpectWorn(2);
  ExpectLocks({1, 0, 1, 0});
  EXPECT_EQ(MOX_SavePref::GetDataSkin(), "1|0|1|0");
  EXPECT_EQ(MOX_SavePref::GetIdSkin(), 2);
  shop->listButtonChooseSkinShop[0]->button->onClick.Invoke();  // unlocked: worn, nothing unlocked
  ExpectWorn(0);
  EXPECT_EQ(MOX_SavePref::GetDataSkin(), "1|0|1|0");
  shop->listButtonChooseSkinShop[2]->button->onClick.Invoke();
  // Only the scene is dropped. Build points shop and looks at new objects that must read their
  // state from the store.
  Engine::Runtime::Reset();
  Build();
  ExpectWorn(2);
  ExpectLocks({1, 0, 1, 0});
}

TEST_F(SkinShopTest, AStoredSkinWithoutASkinWearsTheFirstWithAnErrorLine) {
  Engine::Log::SetQuiet(true);
  // Valid ids run from 0 to 3, so these are the last value below the range, the first above it and
  // one far off. Each falls back to skin 0 with a single error.
  for (int32_t stored : {-1, kSkins, 1000}) {
    SCOPED_TRACE(stored);
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    MOX_SavePref::SetIdSkin(stored);
    const int errors = Engine::Log::ErrorCount();
    Build();
    EXPECT_EQ(Engine::Log::ErrorCount() - errors, 1);
    ExpectWorn(0);
  }
}

// ---- the theme shop -------------------------------------------------------------------------------

class ThemeShopTest : public CoreFixture {
 protected:
  static constexpr int kThemes = 4;
  MOX_CanvasManager* hud = nullptr;
  MOX_ChangeThemeController* themes = nullptr;
  Engine::UI::Button* hudButton = nullptr;

  void SetUp() override {
    CoreFixture::SetUp();
    Engine::PrefStore::Instance().OpenInMemory();
  }
  void TearDown() override {
    Engine::Log::SetQuiet(false);
    CoreFixture::TearDown();
  }

  // Builds the HUD before the popup and wires the cards, names and HUD button before the first
  // frame. The frame and the blocker start inactive, as in a closed popup.
  void Build() {
    hud = GameObject::Create("CanvasManager")->AddComponent<MOX_CanvasManager>();
    GameObject* root = GameObject::Create("ThemeShopPopup");
    GameObject* frame = GameObject::Create("Frame", root->transform());
    auto* rect = frame->AddComponent<Engine::UI::RectTransform>();
    frame->SetActive(false);
    GameObject* block = GameObject::Create("Blocker", root->transform());
    block->SetActive(false);
    themes = root->AddComponent<MOX_ChangeThemeController>();
    themes->framePopup = rect;
    themes->bgBlock = block;
    for (int i = 0; i < kThemes; ++i) {
      GameObject* card = GameObject::Create("Card" + std::to_string(i), frame->transform());
      auto* item = card->AddComponent<MOX_ChanegThemItem>();
      item->changeThemeBtn = card->AddComponent<Engine::UI::Button>();
      item->tickObject = GameObject::Create("Tick", card->transform());
      item->adObject = GameObject::Create("Locked", card->transform());
      // Cards and theme names are filled side by side: index i in both is the theme id that is
      // stored as the map.
      themes->items.push_back(item);
      themes->themeMapNames.push_back("Theme" + std::to_string(i));
    }
    hudButton = GameObject::Create("ThemeBtn")->AddComponent<Engine::UI::Button>();
    themes->changeThemeButton = hudButton;
    Frames(1);
  }
  // Calls the card's click listeners directly, without pointer input, so it also works while the
  // popup is closed.
  void Tap(int i) { themes->items[i]->changeThemeBtn->onClick.Invoke(); }
  // The lock mark is the exact opposite of isOpen. The tick needs both conditions, so a theme in
  // use that is locked would show no tick.
  void ExpectCards(int inUse, const std::vector<bool>& unlocked) {
    EXPECT_EQ(themes->curThemeIndex, inUse);
    for (int i = 0; i < kThemes; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(themes->items[i]->isOpen, unlocked[i]);
      EXPECT_EQ(themes->items[i]->adObject->activeSelf(), !unlocked[i]);
      EXPECT_EQ(themes->items[i]->tickObject->activeSelf(), i == inUse && unlocked[i]);
    }
  }
};

TEST_F(ThemeShopTest, StoredValuesGiveTheCards) {
  struct Case {
    const char* data;  // null: nothing stored
    int32_t map;
    int inUse;
    std::vector<bool> unlocked;
    int errors;
  };
  // The flags follow the same rules as the skins: short lists are padded and "x" logs one error
  // and counts as locked. The map is checked separately: 9 and -3 lie outside 0 to 3, so theme 0
  // is used and one error is logged, while the unlocked flags stay as stored.
  const Case cases[] = {
      {nullptr, 0, 0, {true, false, false, false}, 0},
      {"1|0|1", 2, 2, {true, false, true, false}, 0},
      {"1|x|", 0, 0, {true, false, false, false}, 1},
      {"1|1", 9, 0, {true, true, false, false}, 1},
      {"1", -3, 0, {true, false, false, false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data ? c.data : "none");
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);
    if (c.data) MOX_SavePref::SetDataTheme(c.data);
    MOX_SavePref::SetMap(c.map);
    // Counted after the values are stored and before Build, so the difference covers just the
    // reading of them.
    const int errors = Engine::Log::ErrorCount();
    Build();
    EXPECT_EQ(Engine::Log::ErrorCount() - errors, c.errors);
    ExpectCards(c.inUse, c.unlocked);
  }
}

TEST_F(ThemeShopTest, TheButtonOpensItWithoutBlockerAndATapOnALockedThemeUnlocksAndUsesIt) {
  Build();
  hudButton->onClick.Invoke();
  // One second of frames, after which the opened popup counts as shown.
  Frames(60);
  ASSERT_TRUE(themes->isShow);
  EXPECT_FALSE(themes->isBlockUI);
  EXPECT_FALSE(themes->bgBlock->activeSelf());
  Tap(2);
  ExpectCards(2, {true, false, true, false});
  EXPECT_EQ(MOX_SavePref::GetMap(), 2);
  EXPECT_EQ(MOX_SavePref::GetDataTheme(), "1|0|1|0");
  Tap(0);  // unlocked already: used, nothing unlocked
  ExpectCards(0, {true, false, true, false});
  EXPECT_EQ(MOX_SavePref::GetMap(), 0);
  EXPECT_EQ(MOX_SavePref::GetDataTheme(), "1|0|1|0");
}

// Padding happens in memory only. The store still holds "1" after loading and after the tap, where
// a rewrite would have made it "1|0|0|0". The second tap checks that the tick is not a toggle.
TEST_F(ThemeShopTest, TappingTheThemeInUseDoesNothing) {
  MOX_SavePref::SetDataTheme("1");  // the short default: padded, nothing written back
  Build();
  Tap(0);
  ExpectCards(0, {true, false, false, false});
  EXPECT_EQ(MOX_SavePref::GetDataTheme(), "1");
  Tap(0);
  EXPECT_TRUE(themes->items[0]->tickObject->activeSelf());
}

}  // namespace
