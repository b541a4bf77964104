// The device log: which lines reach standard error at each terminal level, and that sinks see
// every line whatever the terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  // The terminal level is shared by the whole process, so a level left at Error would hide lines
  // from tests that run later.
  void TearDown() override { Engine::Log::SetTerminalLevel(Engine::Log::Level::Info); }
};

TEST_F(LogTest, TheTerminalShowsLinesFromItsLevelUpAndSinksSeeThemAll) {
  struct Case {
    Engine::Log::Level terminal;
    bool info, warning, error;  // shown on standard error
  };
  const Case cases[] = {
      {Engine::Log::Level::Info, true, true, true},
      {Engine::Log::Level::Warning, false, true, true},
      {Engine::Log::Level::Error, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.terminal));
    Engine::Log::SetTerminalLevel(c.terminal);
    std::vector<Engine::Log::Level> seen;
    // The sink writes to `seen` by reference, so it has to be removed before this pass ends and
    // the vector dies; otherwise the next pass would log into a dead vector and be seen twice.
    const int sink = Engine::Log::AddSink([&](Engine::Log::Level l, std::string_view) { seen.push_back(l); });
    // The count runs on across passes, so each pass compares against its own starting value.
    const int errorsBefore = Engine::Log::ErrorCount();
    ::testing::internal::CaptureStderr();
    Engine::Log::Info("an ordinary line");
    Engine::Log::Warningf("a warning {}", 2);
    Engine::Log::Error("an error line");
    const std::string out = ::testing::internal::GetCapturedStderr();
    Engine::Log::RemoveSink(sink);
    // Comparing "found" with the expected flag catches a line that should have been hidden as well
    // as one that is missing.
    EXPECT_EQ(out.find("[info] an ordinary line\n") != std::string::npos, c.info) << out;
    EXPECT_EQ(out.find("[warning] a warning 2\n") != std::string::npos, c.warning) << out;
    EXPECT_EQ(out.find("[error] an error line\n") != std::string::npos, c.error) << out;
    EXPECT_EQ(seen, (std::vector<Engine::Log::Level>{Engine::Log::Level::Info, Engine::Log::Level::Warning, Engine::Log::Level::Error}));
    // Only error lines count as errors.
    EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  }
}

TEST_F(LogTest, LevelsAreReadByTheirNamesOnly) {
  struct Case {
    const char* text;
    bool known;
    Engine::Log::Level level;
  };
  // Matching is exact: a capital letter or a shortened name is unknown.
  const Case cases[] = {{"info", true, Engine::Log::Level::Info},      {"warning", true, Engine::Log::Level::Warning},
                        {"error", true, Engine::Log::Level::Error},    {"Info", false, Engine::Log::Level::Error},
                        {"", false, Engine::Log::Level::Error},        {"warn", false, Engine::Log::Level::Error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Rows with unknown names expect this starting value back. For "error" the level cannot show
    // whether parsing worked, so the returned bool decides.
    Engine::Log::Level got = Engine::Log::Level::Error;
    EXPECT_EQ(Engine::Log::ParseLevel(c.text, got), c.known);
    EXPECT_EQ(got, c.level);
  }
}

}  // namespace
