// The level's roamers in the whole headless game: every sleeping boss and coil wanderer the level
// places is in the dump of a fresh run, and scripted players wake a sleeping boss, escape it and
// keep it asleep with the sleep-boss booster (Tests/Scenario/scenarios/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"
#include "../Support/TutorialPassed.h"

namespace fs = std::filesystem;

namespace {

// Fixture that gives each test its own folder under the system's temporary directory, holding the
// game's data folder and the state dump. A test starts the program once through Run, checks the
// exit code first, and then reads the error text from the result and the final game state from
// dump_.
class RoamersRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running at the same time apart.
    dir_ = fs::temp_directory_path() / ("headroom-roamers-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed before TearDown can leave a folder of the same name behind; its saved
    // progress would make the next game anything but fresh.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The headless game on a fresh data folder (of a player past the tutorial unless `newPlayer`);
  // its standard error, the dump in `dump_`.
  TestSupport::CommandResult Run(const std::string& more, bool newPlayer = false) {
    // This has to come before the program starts, since the game meets the data folder as it is at
    // launch.
    if (!newPlayer) TestSupport::PassTutorial(dir_ / "data");
    const std::string args = "--headless --seed 1 --data-dir " + (dir_ / "data").string() + " --dump-state " +
                             (dir_ / "dump.json").string() + " " + more;
    // The order of the redirections matters: standard error is first joined to the captured
    // stream, then standard output alone is dropped. The other way round both would be thrown away
    // and the tests would see no error lines.
    auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + args + " 2>&1 >/dev/null");
    // The dump is read whatever the exit code was, so tests assert the exit code before they trust
    // dump_.
    dump_ = TestSupport::ReadJsonFile(dir_ / "dump.json");
    return r;
  }
  static std::string Scenario(const std::string& name) {
    return (fs::path(HEADROOM_SOURCE_DIR) / "Tests" / "Scenario" / "scenarios" / name).string();
  }
  fs::path dir_;
  nlohmann::json dump_;
};

TEST_F(RoamersRun, AFreshGameListsEverySleepingBossAsleepAndEveryWandererOnTheRoad) {
  const auto run = Run("--seconds 30", /*newPlayer=*/true);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // An exit code of 0 does not rule out logged errors, so the text is searched as well.
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  const nlohmann::json level = TestSupport::ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/level.json");
  ASSERT_TRUE(level.is_object());

  // Filtering keeps the order of the dump, so entry i here is compared with entry i of the level's
  // list. A change of order on either side fails the name check.
  std::vector<nlohmann::json> sleeping;
  for (const auto& b : dump_["bosses"])
    if (b["kind"] == "sleeping") sleeping.push_back(b);
  const auto& placed = level["sleepingBosses"]["bosses"];
  // Two empty lists would be equal in size and the loop below would then check nothing.
  ASSERT_GE(placed.size(), 1u);
  ASSERT_EQ(sleeping.size(), placed.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sleeping[i]["name"], placed[i]["name"]);
    EXPECT_EQ(sleeping[i]["state"], "sleep");
    EXPECT_EQ(sleeping[i]["stirring"], false);
    EXPECT_TRUE(sleeping[i]["target"].is_null());
    // Only x and z are compared; the height, index 1, is left free.
    for (int a : {0, 2})
      EXPECT_NEAR(sleeping[i]["position"][a].get<double>(), placed[i]["position"][a].get<double>(), 0.05) << a;
  }

  const auto& wanderers = dump_["wanderers"];
  const auto& kinds = level["coilWanderers"];
  ASSERT_EQ(wanderers.size(), kinds.size());
  ASSERT_EQ(kinds.size(), 9u) << "one wanderer per coil kind 0 to 8";
  const std::set<std::string> names(level["wandererNames"].begin(), level["wandererNames"].end());
  const auto& road = level["road"];
  // Each bound is the centre plus or minus half the size, widened by 0.6. A road centred on 0 and
  // 100 long would allow z from -50.6 to 50.6.
  const double zLo = road["center"][2].get<double>() - road["size"][2].get<double>() / 2 - 0.6;
  const double zHi = road["center"][2].get<double>() + road["size"][2].get<double>() / 2 + 0.6;
  const double xHalf = road["size"][0].get<double>() / 2 + 0.6;
  for (size_t i = 0; i < wanderers.size(); ++i) {
    const auto& w = wanderers[i];
    SCOPED_TRACE(w.dump());
    EXPECT_EQ(w["state"], "wander");
    EXPECT_TRUE(names.count(w["name"].get<std::string>()));
    const double x = w["position"][0].get<double>(), z = w["position"][2].get<double>();
    EXPECT_TRUE(z >= zLo && z <= zHi && std::abs(x - road["center"][0].get<double>()) <= xHalf) << "on the road";
  }
}

TEST_F(RoamersRun, ASleepingBossWakesChasesStrikesAndFallsAsleepAgainOutOfSight) {
  const auto run = Run("--script " + Scenario("sleeping_boss_wakes_and_sleeps_again.script"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  // The dump shows the end of the run only; the waking and the chase before it are covered by the
  // script, whose failed steps give a non-zero exit code. The index counts all bosses in the dump,
  // not just the sleeping kind.
  EXPECT_EQ(dump_["bosses"][10]["state"], "sleep");
  EXPECT_TRUE(dump_["player"]["alive"].get<bool>());
}

TEST_F(RoamersRun, WithTheSleepBoosterOnWalkingIntoRangeWakesNothing) {
  const auto run = Run("--ads scripted-success --script " + Scenario("sleep_booster_keeps_bosses_asleep.script"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  // Any state but sleep passes, so the check does not depend on what boss 10 is doing at the
  // moment the run ends.
  EXPECT_NE(dump_["bosses"][10]["state"], "sleep") << "awake once the booster was over";
  EXPECT_EQ(dump_["bosses"][11]["state"], "sleep");
}

}  // namespace
