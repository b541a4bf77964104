// The program's command line: accepted forms and the one-line errors of bad ones.
#include <gtest/gtest.h>

#include "Cli.h"

namespace {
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
  EXPECT_EQ(o.clock, "2026-01-02T08:00:00+07:00");
  EXPECT_EQ(o.remoteConfigUrl, "http://127.0.0.1:9/x");
  EXPECT_EQ(o.ads, GameBoot::AdsMode::ScriptedFail);
  EXPECT_EQ(o.dumpState, "s.json");
  EXPECT_FALSE(o.printPrefs);
}

TEST(CliTest, DefaultsWhenNothingIsGiven) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.seconds.has_value());
  EXPECT_EQ(o.ads, GameBoot::AdsMode::House);
}

struct BadCase {
  std::vector<std::string> args;
  const char* mentions;
};

class CliBadArgument : public ::testing::TestWithParam<BadCase> {};

TEST_P(CliBadArgument, GivesOneLineNamingTheProblem) {
  Cli::Options o;
  o.dataDir = "untouched";
  std::string error;
  EXPECT_FALSE(Cli::Parse(GetParam().args, o, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(o.dataDir, "untouched");  // nothing half-applied
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadArgument,
    ::testing::Values(BadCase{{"--seconds"}, "--seconds needs a value"}, BadCase{{"--seconds", "abc"}, "abc"},
                      BadCase{{"--seconds", "-3"}, "positive"}, BadCase{{"--seconds", "inf"}, "inf"},
                      BadCase{{"--seed", "-1"}, "--seed"}, BadCase{{"--seed", "12x"}, "12x"},
                      BadCase{{"--clock", "yesterday"}, "yesterday"}, BadCase{{"--ads", "many"}, "many"},
                      BadCase{{"--remote-config", "ftp://x"}, "ftp://x"},
                      BadCase{{"--remote-config", "file://"}, "file://"}, BadCase{{"--frobnicate"}, "--frobnicate"},
                      BadCase{{"--data-dir", ""}, "--data-dir"}, BadCase{{"--headless", "--dump-state"}, "needs a value"}));
}  // namespace
