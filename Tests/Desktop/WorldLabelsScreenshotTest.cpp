// Screenshots of the windowed game for what stands over the world and over the game: the world
// captions drawn at the start position, checked by the screen rectangles the renderer laid them
// out in (the dump's `labels`), and a window over the game with its dark blocker behind it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "DesktopRun.h"
#include "Picture.h"
#include "../Support/TutorialPassed.h"

namespace fs = std::filesystem;

namespace {

struct Rect {
  std::string path, text;
  float x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

using TestSupport::ReadJsonFile;

// Mean brightness (0..255) of a block of an RGB picture, rows from the top.
double Brightness(const fs::path& png, int x0, int y0, int x1, int y1) {
  const std::optional<Picture> picture = LoadPicture(png);
  return picture ? picture->Brightness(x0, y0, x1, y1) : -1;
}

class WorldLabelsShot : public DesktopRun::ProgramTest {
 protected:
  // A windowed run of `seconds` in a fresh data folder with a screenshot and the dump.
  nlohmann::json Shoot(double seconds, const std::string& name, const std::string& more = "") {
    const fs::path png = dir_ / (name + ".png"), dump = dir_ / (name + ".json");
    TestSupport::PassTutorial(dir_ / ("data-" + name));
    const auto run = DesktopRun::Windowed(fmt::format("--data-dir {} --seed 1 --seconds {} --screenshot {} --dump-state {} {}",
                                                      DesktopRun::Quote((dir_ / ("data-" + name)).string()), seconds,
                                                      DesktopRun::Quote(png.string()), DesktopRun::Quote(dump.string()), more));
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    return ReadJsonFile(dump);
  }
};

TEST_F(WorldLabelsShot, CaptionsAtTheStartPositionDoNotOverlap) {
  const nlohmann::json s = Shoot(10, "start");
  ASSERT_TRUE(s.is_object() && s["labels"].is_array()) << "no drawn labels in the dump";
  // The labels whose rectangle lies at least partly inside the 1280 x 720 frame.
  std::vector<Rect> shown;
  for (const auto& l : s["labels"]) {
    const auto& r = l["rect"];
    Rect rect{l["path"], l["text"], r[0], r[1], r[2], r[3]};
    if (rect.x1 > 0 && rect.x0 < 1280 && rect.y1 > 0 && rect.y0 < 720) shown.push_back(rect);
  }
  ASSERT_FALSE(shown.empty()) << "no world caption on screen at the start";
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i].Overlaps(shown[j]))
          << shown[i].path << " (" << shown[i].x0 << "," << shown[i].y0 << ")-(" << shown[i].x1 << "," << shown[i].y1
          << ") overlaps " << shown[j].path << " (" << shown[j].x0 << "," << shown[j].y0 << ")-(" << shown[j].x1 << ","
          << shown[j].y1 << ")";
  // The board beside the base has its ten rows, the player's among them.
  ASSERT_TRUE(s["leaderBoard"].is_object());
  EXPECT_EQ(s["leaderBoard"]["rows"].size(), 10u);
  EXPECT_EQ(s["leaderBoard"]["rows"][s["leaderBoard"]["rankPlayer"].get<int>() - 1]["name"], "You");
}

TEST_F(WorldLabelsShot, SettingsWindowDarkensTheGameBehindIt) {
  // Both runs first close the day's calendar that greets a new player.
  const std::string closeCalendar =
      "at 9 wait_until popups.onScreen == \"DailyRwPopup\" timeout 5\nat 9 press DailyRwPopupCloseBtn\n"
      "at 9 wait_until popups.queue# == 0 timeout 3\n";
  const fs::path calendar = dir_ / "calendar.txt", script = dir_ / "settings.txt";
  std::ofstream(calendar) << closeCalendar;
  std::ofstream(script) << closeCalendar << "at 12 press SettingBtn\n";
  const nlohmann::json before = Shoot(14.5, "plain", "--script " + DesktopRun::Quote(calendar.string()));
  const nlohmann::json s = Shoot(14.5, "settings", "--script " + DesktopRun::Quote(script.string()));
  ASSERT_TRUE(s.is_object());
  EXPECT_FALSE(s["popups"]["onScreen"].is_null()) << s["popups"].dump();
  EXPECT_TRUE(before["popups"]["onScreen"].is_null()) << before["popups"].dump();
  // The sky over the far left of the scene, clear of the HUD's buttons and of the window.
  const double plain = Brightness(dir_ / "plain.png", 130, 20, 280, 110);
  const double dark = Brightness(dir_ / "settings.png", 130, 20, 280, 110);
  ASSERT_GT(plain, 0);
  EXPECT_LT(dark, plain * 0.8) << "the blocker does not darken the scene: " << plain << " then " << dark;
}

}  // namespace
