// The offline earnings and the daily calendar as a returning player meets them: runs of the
// headless program sharing one data folder, each started with the device clock where the case
// puts it, read back through the state dump and the error lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"
#include "../Support/TutorialPassed.h"
#include "Engine/Storage/PrefStore.h"

namespace fs = std::filesystem;

namespace {

struct OfflineRun {
  int exitCode = -1;
  std::string errors;
  nlohmann::json dump;
};

std::string Iso(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Waits for the day's calendar, claims today's tile and waits until its brainrot is in the bar.
std::string ClaimDay(int day, int itemsAfter) {
  return "at 8 wait_until scene == \"game\" and player.alive == true timeout 30\n"
         "at 8 wait_until popups.onScreen == \"DailyRwPopup\" timeout 10\n"
         "at 8 expect rewards.daily.day == " + std::to_string(day) + " and rewards.daily.waiting == true\n"
         "at 8 press DailyDay" + std::to_string(day) + "Btn\n"
         "at 8 wait_until inventory.items# == " + std::to_string(itemsAfter) + " timeout 3\n";
}

class OfflineDailyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-offline-daily-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One run on data folder `data` with the clock at `clock`; `script` may be empty.
  OfflineRun Start(const std::string& data, const std::string& name, const std::string& clock, const std::string& script,
            const std::string& more = "") {
    // A player who has played the tutorial (an autoplayer on a fresh folder meets it as new).
    if (more.find("--autoplay") == std::string::npos) TestSupport::PassTutorial(dir_ / data);
    std::string args = "--headless --seed 1 --data-dir " + (dir_ / data).string() + " --dump-state " +
                       (dir_ / (name + ".json")).string() + " --clock " + clock + " " + more;
    if (!script.empty()) {
      const fs::path file = dir_ / (name + ".script");
      std::ofstream(file) << script;
      args += " --script " + file.string();
    }
    const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + args + " 2>&1 >/dev/null");
    return {r.exitCode, r.output, TestSupport::ReadJsonFile(dir_ / (name + ".json"))};
  }

  // A first run of 60 s: the day-0 brainrot claimed and put on a slot of the base, then quit.
  OfflineRun EarnForAMinute(const std::string& data) {
    const std::string script = ClaimDay(0, 1) +
                               "at 8 wait_until popups.queue# == 0 timeout 8\n"
                               "at 8 press 0\n"
                               "at 8 wait_until player.inHand != null timeout 2\n"
                               "at 8 walk_to Base3/Slot6 within 0.4 timeout 40\n"
                               "at 8 wait_until base.slots.6.brainrot != null timeout 5\n";
    return Start(data, "first", "2026-03-10T08:00:00Z", script, "--ads none --seconds 60");
  }

  fs::path dir_;
};

// The amount the window must offer: ratio (entry 11, percent) × seconds × yield, in 32-bit floats.
int64_t Offer(const nlohmann::json& firstDump, int64_t seconds) {
  const float ratio = std::stof(firstDump["remoteConfig"]["entries"][11].get<std::string>()) / 100.f;
  const float product = ratio * static_cast<float>(seconds) * static_cast<float>(firstDump["base"]["totalPerSecond"].get<int64_t>());
  return static_cast<int64_t>(product);
}

