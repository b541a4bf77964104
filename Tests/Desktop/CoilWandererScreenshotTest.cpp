// A screenshot of the windowed game shows a coil wanderer carrying its coil: a level whose road is
// a small patch just ahead of the player's start keeps one wanderer (coil kind 8, magenta) in view,
// and the pixels below its name caption hold the coil's colour.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DesktopRun.h"
#include "../Support/TutorialPassed.h"
#include "Picture.h"

namespace fs = std::filesystem;

namespace {

// Pixels of a block (rows from the top) whose hue lies in [hueLo, hueHi] degrees, saturated and
// bright enough to be a painted part rather than a shadow or a pale floor; -1 without a picture.
int CountHue(const fs::path& png, int x0, int y0, int x1, int y1, float hueLo, float hueHi) {
  const std::optional<Picture> picture = LoadPicture(png);
  if (!picture) return -1;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(y1, picture->height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, picture->width); ++x) {
      const uint8_t* p = picture->Pixel(x, y);
      const float r = p[0] / 255.f, g = p[1] / 255.f, b = p[2] / 255.f;
      const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
      if (mx < 0.35f || d / mx < 0.4f) continue;
      float hue = mx == r ? 60.f * std::fmod((g - b) / d, 6.f) : mx == g ? 60.f * ((b - r) / d + 2.f) : 60.f * ((r - g) / d + 4.f);
      if (hue < 0.f) hue += 360.f;
      if (hue >= hueLo && hue <= hueHi) ++n;
    }
  return n;
}

class CoilWandererShot : public DesktopRun::ProgramTest {};

TEST_F(CoilWandererShot, AWandererInViewCarriesItsCoil) {
  fs::copy(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data", dir_ / "Data", fs::copy_options::recursive);
  nlohmann::json level;
  {
    std::ifstream in(dir_ / "Data" / "level.json");
    level = nlohmann::json::parse(in);
  }
  // One wanderer with the magenta coil, on a road patch a few metres ahead and right of the start.
  level["coilWanderers"] = nlohmann::json::parse(R"([{"position": [57, 0, -3], "coil": 8}])");
  level["road"] = nlohmann::json::parse(R"({"name": "Road", "center": [57, 0.01, -3], "size": [1, 0.02, 1]})");
  std::ofstream(dir_ / "Data" / "level.json") << level.dump();

  ASSERT_NO_FATAL_FAILURE(TestSupport::PassTutorial(dir_ / "save"));
  const fs::path png = dir_ / "shot.png", dump = dir_ / "shot.json";
  const auto run = TestSupport::RunCommand(
      "HEADROOM_DATA_FILES=" + DesktopRun::Quote((dir_ / "Data").string()) + " " + DesktopRun::Wrapper() + HEADROOM_BINARY +
      fmt::format(" --data-dir {} --seed 1 --seconds 9.5 --screenshot {} --dump-state {} 2>&1",
                  DesktopRun::Quote((dir_ / "save").string()), DesktopRun::Quote(png.string()), DesktopRun::Quote(dump.string())));
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  const nlohmann::json s = TestSupport::ReadJsonFile(dump);
  ASSERT_EQ(s["wanderers"].size(), 1u);
  EXPECT_EQ(s["wanderers"][0]["state"], "wander");

  // Its name caption on screen (rectangles from the bottom-left); the coil is carried below it.
  const nlohmann::json* caption = nullptr;
  for (const auto& l : s["labels"])
    if (l["path"].get<std::string>().find("CoilWanderer8/Name") != std::string::npos) caption = &l;
  ASSERT_NE(caption, nullptr) << "the wanderer's caption is not on screen";
  const auto& r = (*caption)["rect"];
  // Under the caption's width only: brainrots in the rooms behind may wear the same colour.
  const int x0 = static_cast<int>(r[0].get<double>()), x1 = static_cast<int>(r[2].get<double>());
  const int top = 720 - static_cast<int>(r[1].get<double>());
  const int coil = CountHue(png, x0, top, x1, top + 130, 300.f, 345.f);
  EXPECT_GE(coil, 100) << "magenta pixels of the coil below the caption";
  // The same block shifted away from the wanderer holds none of its colour.
  EXPECT_LT(CountHue(png, x0 + 260, top, x1 + 260, top + 130, 300.f, 345.f), 20);
}

}  // namespace
