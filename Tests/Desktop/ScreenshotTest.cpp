// Screenshots of the real program in a window under Xvfb, read back and checked for what a player
// would see: a drawn game scene, text where the wallet is laid out, a loading bar that fills.
// Where things sit on screen comes from the game's own layout (the same start-up run in this
// process), never from fixed pixel positions.
#include <gtest/gtest.h>

// The image decoder is compiled here, once for the test program (Picture.h declares it).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#undef STB_IMAGE_IMPLEMENTATION

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "DesktopRun.h"
#include "Picture.h"
#include "../Support/TutorialPassed.h"
#include "UI/MOX_CanvasManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Scenes/GameBoot.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/Popup/MOX_GearShopController.h"

namespace fs = std::filesystem;

namespace {

int Distance(const glm::ivec3& a, const glm::ivec3& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

// A screen rectangle (pixels, origin bottom-left) as picture rows and columns, clipped.
struct Box {
  int x0, y0, x1, y1;  // x1, y1 exclusive; y counted from the top
};
Box ToBox(const Engine::UI::ScreenRect& r, const Picture& p) {
  Box b{int(std::floor(r.min.x)), p.height - int(std::ceil(r.max.y)), int(std::ceil(r.max.x)),
        p.height - int(std::floor(r.min.y))};
  b.x0 = std::clamp(b.x0, 0, p.width);
  b.x1 = std::clamp(b.x1, 0, p.width);
  b.y0 = std::clamp(b.y0, 0, p.height);
  b.y1 = std::clamp(b.y1, 0, p.height);
  return b;
}

// Colours quantised to 4 bits a channel, with how many pixels have each.
std::map<int, int> Histogram(const Picture& p, const Box& b) {
  std::map<int, int> h;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const glm::ivec3 c = p.At(x, y);
      ++h[(c.x >> 4) << 8 | (c.y >> 4) << 4 | (c.z >> 4)];
    }
  return h;
}

glm::ivec3 MostCommon(const Picture& p, const Box& b) {
  const auto h = Histogram(p, b);
  const auto top = std::max_element(h.begin(), h.end(), [](auto& a, auto& c) { return a.second < c.second; });
  const int q = top->first;
  return {((q >> 8) & 15) * 16 + 8, ((q >> 4) & 15) * 16 + 8, (q & 15) * 16 + 8};
}

// Where the game lays things out at 1280 x 720, and how the loading bar fills over time: the
// same start-up as the program's, run headless in this process.
struct Layout {
  std::optional<Engine::UI::ScreenRect> wallet;
  std::optional<Engine::UI::ScreenRect> bar;
  std::optional<Engine::UI::ScreenRect> luckEntry;  // the side panel's first entry, open
  std::optional<Engine::UI::ScreenRect> rewardFailed;  // the reward-failed notice (hidden until raised)
  std::optional<Engine::UI::ScreenRect> gearBuy0, gearBuy1;  // the gear shop's money buttons of cards 0 and 1 (closed)
  glm::ivec3 barFill{0};
  std::vector<std::pair<double, float>> fillAt;  // (game seconds, fill amount) while loading
  double appOpenAdAt = 1e9;                       // game seconds the app-open ad covered the screen
  bool gameScene = false;
};

const Engine::UI::RectTransform* RectOf(const char* name) {
  Engine::GameObject* go = Engine::GameObject::Find(name);
  return go ? go->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

Layout ProbeLayout(const fs::path& dataDir) {
  Layout out;
  const int sink = Engine::Log::AddSink([&out](Engine::Log::Level, std::string_view line) {
    if (line.find("ShowAOA") != std::string_view::npos)
      out.appOpenAdAt = std::min(out.appOpenAdAt, Engine::Time::GameTime());
  });
  Engine::Runtime::Reset();
  Engine::Random::Seed(1);
  Engine::Application::SetHeadless(true);
  Engine::MainThread::SetWaitForBackground(true);
  TestSupport::PassTutorial(dataDir);
  GameBoot::Options boot;
  boot.dataDir = dataDir;
  if (!GameBoot::Start(boot)) return out;
  Engine::UI::Image* fill = nullptr;
  while (Engine::Time::GameTime() < 10.0) {
    Engine::Loop::Frame(1.0 / 60.0);
    const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    if (scene && scene->buildIndex() == 0) {
      if (!out.bar) {
        if (const auto* rt = RectOf("BarBackground")) out.bar = Engine::UI::Canvas::ScreenRectOf(rt);
        if (Engine::GameObject* go = Engine::GameObject::Find("BarFill")) {
          fill = go->GetComponent<Engine::UI::Image>();
          if (fill) out.barFill = glm::ivec3(glm::vec3(fill->color()) * 255.f + 0.5f);
        }
      }
      if (Engine::GameObject::Find("BarFill") && fill) out.fillAt.emplace_back(Engine::Time::GameTime(), fill->fillAmount());
    } else {
      fill = nullptr;
    }
  }
  const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  out.gameScene = scene && scene->buildIndex() == 1;
  const Engine::UI::RectTransform* wallet = RectOf("MoneyText");
  if (!wallet) wallet = RectOf("Money");
  if (wallet) out.wallet = Engine::UI::Canvas::ScreenRectOf(wallet);
  if (const auto* luck = RectOf("LuckyEntry")) out.luckEntry = Engine::UI::Canvas::ScreenRectOf(luck);
  if (const MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && hud->showRWFailGO)
    if (const auto* notice = hud->showRWFailGO->GetComponent<Engine::UI::RectTransform>())
      out.rewardFailed = Engine::UI::Canvas::ScreenRectOf(notice);
  if (const MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && hud->gearShopPopup) {
    auto buyOf = [&](int i) -> std::optional<Engine::UI::ScreenRect> {
      const MOX_GearContentItem* card = hud->gearShopPopup->GetItemIndex(i);
      const auto* rt = card && card->buyMoneyBtn ? card->buyMoneyBtn->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
      if (!rt) return std::nullopt;
      return Engine::UI::Canvas::ScreenRectOf(rt);
    };
    out.gearBuy0 = buyOf(0);
    out.gearBuy1 = buyOf(1);
  }
  GameBoot::Stop();
  Engine::Runtime::Reset();
  Engine::Log::RemoveSink(sink);
  return out;
}

class Screenshot : public DesktopRun::ProgramTest {
 protected:
  // A screenshot after `seconds` of game in a fresh data folder (the tutorial played before).
  std::optional<Picture> Shoot(double seconds, const std::string& name, const std::string& more = "") {
    const fs::path png = dir_ / (name + ".png");
    TestSupport::PassTutorial(dir_ / ("data-" + name));
    const auto run = DesktopRun::Windowed(fmt::format("--data-dir {} --seed 1 --seconds {} --screenshot {} {}",
                                                      DesktopRun::Quote((dir_ / ("data-" + name)).string()),
                                                      seconds, DesktopRun::Quote(png.string()), more));
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    output_ = run.output;
    auto picture = LoadPicture(png);
    EXPECT_TRUE(picture) << "no readable PNG at " << png;
    if (picture) {
      EXPECT_EQ(picture->width, 1280);
      EXPECT_EQ(picture->height, 720);
    }
    return picture;
  }
  std::string output_;  // of the last Shoot
};

// The game scene through both renderer paths: the desktop's OpenGL 3.3 core context, and the
// phone's OpenGL ES 3.0 (the same shaders under the ES version line).
struct RendererCase {
  const char* name;
  const char* flag;
  const char* version;  // in the window's log line naming the context it got
};

class ScreenshotRenderer : public Screenshot, public ::testing::WithParamInterface<RendererCase> {};

TEST_P(ScreenshotRenderer, GameSceneIsDrawnWithTheWalletText) {
  const RendererCase& c = GetParam();
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.gameScene) << "the game scene is not up after 10 s";
  const auto shot = Shoot(10, c.name, c.flag);
  ASSERT_TRUE(shot);
  EXPECT_NE(output_.find(c.version), std::string::npos) << "not drawn through " << c.version << ":\n" << output_;
  EXPECT_EQ(output_.find("render:"), std::string::npos) << "the renderer reported a fault:\n" << output_;

  // A drawn scene: many colours, none of them covering almost everything.
  const Box all{0, 0, shot->width, shot->height};
  const auto histogram = Histogram(*shot, all);
  int biggest = 0;
  for (const auto& [colour, count] : histogram) biggest = std::max(biggest, count);
  EXPECT_GE(histogram.size(), 64u) << "the frame has only " << histogram.size() << " colours";
  EXPECT_LT(biggest, shot->width * shot->height * 7 / 10) << "one colour covers most of the frame";

  // Text in the wallet: many pixels clearly apart from the panel's own colour there.
  ASSERT_TRUE(layout.wallet) << "the wallet has no layout on the HUD";
  const Box box = ToBox(*layout.wallet, *shot);
  ASSERT_GT((box.x1 - box.x0) * (box.y1 - box.y0), 100) << "the wallet lies off screen";
  const glm::ivec3 panel = MostCommon(*shot, box);
  int textPixels = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (Distance(shot->At(x, y), panel) > 150) ++textPixels;
  EXPECT_GE(textPixels, 60) << "the wallet at (" << box.x0 << "," << box.y0 << ")-(" << box.x1 << "," << box.y1
                            << ") shows no text";
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScreenshotRenderer,
                         ::testing::Values(RendererCase{"Core", "", "(Core Profile)"},
                                           RendererCase{"Es", "--gles", "OpenGL ES 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screenshot, LoadingBarFillsOverTime) {
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.bar) << "no loading bar in the loading scene";
  // Two moments of the loading scene where the bar is clearly at different fills, neither full,
  // both before the app-open ad covers the screen.
  std::optional<std::pair<double, float>> early, late;
  for (const auto& s : layout.fillAt) {
    if (s.first > layout.appOpenAdAt - 0.2) break;
    if (!early && s.second >= 0.03f && s.second < 0.6f) early = s;
    if (early && !late && s.second >= early->second + 0.1f && s.second < 0.98f) late = s;
  }
  std::string seen;
  for (const auto& s : layout.fillAt) seen += fmt::format(" {:.2f}:{:.2f}", s.first, s.second);
  ASSERT_TRUE(early && late) << "the bar never fills in steps the test can see:" << seen;
  // Nudge the times to the middle of a frame so the program's frame count matches.
  const auto first = Shoot(early->first - 0.008, "early");
  const auto second = Shoot(late->first - 0.008, "late");
  ASSERT_TRUE(first && second);

  auto filledWidth = [&](const Picture& p) {
    const Box bar = ToBox(*layout.bar, p);
    const int row = (bar.y0 + bar.y1) / 2;
    int n = 0;
    for (int x = bar.x0; x < bar.x1; ++x)
      if (Distance(p.At(x, row), layout.barFill) < 90) ++n;
    return n;
  };
  const int a = filledWidth(*first);
  const int b = filledWidth(*second);
  const int barWidth = int(layout.bar->size().x);
  EXPECT_GT(a, 0) << "nothing of the bar is filled at " << early->first << " s (fill " << early->second << ")";
  // At least half the widening the fill amounts call for.
  EXPECT_GT(b, a + int(barWidth * (late->second - early->second) * 0.5f)) << "the bar is not wider at " << late->first << " s than at " << early->first << " s";
  EXPECT_LT(b, barWidth) << "the bar is full at " << late->first << " s";
}

TEST_F(Screenshot, SidePanelOpensWithTheLuckInIt) {
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.luckEntry) << "the side panel has no luck entry";
  const auto shot = Shoot(10, "side-panel");
  ASSERT_TRUE(shot);
  const Box box = ToBox(*layout.luckEntry, *shot);
  ASSERT_GT((box.x1 - box.x0) * (box.y1 - box.y0), 100) << "the luck entry lies off screen (panel folded?)";
  // The entry's panel colour covers most of it; its caption and the luck are bright text on it.
  const glm::ivec3 panel = MostCommon(*shot, box);
  int textPixels = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (Distance(shot->At(x, y), panel) > 150) ++textPixels;
  EXPECT_GE(textPixels, 60) << "the luck entry at (" << box.x0 << "," << box.y0 << ")-(" << box.x1 << "," << box.y1
                            << ") shows no text";
}

// Walked into, the gear shop shows its cards: the free item's money button bright with its price on
// it, the next item's under the dark cover of its rebirth lock. Closed, neither is there.
TEST_F(Screenshot, TheGearShopShowsItsCardsWithTheLockedOnesCovered) {
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.gearBuy0 && layout.gearBuy1) << "the gear shop has no cards";
  const fs::path script = dir_ / "shop.txt";
  std::ofstream(script) << "at 8 walk_to GearShopZone within 0.5 timeout 30\n"
                           "at 8 wait_until popups.onScreen == \"GearShopPopup\" timeout 10\n";
  const auto plain = Shoot(26, "no-shop");
  const auto shot = Shoot(26, "shop", "--script " + DesktopRun::Quote(script.string()));
  ASSERT_TRUE(plain && shot);
  auto brightness = [](const glm::ivec3& c) { return c.x + c.y + c.z; };
  const Box free = ToBox(*layout.gearBuy0, *shot), locked = ToBox(*layout.gearBuy1, *shot);
  ASSERT_GT((free.x1 - free.x0) * (free.y1 - free.y0), 1000) << "the money button lies off screen";
  const glm::ivec3 freeColour = MostCommon(*shot, free), lockedColour = MostCommon(*shot, locked);
  EXPECT_GT(freeColour.y, freeColour.x + 60) << "the free item's money button is not the green of a buy button";
  EXPECT_LT(brightness(lockedColour), brightness(freeColour) * 3 / 4) << "the locked card is not covered";
  int textPixels = 0;
  for (int y = free.y0; y < free.y1; ++y)
    for (int x = free.x0; x < free.x1; ++x)
      if (Distance(shot->At(x, y), freeColour) > 150) ++textPixels;
  EXPECT_GE(textPixels, 40) << "the money button shows no price";
  // Without the shop the two places show the same world behind them.
  const int plainFree = brightness(MostCommon(*plain, free)), plainLocked = brightness(MostCommon(*plain, locked));
  EXPECT_LT(std::abs(plainFree - plainLocked), plainFree / 4 + 30) << "the closed shop still draws";
}

