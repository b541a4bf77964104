// The tutorial as a newcomer meets it, through the real program (headless, seed 1, fresh data
// folders): `--autoplay tutorial` does only what the tutorial shows and passes every step, bringing
// its first brainrot home early; a game closed between two steps resumes at the next one; the
// default autoplayer plays the tutorial first and then its own game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kClock = "2026-03-02T10:00:00Z";

struct GameRunResult {
  int exitCode = -1;
  std::string errors;  // standard error
  nlohmann::json dump;
};

// What the follower's closing line says (game seconds; -1 where it says "-" or nothing).
struct FollowerLine {
  double sceneAt = -1, homeAt = -1;
  std::vector<double> passedAt;
  bool complete = false;
  bool found = false;
};

// The number after `label` in `text` (from `from` on); false when it is not there.
bool NumberAfter(const std::string& text, const std::string& label, size_t& from, double& out) {
  const size_t at = text.find(label, from);
  if (at == std::string::npos) return false;
  from = at + label.size();
  size_t used = 0;
  try {
    out = std::stod(text.substr(from, 32), &used);
  } catch (...) {
    return false;
  }
  from += used;
  return true;
}

FollowerLine ReadFollowerLine(const std::string& errors) {
  FollowerLine f;
  const size_t at = errors.find("autoplay tutorial: game scene at ");
  if (at == std::string::npos) return f;
  const std::string line = errors.substr(at, errors.find('\n', at) - at);
  size_t from = 0;
  if (!NumberAfter(line, "game scene at ", from, f.sceneAt)) return f;
  size_t home = from;
  if (!NumberAfter(line, "first brainrot home at ", home, f.homeAt)) f.homeAt = -1;
  const size_t steps = line.find("steps passed at ");
  const size_t end = line.find(" s, ", steps);
  if (steps == std::string::npos || end == std::string::npos) return f;
  std::istringstream list(line.substr(steps + 16, end - steps - 16));
  for (std::string t; list >> t;) f.passedAt.push_back(t == "-" ? -1.0 : std::stod(t));
  f.complete = line.compare(end + 4, 8, "complete") == 0;
  f.found = true;
  return f;
}

class TutorialRun : public ::testing::Test {
 protected:
  static fs::path Dir() {
    return fs::temp_directory_path() / ("headroom-tutorial-" + std::to_string(getpid()));
  }
  static GameRunResult Headroom(const std::string& data, const std::string& args, const char* clock = kClock) {
    const fs::path dump = Dir() / (data + "-" + std::to_string(++runs_) + ".json");
    const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --headless --seed 1 --clock " + clock +
                                           " --data-dir " + (Dir() / data).string() + " --dump-state " +
                                           dump.string() + " " + args + " 2>&1 >/dev/null");
    return {r.exitCode, r.output, TestSupport::ReadJsonFile(dump)};
  }
  // One whole follower run from a fresh folder, shared by the tests that read its timings.
  static void SetUpTestSuite() {
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    // As a newcomer runs it: without --seconds the run ends a second after the tutorial is complete.
    follower_ = Headroom("whole", "--autoplay tutorial");
    line_ = ReadFollowerLine(follower_.errors);
  }
  static void TearDownTestSuite() { fs::remove_all(Dir()); }

  static inline GameRunResult follower_;
  static inline FollowerLine line_;
  static inline int runs_ = 0;
};

// Every brainrot record the dump shows the player owning: on the base and in the inventory.
int BrainrotsOwned(const nlohmann::json& d) {
  int n = 0;
  for (const auto& slot : d["base"]["slots"]) n += slot["brainrot"].is_object();
  for (const auto& item : d["inventory"]["items"]) n += item["type"] == 0;
  return n;
}

