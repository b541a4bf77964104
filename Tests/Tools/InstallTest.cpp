// The content folder found at run time, and `cmake --install` giving a game that runs: the
// installed program finds its content under its prefix, from any working folder, and says so
// in one line when the content is not there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../Support/Command.h"
#include "Engine/Core/Loop.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::Quote;

TEST(ContentFolder, CandidatesAreBesideTheProgramThenUnderItsPrefixUnlessTheEnvironmentNamesOne) {
  const char* before = std::getenv("HEADROOM_DATA_FILES");
  // Copies the text at once, because the setenv and unsetenv calls below may invalidate the
  // pointer that getenv returned.
  const std::string saved = before ? before : "";
  unsetenv("HEADROOM_DATA_FILES");
  // The first candidate lies inside the program's folder; the second goes up to its parent, so
  // /opt/game/bin leads to /opt/game/share/headroom/Data.
  EXPECT_EQ(Engine::Application::DataFilesCandidates("/opt/game/bin"),
            (std::vector<fs::path>{"/opt/game/bin/Data", "/opt/game/share/headroom/Data"}));
  EXPECT_TRUE(Engine::Application::DataFilesCandidates("").empty()) << "an unknown program folder names no place";
  setenv("HEADROOM_DATA_FILES", "/srv/content", 1);
  // The variable replaces both usual places instead of being added in front of them.
  EXPECT_EQ(Engine::Application::DataFilesCandidates("/opt/game/bin"), (std::vector<fs::path>{"/srv/content"}));
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was unset is unset again, not left as an empty string.
  if (before)
    setenv("HEADROOM_DATA_FILES", saved.c_str(), 1);
  else
    unsetenv("HEADROOM_DATA_FILES");
}

// Installs the build into a fresh prefix for each test, so one test can delete the installed
// content without affecting another.
class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("headroom-install-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "elsewhere");
    const auto install = TestSupport::RunCommand(std::string(HEADROOM_CMAKE) + " --install " +
                                                 Quote(HEADROOM_BUILD_DIR) + " --prefix " +
                                                 Quote((dir_ / "prefix").string()) + " 2>&1");
    ASSERT_EQ(install.exitCode, 0) << install.output;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The installed program, run headless from a folder that holds nothing of the game.
  TestSupport::CommandResult RunInstalled() {
    // Starts in an empty folder and removes HEADROOM_DATA_FILES from the environment, so neither
    // the working folder nor a developer's own setting can supply the content. Error output is
    // merged in, since the tests look for the message there.
    return TestSupport::RunCommand("cd " + Quote((dir_ / "elsewhere").string()) +
                                   " && env -u HEADROOM_DATA_FILES ASAN_OPTIONS=detect_leaks=0 " +
                                   Quote((dir_ / "prefix" / "bin" / "headroom").string()) +
                                   " --headless --seconds 10 --data-dir " + Quote((dir_ / "save").string()) +
                                   " --dump-state " + Quote((dir_ / "dump.json").string()) + " 2>&1");
  }

  fs::path dir_;
};

TEST_F(InstalledGame, RunsHeadlessWithTheContentUnderItsPrefix) {
  // Checks the installation itself first, so missing files are not mistaken for a game that fails
  // to find them.
  ASSERT_TRUE(fs::is_regular_file(dir_ / "prefix" / "share" / "headroom" / "Data" / "Tables" / "brainrots.json"));
  const auto run = RunInstalled();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("content folder"), std::string::npos) << run.output;
  const auto dump = TestSupport::ReadJsonFile(dir_ / "dump.json");
  ASSERT_TRUE(dump.is_object()) << run.output;
  // Reaching the "game" scene shows that the program got past loading, which an exit code of 0
  // alone would not.
  EXPECT_EQ(dump.value("scene", std::string()), "game") << dump.dump(1).substr(0, 400);
}

TEST_F(InstalledGame, MissingContentIsOneLineNamingWhereItLooked) {
  // Removes only the content and leaves the program in place, so it still starts and has to report
  // the absence itself.
  fs::remove_all(dir_ / "prefix" / "share" / "headroom" / "Data");
  const auto run = RunInstalled();
  // Both candidates must be named, with the folder beside the program first after "looked in".
  EXPECT_NE(run.output.find("the game's content folder is not there (looked in " + (dir_ / "prefix" / "bin" / "Data").string()),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find((dir_ / "prefix" / "share" / "headroom" / "Data").string()), std::string::npos) << run.output;
}

}  // namespace
