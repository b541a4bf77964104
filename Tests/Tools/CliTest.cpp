// The program's command line: accepted forms and the one-line errors of bad ones.
#include <gtest/gtest.h>

#include "Cli.h"
#include "../Support/CaseName.h"

namespace {
// All options go through a single Parse call, so each one must take exactly its own value:
// --headless takes none and must leave the --seconds behind it to be read as an option. printPrefs
// is not in the list and has to stay false.
TEST(CliTest, ReadsEveryOption) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({"--headless", "--seconds", "12.5", "--data-dir", "/tmp/d", "--seed", "42", "--clock",
                          "2026-01-02T08:00:00+07:00", "--remote-config", "http://127.0.0.1:9/x", "--ads",
                          "scripted-fail", "--dump-state", "s.json"},
                         o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.seconds, 12.5);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(*o.seed, 42u);
  // The clock is kept as the text that was given, offset included; Parse does not rewrite it to
  // UTC in the options.
  EXPECT_EQ(o.clock, "2026-01-02T08:00:00+07:00");
  EXPECT_EQ(o.remoteConfigUrl, "http://127.0.0.1:9/x");
  EXPECT_EQ(o.ads, GameBoot::AdsMode::ScriptedFail);
  EXPECT_EQ(o.dumpState, "s.json");
  EXPECT_FALSE(o.printPrefs);
}

// An empty argument list is valid input. seconds is an optional, so "no limit given" stays
// distinct from any number a caller could pass.
TEST(CliTest, DefaultsWhenNothingIsGiven) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.seconds.has_value());
  EXPECT_EQ(o.ads, GameBoot::AdsMode::House);
}

// One row of the table below: the arguments to parse and a piece of text the error must contain.
// It is matched as a substring, so {"--seconds", "abc"} passes with any wording that quotes abc.
struct BadCase {
  std::vector<std::string> args;
  const char* mentions;
};

// Holds no state of its own; it only ties the BadCase parameter to the test body, which runs once
// for each row of the table.
class CliBadArgument : public ::testing::TestWithParam<BadCase> {};

