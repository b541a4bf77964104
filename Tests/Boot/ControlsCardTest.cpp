// The first-launch controls card: shown on the first desktop run until clicked, remembered in the
// save store across runs, never made headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../Core/CoreFixture.h"
#include "Engine/Input/Touch.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Text.h"
#include "Scenes/ControlsCard.h"

namespace {

// Works on a real store on disk, because the tests have to close it and open it again to see what
// one run leaves for the next.
class ControlsCardTest : public CoreFixture {
 protected:
  std::filesystem::path dir;

  // The folder is named after the test, so tests do not share a store, and it is emptied first so
  // that each test begins as a first launch. Headless mode is switched off because the card is not
  // made in it, and the screen size is fixed because the tests click at fixed points.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::Input::Control::Reset();
    Engine::Application::SetHeadless(false);
    Engine::UI::Canvas::SetScreenSize({1280.f, 720.f});
    dir = std::filesystem::path(::testing::TempDir()) /
          ("controls_card_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(Engine::PrefStore::Instance().Open(dir));
  }
  void TearDown() override {
    CoreFixture::TearDown();
    // The store moves to memory before its folder is deleted, so it is no longer working in the
    // folder when that goes.
    Engine::PrefStore::Instance().OpenInMemory();
    std::filesystem::remove_all(dir);
    Engine::Input::Control::Reset();
    Engine::Application::SetHeadless(false);
  }
  // Ends a run as the game does at quit (store written and closed, scenes gone) and starts the next.
  void NextRun() {
    auto& store = Engine::PrefStore::Instance();
    store.Save();
    store.Close();
    Engine::Runtime::Reset();
    // Opens the same folder without emptying it, so whatever the last run saved is still there.
    ASSERT_TRUE(store.Open(dir));
  }
  // Press and release fall in separate frames, so the interface sees the button down before it
  // sees it up.
  static void ClickAt(glm::vec2 p) {
    Engine::Input::Control::Down(0, p);
    Frames(1);
    Engine::Input::Control::Up(0);
    Frames(1);
  }
};

TEST_F(ControlsCardTest, ShownOnTheFirstRunUntilClickedAndNeverAgain) {
  ControlsCard* card = ControlsCard::ShowOnFirstLaunch();
  ASSERT_NE(card, nullptr);
  Frames(2);
  ASSERT_NE(Engine::GameObject::Find(ControlsCard::kObjectName), nullptr);
  for (const auto& line : ControlsCard::Lines()) {
    EXPECT_NE(card->list()->text().find(line.chinese), std::string::npos) << line.chinese;
    EXPECT_NE(card->list()->text().find(line.english), std::string::npos) << line.english;
  }
  EXPECT_TRUE(Engine::UI::EventSystem::IsPointOverGameObject({100.f, 100.f})) << "the card covers the screen";
  // Being shown is not enough to set the key; it is stored on the click, as the check after it
  // confirms.
  EXPECT_EQ(Engine::PrefStore::Instance().GetInt(ControlsCard::kShownKey, 0), 0) << "not stored before a click";

  // A second ask during the same run does not stack a second card.
  EXPECT_EQ(ControlsCard::ShowOnFirstLaunch(), card);

  ClickAt({640.f, 360.f});  // the middle of the panel
  // One more frame for the card to go. After that the same corner point must be free again, or the
  // card would still be catching input meant for the game.
  Frames(1);
  EXPECT_EQ(Engine::GameObject::Find(ControlsCard::kObjectName), nullptr);
  EXPECT_FALSE(Engine::UI::EventSystem::IsPointOverGameObject({100.f, 100.f}));
  EXPECT_EQ(Engine::PrefStore::Instance().GetInt(ControlsCard::kShownKey, 0), 1);

  NextRun();
  EXPECT_EQ(ControlsCard::ShowOnFirstLaunch(), nullptr);
  Frames(1);
  EXPECT_EQ(Engine::GameObject::Find(ControlsCard::kObjectName), nullptr);
}

TEST_F(ControlsCardTest, ARunEndedWithoutAClickShowsItAgain) {
  ASSERT_NE(ControlsCard::ShowOnFirstLaunch(), nullptr);
  Frames(2);
  // Saves and closes the store just as after a click, but with no key set, so the next run counts
  // as a first launch again.
  NextRun();
  EXPECT_NE(ControlsCard::ShowOnFirstLaunch(), nullptr);
}

TEST_F(ControlsCardTest, NeverMadeHeadless) {
  Engine::Application::SetHeadless(true);
  EXPECT_EQ(ControlsCard::ShowOnFirstLaunch(), nullptr);
  Frames(1);
  EXPECT_EQ(Engine::GameObject::Find(ControlsCard::kObjectName), nullptr);
  // A headless run must not mark the card as shown, or the first desktop run on the same store
  // would skip it.
  EXPECT_FALSE(Engine::PrefStore::Instance().HasKey(ControlsCard::kShownKey));
}

}  // namespace
