// The windowed program on real time: ended from outside the way closing the window ends it, it
// still runs the game's quit handling, so the quit time is stored and the next start finds the
// wallet as it was. Also the window's command line and the keyboard's stick.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Cli.h"
#include "DesktopRun.h"
#include "Engine/Platform/Desktop.h"
#include "Engine/Storage/PrefStore.h"
#include "../Support/CaseName.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json ParseJson(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

using WindowRun = DesktopRun::ProgramTest;

// The window's close button and SIGTERM end the loop the same way (SDL's quit event asks the
// application to quit; the signal does too), and both go through the game's quit handling. Under
// Xvfb nothing can press the close button, so the test sends the signal to the program itself.
TEST_F(WindowRun, EndedFromOutsideKeepsQuitTimeAndWallet) {
  const fs::path data = dir_ / "data";
  // A wallet from an earlier session.
  {
    auto& store = Engine::PrefStore::Instance();
    ASSERT_TRUE(store.Open(data));
    store.SetString("Money", "987654");
    store.Close();
  }
  const fs::path pidFile = dir_ / "pid";
  const fs::path log = dir_ / "log";
  // No ads: the house app-open ad on the loading screen waits for a player to close it. Every log
  // line: the window's terminal shows only warnings and errors unless asked.
  const std::string inner = fmt::format("echo $$ > {}; exec {} --verbose --ads none --data-dir {}", DesktopRun::Quote(pidFile.string()),
                                        HEADROOM_BINARY, DesktopRun::Quote(data.string()));
  const std::string cmd = DesktopRun::Wrapper() + "sh -c " + DesktopRun::Quote(inner) + " >" +
                          DesktopRun::Quote(log.string()) + " 2>&1";
  const pid_t wrapper = fork();
  ASSERT_GE(wrapper, 0);
  if (wrapper == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait for the program to start and play a few seconds in its window.
  pid_t game = 0;
  for (int i = 0; i < 200 && game == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(pidFile);
    in >> game;
  }
  ASSERT_GT(game, 0) << "the program did not start";
  // Wait for the game scene (its navigation mesh is built when it opens), then play a moment.
  auto logText = [&] {
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    return text.str();
  };
  bool inGame = false;
  for (int i = 0; i < 600 && !inGame; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    inGame = logText().find("NavMesh.Build") != std::string::npos;
  }
  if (inGame) std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(kill(game, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(wrapper, &status, 0), wrapper);
  ASSERT_TRUE(inGame) << "the game scene did not open within a minute:\n" << logText();
  ASSERT_TRUE(WIFEXITED(status)) << logText();
  EXPECT_EQ(WEXITSTATUS(status), 0) << logText();

  const auto prefs = ParseJson(DesktopRun::Plain("--print-prefs --data-dir " + DesktopRun::Quote(data.string())).output);
  ASSERT_TRUE(prefs.is_object());
  ASSERT_TRUE(prefs.contains("LAST_TIME")) << prefs.dump(1);
  const long long quitAt = std::stoll(prefs["LAST_TIME"]["value"].get<std::string>());
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LE(std::llabs(now - quitAt), 120) << "the quit time is not the time of this run";
  EXPECT_EQ(prefs["IsPlaying"]["value"], 0);

  // The next start finds the wallet it left.
  const fs::path dump = dir_ / "dump.json";
  ASSERT_EQ(DesktopRun::Plain(fmt::format("--headless --seconds 12 --data-dir {} --dump-state {}",
                                          DesktopRun::Quote(data.string()), DesktopRun::Quote(dump.string())))
                .exitCode,
            0);
  std::stringstream text;
  text << std::ifstream(dump).rdbuf();
  const auto state = ParseJson(text.str());
  ASSERT_TRUE(state.contains("money")) << text.str().substr(0, 500);
  EXPECT_GE(state["money"].get<long long>(), 987654);
}

struct WindowArg {
  std::vector<std::string> args;
  bool ok;
  int width, height;
  const char* mentions;  // in the error line when refused
};

class WindowArgs : public ::testing::TestWithParam<WindowArg> {};

TEST_P(WindowArgs, ParsesOrGivesOneLine) {
  const WindowArg& c = GetParam();
  Cli::Options o;
  std::string error;
  ASSERT_EQ(Cli::Parse(c.args, o, error), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(o.windowWidth, c.width);
    EXPECT_EQ(o.windowHeight, c.height);
  } else {
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowArgs,
    ::testing::Values(WindowArg{{}, true, 1280, 720, ""}, WindowArg{{"--window", "800x600"}, true, 800, 600, ""},
                      WindowArg{{"--window", "1x16384"}, true, 1, 16384, ""},
                      WindowArg{{"--window", "0x600"}, false, 0, 0, "'0x600'"},
                      WindowArg{{"--window", "800x"}, false, 0, 0, "'800x'"},
                      WindowArg{{"--window", "800*600"}, false, 0, 0, "'800*600'"},
                      WindowArg{{"--window", "-800x600"}, false, 0, 0, "'-800x600'"},
                      WindowArg{{"--window", "800x600x2"}, false, 0, 0, "'800x600x2'"},
                      WindowArg{{"--window", "16385x10"}, false, 0, 0, "'16385x10'"},
                      WindowArg{{"--window"}, false, 0, 0, "needs a value"},
                      WindowArg{{"--screenshot", ""}, false, 0, 0, "--screenshot"},
                      WindowArg{{"--headless", "--screenshot", "x.png"}, false, 0, 0, "--headless"}),
    [](const auto& info) { return TestSupport::ArgsName(info.param.args); });

TEST(WindowProgram, RefusedArgumentsExitTwoBeforeOpeningAWindow) {
  for (const char* args : {"--window 12x", "--headless --screenshot x.png"}) {
    const auto run = DesktopRun::Plain(args);
    EXPECT_EQ(run.exitCode, 2) << args;
  }
}

struct WindowStickCase {
  bool up, down, left, right;
  glm::vec2 direction;
};

class KeyboardStick : public ::testing::TestWithParam<WindowStickCase> {};

TEST_P(KeyboardStick, HeldKeysPointTheThumb) {
  const WindowStickCase& c = GetParam();
  const glm::vec2 d = Engine::Desktop::KeyboardStickDirection(c.up, c.down, c.left, c.right);
  EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
  EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
}

constexpr float kWindowDiag = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(Table, KeyboardStick,
                         ::testing::Values(WindowStickCase{false, false, false, false, {0, 0}},
                                           WindowStickCase{true, false, false, false, {0, 1}},
                                           WindowStickCase{false, true, false, false, {0, -1}},
                                           WindowStickCase{false, false, true, false, {-1, 0}},
                                           WindowStickCase{false, false, false, true, {1, 0}},
                                           WindowStickCase{true, false, false, true, {kWindowDiag, kWindowDiag}},
                                           WindowStickCase{false, true, true, false, {-kWindowDiag, -kWindowDiag}},
                                           WindowStickCase{true, true, false, false, {0, 0}},
                                           WindowStickCase{true, true, true, false, {-1, 0}}),
                         [](const auto& info) {
                           const WindowStickCase& c = info.param;
                           std::string held = std::string(c.up ? "Up" : "") + (c.down ? "Down" : "") +
                                              (c.left ? "Left" : "") + (c.right ? "Right" : "");
                           return held.empty() ? std::string("None") : held;
                         });

TEST(KeyboardStickPlace, ThumbRestsOnTheJoystickHalfAndReachesPastTheDeadZone) {
  for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(640, 360), glm::vec2(2560, 1440)}) {
    const glm::vec2 centre = Engine::Desktop::KeyboardStickCentre(screen);
    const float reach = Engine::Desktop::KeyboardStickReach(screen);
    // Every direction stays on the left half and on screen.
    EXPECT_GT(centre.x - reach, 0.f) << screen.x;
    EXPECT_LT(centre.x + reach, screen.x * 0.5f) << screen.x;
    EXPECT_GT(centre.y - reach, 0.f) << screen.y;
    // Past the pad's dead zone of 10 canvas units (a 1920 x 1080 reference) at any size.
    EXPECT_GT(reach, 10.f * screen.y / 1080.f * 2.f) << screen.y;
  }
}

}  // namespace
