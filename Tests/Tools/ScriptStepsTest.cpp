// The steps that play through the player's inputs: how they are written and what is refused.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Cli.h"
#include "Script.h"

namespace {

// One good line for each input action, parsed as a single script, then checked field by field.
// Between them the lines cover both forms of walk_to and press, options given and left out, and
// conditions of one and of two terms.
TEST(ScriptSteps, EveryInputStepParses) {
  Script::Program p;
  std::string error;
  ASSERT_TRUE(Script::Parse("at 1 walk_to Room0/Place0/Brainrot\n"
                            "at 1 walk_to 54 0 -3.5 within 1.5 timeout 20\n"
                            "at 2 drag_camera 120 -10 6\n"
                            "at 2 drag_camera 30 0\n"
                            "at 3 press 2\n"
                            "at 3 press ReviveNoThanksBtn\n"
                            "at 3 jump\n"
                            "at 4 wait_until inventory.items# == 1 timeout 15   # it arrives\n"
                            "at 5 expect money >= 1500 and player.alive == true\n",
                            p, error))
      << error;
  // An assert, because the checks below index into the list and would read past its end if a step
  // were lost.
  ASSERT_EQ(p.steps.size(), 9u);
  EXPECT_EQ(p.steps[5].action, Script::Action::Press);
  EXPECT_EQ(p.steps[5].target, "ReviveNoThanksBtn");
  // The press by name is checked first and then taken out, so every later step moves down by one:
  // jump goes from index 6 to 5, wait_until from 7 to 6 and expect from 8 to 7.
  p.steps.erase(p.steps.begin() + 5);
  EXPECT_EQ(p.steps[0].action, Script::Action::WalkTo);
  EXPECT_EQ(p.steps[0].target, "Room0/Place0/Brainrot");
  EXPECT_FALSE(p.steps[0].hasPosition);
  // The first line gives neither option, so these are the defaults: 0.8 for 'within' and 60
  // seconds for 'timeout'.
  EXPECT_FLOAT_EQ(p.steps[0].within, 0.8f);
  EXPECT_DOUBLE_EQ(p.steps[0].timeout, 60.0);
  EXPECT_TRUE(p.steps[1].hasPosition);
  // Three numbers in place of a name are read as X Y Z, so -3.5 lands in z.
  EXPECT_FLOAT_EQ(p.steps[1].position.z, -3.5f);
  EXPECT_FLOAT_EQ(p.steps[1].within, 1.5f);
  EXPECT_DOUBLE_EQ(p.steps[1].timeout, 20.0);
  EXPECT_EQ(p.steps[2].action, Script::Action::DragCamera);
  EXPECT_FLOAT_EQ(p.steps[2].drag.y, -10.f);
  EXPECT_EQ(p.steps[2].frames, 6);
  // The frame count may be left out, as in "drag_camera 30 0", and is then 10.
  EXPECT_EQ(p.steps[3].frames, 10);
  EXPECT_EQ(p.steps[4].action, Script::Action::Press);
  EXPECT_EQ(p.steps[4].index, 2);
  // A number goes to index and leaves target empty; a name goes to target, as the erased step
  // showed.
  EXPECT_TRUE(p.steps[4].target.empty());
  EXPECT_EQ(p.steps[5].action, Script::Action::Jump);
  EXPECT_EQ(p.steps[6].action, Script::Action::WaitUntil);
  EXPECT_DOUBLE_EQ(p.steps[6].timeout, 15.0);
  // "timeout 15" after the condition is read as the step's option, not as a second term.
  ASSERT_EQ(p.steps[6].condition.terms.size(), 1u);
  EXPECT_TRUE(p.steps[6].condition.terms[0].count) << "a '#' inside a condition is not a comment";
  EXPECT_EQ(p.steps[7].action, Script::Action::Expect);
  // 'and' separates the terms: one for money, one for player.alive.
  EXPECT_EQ(p.steps[7].condition.terms.size(), 2u);
}

TEST(ScriptSteps, BadStepsNameTheirLine) {
  struct Case {
    std::string text;
    // Only a fragment of the message, so the wording around it can change without breaking the
    // case.
    std::string mentions;
  };
  const std::vector<Case> cases{
      {"at 1 walk_to\n", "'walk_to' needs an object name or a position"},
      {"at 1 walk_to 1 2\n", "'walk_to' needs an object name or a position"},
      {"at 1 walk_to 1 2 z\n", "'walk_to' needs an object name or a position X Y Z"},
      {"at 1 walk_to A within 0\n", "'within' needs a positive distance"},
      {"at 1 walk_to A timeout -2\n", "'timeout' needs a positive number"},
      {"at 1 drag_camera 5\n", "'drag_camera' needs DX DY"},
      {"at 1 drag_camera 5 5 0\n", "whole number of frames"},
      {"at 1 drag_camera 5 5 2.5\n", "whole number of frames"},
      {"at 1 press\n", "'press' needs the index"},
      {"at 1 press -1\n", "'press' needs the index"},
      {"at 1 press 1.5\n", "'press' needs the index"},
      {"at 1 press 2nd\n", "'press' needs the index"},
      {"at 1 press A B\n", "'press' needs the index"},
      {"at 1 jump high\n", "'jump' takes no argument"},
      {"at 1 wait_until\n", "is not a condition"},
      {"at 1 wait_until money >= x\n", "'x' is not a number"},
      {"at 1 expect money\n", "is not a condition"},
      {"at 1 wait\nat 2 expect money > 1 timeout 5\n", "line 2: expected 'and' before 'timeout'"},
  };
  for (const Case& c : cases) {
    // A fresh program and error for each case, so a message left by one cannot satisfy the next.
    Script::Program p;
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, p, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
  }
}

// Every number of a step is checked before it becomes a float or an int: huge, negative, not
// finite, not a number or empty, each is refused with its line.
TEST(ScriptSteps, GarbageNumbersAreRefusedBeforeConversion) {
  // The values are chosen for how a careless conversion would hide them: 4294967296 is 2^32 and
  // would wrap to 0, a good index, and -0.5 would be cut to 0 as well. 1e39 fits a double but not
  // a float, whose largest value is about 3.4e38, while 1e999 is too large even for a double.
  const struct {
    // Written without its line end, which the loop adds.
    std::string line;
    std::string mentions;
  } cases[] = {
      {"at 1 press 2147483648", "'press' needs the index"},  // would wrap to a negative int
      {"at 1 press 4294967296", "'press' needs the index"},
      {"at 1 press 1e300", "'press' needs the index"},
      {"at 1 press 10000", "'press' needs the index"},
      {"at 1 press -0.5", "'press' needs the index"},
      {"at 1 press +1", "'press' needs the index"},
      {"at 1 press .5", "'press' needs the index"},
      {"at 1 press nan", "'press' needs the index"},
      {"at 1 press inf", "'press' needs the index"},
      {"at 1 press 1e999", "'press' needs the index"},
      {"at 1 drag_camera 5 5 1e300", "whole number of frames"},
      {"at 1 drag_camera 5 5 2147483648", "whole number of frames"},
      {"at 1 drag_camera 5 5 3601", "whole number of frames"},
      {"at 1 drag_camera 5 5 -1", "whole number of frames"},
      {"at 1 drag_camera 1e300 0", "'drag_camera' needs DX DY"},
      {"at 1 drag_camera 0 -1e39", "'drag_camera' needs DX DY"},
      {"at 1 drag_camera nan 0", "'drag_camera' needs DX DY"},
      {"at 1 drag_camera 0 inf", "'drag_camera' needs DX DY"},
      {"at 1 walk_to 1e300 0 0", "a position X Y Z"},
      {"at 1 walk_to 0 -1e39 0", "a position X Y Z"},
      {"at 1 walk_to 0 0 nan", "a position X Y Z"},
      {"at 1 walk_to 0 0 1e999", "a position X Y Z"},
      {"at 1 walk_to A within 1e300", "'within' needs a positive distance"},
      {"at 1 walk_to A within nan", "'within' needs a positive distance"},
      {"at 1 walk_to A within -1", "'within' needs a positive distance"},
      {"at 1 walk_to A timeout nan", "'timeout' needs a positive number"},
      {"at 1 walk_to A timeout inf", "'timeout' needs a positive number"},
      {"at nan wait", "is not a game time"},
      {"at inf wait", "is not a game time"},
      {"at -1 wait", "is not a game time"},
      {"at 1e999 wait", "is not a game time"},
      {"at  wait", "a step needs 'at SECONDS ACTION'"},
      {"at x wait", "is not a game time"},
      {"at 1 expect money >= 1e999", "is not a number"},
      {"at 1 expect money >= nan", "is not a number"},
      {"at 1 \x1b[2Jwait", "unknown action '\\x1b[2Jwait'"},  // a control character is shown escaped
  };
  for (const auto& c : cases) {
    Script::Program p;
    std::string error;
    EXPECT_FALSE(Script::Parse(c.line + "\n", p, error)) << c.line;
    EXPECT_NE(error.find("line 1: "), std::string::npos) << c.line << " gave: " << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " gave: " << error;
  }
  // The limits themselves are taken.
  Script::Program p;
  std::string error;
  // Each value sits right at its bound: 9999 is taken where 10000 was refused above, and 3600
  // frames where 3601 was. Drags, positions and 'within' reach 100000, and a step may start at
  // time 0.
  ASSERT_TRUE(Script::Parse("at 0 press 9999\nat 0 drag_camera -100000 100000 3600\n"
                            "at 0 walk_to -100000 0 100000 within 100000\n",
                            p, error))
      << error;
  EXPECT_EQ(p.steps[0].index, 9999);
  EXPECT_EQ(p.steps[1].frames, 3600);
  EXPECT_FLOAT_EQ(p.steps[2].position.x, -100000.f);
}

// Load has to fail with a readable message when the path itself is no good, before there is any
// script text to parse.
TEST(ScriptSteps, AFolderOrAMissingFileIsNoScript) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("headroom-script-{}", getpid());
  // Makes the parent and the folder in one call. The other two paths in the table are never
  // created, so both fail as missing files.
  std::filesystem::create_directories(dir / "folder");
  const struct {
    std::filesystem::path file;
    const char* mentions;
  } cases[] = {
      {dir / "folder", "is a folder"},
      {dir / "missing.txt", "cannot open"},
      {dir / "new\nline.txt", "new\\nline.txt"},
  };
  for (const auto& c : cases) {
    Script::Program p;
    std::string error;
    EXPECT_FALSE(Script::Load(c.file, p, error)) << c.file;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // The message must stay on one line even when the file name holds a line break, which is shown
    // as a backslash and an n.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // Reached even when a case fails, since the loop uses EXPECT and not ASSERT.
  std::filesystem::remove_all(dir);
}

// Autoplay is accepted next to --headless, but together with --script it is refused with a message
// asking for one of them.
TEST(ScriptSteps, AutoplayAndScriptAreOneOrTheOther) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({"--headless", "--autoplay"}, o, error)) << error;
  EXPECT_TRUE(o.autoplay);
  EXPECT_FALSE(Cli::Parse({"--autoplay", "--script", "a.txt"}, o, error));
  EXPECT_NE(error.find("give one of them"), std::string::npos);
  EXPECT_NE(Cli::Usage().find("--autoplay"), std::string::npos);
}

}  // namespace
