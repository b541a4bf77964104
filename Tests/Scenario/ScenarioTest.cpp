// Whole-game scenarios, played through the player's inputs only (Tests/Scenario/scenarios/), and
// the autoplayer: the headless program is run as a player's device runs it and read back through
// its state dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"
#include "../Support/TutorialPassed.h"

namespace fs = std::filesystem;

namespace {

// Result of one finished run. The -1 is a placeholder that no successful run can be mistaken for;
// Headroom replaces both fields.
struct ErrorsRun {
  int exitCode = -1;
  std::string errors;  // standard error
};

// Blocks until the program has ended, so the dump can be read straight afterwards. Standard error
// is joined to the captured stream before standard output is dropped; swapping the two
// redirections would leave errors empty.
ErrorsRun Headroom(const std::string& args) {
  const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + args + " 2>&1 >/dev/null");
  return {r.exitCode, r.output};
}

using TestSupport::ReadJsonFile;

// Built from the source directory, so the tests find the scripts from any working directory.
std::string Scenario(const std::string& name) {
  return (fs::path(HEADROOM_SOURCE_DIR) / "Tests" / "Scenario" / "scenarios" / name).string();
}

// Fixture for runs that share one temporary folder per test. Args builds the common arguments,
// Headroom starts the program, and the test reads the named dump afterwards. A restart is simply a
// second run on the same data folder with another dump name, so whatever it still shows must have
// come from storage.
class ScenarioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-scenario-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left, since stored progress would
    // change the expected sums.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A run on data folder `data`: a player who has played the tutorial, unless `newPlayer` (the
  // autoplayer meets the tutorial as a new player does).
  std::string Args(const std::string& data, const std::string& dump, bool newPlayer = false) const {
    // This happens on every call, so also before a restart on a folder that already holds
    // progress. The restart checks rely on it leaving money, items and settings as they were.
    if (!newPlayer) TestSupport::PassTutorial(dir_ / data);
    return "--headless --seed 1 --data-dir " + (dir_ / data).string() + " --dump-state " + (dir_ / dump).string();
  }
  fs::path dir_;
};

