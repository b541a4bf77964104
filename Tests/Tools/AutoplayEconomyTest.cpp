// The autoplayer plays the economy: in twenty simulated minutes of a new game it opens a head with
// money, buys speed, rebirths and keeps its inventory sold down, all through the player's inputs;
// read back from the economy log, the state dump and its closing line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::vector<std::string>> CsvRows(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string v; std::getline(s, v, ',');) f.push_back(v);
    rows.push_back(f);
  }
  return rows;
}

// The count the closing line gives for `what` ("heads opened", "rebirths", ...); -1 when absent.
int CountOf(const std::string& log, const std::string& what) {
  const std::string tail = " " + what;
  for (size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + 1)) {
    const size_t end = at + tail.size();
    if (end >= log.size() || (log[end] != ',' && log[end] != '\n')) continue;
    size_t begin = at;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(log[begin - 1]))) --begin;
    if (begin < at) return std::stoi(log.substr(begin, at - begin));
  }
  return -1;
}

TEST(AutoplayEconomy, TwentyMinutesOfANewGameOpenAHeadBuySpeedAndRebirth) {
  const fs::path dir = fs::temp_directory_path() / ("headroom-autoplay-economy-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto run = TestSupport::RunCommand(std::string(HEADROOM_BINARY) +
                                           " --headless --autoplay --seconds 1200 --seed 1 --clock 2026-01-05T09:00:00Z"
                                           " --data-dir " + (dir / "data").string() + " --economy-log " +
                                           (dir / "e.csv").string() + " --dump-state " + (dir / "s.json").string() +
                                           " 2>&1 >/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
  EXPECT_EQ(run.output.find("[error]"), std::string::npos);

  const auto rows = CsvRows(dir / "e.csv");
  ASSERT_EQ(rows.size(), 21u) << "minutes 0 to 20";
  const auto& last = rows.back();
  ASSERT_EQ(last.size(), 9u);
  const nlohmann::json s = TestSupport::ReadJsonFile(dir / "s.json");
  ASSERT_TRUE(s.is_object());

  // Heads: at least one beyond the first opened, and the first one with money (it stands open in
  // the dump with its price, and the closing line counts the heads the autoplayer paid for).
  ASSERT_GE(last[7].size(), 2u);
  EXPECT_EQ(last[7][1], '1') << "head 1 open by minute 20";
  EXPECT_TRUE(s["miniZones"][1]["open"].get<bool>());
  EXPECT_GE(CountOf(run.output, "heads opened"), 1) << "opened by tapping the pay sign";

  // Rebirth: the stage the log, the dump and the closing line report is the same and at least 1.
  const int stage = std::stoi(last[4]);
  EXPECT_GE(stage, 1);
  EXPECT_EQ(s["rebirth"]["stage"].get<int>(), stage);
  EXPECT_EQ(CountOf(run.output, "rebirths"), stage);

  // Speed: levels bought in the speed window and levels the online-time gifts gave are the stored
  // level.
  const int speed = std::stoi(last[5]);
  EXPECT_GT(speed, 0);
  EXPECT_EQ(s["speed"]["level"].get<int>(), speed);
  int gifted = 0;
  std::ifstream analytics(dir / "data" / "analytics.jsonl");
  for (std::string line; std::getline(analytics, line);) {
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object() || (e.value("name", "") != "claim_onlinerw" && e.value("name", "") != "claimx2_onlinerw")) continue;
    if (e["params"].value("type", "") == "speedUp") gifted += static_cast<int>(e["params"].value("quantity", 0.0));
  }
  // A new game plays the tutorial first, whose speed lesson buys one level.
  const int taught = run.output.find("autoplay tutorial:") != std::string::npos ? 1 : 0;
  EXPECT_EQ(taught, 1) << "a new game's autoplayer plays the tutorial first";
  EXPECT_EQ(CountOf(run.output, "speed levels bought") + gifted + taught, speed);

  // Selling keeps the inventory short: what it holds is far fewer than the brainrots it stole.
  EXPECT_GE(CountOf(run.output, "sold"), 1);
  EXPECT_LT(static_cast<int>(s["inventory"]["items"].size()), CountOf(run.output, "brought home"));
  fs::remove_all(dir);
}

}  // namespace
