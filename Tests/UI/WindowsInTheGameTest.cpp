// The HUD and its windows in the whole game (a fresh data folder, headless, seed 1), the way a
// player meets them: every HUD button can be pressed where it shows, every window's cover lies
// over all of them, where the confirmation dialog sits on the screen, and the wallet display that
// the money windows lift over their dark cover when another window pushes in front of them and
// leaves again.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "Scenes/GameBoot.h"
#include "Tests/Support/GameRun.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_TriggerClickEffect.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_Setting.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Popup/MOX_Warning.h"

namespace {

namespace fs = std::filesystem;

class WindowsInTheGame : public ::testing::Test {
 protected:
  fs::path dir;

  void Boot(GameBoot::AdsMode ads) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    for (char& c : name)
      if (c == '/') c = '-';
    dir = fs::temp_directory_path() / fmt::format("headroom-windows-{}-{}", ::getpid(), name);
    fs::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(GameRun::Boot(dir, ads));
    ASSERT_NE(Hud(), nullptr);
  }
  void TearDown() override {
    GameRun::Stop();
    if (!dir.empty()) fs::remove_all(dir);
  }

  static void RunFor(double seconds) { GameRun::RunFor(seconds); }
  static MOX_CanvasManager* Hud() { return MOX_CanvasManager::Instance(); }
  static Engine::UI::ScreenRect RectOf(const char* name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    const auto* rt = go ? go->GetComponent<Engine::UI::RectTransform>() : nullptr;
    return rt ? Engine::UI::Canvas::ScreenRectOf(rt) : Engine::UI::ScreenRect{};
  }
};

// ---- the HUD's buttons ------------------------------------------------------------------------

// The HUD's shown buttons outside the windows, with the middle of each on the screen.
struct HudButton {
  std::string name;
  const Engine::GameObject* object;
  glm::vec2 middle;
};

std::vector<HudButton> ShownHudButtons() {
  std::vector<HudButton> out;
  Engine::GameObject* canvas = Engine::GameObject::Find("Canvas");
  if (!canvas) return out;
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  for (Engine::UI::Button* b : canvas->GetComponentsInChildren<Engine::UI::Button>()) {
    const Engine::GameObject* go = b->gameObject();
    const auto* rt = go->GetComponent<Engine::UI::RectTransform>();
    if (!rt || !go->activeInHierarchy() || !b->enabled()) continue;
    const glm::vec2 middle = Engine::UI::Canvas::ScreenRectOf(rt).center();
    if (middle.x < 0.f || middle.y < 0.f || middle.x > screen.x || middle.y > screen.y) continue;
    out.push_back({go->name(), go, middle});
  }
  return out;
}