TEST_F(OfflineDailyRun, TwoHoursAwayPayTheBaseShareOnceAndAMinuteLaterNothing) {
  const OfflineRun first = EarnForAMinute("data");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  ASSERT_TRUE(first.dump["rewards"]["offline"]["lastQuit"].is_number()) << first.dump["rewards"].dump();
  ASSERT_GT(first.dump["base"]["totalPerSecond"].get<int64_t>(), 0);
  EXPECT_EQ(first.dump["rewards"]["offline"]["amount"], 0) << "a first launch has no time away";
  const int64_t quit = first.dump["rewards"]["offline"]["lastQuit"].get<int64_t>();
  const int64_t money = first.dump["money"].get<int64_t>();

  // Two hours later the window offers the share, and the plain claim adds exactly it. The run
  // lasts 90 s, so its quit lies past the next start's clock.
  const std::string claim = "at 8 wait_until popups.onScreen == \"OfflineRwPopup\" timeout 20\n"
                            "at 8 expect money == " + std::to_string(money) + " and rewards.offline.amount > 0\n"
                            "at 8 press OfflineClaimBtn\n"
                            "at 8 wait_until rewards.offline.claimed == \"plain\" timeout 2\n";
  const OfflineRun second = Start("data", "second", Iso(quit + 7200), claim, "--ads none --seconds 90");
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  // The time away is measured once the game scene has loaded, a moment after the clock started.
  const int64_t away = second.dump["rewards"]["offline"]["secondsAway"].get<int64_t>();
  EXPECT_GE(away, 7200);
  EXPECT_LE(away, 7203);
  const int64_t offer = Offer(first.dump, away);
  EXPECT_EQ(second.dump["rewards"]["offline"]["amount"].get<int64_t>(), offer);
  EXPECT_EQ(second.dump["money"].get<int64_t>(), money + offer);
  EXPECT_EQ(second.dump["rewards"]["offline"]["paidUntil"], quit + away);
  EXPECT_EQ(second.dump["popups"]["queue"].size(), 0u) << second.dump["popups"].dump();

  // A minute after that start: the absence is paid and the stored quit lies ahead of the clock.
  const OfflineRun third = Start("data", "third", Iso(quit + 7200 + 60), "", "--ads none --seconds 15");
  ASSERT_EQ(third.exitCode, 0) << third.errors;
  EXPECT_EQ(third.dump["rewards"]["offline"]["amount"], 0);
  EXPECT_EQ(third.dump["money"].get<int64_t>(), money + offer);
  const auto& queue = third.dump["popups"]["queue"];
  EXPECT_EQ(std::find(queue.begin(), queue.end(), "OfflineRwPopup"), queue.end()) << queue.dump();
  EXPECT_NE(third.errors.find("the clock was set back; no offline reward"), std::string::npos) << third.errors;
}

// The autoplayer on a data folder with time away: the offline window has no close button, so it
// claims it (and then plays on) instead of standing behind its cover for the rest of the run.
TEST_F(OfflineDailyRun, TheAutoplayerClaimsTheOfflineWindowAndPlaysOn) {
  const OfflineRun first = EarnForAMinute("data");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  const int64_t quit = first.dump["rewards"]["offline"]["lastQuit"].get<int64_t>();
  const OfflineRun second = Start("data", "second", Iso(quit + 7200), "", "--ads none --autoplay --seconds 60");
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_GT(second.dump["rewards"]["offline"]["amount"].get<int64_t>(), 0);
  EXPECT_EQ(second.dump["rewards"]["offline"]["claimed"], "plain") << second.dump["rewards"].dump();
  EXPECT_TRUE(second.dump["popups"]["onScreen"].is_null()) << second.dump["popups"].dump();
}

TEST_F(OfflineDailyRun, TheDoubledClaimPaysTwiceForAVideoAndNothingWhenTheVideoFails) {
  const OfflineRun first = EarnForAMinute("base");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  const int64_t quit = first.dump["rewards"]["offline"]["lastQuit"].get<int64_t>();
  const int64_t money = first.dump["money"].get<int64_t>();
  const std::string open = "at 8 wait_until popups.onScreen == \"OfflineRwPopup\" timeout 20\n"
                           "at 8 press OfflineClaimX2Btn\n";
  struct Case {
    const char* ads;
    std::string script;
    int64_t times;  // offers paid
    const char* claimed;
  };
  const Case cases[] = {
      {"scripted-success", open + "at 8 wait_until rewards.offline.claimed == \"double\" timeout 3\n", 2, "double"},
      // The notice shows, nothing is paid and the window stays for the plain claim.
      {"scripted-fail",
       open + "at 8 wait_until notice != null timeout 3\n"
              "at 8 expect money == " + std::to_string(money) +
              " and popups.onScreen == \"OfflineRwPopup\" and rewards.offline.claimed == \"none\"\n"
              "at 8 press OfflineClaimBtn\n"
              "at 8 wait_until rewards.offline.claimed == \"plain\" timeout 2\n",
       1, "plain"},
  };
  for (const Case& c : cases) {
    const std::string data = std::string("data-") + c.ads;
    fs::copy(dir_ / "base", dir_ / data, fs::copy_options::recursive);
    const OfflineRun r = Start(data, c.ads, Iso(quit + 3600), c.script, std::string("--ads ") + c.ads + " --seconds 20");
    ASSERT_EQ(r.exitCode, 0) << c.ads << "\n" << r.errors;
    const int64_t offer = Offer(first.dump, r.dump["rewards"]["offline"]["secondsAway"].get<int64_t>());
    ASSERT_GT(offer, 0);
    EXPECT_EQ(r.dump["money"].get<int64_t>(), money + c.times * offer) << c.ads;
    EXPECT_EQ(r.dump["rewards"]["offline"]["claimed"], c.claimed) << c.ads;
    EXPECT_EQ(r.dump["rewards"]["offline"]["amount"], offer) << c.ads;
  }
}

