// Whole-program runs of the map: the fresh map after 30 s, a scripted carry from a head room to a
// slot and its coin zone, the slot restored by the next run, and damaged tables that still play.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Tests/Support/Command.h"
#include "Tests/Support/TutorialPassed.h"

namespace fs = std::filesystem;

namespace {

struct MapRunResult {
  int exitCode = -1;
  std::string errors;  // standard error
};

using TestSupport::Quote;

using TestSupport::ReadJsonFile;

class MapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-map-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  MapRunResult Headroom(const std::string& args) {
    MapRunResult r;
    const fs::path err = dir_ / "stderr.txt";
    const std::string cmd = std::string(HEADROOM_BINARY) + " " + args + " 2>" + Quote(err.string()) + " >/dev/null";
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.errors = ss.str();
    return r;
  }
  std::string Data() const { return Quote((dir_ / "data").string()); }
  // The data folder of a player who has played the tutorial.
  std::string PlayedData() const {
    TestSupport::PassTutorial(dir_ / "data");
    return Data();
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(MapRun, FreshMapAfterThirtySeconds) {
  const fs::path dump = dir_ / "s.json";
  MapRunResult run = Headroom("--headless --seconds 30 --data-dir " + PlayedData() + " --dump-state " + Quote(dump.string()));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  nlohmann::json s = ReadJsonFile(dump);
  ASSERT_TRUE(s.is_object());

  const auto& slots = s["base"]["slots"];
  ASSERT_EQ(slots.size(), 10u);
  int unlocked = 0, locked = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i]["index"], i);
    unlocked += slots[i]["state"] == 1;
    locked += slots[i]["state"] == 2;
    EXPECT_TRUE(slots[i]["brainrot"].is_null()) << "slot " << i;
    EXPECT_EQ(slots[i]["pending"], 0);
  }
  EXPECT_EQ(unlocked, 8);
  EXPECT_EQ(locked, 2);
  EXPECT_EQ(s["base"]["totalPerSecond"], 0);

  ASSERT_EQ(s["bots"].size(), 3u);
  for (const auto& bot : s["bots"]) {
    EXPECT_FALSE(bot["owner"].get<std::string>().empty());
    const auto& b = bot["slots"];
    ASSERT_EQ(b.size(), 10u);
    size_t filled = 0;
    while (filled < b.size() && !b[filled].is_null()) ++filled;
    EXPECT_GE(filled, 5u) << bot["owner"];
    for (size_t i = filled; i < b.size(); ++i) EXPECT_TRUE(b[i].is_null()) << "filled slots come first: " << bot["owner"];
    EXPECT_EQ(bot["brainrots"].size(), filled);
  }

  ASSERT_EQ(s["headRooms"].size(), 10u);
  int lucky = 0;
  for (const auto& room : s["headRooms"]) {
    const auto& b = room["brainrots"];
    ASSERT_EQ(b.size(), room["places"].get<size_t>()) << "room " << room["index"] << " is full";
    ASSERT_GT(b.size(), 0u);
    for (size_t i = 1; i < b.size(); ++i) {
      EXPECT_LE(b[i - 1]["rank"].get<int>(), b[i]["rank"].get<int>()) << "room " << room["index"] << " at " << i;
    }
    for (const auto& u : b) {
      if (u["lucky"].get<bool>()) ++lucky;
      EXPECT_GT(u["countdown"].get<int>(), 0);
      EXPECT_FALSE(u["carried"].get<bool>());
    }
  }
  // No tutorial step is laid out, so none is left to pass: lucky blocks take some places.
  EXPECT_GT(lucky, 0) << "no lucky block in a fresh map";
  // Room 0 draws from the commonest weights: it holds nothing above rare.
  for (const auto& u : s["headRooms"][0]["brainrots"]) EXPECT_LE(u["rank"].get<int>(), 3);
  EXPECT_EQ(s["zones"]["ringRunning"], false);
  EXPECT_FLOAT_EQ(s["zones"]["arc"].get<float>(), 360.f);
}

