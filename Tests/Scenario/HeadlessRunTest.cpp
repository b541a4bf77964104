// Whole-program runs: the headless game started the way a player's device starts it, read back
// through its state dump and its save store.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {
struct OutputRun {
  int exitCode = -1;
  std::string output;  // standard output
};

using TestSupport::Quote;

OutputRun HeadroomOutput(const std::string& args) {
  const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + args + " 2>/dev/null");
  return {r.exitCode, r.output};
}

using TestSupport::ReadJsonFile;

// After a successful fetch every entry is cached under its key.
std::set<std::string> EntryCacheKeys() {
  nlohmann::json entries = ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data" / "remote_config.json");
  std::set<std::string> keys;
  for (const auto& e : entries["entries"]) keys.insert("RemoteConfigData_" + e["key"].get<std::string>());
  return keys;
}

std::set<std::string> CachedKeys(const nlohmann::json& prefs) {
  std::set<std::string> keys;
  for (auto it = prefs.begin(); it != prefs.end(); ++it)
    if (it.key().rfind("RemoteConfigData_", 0) == 0) keys.insert(it.key());
  return keys;
}

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("headroom-run-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string DataDir(const std::string& name = "data") const { return Quote((dir_ / name).string()); }
  fs::path dir_;
};

TEST_F(HeadlessRun, FirstStartReachesTheGameSceneWithEveryStoredDefault) {
  const fs::path dump = dir_ / "s.json";
  OutputRun run = HeadroomOutput("--headless --seconds 10 --data-dir " + DataDir() + " --dump-state " + Quote(dump.string()));
  ASSERT_EQ(run.exitCode, 0);
  nlohmann::json s = ReadJsonFile(dump);
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["scene"], "game");
  EXPECT_EQ(s["money"], 1500);
  EXPECT_EQ(s["remoteConfig"]["fetchComplete"], true);
  ASSERT_EQ(s["remoteConfig"]["entries"].size(), 37u);
  EXPECT_EQ(s["ads"]["inited"], true);
  EXPECT_GE(s["frame"].get<int64_t>(), 600);
  EXPECT_GT(s["analytics"]["sent"].get<int64_t>(), 0);
  EXPECT_EQ(s["analytics"]["held"], 0);

  OutputRun prefs = HeadroomOutput("--print-prefs --data-dir " + DataDir());
  ASSERT_EQ(prefs.exitCode, 0);
  nlohmann::json p = nlohmann::json::parse(prefs.output, nullptr, false);
  ASSERT_TRUE(p.is_object()) << prefs.output;
  EXPECT_TRUE(p.contains("LAST_TIME"));
  EXPECT_TRUE(p.contains("AdsSetting"));
  const auto expected = EntryCacheKeys();
  ASSERT_EQ(expected.size(), 37u);
  EXPECT_EQ(CachedKeys(p), expected);
}

TEST_F(HeadlessRun, UnreachableConfigurationStillReachesTheGameScene) {
  const fs::path dump = dir_ / "s.json";
  // Port 9 (discard) on loopback: nothing listens there on a test machine.
  OutputRun run = HeadroomOutput("--headless --seconds 12 --remote-config http://127.0.0.1:9/config.json --data-dir " +
                     DataDir() + " --dump-state " + Quote(dump.string()));
  ASSERT_EQ(run.exitCode, 0);
  nlohmann::json s = ReadJsonFile(dump);
  EXPECT_EQ(s["scene"], "game");
  // A failed fetch still completes, with this device's defaults.
  EXPECT_EQ(s["remoteConfig"]["fetchComplete"], true);
  EXPECT_EQ(s["remoteConfig"]["entries"].size(), 37u);
  // A first run that could not fetch keeps the scene defaults and caches none of them.
  OutputRun prefs = HeadroomOutput("--print-prefs --data-dir " + DataDir());
  ASSERT_EQ(prefs.exitCode, 0);
  nlohmann::json p = nlohmann::json::parse(prefs.output, nullptr, false);
  ASSERT_TRUE(p.is_object());
  EXPECT_TRUE(CachedKeys(p).empty());
}

TEST_F(HeadlessRun, SameSeedAndClockGiveTheSameRun) {
  const std::string common = " --headless --seconds 8 --seed 7 --clock 2026-03-04T05:06:07Z";
  ASSERT_EQ(HeadroomOutput(common + " --data-dir " + DataDir("a") + " --dump-state " + Quote((dir_ / "a.json").string()))
                .exitCode,
            0);
  ASSERT_EQ(HeadroomOutput(common + " --data-dir " + DataDir("b") + " --dump-state " + Quote((dir_ / "b.json").string()))
                .exitCode,
            0);
  nlohmann::json a = ReadJsonFile(dir_ / "a.json"), b = ReadJsonFile(dir_ / "b.json");
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a, b);
}

TEST_F(HeadlessRun, KilledRunKeepsWhatWasWrittenBeforeTheLastSecond) {
  const std::string data = (dir_ / "data").string();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execl(HEADROOM_BINARY, HEADROOM_BINARY, "--headless", "--seconds", "1000000", "--data-dir", data.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The configuration arrives within the first game seconds (a few wall milliseconds); give the
  // run well over a second of wall time after that before killing it.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  OutputRun prefs = HeadroomOutput("--print-prefs --data-dir " + Quote(data));
  ASSERT_EQ(prefs.exitCode, 0);
  nlohmann::json p = nlohmann::json::parse(prefs.output, nullptr, false);
  ASSERT_TRUE(p.is_object());
  EXPECT_TRUE(p.contains("AdsSetting"));
  const auto expected = EntryCacheKeys();
  ASSERT_EQ(expected.size(), 37u);
  EXPECT_EQ(CachedKeys(p), expected);
}

TEST_F(HeadlessRun, BadArgumentIsOneLineAndExitCodeTwo) {
  fs::create_directories(dir_ / "folder");
  const struct {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--seconds nope", "nope"},
      {"--ads " + Quote("house\nnone"), "house\\nnone"},  // the newline is shown escaped
      {"--headless --script " + Quote((dir_ / "folder").string()), "is a folder"},
      {"--headless --script " + Quote((dir_ / "missing.txt").string()), "cannot open"},
      {"--headless --script " + Quote((dir_ / "new\nline").string()), "new\\nline"},
      {"--headless --clock 9999-12-31T00:00:00Z", "reaches only"},
  };
  for (const auto& c : cases) {
    const auto run = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + c.args + " 2>&1");
    const std::string& out = run.output;
    EXPECT_EQ(run.exitCode, 2) << c.args;
    ASSERT_FALSE(out.empty()) << c.args;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_NE(out.find(c.mentions), std::string::npos) << out;
  }
}
}  // namespace
