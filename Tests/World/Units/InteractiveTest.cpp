// World signs: the 0.2 s click lock after enabling and after every accepted click.
#include <gtest/gtest.h>

#include "Input/MOX_Interactive.h"
#include "Tests/SupportChange/SavePrefFixture.h"

// Clicks one sign through OnClickUI, without ray or pointer, while time moves in frames of 1/60 s.
// The fixture's own handler counts accepted clicks, so a refused click shows as an unchanged
// count. Handlers that a test adds run beside that counter.
class InteractiveTest : public SavePrefFixture {
 protected:
  MOX_Interactive* sign = nullptr;
  int clicks = 0;
  void SetUp() override {
    SavePrefFixture::SetUp();
    sign = Engine::GameObject::Create("Sign")->AddComponent<MOX_Interactive>();
    sign->SetAction([this] { ++clicks; });
  }
  // Rounds to the nearest frame: 0.15 s is 9 frames and 0.1 s is 6.
  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
};

TEST_F(InteractiveTest, ClickLockAfterEnableAndAfterEachClick) {
  struct Step {
    double waitBefore;
    int expectedClicks;
  };
  // Enabled at 0: locked until 0.2 s. Each accepted click locks for another 0.2 s.
  const Step steps[] = {{0.0, 0}, {0.1, 0}, {0.15, 1}, {0.1, 1}, {0.15, 2}, {0.3, 3}};
  // The waits add up: the third click comes at 0.25 s and counts. The fourth, 0.1 s later, is
  // refused without renewing the lock, so the fifth, 0.25 s after the accepted one, counts again.
  for (const Step& s : steps) {
    Seconds(s.waitBefore);
    sign->OnClickUI();
    EXPECT_EQ(clicks, s.expectedClicks) << "after waiting " << s.waitBefore;
  }
}

TEST_F(InteractiveTest, ReEnablingLocksAgain) {
  Seconds(0.3);
  sign->gameObject()->SetActive(false);
  sign->gameObject()->SetActive(true);
  sign->OnClickUI();
  EXPECT_EQ(clicks, 0);
  Seconds(0.25);
  sign->OnClickUI();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InteractiveTest, HandlersRunInOrderAndCanBeRemoved) {
  std::vector<int> order;
  // SetAction adds a handler instead of replacing the last, and its result is the key for
  // RemoveAction.
  auto a = sign->SetAction([&] { order.push_back(1); });
  sign->SetAction([&] { order.push_back(2); });
  Seconds(0.3);
  sign->OnClickUI();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  sign->RemoveAction(a);
  Seconds(0.3);
  sign->OnClickUI();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(InteractiveTest, EmptyHandlerIsRefused) {
  EXPECT_EQ(sign->SetAction(nullptr), 0u);
  EXPECT_TRUE(ErrorMentions("empty click handler"));
  Seconds(0.3);
  sign->OnClickUI();
  EXPECT_EQ(clicks, 1);
}