TEST_F(ScenarioRun, MusicSwitchedOffInTheSettingsStaysOffAfterARestart) {
  const ErrorsRun run = Headroom(Args("data", "settings.json") + " --script " + Scenario("settings_music_off.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "settings.json");
  EXPECT_EQ(s["audio"]["music"], false);
  EXPECT_EQ(s["popups"]["queue"].size(), 0u);
  EXPECT_EQ(s["popups"]["onScreen"], nullptr);
  // No script this time: the setting can only be off because the first run stored it.
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json a = ReadJsonFile(dir_ / "again.json");
  EXPECT_EQ(a["audio"]["music"], false);
  // Shows that the switch acted on music alone and did not silence everything.
  EXPECT_EQ(a["audio"]["sfx"], true);
}

TEST_F(ScenarioRun, TheRoadOfOneBrainrotThroughInputsOnly) {
  const ErrorsRun run = Headroom(Args("data", "road.json") + " --script " + Scenario("road_of_one_brainrot.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "road.json");
  ASSERT_TRUE(s.is_object());
  const auto& slot = s["base"]["slots"][6];
  ASSERT_TRUE(slot["brainrot"].is_object()) << slot.dump();
  const int64_t perSecond = slot["brainrot"]["productivity"].get<int64_t>();
  // Guards the remainder below, which would divide by zero for a slot without yield.
  ASSERT_GT(perSecond, 0);
  // Placed at about 20 s and collected at about 60 s: the wallet grew by whole seconds of yield.
  const int64_t earned = s["money"].get<int64_t>() - 1500;
  // With a yield of 5 per second, 200 earned passes as 40 whole seconds, while 203 would mean that
  // money came from somewhere else.
  EXPECT_EQ(earned % perSecond, 0) << earned;
  // About 40 s of yield are expected; the 10 s on either side leave room for walking times. At 5
  // per second that accepts 150 to 250.
  EXPECT_GE(earned, perSecond * 30);
  EXPECT_LE(earned, perSecond * 50);
  EXPECT_TRUE(s["inventory"]["items"].empty());
  EXPECT_TRUE(s["player"]["alive"].get<bool>());

  // The slot survives a restart.
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json r = ReadJsonFile(dir_ / "again.json");
  ASSERT_TRUE(r["base"]["slots"][6]["brainrot"].is_object());
  EXPECT_EQ(r["base"]["slots"][6]["brainrot"]["id"], slot["brainrot"]["id"]);
  // Not an equality: the brainrot still stands on the base, so the wallet may have grown, but it
  // must not have shrunk.
  EXPECT_GE(r["money"].get<int64_t>(), s["money"].get<int64_t>());
}

TEST_F(ScenarioRun, ASpeedLevelBoughtInTheSpeedZoneIsStoredAndMakesThePlayerFaster) {
  const ErrorsRun run = Headroom(Args("data", "speed.json") + " --script " + Scenario("buy_one_speed_level.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "speed.json");
  EXPECT_EQ(s["speed"]["level"], 1);
  // The player begins with 1500, so the level cost 150.
  EXPECT_EQ(s["money"], 1350);
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json a = ReadJsonFile(dir_ / "again.json");
  EXPECT_EQ(a["speed"]["level"], 1);
  // The price now shown is that of the next level, which shows that the price follows the stored
  // level after a restart.
  EXPECT_EQ(a["speed"]["price"], 229);
  EXPECT_GT(a["player"]["speed"].get<double>(), 10.0) << "the level adds walking speed after a restart too";
}

TEST_F(ScenarioRun, ABrainrotSoldInTheSellZoneRaisesTheWalletByItsPrice) {
  const ErrorsRun run = Headroom(Args("data", "sold.json") + " --script " + Scenario("sell_one_brainrot.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "sold.json");
  ASSERT_TRUE(s["sell"]["lastSale"].is_object()) << s["sell"].dump();
  const int64_t price = s["sell"]["lastSale"]["price"].get<int64_t>();
  EXPECT_GT(price, 0);
  EXPECT_EQ(s["sell"]["lastSale"]["count"], 1);
  // The wallet must match to the unit, so a sale paid twice or not at all fails here.
  EXPECT_EQ(s["money"].get<int64_t>(), 1500 + price) << "nothing else earned: no brainrot stands on the base";
  EXPECT_TRUE(s["inventory"]["items"].empty());
  EXPECT_EQ(s["collection"]["obtained"], 1) << "a sold brainrot stays in the collection book";
  // The sale is stored: after a restart the wallet holds it and the brainrot is gone.
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json a = ReadJsonFile(dir_ / "again.json");
  // Equality is right here, unlike for a base with a brainrot on it, because nothing earns during
  // the second run.
  EXPECT_EQ(a["money"], s["money"]);
  EXPECT_TRUE(a["inventory"]["items"].empty());
  EXPECT_EQ(a["collection"]["obtained"], 1);
}

TEST_F(ScenarioRun, ARebirthForAVideoThroughTheHudIsStoredAndFasterAfterARestart) {
  // The rebirth is paid for with an advertisement, so the run needs the scripted provider that
  // lets every video succeed.
  const ErrorsRun run = Headroom(Args("data", "rebirth.json") + " --ads scripted-success --script " +
                                 Scenario("rebirth_now.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "rebirth.json");
  EXPECT_EQ(s["rebirth"]["stage"], 1);
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json a = ReadJsonFile(dir_ / "again.json");
  EXPECT_EQ(a["rebirth"]["stage"], 1);
  // One stage on a base speed of 10 gives 10 + 10 % = 11. The tolerance only absorbs
  // floating-point rounding.
  EXPECT_NEAR(a["player"]["speed"].get<double>(), 11.0, 1e-3) << "10 % of the base speed per stage";
}

TEST_F(ScenarioRun, TheBossCatchesTheCarrier) {
  const ErrorsRun run = Headroom(Args("data", "caught.json") + " --script " + Scenario("boss_catches_the_carrier.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "caught.json");
  ASSERT_TRUE(s.is_object());
  // Still the starting sum: being caught neither pays nor costs money.
  EXPECT_EQ(s["money"], 1500);
  EXPECT_TRUE(s["inventory"]["items"].empty());
  EXPECT_TRUE(s["player"]["carrying"].is_null());
  // The brainrot stands in its place again, its countdown started afresh: above every other's.
  const auto& room = s["headRooms"][1]["brainrots"];
  // Asserted before index 4 is used, so a shorter room ends the test instead of reading past its
  // end.
  ASSERT_EQ(room.size(), 6u);
  EXPECT_FALSE(room[4]["carried"].get<bool>());
  // The entry is skipped against itself because the comparison is strict. A countdown that had
  // merely gone on running would not stand above all its neighbours.
  for (size_t i = 0; i < room.size(); ++i)
    if (i != 4) { EXPECT_GT(room[4]["countdown"].get<int>(), room[i]["countdown"].get<int>()) << i; }
}

TEST_F(ScenarioRun, GearBoughtInTheShopIsHeldAndStaysOwnedAfterARestart) {
  const ErrorsRun run = Headroom(Args("data", "gear.json") + " --script " + Scenario("buy_gear_in_the_shop.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "gear.json");
  // Compares the whole list: exactly one item is owned, the one with id 0.
  EXPECT_EQ(s["gear"]["owned"], nlohmann::json::array({0}));
  const auto& shown = s["hud"]["shown"];
  EXPECT_NE(std::find(shown.begin(), shown.end(), "AttackBtn"), shown.end()) << "the bought item is in the hand";
  const ErrorsRun again = Headroom(Args("data", "again.json") + " --seconds 12");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const nlohmann::json a = ReadJsonFile(dir_ / "again.json");
  EXPECT_EQ(a["gear"]["owned"], nlohmann::json::array({0}));
  EXPECT_EQ(a["gear"]["equipped"], nlohmann::json::array({0}));
  // The start sum of 1500 less 500 for the item, read after the restart so that the payment is
  // known to be stored along with the item.
  EXPECT_EQ(a["money"], 1000);
  ASSERT_EQ(a["inventory"]["items"].size(), 1u);
  EXPECT_EQ(a["inventory"]["items"][0]["type"], 1);
}

TEST_F(ScenarioRun, ACoilGiftWonWithAdvertisementsIsWornAndTheCircleOffersTheNext) {
  // The bundled configuration with a gear table in which every coil takes two advertisements.
  nlohmann::json table = ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/Tables/gear.json");
  // The coils are the entries from index 8 to the end of the table, which is also why the offer is
  // expected to be at least 8 further down.
  for (size_t i = 8; i < table["_list"].size(); ++i) table["_list"][i]["priceAd"] = 2;
  nlohmann::json answer = ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/remote_config_bundled.json");
  // The configuration carries the table as a string of JSON text, not as a nested object, hence
  // the dump() before it is assigned.
  answer["gear_table"] = table.dump();
  const fs::path config = dir_ / "config.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // program is started.
  std::ofstream(config) << answer.dump();
  const ErrorsRun run = Headroom(Args("data", "coil.json") + " --ads scripted-success --remote-config file://" +
                                 config.string() + " --script " + Scenario("coil_gift.script"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "coil.json");
  ASSERT_EQ(s["gear"]["owned"].size(), 1u);
  // Which coil the circle offers is left open; the checks that follow compare against whatever was
  // won.
  const int coil = s["gear"]["owned"][0].get<int>();
  EXPECT_EQ(s["gear"]["equipped"], nlohmann::json::array({coil}));
  EXPECT_TRUE(s["coilGift"]["shown"].get<bool>());
  EXPECT_GE(s["coilGift"]["offer"].get<int>(), 8);
  EXPECT_NE(s["coilGift"]["offer"].get<int>(), coil) << "the next offer is a coil not owned";
  // Worn: a spring-speed coil lifts the walking speed, a hand coil brings the attack button.
  ASSERT_EQ(s["inventory"]["items"].size(), 1u);
  const auto& item = s["inventory"]["items"][0];
  EXPECT_TRUE(item["inUse"].get<bool>());
  // The won coil may be of either type, so the proof that it is worn depends on it: type 2 shows
  // in the speed, type 1 in the button.
  if (item["type"] == 2) {
    EXPECT_GT(s["player"]["speed"].get<double>(), 15.0);
  } else {
    ASSERT_EQ(item["type"], 1);
    const auto& shown = s["hud"]["shown"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "AttackBtn"), shown.end());
  }
}

TEST_F(ScenarioRun, AFailedExpectationEndsTheRunWithExitCodeOneAndTheReason) {
  const fs::path script = dir_ / "fail.script";
  // The second step keeps the script waiting until 30 s. Without it, a run that ignored the
  // failure could end early anyway and the game time check would prove nothing.
  std::ofstream(script) << "at 9 expect money >= 999999\nat 30 wait\n";
  const ErrorsRun run = Headroom(Args("data", "fail.json") + " --script " + script.string());
  // Here the failure is the expected result; the message must name the script line, the condition
  // and the value found.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("headroom: script line 1: expect money >= 999999: money is 1500"), std::string::npos)
      << run.errors;
  const nlohmann::json s = ReadJsonFile(dir_ / "fail.json");
  ASSERT_TRUE(s.is_object()) << "the dump is written all the same";
  EXPECT_LT(s["gameTime"].get<double>(), 12.0) << "the run ends at the failed step";
}

// Two runs of the same seed side by side: the same game, and a sensible one.
TEST_F(ScenarioRun, AutoplayEarnsFillsTheBaseAndReplaysExactly) {
  // The name selects the data folder, the dump and the economy log alike, so two runs at the same
  // time share no file. Calls must therefore use different names.
  auto play = [this](const std::string& name) {
    // A new player's tutorial takes its first minute; four more place ten brainrots and upgrade six
    // (the checks ask for 3 and 1).
    // A replay is the same seed on the same device clock: without --clock the clock starts at the
    // wall time, and the reminders scheduled at the quit would differ by the second the runs began.
    return Headroom(Args(name, name + ".json", true) + " --clock 2026-03-02T10:00:00Z --autoplay --seconds 300 --economy-log " +
                    (dir_ / (name + ".csv")).string());
  };
  // The async policy starts each run on its own thread at once; the default policy could put the
  // work off until get() and run the two one after the other.
  auto first = std::async(std::launch::async, play, "a");
  auto second = std::async(std::launch::async, play, "b");
  // Both results are fetched before any file is opened, so neither dump nor log is read while its
  // program is still writing.
  const ErrorsRun a = first.get(), b = second.get();
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  ASSERT_EQ(b.exitCode, 0) << b.errors;
  EXPECT_EQ(a.errors.find("[error]"), std::string::npos) << a.errors;
  nlohmann::json da = ReadJsonFile(dir_ / "a.json"), db = ReadJsonFile(dir_ / "b.json");
  ASSERT_TRUE(da.is_object());
  // The entire dumps are compared, so a value that depends on the wall clock or on the data
  // folder's path would break this test as soon as it was added to the dump.
  EXPECT_EQ(da, db) << "the same seed gives the same dump";
  auto text = [this](const std::string& file) {
    std::ifstream in(dir_ / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string csvA = text("a.csv"), csvB = text("b.csv");
  // Lines are counted by their line ends, so the last row needs one too: 300 s give the rows 0 to
  // 5, six in all, plus the header.
  EXPECT_EQ(std::count(csvA.begin(), csvA.end(), '\n'), 7) << "a header and minutes 0 to 5";
  EXPECT_EQ(csvA, csvB) << "and the same minute by minute";
  // It earns: the wallet, with what it paid for the heads it opened, is above the 1500 it began with.
  int64_t paidForHeads = 0;
  // Opening a head takes money from the wallet, so the wallet alone could lie below the start
  // although the player earned. With 1200 left and 500 paid the sum is 1700, which passes.
  for (const auto& head : da["miniZones"])
    if (head["open"].get<bool>()) paidForHeads += head["price"].get<int64_t>();
  EXPECT_GT(da["money"].get<int64_t>() + paidForHeads, 1500);
  int placed = 0, upgraded = 0;
  for (const auto& slot : da["base"]["slots"])
    if (slot["brainrot"].is_object()) {
      ++placed;
      // The comparison adds 1 for a level above 0 and otherwise 0, so a brainrot upgraded several
      // times still counts once.
      upgraded += slot["brainrot"]["level"].get<int>() > 0;
    }
  EXPECT_GE(placed, 3);
  EXPECT_GE(upgraded, 1) << "the upgrade signs on the base are reached and tapped";
}

}  // namespace
