// The device log: which lines reach standard error at each terminal level, and that sinks see
// every line whatever the terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"

namespace {

using Engine::Log::Level;

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::Log::SetTerminalLevel(Level::Info); }
};

TEST_F(LogTest, TheTerminalShowsLinesFromItsLevelUpAndSinksSeeThemAll) {
  struct Case {
    Level terminal;
    bool info, warning, error;  // shown on standard error
  };
  const Case cases[] = {
      {Level::Info, true, true, true},
      {Level::Warning, false, true, true},
      {Level::Error, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.terminal));
    Engine::Log::SetTerminalLevel(c.terminal);
    std::vector<Level> seen;
    const int sink = Engine::Log::AddSink([&](Level l, std::string_view) { seen.push_back(l); });
    const int errorsBefore = Engine::Log::ErrorCount();
    ::testing::internal::CaptureStderr();
    Engine::Log::Info("an ordinary line");
    Engine::Log::Warningf("a warning {}", 2);
    Engine::Log::Error("an error line");
    const std::string out = ::testing::internal::GetCapturedStderr();
    Engine::Log::RemoveSink(sink);
    EXPECT_EQ(out.find("[info] an ordinary line\n") != std::string::npos, c.info) << out;
    EXPECT_EQ(out.find("[warning] a warning 2\n") != std::string::npos, c.warning) << out;
    EXPECT_EQ(out.find("[error] an error line\n") != std::string::npos, c.error) << out;
    EXPECT_EQ(seen, (std::vector<Level>{Level::Info, Level::Warning, Level::Error}));
    // Only error lines count as errors.
    EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  }
}

TEST_F(LogTest, LevelsAreReadByTheirNamesOnly) {
  struct Case {
    const char* text;
    bool known;
    Level level;
  };
  const Case cases[] = {{"info", true, Level::Info},      {"warning", true, Level::Warning},
                        {"error", true, Level::Error},    {"Info", false, Level::Error},
                        {"", false, Level::Error},        {"warn", false, Level::Error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Level got = Level::Error;
    EXPECT_EQ(Engine::Log::ParseLevel(c.text, got), c.known);
    EXPECT_EQ(got, c.level);
  }
}

}  // namespace
