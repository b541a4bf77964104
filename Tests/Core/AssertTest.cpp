// Internal invariants: in test builds a broken one stops the program at once, naming the
// condition and the place, instead of running on with a corrupted table.
#include <gtest/gtest.h>

#include "Engine/Core/Assert.h"
#include "Engine/Core/Handle.h"

namespace {

TEST(AssertDeathTest, ABrokenInvariantAbortsWithTheConditionAndWhere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int slots = 3;
  EXPECT_DEATH(HEADROOM_ASSERT(slots < 2, "too many slots"), "internal fault at .*AssertTest.cpp:[0-9]+: too many slots \\(slots < 2 does not hold\\)");
}

TEST(AssertDeathTest, AHeldInvariantLetsTheProgramGoOn) {
  int runs = 0;
  HEADROOM_ASSERT(++runs == 1, "the condition runs once");
  EXPECT_EQ(runs, 1);
}

TEST(AssertDeathTest, AHandleForNoTargetIsAFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Engine::HandleTable<int> table;
  EXPECT_DEATH(table.Add(nullptr), "a handle is made for no target");
  // A real target still gets a handle that resolves.
  int value = 7;
  const Engine::Handle h = table.Add(&value);
  EXPECT_EQ(table.Get(h), &value);
}

}  // namespace
