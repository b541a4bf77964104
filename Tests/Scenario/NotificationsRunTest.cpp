// Reminders through the real program: quitting records the six reminders at their times in the
// dump and in the data folder; the next start cancels them before the game scene is up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"
#include "Engine/Core/Clock.h"

namespace fs = std::filesystem;

namespace {

int64_t Unix(const std::string& iso) {
  auto t = Engine::Clock::ParseIso8601(iso);
  EXPECT_TRUE(t.has_value()) << iso;
  return t ? std::chrono::duration_cast<std::chrono::seconds>(t->first.time_since_epoch()).count() : -1;
}

class RemindersRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-reminders-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::string& args, std::string& errors) const {
    const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --headless --seed 1 --data-dir " +
                                           (dir_ / "data").string() + " " + args + " 2>&1 >/dev/null");
    errors = r.output;
    return r.exitCode;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(RemindersRun, QuittingRecordsTheSixRemindersAndTheNextStartCancelsThem) {
  const std::string start = "2026-03-02T21:00:00+07:00";
  std::string log;
  ASSERT_EQ(Run("--seconds 60 --clock " + start + " --dump-state " + (dir_ / "first.json").string(), log), 0) << log;
  const nlohmann::json first = TestSupport::ReadJsonFile(dir_ / "first.json");
  const nlohmann::json& pending = first["notifications"]["pending"];
  ASSERT_TRUE(pending.is_array());
  ASSERT_EQ(pending.size(), 6u) << pending.dump();

  // The offline reminders: 120 minutes (configuration entry 34) apart from the moment of quitting.
  const int64_t quit = Unix(start) + static_cast<int64_t>(first["realTime"].get<double>());
  const std::string offline = "您的离线奖励已准备好!请立即回来领取 🎁";
  const std::string daily = "Free Lucky Block is available! Enter and catch now 🔥";
  struct Expect {
    int id;
    int64_t time;
    const std::string& text;
  };
  const std::vector<Expect> expected = {
      {2001, quit + 1 * 7200, offline},
      {2002, quit + 2 * 7200, offline},
      {2003, quit + 3 * 7200, offline},
      {1000, Unix("2026-03-03T19:30:00+07:00"), daily},
      {1001, Unix("2026-03-04T19:30:00+07:00"), daily},
      {1002, Unix("2026-03-05T19:30:00+07:00"), daily},
  };
  const nlohmann::json stored = TestSupport::ReadJsonFile(dir_ / "data" / "notifications.json");
  ASSERT_TRUE(stored["pending"].is_array());
  ASSERT_EQ(stored["pending"].size(), 6u);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(pending[i]["id"], expected[i].id);
    EXPECT_EQ(pending[i]["title"], "Headroom");
    EXPECT_EQ(pending[i]["text"], expected[i].text);
    const std::string time = pending[i]["time"].get<std::string>();
    EXPECT_EQ(time.substr(time.size() - 6), "+07:00") << "local time of the device";
    EXPECT_EQ(Unix(time), expected[i].time);
    EXPECT_EQ(stored["pending"][i]["id"], expected[i].id);
    EXPECT_EQ(stored["pending"][i]["time"], expected[i].time);
  }

  // Two and a half hours later: the first frame cancels them (the script fails the run otherwise),
  // and leaving again schedules a fresh set from the new moment.
  const std::string script = (fs::path(HEADROOM_SOURCE_DIR) / "Tests/Scenario/scenarios/reminders_cancelled_on_start.script").string();
  ASSERT_EQ(Run("--seconds 10 --clock 2026-03-02T23:30:00+07:00 --script " + script + " --dump-state " +
                    (dir_ / "second.json").string(), log), 0) << log;
  EXPECT_NE(log.find("notifications: 6 pending cancelled"), std::string::npos) << log;
  const nlohmann::json second = TestSupport::ReadJsonFile(dir_ / "second.json");
  const nlohmann::json& again = second["notifications"]["pending"];
  ASSERT_EQ(again.size(), 6u);
  EXPECT_EQ(Unix(again[0]["time"].get<std::string>()),
            Unix("2026-03-02T23:30:00+07:00") + static_cast<int64_t>(second["realTime"].get<double>()) + 7200);
  EXPECT_EQ(again[3]["time"], "2026-03-03T19:30:00+07:00");
}