TEST_P(CliBadArgument, GivesOneLineNamingTheProblem) {
  Cli::Options o;
  // A marker set before parsing, so the last check can tell whether a failed Parse wrote to the
  // caller's options. The row {"--data-dir", ""} would replace it with an empty string if the
  // value were stored before being checked.
  o.dataDir = "untouched";
  std::string error;
  EXPECT_FALSE(Cli::Parse(GetParam().args, o, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  // The cast matters where char is signed: a byte of 0x80 or more would turn negative and fail the
  // comparison. The bound rejects newline (0x0A), carriage return (0x0D) and escape (0x1B), which
  // keeps the message on one line.
  for (char c : error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a control character in: " << error;
  EXPECT_EQ(o.dataDir, "untouched");  // nothing half-applied
}

// Several rows sit just past a limit: 18446744073709551616 is 2^64, one more than a 64-bit seed
// can hold. In the escaping rows the argument has a real newline, while the expected text has a
// backslash followed by n. The lambda at the end names each case after its arguments, and gtest
// requires those names to be unique within the suite, so a new row needs arguments that give a new
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, CliBadArgument,
    ::testing::Values(BadCase{{"--seconds"}, "--seconds needs a value"}, BadCase{{"--seconds", "abc"}, "abc"},
                      BadCase{{"--seconds", "-3"}, "positive"}, BadCase{{"--seconds", "inf"}, "inf"},
                      BadCase{{"--seed", "-1"}, "--seed"}, BadCase{{"--seed", "12x"}, "12x"},
                      BadCase{{"--clock", "yesterday"}, "yesterday"}, BadCase{{"--ads", "many"}, "many"},
                      BadCase{{"--remote-config", "ftp://x"}, "ftp://x"},
                      BadCase{{"--remote-config", "file://"}, "file://"}, BadCase{{"--frobnicate"}, "--frobnicate"},
                      BadCase{{"--data-dir", ""}, "--data-dir"}, BadCase{{"--headless", "--dump-state"}, "needs a value"},
                      // Numbers out of range, not finite, negative, or not numbers at all.
                      BadCase{{"--seconds", "1e999"}, "1e999"}, BadCase{{"--seconds", "nan"}, "nan"},
                      BadCase{{"--seconds", ""}, "not a number"}, BadCase{{"--seconds", "0x10"}, "0x10"},
                      BadCase{{"--seed", "18446744073709551616"}, "--seed"}, BadCase{{"--seed", ""}, "--seed"},
                      BadCase{{"--seed", "1e3"}, "--seed"}, BadCase{{"--window", "99999999999x720"}, "--window"},
                      BadCase{{"--window", "-1280x720"}, "--window"}, BadCase{{"--window", "0x0"}, "--window"},
                      BadCase{{"--window", "1280x"}, "--window"}, BadCase{{"--window", ""}, "--window"},
                      // Clock instants the device clock cannot show, and dates that do not exist.
                      BadCase{{"--clock", "9999-12-31T00:00:00Z"}, "reaches only from 1970"},
                      BadCase{{"--clock", "1600-01-01"}, "reaches only"},
                      BadCase{{"--clock", "2026-02-30T08:00:00Z"}, "has no day 30"},
                      BadCase{{"--clock", "2026-01-02T08:00:00+15:00"}, "offset"},
                      BadCase{{"--clock", ""}, "--clock"},
                      // An argument with a newline or another control character is shown escaped, on one line.
                      BadCase{{"--ads", "house\nnone"}, "'house\\nnone'"},
                      BadCase{{"--fro\nbnicate"}, "'--fro\\nbnicate'"},
                      BadCase{{"--seconds", "1\r\n2"}, "'1\\r\\n2'"},
                      BadCase{{"--clock", "2026\x1b[2J"}, "2026\\x1b[2J"},
                      BadCase{{"--remote-config", "ftp://a\nb"}, "ftp://a\\nb"},
                      BadCase{{"--window", "1\n2"}, "'1\\n2'"},
                      BadCase{{"--headless", "--gles"}, "--gles"},
                      // The autoplayer's mode: tutorial, or none.
                      BadCase{{"--autoplay", "tutorials"}, "'tutorials' is not a mode"},
                      BadCase{{"--autoplay", "tutorial", "--script", "s.txt"}, "both want the controls"},
                      BadCase{{"--log-level", "debug"}, "'debug' is not info, warning or error"},
                      BadCase{{"--log-level"}, "needs a value"}),
    [](const auto& info) { return TestSupport::ArgsName(info.param.args); });

// The mode is optional, so the word after --autoplay decides: "tutorial" is taken as the mode,
// while "--headless" is left to be read as the next option. Any other plain word, such as
// "tutorials" in the table above, is an error.
TEST(CliTest, AutoplayTakesTheTutorialModeOrNone) {
  // The options after the mode (or after a bare --autoplay) are read as options.
  const struct {
    std::vector<std::string> args;
    bool tutorial, headless;
    std::optional<uint64_t> seed;
  } cases[] = {
      {{"--autoplay"}, false, false, std::nullopt},
      {{"--autoplay", "--headless"}, false, true, std::nullopt},
      {{"--autoplay", "tutorial"}, true, false, std::nullopt},
      {{"--headless", "--autoplay", "tutorial", "--seed", "3"}, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TestSupport::ArgsName(c.args));
    // Fresh options for each row, so a flag set by one row cannot make a later one pass.
    Cli::Options o;
    std::string error;
    ASSERT_TRUE(Cli::Parse(c.args, o, error)) << error;
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayTutorial, c.tutorial);
    EXPECT_EQ(o.headless, c.headless);
    // Compares the optionals whole: a row with nullopt demands that the seed was left unset, and
    // the last row demands 3.
    EXPECT_EQ(o.seed, c.seed);
  }
}

// What the terminal shows: a player at the window sees warnings and errors, the tools' runs every
// line, and --verbose or --log-level choose.
TEST(CliTest, TheTerminalShowsWarningsInTheWindowAndEveryLineHeadless) {
  using L = Engine::Log::Level;
  // A command line and the lowest level the terminal should show for it.
  struct Case {
    std::vector<std::string> args;
    L shown;
  };
  const Case cases[] = {
      {{}, L::Warning},
      {{"--verbose"}, L::Info},
      {{"--log-level", "info"}, L::Info},
      {{"--log-level", "error"}, L::Error},
      {{"--headless"}, L::Info},
      {{"--headless", "--log-level", "warning"}, L::Warning},
      {{"--screenshot", "shot.png"}, L::Info},
      {{"--log-level", "warning", "--verbose"}, L::Info},  // the last one given counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TestSupport::ArgsName(c.args));
    Cli::Options o;
    std::string error;
    ASSERT_TRUE(Cli::Parse(c.args, o, error)) << error;
    // The level is worked out from the finished options. --headless and --screenshot each give
    // Info by themselves, but an explicit level wins: --headless with --log-level warning gives
    // Warning.
    EXPECT_EQ(Cli::TerminalLogLevel(o), c.shown);
  }
}

// The accepting side of the limits whose far side the table of bad arguments covers: the seed here
// is 2^64 - 1, the largest that fits, and a height of 1 is accepted where 0x0 is refused. For the
// clock, only its acceptance is checked.
TEST(CliTest, WindowSizeAndClockAtTheirLimits) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({"--window", "16384x1", "--clock", "2200-12-31T23:59:59Z", "--seed", "18446744073709551615"}, o,
                         error))
      << error;
  EXPECT_EQ(o.windowWidth, 16384);
  EXPECT_EQ(o.windowHeight, 1);
  EXPECT_EQ(*o.seed, 18446744073709551615u);
  // One pixel wider than the accepted 16384 must fail, which pins the width limit exactly.
  EXPECT_FALSE(Cli::Parse({"--window", "16385x1"}, o, error));
}
}  // namespace
