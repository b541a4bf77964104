// Screenshots of the windowed game with the player in two skins: the same seed and clock, the same
// frame, only the skin stored as worn differs. What differs between the two pictures is the
// player's figure, and it wears the skin's colours.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "DesktopRun.h"
#include "Picture.h"
#include "Engine/Storage/PrefStore.h"

namespace fs = std::filesystem;

namespace {

class SkinsShot : public DesktopRun::ProgramTest {
 protected:
  // A player past the tutorial, already greeted today, wearing `skin`; a screenshot after 9 s.
  std::optional<Picture> Shoot(int skin, nlohmann::json& dump) {
    const std::string name = fmt::format("skin{}", skin);
    const fs::path data = dir_ / ("data-" + name), png = dir_ / (name + ".png"), json = dir_ / (name + ".json");
    {
      Engine::PrefStore store;
      EXPECT_TRUE(store.Open(data));
      store.SetInt("TutorialPass", 14);
      store.SetString("LAST_DATE", "2026-01-02");
      store.SetString("DataSkin", "1|1|1|1|1");
      store.SetInt("IdSkin", skin);
      EXPECT_TRUE(store.Save());
      EXPECT_TRUE(store.Close());
    }
    const auto run = DesktopRun::Windowed(
        fmt::format("--data-dir {} --seed 1 --clock 2026-01-02T08:00:00Z --seconds 9 --screenshot {} --dump-state {}",
                    DesktopRun::Quote(data.string()), DesktopRun::Quote(png.string()), DesktopRun::Quote(json.string())));
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    std::ifstream in(json);
    std::stringstream ss;
    ss << in.rdbuf();
    dump = nlohmann::json::parse(ss.str(), nullptr, false);
    return LoadPicture(png);
  }
};

TEST_F(SkinsShot, ThePlayerWearsTheColoursOfTheSkinAndNothingElseChanges) {
  nlohmann::json plainDump, fireDump;
  const auto plain = Shoot(0, plainDump);  // blue shirt
  const auto fire = Shoot(1, fireDump);    // orange-red shirt, a little taller
  ASSERT_TRUE(plain && fire);
  ASSERT_EQ(plain->width, fire->width);
  ASSERT_EQ(plain->height, fire->height);
  ASSERT_TRUE(plainDump.is_object() && fireDump.is_object());
  EXPECT_EQ(plainDump["player"]["skin"]["id"], 0);
  EXPECT_EQ(fireDump["player"]["skin"]["id"], 1);
  EXPECT_EQ(plainDump["player"]["position"], fireDump["player"]["position"]) << "the same frame of the same game";

  // The pixels that differ, their bounding box, and how many are blue or red in each picture.
  int changed = 0, bluePlain = 0, blueFire = 0, redPlain = 0, redFire = 0;
  int x0 = plain->width, y0 = plain->height, x1 = -1, y1 = -1;
  for (int y = 0; y < plain->height; ++y)
    for (int x = 0; x < plain->width; ++x) {
      const unsigned char *a = plain->Pixel(x, y), *b = fire->Pixel(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40) continue;
      ++changed;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      auto blue = [](const unsigned char* p) { return p[2] > p[0] + 60; };
      auto red = [](const unsigned char* p) { return p[0] > p[2] + 80 && p[0] > p[1] + 30; };
      bluePlain += blue(a), blueFire += blue(b), redPlain += red(a), redFire += red(b);
    }
  ASSERT_GT(changed, 400) << "the skin made no visible difference";
  EXPECT_LT((x1 - x0 + 1) * (y1 - y0 + 1), plain->width * plain->height / 6)
      << "the difference is not one figure: (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  EXPECT_GT(bluePlain, changed / 4) << "the classic skin's blue shirt";
  EXPECT_GT(redFire, changed / 4) << "the fire skin's red shirt";
  EXPECT_LT(blueFire, bluePlain / 4);
  EXPECT_LT(redPlain, redFire / 4);
}

}  // namespace
