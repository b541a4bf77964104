// The online-time gifts and the break-time offer through the real program (headless, seed 1):
// the autoplayer claims the ten gifts of the chain in order within the chain's play time, and with
// every advertisement failing the doubled claims pay nothing and show the reward-failed notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"
#include "../Support/TutorialPassed.h"

namespace fs = std::filesystem;

namespace {

class RewardsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-rewards-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A run on the data folder; the autoplayer meets the tutorial as a new player does, every other
  // run a player who has played it.
  TestSupport::CommandResult Run(const std::string& args, int seed = 1) const {
    if (args.find("--autoplay") == std::string::npos) TestSupport::PassTutorial(dir_ / "data");
    return TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --headless --seed " + std::to_string(seed) +
                                   " --data-dir " +
                                   (dir_ / "data").string() + " --dump-state " + (dir_ / "dump.json").string() + " " +
                                   args + " 2>&1 >/dev/null");
  }
  nlohmann::json Dump() const { return TestSupport::ReadJsonFile(dir_ / "dump.json"); }
  /// A fresh game of `seed` autoplayed for the chain's play time claims the ten gifts in order.
  void ClaimsTheChain(int seed, const std::string& clock) const;
  /// The analytics events named `name`, in order.
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "data" / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("name", "") == name) out.push_back(j);
    }
    return out;
  }
  fs::path dir_;
};

// Seed 3 on this clock once stood from 105 s on before a ready gift: while the doubled gift's video
// played, the player stood in a base slot's lock, whose ring asked for a video of its own and took
// the gift's answer, so the window waited for ever.
TEST_F(RewardsRun, TheAutoplayerClaimsEachOfTheTenGiftsInOrder) {
  for (const int seed : {1, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove_all(dir_ / "data");
    ClaimsTheChain(seed, "--clock 2026-03-02T10:00:00Z");
  }
}

void RewardsRun::ClaimsTheChain(int seed, const std::string& clock) const {
  // A first short run tells the configured play time per gift and the ten gifts.
  auto first = Run("--seconds 20 " + clock, seed);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const nlohmann::json d0 = Dump();
  const double perGift = std::stod(d0["remoteConfig"]["entries"][9].get<std::string>());
  const auto kinds = d0["rewards"]["online"]["kinds"];
  const auto sums = d0["rewards"]["online"]["quantities"];
  ASSERT_EQ(kinds.size(), 10u);
  fs::remove_all(dir_ / "data");
  // The chain's play time, each gift ready a second after its countdown's end, plus the windows'
  // animations, the advertisements, the loading screen and the tutorial a new game plays first
  // (the chain starts once it is done: about 70 s on these seeds).
  const int seconds = static_cast<int>(10 * (perGift + 1) + 10 * 20 + 20 + 120);
  auto run = Run("--autoplay --seconds " + std::to_string(seconds) + " " + clock, seed);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json d = Dump();
  const auto claimed = d["rewards"]["online"]["claimed"];
  ASSERT_GE(claimed.size(), 10u) << claimed.dump();
  for (int k = 0; k < 10; ++k) EXPECT_EQ(claimed[k], k);
  // What each claim gave, as the analytics record it: the kinds in the chain's order, a doubled
  // claim twice the gift (the money of its position, or entry 29, 30, 32 for the other kinds).
  const char* const names[] = {"money", "speedUp", "basePut", "luckyBlock"};
  const std::vector<std::string> entry = {"", d["remoteConfig"]["entries"][29], d["remoteConfig"]["entries"][30],
                                          d["remoteConfig"]["entries"][32]};
  std::vector<nlohmann::json> claims;
  for (const auto& e : Events("claimx2_onlinerw")) claims.push_back(e);
  for (const auto& e : Events("claim_onlinerw")) claims.push_back(e);
  std::sort(claims.begin(), claims.end(),
            [](const nlohmann::json& a, const nlohmann::json& b) { return a["gameTime"] < b["gameTime"]; });
  ASSERT_GE(claims.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("gift " + std::to_string(k));
    const int kind = kinds[k].get<int>();
    ASSERT_GE(kind, 0);
    ASSERT_LE(kind, 3);
    const auto& params = claims[static_cast<size_t>(k)]["params"];
    EXPECT_EQ(params["type"], names[kind]);
    const double gift = kind == 0 ? sums[k].get<double>() : std::stod(entry[static_cast<size_t>(kind)]);
    const bool doubled = claims[static_cast<size_t>(k)]["name"] == "claimx2_onlinerw";
    EXPECT_EQ(params["quantity"].get<double>(), doubled ? 2 * gift : gift);
  }
}

TEST_F(RewardsRun, FailedVideosOfTheDoubledClaimsPayNothingAndSayWhy) {
  const std::string script = (fs::path(HEADROOM_SOURCE_DIR) / "Tests/Scenario/scenarios/reward_videos_fail.script").string();
  auto run = Run("--ads scripted-fail --script " + script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json d = Dump();
  EXPECT_EQ(d["money"], 17500);
  EXPECT_TRUE(Events("claimx2_onlinerw").empty());
}

}  // namespace
