// Conditions on the state dump: paths, counts, comparisons, conjunctions and their messages.
#include <gtest/gtest.h>

#include "Condition.h"

namespace {

// The shared state for the cases below. Slot 0 holds a null brainrot, slot 1 holds one with an id,
// and there is no slot 5, so a null that is present and a path that is absent can be told apart.
Engine::Json::Value Dump() {
  return Engine::Json::Value::parse(R"({
    "money": 1500,
    "player": {"carrying": null, "alive": true, "inHand": {"id": 7, "name": "Tung"}},
    "inventory": {"items": [{"type": 0, "id": 7}, {"type": 2, "id": 1}]},
    "base": {"slots": [{"brainrot": null}, {"brainrot": {"id": 3}}]},
    "scene": "game"
  })");
}

TEST(Condition, HoldsOrNotOnTheDump) {
  struct Case {
    const char* text;
    bool holds;
  };
  // A numeric path segment indexes an array: "inventory.items.1.type" goes to the second item,
  // {"type": 2, "id": 1}, and reads 2. A trailing # reads a count instead of a value. 1500 and
  // 1500.0 must compare equal although one is written as an integer, and a conjunction fails as
  // soon as one side is false.
  const Case cases[] = {
      {"money == 1500", true},
      {"money == 1500.0", true},
      {"money != 1500", false},
      {"money >= 1500", true},
      {"money > 1500", false},
      {"money < 2000", true},
      {"money <= 1499", false},
      {"player.carrying == null", true},
      {"player.carrying != null", false},
      {"player.alive == true", true},
      {"player.inHand.id == 7", true},
      {"player.inHand.name == \"Tung\"", true},
      {"scene == \"game\"", true},
      {"inventory.items# == 2", true},
      {"inventory.items.1.type == 2", true},
      {"base.slots.1.brainrot.id == 3", true},
      {"base.slots.0.brainrot == null", true},
      {"base.slots.5.brainrot == null", true},   // a missing path reads as null...
      {"base.slots.5.brainrot.id > 0", false},   // ...and never orders
      {"scene > 1", false},                       // ordering wants numbers
      {"player.inHand# == 2", true},              // an object counts its members
      {"money# == 1", false},                     // a number has no count
      {"money >= 1000 and player.alive == true", true},
      {"money >= 1000 and player.alive == false", false},
  };
  for (const Case& c : cases) {
    Condition::Expr e;
    std::string error;
    // Parsing must succeed before Holds is asked, or a false from an unparsed expression could
    // pass for a correct answer.
    ASSERT_TRUE(Condition::Parse(c.text, e, error)) << c.text << ": " << error;
    EXPECT_EQ(Condition::Holds(e, Dump()), c.holds) << c.text;
  }
}

TEST(Condition, AFailedTermSaysWhatItRead) {
  Condition::Expr e;
  std::string error, why;
  ASSERT_TRUE(Condition::Parse("player.alive == true and money >= 2000", e, error));
  EXPECT_FALSE(Condition::Holds(e, Dump(), &why));
  // The first term holds, so the message names only the second: its text, then the path and the
  // value found there.
  EXPECT_EQ(why, "money >= 2000: money is 1500");
  ASSERT_TRUE(Condition::Parse("inventory.items# == 3", e, error));
  EXPECT_FALSE(Condition::Holds(e, Dump(), &why));
  // For a counted path the value reported is the count, 2, and the path keeps its #.
  EXPECT_EQ(why, "inventory.items# == 3: inventory.items# is 2");
}

TEST(Condition, BadTextIsRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {"", "is not a condition"},
      {"money >=", "is not a condition"},
      {"money => 5", "'=>' is not a comparison"},
      {"money == abc", "'abc' is not a number"},
      {"money == [1]", "is not a number"},
      {"a..b == 1", "empty path segment"},
      {"money == 1 or scene == 2", "expected 'and' before 'or'"},
      {"money == 1 and", "is not a condition"},
  };
  for (const Case& c : cases) {
    Condition::Expr e;
    // A marker put in before parsing; it must still be there after the refusal, which shows that
    // Parse does not write a half-read expression into its output.
    e.text = "kept";
    std::string error;
    EXPECT_FALSE(Condition::Parse(c.text, e, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(e.text, "kept") << "a refused text leaves the expression alone";
  }
}

}  // namespace