TEST_F(MapRun, ScriptedCarryEarnsOnTheSlotAndTheSlotIsRestored) {
  // Pick the first brainrot of room 1, cross the safe line with it, stand on slot 0 with it in
  // hand, and walk onto the slot's coin zone 10.5 s later: placed at 14 s, the slot has added its
  // yield at once and then every second, 11 times by 24.5 s.
  const fs::path script = Write("carry.txt",
                                // A new player's first day of the calendar: closed first.
                                "at 9 wait_until popups.onScreen == \"DailyRwPopup\" timeout 3\n"
                                "at 9 press DailyRwPopupCloseBtn\n"
                                "at 12 teleport Room1/Place0/Brainrot\n"
                                "at 12.5 tap Room1/Place0/Brainrot/InteractMiniZone/PickMini\n"
                                "at 13 teleport SafeLine\n"
                                "at 14 teleport Base3/Slot0\n"
                                "at 24.5 teleport Base3/CoinZone0\n");
  const fs::path dump = dir_ / "s.json";
  MapRunResult run = Headroom("--headless --seconds 25 --script " + Quote(script.string()) + " --data-dir " + PlayedData() +
                     " --dump-state " + Quote(dump.string()));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("script line"), std::string::npos) << run.errors;
  nlohmann::json s = ReadJsonFile(dump);
  const auto& slot = s["base"]["slots"][0];
  ASSERT_TRUE(slot["brainrot"].is_object()) << s["base"].dump();
  const int64_t p = slot["brainrot"]["productivity"].get<int64_t>();
  ASSERT_GT(p, 0);
  EXPECT_EQ(s["base"]["totalPerSecond"], p);
  EXPECT_EQ(s["money"].get<int64_t>(), 1500 + 11 * p);
  EXPECT_EQ(slot["pending"].get<int64_t>(), 0) << "collected at 24.5 s, nothing added since";
  // The room refilled the unit the brainrot was carried from.
  EXPECT_FALSE(s["headRooms"][1]["brainrots"][0]["carried"].get<bool>());
  const int id = slot["brainrot"]["id"].get<int>();

  const fs::path dump2 = dir_ / "s2.json";
  MapRunResult again = Headroom("--headless --seconds 12 --data-dir " + Data() + " --dump-state " + Quote(dump2.string()));
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  nlohmann::json s2 = ReadJsonFile(dump2);
  ASSERT_TRUE(s2["base"]["slots"][0]["brainrot"].is_object());
  EXPECT_EQ(s2["base"]["slots"][0]["brainrot"]["id"], id);
  EXPECT_EQ(s2["base"]["totalPerSecond"], p);
  EXPECT_EQ(s2["money"].get<int64_t>(), 1500 + 11 * p) << "stored under \"Money\"";
}

TEST_F(MapRun, BadScriptIsRefusedBeforeTheGameStarts) {
  const fs::path script = Write("bad.txt", "at 1 wait\nat x tap A\n");
  MapRunResult run = Headroom("--headless --script " + Quote(script.string()) + " --data-dir " + Data());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "nothing written";
}

TEST_F(MapRun, DamagedTablesStillGiveAPlayableMap) {
  // Three rank-weight rows for ten rooms, and a brainrot list that does not parse (the scene's
  // own list is kept).
  nlohmann::json answer = ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data" / "remote_config_bundled.json");
  nlohmann::json weights = ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data" / "Tables" / "rank_weights.json");
  weights["ratioRanks"] = nlohmann::json(weights["ratioRanks"].begin(), weights["ratioRanks"].begin() + 3);
  answer["rank_weights"] = weights.dump();
  answer["brainrot_table"] = "{\"listBrainrot\": [";
  const fs::path config = Write("config.json", answer.dump());
  const fs::path dump = dir_ / "s.json";
  MapRunResult run = Headroom("--headless --seconds 14 --remote-config " + Quote("file://" + config.string()) + " --data-dir " +
                     Data() + " --dump-state " + Quote(dump.string()));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("no rank-weight row for head room 3"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("brainrot list does not parse"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("using the scene's own"), std::string::npos) << run.errors;
  nlohmann::json s = ReadJsonFile(dump);
  ASSERT_EQ(s["headRooms"].size(), 10u);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s["headRooms"][i]["brainrots"].empty()) << i;
  for (int i = 3; i < 10; ++i) EXPECT_TRUE(s["headRooms"][i]["brainrots"].empty()) << i;
  EXPECT_EQ(s["bots"].size(), 3u);
  EXPECT_EQ(s["base"]["slots"].size(), 10u);
}

}  // namespace