TEST_F(Screenshot, AFailedRewardShowsItsNoticeOverTheGame) {
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.rewardFailed) << "the HUD has no reward-failed notice";
  // The sleep-boss booster asks for a rewarded video that fails: the notice pops in over the game.
  // Both runs first close the day's calendar that greets a new player.
  const std::string closeCalendar =
      "at 9 wait_until popups.onScreen == \"DailyRwPopup\" timeout 5\nat 9 press DailyRwPopupCloseBtn\n"
      "at 9 wait_until popups.queue# == 0 timeout 3\n";
  const fs::path calendar = dir_ / "calendar.txt", script = dir_ / "booster.txt";
  std::ofstream(calendar) << closeCalendar;
  std::ofstream(script) << closeCalendar << "at 12 press SleepBossBtn\n";
  const auto plain = Shoot(13.5, "no-notice", "--ads scripted-fail --script " + DesktopRun::Quote(calendar.string()));
  const auto shot = Shoot(13.5, "notice", "--ads scripted-fail --script " + DesktopRun::Quote(script.string()));
  ASSERT_TRUE(plain && shot);
  const Box box = ToBox(*layout.rewardFailed, *shot);
  ASSERT_GT((box.x1 - box.x0) * (box.y1 - box.y0), 1000) << "the notice lies off screen";
  // The notice's dark panel fills its rectangle, with bright text on it; without it the game shows there.
  const glm::ivec3 panelColour{41, 38, 61};
  auto panelShare = [&](const Picture& p) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) n += Distance(p.At(x, y), panelColour) < 60 ? 1 : 0;
    return static_cast<double>(n) / ((box.x1 - box.x0) * (box.y1 - box.y0));
  };
  EXPECT_GT(panelShare(*shot), 0.5) << "no notice panel at (" << box.x0 << "," << box.y0 << ")";
  EXPECT_LT(panelShare(*plain), 0.3) << "the panel shows without a failed reward";
  int textPixels = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (Distance(shot->At(x, y), panelColour) > 200) ++textPixels;
  EXPECT_GE(textPixels, 100) << "the notice shows no text";
}