TEST_F(TutorialRun, TheFollowerPassesEveryStepAndBringsItsFirstBrainrotHomeWithinTwoMinutes) {
  ASSERT_EQ(follower_.exitCode, 0) << follower_.errors;
  EXPECT_EQ(follower_.errors.find("[error]"), std::string::npos) << follower_.errors;
  ASSERT_TRUE(follower_.dump.is_object());
  EXPECT_EQ(follower_.dump["tutorial"]["pass"], 14);
  EXPECT_EQ(follower_.dump["tutorial"]["complete"], true);
  EXPECT_GE(BrainrotsOwned(follower_.dump), 1);

  ASSERT_TRUE(line_.found) << follower_.errors;
  EXPECT_TRUE(line_.complete);
  ASSERT_EQ(line_.passedAt.size(), 15u);
  for (size_t i = 0; i < line_.passedAt.size(); ++i) {
    EXPECT_GT(line_.passedAt[i], line_.sceneAt) << "step " << i << " was passed in this run";
    if (i > 0) { EXPECT_GE(line_.passedAt[i], line_.passedAt[i - 1]) << "steps are passed in order"; }
  }
  const double end = follower_.dump["gameTime"].get<double>();
  EXPECT_GE(end, line_.passedAt[14] + 1.0) << "the run idles a second after the tutorial is complete";
  EXPECT_LT(end, line_.passedAt[14] + 2.0) << "and then ends";
  ASSERT_GT(line_.homeAt, line_.sceneAt);
  EXPECT_LE(line_.homeAt - line_.sceneAt, 120.0);

  // The game itself agrees: the same run cut two minutes after the game scene started owns a
  // brainrot already.
  const int cut = static_cast<int>(std::floor(line_.sceneAt + 120.0));
  const GameRunResult early = Headroom("early", "--autoplay tutorial --seconds " + std::to_string(cut));
  ASSERT_EQ(early.exitCode, 0) << early.errors;
  EXPECT_GE(BrainrotsOwned(early.dump), 1) << "nothing home at " << cut << " s";
}

// The stored pass is the last step passed: a game closed between two steps starts again at the
// next one, except inside the chain that carries the first brainrot home (steps 3 to 5), whose
// carry is not kept: a game closed after step 5 goes back to step 3. The newcomer then plays on to
// the end (after claiming the offline window its placed brainrot earned).
TEST_F(TutorialRun, AGameClosedBetweenTwoStepsResumesAtTheNextOrAtTheStartOfItsChain) {
  ASSERT_TRUE(line_.found && line_.passedAt.size() == 15u) << follower_.errors;
  const struct {
    int closedAfter, resumesAt;
  } cases[] = {{5, 3}, {6, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("closed after step " + std::to_string(c.closedAfter));
    const double passed = line_.passedAt[static_cast<size_t>(c.closedAfter)];
    const double next = line_.passedAt[static_cast<size_t>(c.closedAfter + 1)];
    ASSERT_GT(next, passed + 0.1) << "the next step takes a moment";
    const std::string data = "closed" + std::to_string(c.closedAfter);
    // The same game closed between the two steps, then opened again an hour later.
    const GameRunResult first = Headroom(data, "--autoplay tutorial --seconds " + std::to_string((passed + next) / 2));
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.dump["tutorial"]["pass"], c.closedAfter);
    const GameRunResult again = Headroom(data, "--autoplay tutorial --seconds 300", "2026-03-02T11:00:00Z");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.errors.find("[error]"), std::string::npos) << again.errors;
    EXPECT_EQ(again.dump["tutorial"]["complete"], true);
    const FollowerLine line = ReadFollowerLine(again.errors);
    ASSERT_TRUE(line.found) << again.errors;
    ASSERT_EQ(line.passedAt.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      if (i < c.resumesAt) {
        EXPECT_LT(line.passedAt[static_cast<size_t>(i)], 0) << "step " << i << " is not shown again";
      } else {
        EXPECT_GT(line.passedAt[static_cast<size_t>(i)], line.sceneAt) << "step " << i << " is played after the restart";
      }
    }
  }
}

TEST_F(TutorialRun, TheDefaultAutoplayerPlaysTheTutorialFirstThenItsOwnGame) {
  const GameRunResult run = Headroom("default", "--autoplay --seconds 420");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
  EXPECT_EQ(run.dump["tutorial"]["complete"], true);
  const FollowerLine line = ReadFollowerLine(run.errors);
  ASSERT_TRUE(line.found) << run.errors;
  EXPECT_TRUE(line.complete);
  // Then its own game: steals after the tutorial's one, and more brainrots than the tutorial brings.
  size_t from = 0;
  double steals = 0;
  ASSERT_TRUE(NumberAfter(run.errors, "autoplay: ", from, steals)) << run.errors;
  EXPECT_GE(steals, 1);
  EXPECT_GE(BrainrotsOwned(run.dump), 2);
}

}  // namespace
