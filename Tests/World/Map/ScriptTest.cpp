// --script: the step format, its errors, and the runner against a small world (a body to
// teleport, a sign to tap).
#include <gtest/gtest.h>

#include "Cli.h"
#include "Input/MOX_Interactive.h"
#include "Script.h"
#include "Tests/World/Map/MapFixture.h"

namespace {

TEST(ScriptParse, StepsWithCommentsAndBlankLines) {
  Script::Program p;
  std::string error;
  // The text mixes what the parser has to skip or cut off: a comment line, an empty line, and a
  // comment that trails a step on the same line.
  ASSERT_TRUE(Script::Parse("# a run\n\nat 0.5 teleport Base3/Slot0   # stand on it\nat 2 tap Room0/Place0/Brainrot/InteractMiniZone/PickMini\n"
                            "at 2 wait\nat 12.25 wait\n",
                            p, error))
      << error;
  ASSERT_EQ(p.steps.size(), 4u);
  EXPECT_EQ(p.steps[0].action, Script::Action::Teleport);
  EXPECT_EQ(p.steps[0].target, "Base3/Slot0");
  EXPECT_DOUBLE_EQ(p.steps[0].at, 0.5);
  EXPECT_EQ(p.steps[0].line, 3);
  EXPECT_EQ(p.steps[1].action, Script::Action::Tap);
  EXPECT_EQ(p.steps[2].action, Script::Action::Wait);
  // The end time is that of the last step, even when it is a wait. Two steps at time 2 were
  // accepted, so times may repeat but not go back.
  EXPECT_DOUBLE_EQ(p.EndTime(), 12.25);
  // The same program still holds four steps here; a successful parse replaces them, so empty text
  // leaves none and the end time falls to 0.
  ASSERT_TRUE(Script::Parse("", p, error));
  EXPECT_TRUE(p.steps.empty());
  EXPECT_DOUBLE_EQ(p.EndTime(), 0.0);
}

TEST(ScriptParse, BadLinesNameTheirLineAndLeaveTheProgramAlone) {
  struct Case {
    std::string text;
    std::string mentions;
  };
  const std::vector<Case> cases{
      {"teleport X\n", "line 1: a step starts with 'at SECONDS'"},
      {"at\n", "line 1: a step needs"},
      {"at x wait\n", "'x' is not a game time"},
      {"at -1 wait\n", "'-1' is not a game time"},
      {"at nan wait\n", "is not a game time"},
      {"at 5 wait\nat 4 wait\n", "line 2: time 4 comes before"},
      {"at 1 fly\n", "unknown action 'fly'"},
      {"at 1 teleport\n", "'teleport' needs exactly one object name"},
      {"at 1 tap A B\n", "'tap' needs exactly one object name"},
      {"at 1 wait now\n", "'wait' takes no argument"},
  };
  for (const Case& c : cases) {
    Script::Program p;
    // One placeholder step goes in first, so a parser that clears or appends to the program before
    // it finds the error would leave a size other than 1.
    p.steps.push_back({});
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, p, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(p.steps.size(), 1u) << "a failed parse keeps the program";
  }
}

TEST(ScriptLoad, MissingFileIsAnError) {
  Script::Program p;
  std::string error;
  EXPECT_FALSE(Script::Load("/nonexistent/headroom.script", p, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(ScriptCli, FlagTakesAFile) {
  Cli::Options o;
  std::string error;
  ASSERT_TRUE(Cli::Parse({"--headless", "--script", "steps.txt"}, o, error)) << error;
  EXPECT_EQ(o.script, "steps.txt");
  EXPECT_FALSE(Cli::Parse({"--script"}, o, error));
  EXPECT_NE(error.find("--script needs a value"), std::string::npos);
  EXPECT_FALSE(Cli::Parse({"--script", ""}, o, error));
  EXPECT_NE(error.find("--script: the file name is empty"), std::string::npos);
  EXPECT_NE(Cli::Usage().find("--script FILE"), std::string::npos);
}

class ScriptRunTest : public MapFixture {};

TEST_F(ScriptRunTest, StepsRunWhenTheirTimeComes) {
  auto* player = Player({0.f, 0.f, 0.f});
  auto* base = Engine::GameObject::Create("Base3");
  auto* slot = Engine::GameObject::Create("Slot0", base->transform());
  slot->transform()->SetLocalPosition({5.f, 0.f, 7.f});
  // Taps on shown signs go through the camera's ray (Tests/Tools/ScriptRunnerTest.cpp).
  Engine::GameObject::Create("Hidden")->AddComponent<MOX_Interactive>()->gameObject()->SetActive(false);

  Script::Program p;
  std::string error;
  ASSERT_TRUE(Script::Parse("at 0.5 teleport Base3/Slot0\nat 1 tap Nowhere\nat 1 tap Hidden\n"
                            "at 1 teleport Base3/Slot9\nat 3 wait\n",
                            p, error));
  // The runner takes the steps over by move, so `p` must not be read after this.
  Script::Runner run(std::move(p));
  Frames(1);
  EXPECT_EQ(run.Tick(), 0);
  Seconds(0.5);
  EXPECT_EQ(run.Tick(), 1);
  Frames(3);
  EXPECT_NEAR(player->transform()->position().x, 5.f, 1e-3f);
  EXPECT_NEAR(player->transform()->position().z, 7.f, 1e-3f);
  Seconds(0.5);  // past the sign's click lock too
  // Tick returns how many steps it ran, failed ones included: the three steps at time 1 come due
  // together, and a failure does not hold back those after it.
  EXPECT_EQ(run.Tick(), 3);
  EXPECT_EQ(run.failures(), 3);
  EXPECT_TRUE(ErrorMentions("script line 2: no world object 'Nowhere'"));
  EXPECT_TRUE(ErrorMentions("script line 3: 'Hidden' is not a shown world sign"));
  EXPECT_TRUE(ErrorMentions("script line 4: no world object 'Base3/Slot9'"));
  // The wait at 3 is still ahead, which is what keeps the run open after its last real action. Two
  // more seconds carry the clock past it.
  EXPECT_FALSE(run.Done());
  Seconds(2.0);
  run.Tick();
  EXPECT_TRUE(run.Done());
}

}  // namespace