TEST_F(Screenshot, AFailedRewardInAWindowShowsItsNoticeOverTheWindow) {
  const Layout layout = ProbeLayout(dir_ / "probe");
  ASSERT_TRUE(layout.rewardFailed);
  // The break-time offer after 15 s of play; its doubled claim asks for a video that fails.
  std::ifstream bundled(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/remote_config_bundled.json");
  nlohmann::json config = nlohmann::json::parse(bundled, nullptr, false);
  ASSERT_TRUE(config.is_object());
  config["break_time_seconds"] = "15";
  const fs::path answer = dir_ / "config.json";
  std::ofstream(answer) << config.dump();
  // Both runs first close the day's calendar that greets a new player.
  const std::string closeCalendar =
      "at 5 wait_until popups.onScreen == \"DailyRwPopup\" timeout 10\nat 5 press DailyRwPopupCloseBtn\n"
      "at 5 wait_until popups.queue# == 0 timeout 3\n";
  const fs::path calendar = dir_ / "calendar.txt", script = dir_ / "double.txt";
  std::ofstream(calendar) << closeCalendar;
  std::ofstream(script) << closeCalendar << "at 5 wait_until popups.onScreen == \"BreakTimePopup\" timeout 60\n"
                                            "at 5 press BreakTimeClaimX2Btn\n";
  const std::string common = "--ads scripted-fail --remote-config " + DesktopRun::Quote("file://" + answer.string());
  const auto plain = Shoot(22, "window", common + " --script " + DesktopRun::Quote(calendar.string()));
  const auto shot = Shoot(22, "window-notice", common + " --script " + DesktopRun::Quote(script.string()));
  ASSERT_TRUE(plain && shot);
  const Box box = ToBox(*layout.rewardFailed, *shot);
  // The notice's rose-white text is drawn in its rectangle, not hidden behind the window.
  const glm::ivec3 textColour{255, 191, 178};
  auto textPixels = [&](const Picture& p) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) n += Distance(p.At(x, y), textColour) < 40 ? 1 : 0;
    return n;
  };
  EXPECT_GE(textPixels(*shot), 100) << "no notice text over the window";
  EXPECT_LT(textPixels(*plain), 20) << "the notice text shows without a failed reward";
}

TEST_F(Screenshot, UnwritableFileIsExitOneWithOneLine) {
  const auto run = DesktopRun::Windowed(fmt::format("--data-dir {} --seconds 1 --screenshot {}",
                                                    DesktopRun::Quote((dir_ / "data").string()),
                                                    DesktopRun::Quote((dir_ / "missing" / "x.png").string())));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("headroom: --screenshot: cannot write"), std::string::npos) << run.output;
}

}  // namespace
