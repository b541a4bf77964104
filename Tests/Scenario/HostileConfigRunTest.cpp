// Whole-program runs against a hostile configuration server and an old data folder: an answer
// nested 100,000 deep, an address carrying a password, and a data folder whose modes an earlier
// version left open. Read back through the state dump, the error lines and the folder itself.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::Quote;

using TestSupport::ReadText;

std::vector<std::string> ErrorLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[error]", 0) == 0) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (auto& l : lines) all += l + "\n";
  return all;
}

unsigned ModeOrMissing(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000;  // 01000: missing
}

class HostileConfigRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-hostile-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = dir_ / "data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The bundled answer with `key` set to `raw` (JSON text put in as it stands).
  std::string Answer(const std::string& key, const std::string& raw) const {
    nlohmann::json bundled =
        TestSupport::ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data" / "remote_config_bundled.json");
    bundled[key] = "@@";
    std::string text = bundled.dump();
    text.replace(text.find("\"@@\""), 4, raw);
    return text;
  }
  std::string Serve(const std::string& name, const std::string& body) const {
    std::ofstream(dir_ / name, std::ios::binary) << body;
    return "file://" + (dir_ / name).string();
  }
  // Runs the headless game for 12 s; standard error is what it returns (standard output dropped).
  TestSupport::CommandResult Run(const std::string& url, const fs::path& dump) const {
    return TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --headless --seconds 12 --data-dir " +
                                   Quote(data_.string()) + " --remote-config " + Quote(url) + " --dump-state " +
                                   Quote(dump.string()) + " 2>&1 >/dev/null");
  }

  fs::path dir_, data_;
};

// Entry 22 ("offer_seconds", an Int) is the one the answers change.
constexpr int kEntry = 22;
constexpr const char* kOfferKey = "offer_seconds";

TEST_F(HostileConfigRun, DeeplyNestedAnswerStartsOnTheCachedValuesWithOneErrorLine) {
  auto first = Run(Serve("good.json", Answer(kOfferKey, "\"77\"")), dir_ / "a.json");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(TestSupport::ReadJsonFile(dir_ / "a.json")["remoteConfig"]["entries"][kEntry], "77");

  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto second = Run(Serve("deep.json", Answer(kOfferKey, deep)), dir_ / "b.json");
  ASSERT_EQ(second.exitCode, 0) << second.output.substr(0, 2000);
  nlohmann::json s = TestSupport::ReadJsonFile(dir_ / "b.json");
  EXPECT_EQ(s["scene"], "game");
  EXPECT_EQ(s["remoteConfig"]["fetchComplete"], true);
  EXPECT_EQ(s["remoteConfig"]["entries"][kEntry], "77");
  auto errors = ErrorLines(second.output);
  ASSERT_EQ(errors.size(), 1u) << Joined(errors);
  EXPECT_NE(errors[0].find("nested deeper than"), std::string::npos) << errors[0];
}

TEST_F(HostileConfigRun, PasswordInTheAddressIsNeitherStoredNorPrinted) {
  httplib::Server server;
  const std::string body = Answer(kOfferKey, "\"77\"");
  std::string authorization;
  server.Get("/config.json", [&](const httplib::Request& req, httplib::Response& res) {
    authorization = req.get_header_value("Authorization");
    res.set_content(body, "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread listener([&] { server.listen_after_bind(); });
  auto ok = Run("http://player:hunter2@127.0.0.1:" + std::to_string(port) + "/config.json", dir_ / "a.json");
  server.stop();
  listener.join();
  EXPECT_EQ(authorization, "Basic cGxheWVyOmh1bnRlcjI=");  // the request itself still carries them
  ASSERT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_EQ(TestSupport::ReadJsonFile(dir_ / "a.json")["remoteConfig"]["entries"][kEntry], "77");
  auto failed = Run("https://player:hunter2@127.0.0.1:9/config.json", dir_ / "b.json");
  ASSERT_EQ(failed.exitCode, 0) << failed.output;
  auto errors = ErrorLines(failed.output);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(Joined(errors).find("https://127.0.0.1:9/config.json"), std::string::npos) << Joined(errors);
  EXPECT_EQ((ok.output + failed.output).find("hunter2"), std::string::npos) << ok.output << failed.output;
  for (auto& e : fs::recursive_directory_iterator(data_)) {
    if (!e.is_regular_file()) continue;
    std::string text = ReadText(e.path());
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << e.path();
    EXPECT_EQ(text.find("player:"), std::string::npos) << e.path();
  }
}

TEST_F(HostileConfigRun, EveryFileInTheDataFolderIsPrivateAfterARun) {
  // An earlier version's folder: open modes, and a crash report it wrote readable by everyone.
  fs::create_directories(data_);
  ::chmod(data_.c_str(), 0755);
  std::ofstream(data_ / "crash-1-1.txt") << "old report";
  ::chmod((data_ / "crash-1-1.txt").c_str(), 0644);
  auto run = Run(Serve("good.json", Answer(kOfferKey, "\"77\"")), data_ / "state.json");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(data_ / "state.json"));

  EXPECT_EQ(ModeOrMissing(data_), 0700u);
  std::vector<std::string> seen;
  for (auto& e : fs::directory_iterator(data_)) {
    const std::string name = e.path().filename().string();
    seen.push_back(name);
    EXPECT_EQ(ModeOrMissing(e.path()), e.is_directory() ? 0700u : 0600u) << name;
  }
  for (const char* expected : {"prefs.sqlite", "analytics.jsonl", "remote_config_fetched.json",
                               "remote_config_active.json", "crash-1-1.txt", "state.json"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

}  // namespace