TEST_F(OfflineDailyRun, TheCalendarAdvancesOnceADayAndNotWhenTheClockGoesBack) {
  // Three consecutive days: the index 0, 1, 2 and each day's brainrot in the bar.
  for (int day = 0; day < 3; ++day) {
    const std::string name = "day" + std::to_string(day);
    const OfflineRun r = Start("data", name, "2026-03-1" + std::to_string(day) + "T09:00:00Z", ClaimDay(day, day + 1),
                        "--ads none --seconds 20");
    ASSERT_EQ(r.exitCode, 0) << name << "\n" << r.errors;
    const auto& daily = r.dump["rewards"]["daily"];
    EXPECT_EQ(daily["day"], day) << name;
    EXPECT_EQ(daily["collected"], day) << name;
    EXPECT_EQ(daily["waiting"], false) << name;
    EXPECT_EQ(daily["lastDate"], "2026-03-1" + std::to_string(day)) << name;
    std::vector<int> ticks(day + 1);
    for (int i = 0; i <= day; ++i) ticks[i] = i;
    EXPECT_EQ(daily["ticks"], nlohmann::json(ticks)) << name;
    const auto& items = r.dump["inventory"]["items"];
    ASSERT_EQ(items.size(), static_cast<size_t>(day + 1)) << name;
    // Each day gives its own brainrot: the bar holds as many different ones as days claimed.
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item["id"].get<int>());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << items.dump();
    ASSERT_FALSE(r.dump["spawnCircles"].empty());
    EXPECT_EQ(r.dump["spawnCircles"][0]["celestial"], day >= 1) << name << ": celestial brainrots from day 1 on";
  }
  struct Case {
    const char* name;
    const char* clock;
    const char* logged;  // an error line that must be written, or null
  };
  const Case cases[] = {
      {"again the same day", "2026-03-12T21:00:00Z", nullptr},
      {"the clock set a day back", "2026-03-11T09:00:00Z", "the clock was set back; the calendar does not advance"},
  };
  for (const Case& c : cases) {
    const OfflineRun r = Start("data", "again", c.clock, "", "--ads none --seconds 15");
    ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.errors;
    const auto& daily = r.dump["rewards"]["daily"];
    EXPECT_EQ(daily["day"], 2) << c.name;
    EXPECT_EQ(daily["waiting"], false) << c.name;
    EXPECT_EQ(daily["lastDate"], "2026-03-12") << c.name;
    EXPECT_EQ(r.dump["inventory"]["items"].size(), 3u) << c.name;
    const auto& queue = r.dump["popups"]["queue"];
    EXPECT_EQ(std::find(queue.begin(), queue.end(), "DailyRwPopup"), queue.end()) << c.name << queue.dump();
    if (c.logged) {
      EXPECT_NE(r.errors.find(c.logged), std::string::npos) << c.name << "\n" << r.errors;
    } else {
      EXPECT_EQ(r.errors.find("daily rewards:"), std::string::npos) << c.name << "\n" << r.errors;
    }
  }
}

TEST_F(OfflineDailyRun, ADamagedStoredQuitTimeOrDateGivesAnErrorLineAndNoReward) {
  const OfflineRun first = EarnForAMinute("data");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  const int64_t money = first.dump["money"].get<int64_t>();
  // Damage both stored times in the data folder's store.
  {
    Engine::PrefStore store;
    ASSERT_TRUE(store.Open(dir_ / "data"));
    store.SetString("LAST_TIME", "soon");
    store.SetString("LAST_DATE", "2026-99-99");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Close());
  }
  const OfflineRun r = Start("data", "damaged", "2026-03-11T08:00:00Z", "", "--ads none --seconds 15");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.dump["rewards"]["offline"]["amount"], 0);
  EXPECT_EQ(r.dump["money"].get<int64_t>(), money);
  EXPECT_NE(r.errors.find("offline earnings: the stored quit time \"soon\""), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("daily rewards: the stored date \"2026-99-99\""), std::string::npos) << r.errors;
  EXPECT_EQ(r.dump["rewards"]["daily"]["day"], 0) << "nothing advances on a damaged date";
  EXPECT_EQ(r.dump["rewards"]["daily"]["lastDate"], "2026-03-11") << "the calendar goes on from today";
}

}  // namespace