// Whether `object` is `ancestor` or lies under it.
bool Within(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
  for (const Engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// What a finger at `point` lands on first: the topmost raycast target, or null.
const Engine::GameObject* TopmostAt(glm::vec2 point) {
  const auto hits = Engine::UI::EventSystem::RaycastAll(point);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

class HudButtons : public WindowsInTheGame {};

// With no window open, a finger on the middle of any HUD button lands on that button, not on a
// neighbour laid over it.
TEST_F(HudButtons, EachTakesAPressOnItsMiddle) {
  Boot(GameBoot::AdsMode::None);
  const auto buttons = ShownHudButtons();
  ASSERT_GE(buttons.size(), 10u) << "the HUD shows hardly any buttons";
  for (const HudButton& b : buttons) {
    const Engine::GameObject* top = TopmostAt(b.middle);
    EXPECT_TRUE(Within(top, b.object)) << b.name << " is covered at its middle by " << (top ? top->name() : "nothing");
  }
}

// Each window opened with its cover lies over every HUD button: a finger on a button's middle lands
// on the window (its cover or its frame), and the cover darkens the button because it is drawn
// after it.
class WindowCover : public WindowsInTheGame, public ::testing::WithParamInterface<const char*> {
 protected:
  // The window named by the parameter opened for a second; null when the scene has no such window.
  MOX_IPopup* Open() {
    root_ = Engine::GameObject::Find(GetParam());
    MOX_IPopup* window = root_ ? root_->GetComponent<MOX_IPopup>() : nullptr;
    if (!window) return nullptr;
    window->OpenPopup(true, true);
    RunFor(1.0);
    return window;
  }
  Engine::GameObject* root_ = nullptr;
};

TEST_P(WindowCover, LiesOverEveryHudButton) {
  Boot(GameBoot::AdsMode::None);
  const auto buttons = ShownHudButtons();
  ASSERT_FALSE(buttons.empty());
  MOX_IPopup* window = Open();
  ASSERT_NE(window, nullptr) << "no window " << GetParam();
  ASSERT_TRUE(window->isShow);
  for (const HudButton& b : buttons) {
    const Engine::GameObject* top = TopmostAt(b.middle);
    EXPECT_TRUE(Within(top, root_)) << b.name << " shows over " << GetParam() << " (a press lands on "
                                   << (top ? top->name() : "nothing") << ")";
  }
}

// The back button (Escape) closes each of these windows, and the game takes presses again.
TEST_P(WindowCover, ClosesOnTheBackButton) {
  Boot(GameBoot::AdsMode::None);
  MOX_IPopup* window = Open();
  ASSERT_NE(window, nullptr) << "no window " << GetParam();
  ASSERT_TRUE(window->isShow);
  EXPECT_TRUE(Hud()->OnBack());
  RunFor(1.0);
  EXPECT_FALSE(window->IsInQueue()) << GetParam() << " stays after the back button";
  EXPECT_FALSE(window->IsFrameShown());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowCover,
                         ::testing::Values("SkinShopPopup", "ThemeShopPopup", "UpSpeedPopup", "RebirthPopup",
                                           "CollectionPopup", "SettingPopup", "GearShopPopup", "SellPopup"));

// ---- the confirmation dialog -------------------------------------------------------------------

class ConfirmationDialog : public WindowsInTheGame, public ::testing::WithParamInterface<GameBoot::AdsMode> {};

// No window stands beside a medium rectangle, so the dialog has no room to leave for one: it sits in
// the middle of the screen, whole, whatever the advertisements do.
TEST_P(ConfirmationDialog, SitsInTheMiddleOfTheScreen) {
  Boot(GetParam());
  MOX_Warning* dialog = Hud()->warningPopup;
  ASSERT_NE(dialog, nullptr);
  dialog->SetWarning("?", [] {});
  RunFor(0.6);
  ASSERT_TRUE(dialog->isShow);
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  const Engine::UI::ScreenRect panel = RectOf("WarningPopupPanel");
  ASSERT_GT(panel.size().x, 100.f) << "the dialog has no panel";
  EXPECT_NEAR(panel.center().x, screen.x * 0.5f, 1.f) << "the dialog is pushed aside";
  EXPECT_NEAR(panel.center().y, screen.y * 0.5f, 1.f);
  EXPECT_GE(panel.min.x, 0.f);
  EXPECT_LE(panel.max.x, screen.x);
  dialog->ClosePopup();
  RunFor(0.6);
  EXPECT_FALSE(dialog->IsFrameShown());
}

INSTANTIATE_TEST_SUITE_P(Ads, ConfirmationDialog,
                         ::testing::Values(GameBoot::AdsMode::House, GameBoot::AdsMode::None),
                         [](const auto& info) { return info.param == GameBoot::AdsMode::House ? "House" : "None"; });

// ---- the wallet over a money window --------------------------------------------------------------

struct MoneyWindowCase {
  const char* name;
  std::function<MOX_IPopup*(MOX_CanvasManager&)> open;  // opens the window as its zone or button does
};

class WalletOverAWindow : public WindowsInTheGame, public ::testing::WithParamInterface<MoneyWindowCase> {};

// Each money window lifts the wallet over its cover. Another window pushes in front (the settings,
// opened the way the HUD's button opens them): the money window leaves the screen but the wallet
// stays on it, back in its own place under the covers, and once the settings close the money
// window is back with the wallet over its cover. Closed, the window leaves the wallet in its own
// place, under every later window's cover.
TEST_P(WalletOverAWindow, StaysOnScreenWhenAnotherWindowPushesInFront) {
  Boot(GameBoot::AdsMode::None);
  MOX_CanvasManager& hud = *Hud();
  ASSERT_TRUE(hud.moneyUI && hud.settingPopup);
  Engine::Transform* home = hud.moneyUI->transform()->parent();
  const int place = hud.moneyUI->transform()->GetSiblingIndex();
  // The wallet is drawn under every window's cover unless a window lifts it.
  auto underTheWindows = [&] {
    Engine::GameObject* book = Engine::GameObject::Find("CollectionPopup");
    return book && book->transform()->parent() == home &&
           hud.moneyUI->transform()->GetSiblingIndex() < book->transform()->GetSiblingIndex();
  };
  ASSERT_TRUE(underTheWindows());
  MOX_IPopup* window = GetParam().open(hud);
  ASSERT_NE(window, nullptr);
  RunFor(0.8);
  ASSERT_TRUE(window->isShow);
  ASSERT_NE(window->bgBlock, nullptr);
  ASSERT_EQ(hud.moneyUI->transform()->parent(), window->bgBlock->transform()) << "the wallet is not lifted";

  hud.settingPopup->OpenPopup(true, true);
  RunFor(1.5);
  ASSERT_TRUE(hud.settingPopup->isShow);
  EXPECT_FALSE(window->IsFrameShown());
  EXPECT_TRUE(hud.moneyUI->gameObject()->activeInHierarchy()) << "the wallet left the screen with the window";
  EXPECT_EQ(hud.moneyUI->transform()->parent(), home);
  EXPECT_EQ(hud.moneyUI->transform()->GetSiblingIndex(), place) << "the wallet is not back in its place";
  EXPECT_TRUE(underTheWindows()) << "the wallet is drawn over the windows";

  hud.settingPopup->ClosePopup();
  RunFor(2.0);
  ASSERT_TRUE(window->isShow) << "the money window did not come back";
  EXPECT_TRUE(hud.moneyUI->gameObject()->activeInHierarchy());
  EXPECT_EQ(hud.moneyUI->transform()->parent(), window->bgBlock->transform()) << "the wallet is not lifted again";

  window->ClosePopup();
  RunFor(0.8);
  EXPECT_EQ(hud.moneyUI->transform()->parent(), home);
  EXPECT_EQ(hud.moneyUI->transform()->GetSiblingIndex(), place) << "the wallet is not back in its place";
  EXPECT_TRUE(underTheWindows()) << "the wallet is drawn over the windows";
  EXPECT_TRUE(hud.moneyUI->gameObject()->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WalletOverAWindow,
    ::testing::Values(MoneyWindowCase{"Sell",
                                      [](MOX_CanvasManager& h) -> MOX_IPopup* {
                                        h.sellBrainrotPopup->ShowPopupSellBrainrot(true);
                                        return h.sellBrainrotPopup;
                                      }},
                      MoneyWindowCase{"Speed",
                                      [](MOX_CanvasManager& h) -> MOX_IPopup* {
                                        h.upSpeedPopup->OpenPopup(true, true);
                                        return h.upSpeedPopup;
                                      }},
                      MoneyWindowCase{"GearShop",
                                      [](MOX_CanvasManager& h) -> MOX_IPopup* {
                                        h.gearShopPopup->OpenPopup(true, true);
                                        return h.gearShopPopup;
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the click of a press ---------------------------------------------------------------------

class ButtonClicks : public WindowsInTheGame {};

// Every button of the HUD and its windows clicks when pressed: its own press feedback, or (the two
// sound switches) the settings' own click. A press on a window's button plays "popupscreen" once.
TEST_F(ButtonClicks, EveryButtonOfTheHudAndItsWindowsClicks) {
  Boot(GameBoot::AdsMode::None);
  Engine::GameObject* canvas = Engine::GameObject::Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  int buttons = 0;
  for (Engine::UI::Button* b : canvas->GetComponentsInChildren<Engine::UI::Button>(true)) {
    const Engine::GameObject* go = b->gameObject();
    ++buttons;
    const bool own = go->name() == "MusicToggleBtn" || go->name() == "SoundToggleBtn";
    EXPECT_EQ(go->GetComponent<MOX_ButtonClickEffect>() || go->GetComponent<MOX_TriggerClickEffect>(), !own) << go->name();
  }
  EXPECT_GE(buttons, 30) << "the HUD and its windows have hardly any buttons";

  MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing();
  ASSERT_NE(audio, nullptr);
  Hud()->settingPopup->OpenPopup();
  RunFor(1.0);
  ASSERT_TRUE(Hud()->settingPopup->framePopup->gameObject()->activeInHierarchy()) << "the settings are on screen";
  auto played = [audio](const char* clip) { return audio->playedCount.count(clip) ? audio->playedCount.at(clip) : 0; };
  const int before = played("popupscreen");
  for (const char* name : {"MusicToggleBtn", "SettingPopupCloseBtn"}) {  // a finger on each, as a player presses
    const glm::vec2 at = RectOf(name).center();
    Engine::Input::Control::Down(7, at);
    RunFor(0.05);
    Engine::Input::Control::Up(7);
    RunFor(0.05);
  }
  RunFor(1.0);
  EXPECT_FALSE(Hud()->settingPopup->IsInQueue()) << "the close button closed the window";
  EXPECT_EQ(played("popupscreen"), before + 2) << "one click per press, the closing one too";
}

}  // namespace
