#pragma once
// Starting the program with a window under a virtual X display (Xvfb), for the desktop tests.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../Support/Command.h"

namespace DesktopRun {

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// Whether xvfb-run is on the PATH.
inline bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
inline const char* kNoXvfb = "xvfb-run is not installed: run scripts/setup (it installs xvfb) and try again";

/// A folder of this test process for the display's authority files, removed when the process
/// ends. xvfb-run's own temporary folder would do, but its clean-up races with the X server's
/// under parallel runs and then reports exit code 5 for a program that succeeded.
inline const std::filesystem::path& AuthFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      char pattern[] = "/tmp/headroom-xauth-XXXXXX";
      if (mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return folder.path;
}

/// The environment and display wrapper every windowed run gets: leaks of the GL driver are not
/// ours, sound goes nowhere, and each run has its own authority file.
inline std::string Wrapper() {
  static int runs = 0;
  const std::string auth = (AuthFolder() / ("auth-" + std::to_string(++runs))).string();
  return "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -f " + Quote(auth) +
         " -s '-screen 0 1280x720x24' ";
}

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

/// Runs `headroom args` under Xvfb and waits for it.
inline Result Windowed(const std::string& args) {
  const auto r = TestSupport::RunCommand(Wrapper() + HEADROOM_BINARY + std::string(" ") + args + " 2>&1");
  return {r.exitCode, r.output};
}

/// Runs `headroom args` without a display wrapper (headless or printing runs).
inline Result Plain(const std::string& args) {
  const auto r = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " " + args + " 2>/dev/null");
  return {r.exitCode, r.output};
}

/// A test of the windowed program: xvfb-run must be there, and `dir_` is a fresh folder of this
/// test's own, removed afterwards.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveXvfb()) << kNoXvfb;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("headroom-" + std::string(test->test_suite_name()) + "-" + std::to_string(getpid()) + "-" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

}  // namespace DesktopRun
