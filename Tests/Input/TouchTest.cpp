// The frame's touch list: phases over a finger's life, several fingers, the one-frame delay of
// pushed events, bad finger events, and the primary pointer riding on the first finger.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Input/Pointer.h"
#include "Engine/Input/Touch.h"
#include "Tests/Core/CoreFixture.h"

using Engine::Input::TouchPhase;
namespace Control = Engine::Input::Control;

// Pushes finger events and reads back the touch list they produce frame by frame. Pushed events
// wait for the next frame, and a finger shows one phase per frame, so a press and a lift pushed
// together take two frames to appear. An ended or cancelled touch stays listed for one frame and
// is then gone. Finger state is global, so it is reset before and after each test.
class TouchTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Control::Reset();
    // Some tests provoke error lines on purpose; quiet mode is switched back in TearDown so that
    // other tests log as usual.
    Engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    Control::Reset();
    Engine::Log::SetQuiet(false);
    CoreFixture::TearDown();
  }
  // Null once the finger has left the list, so the tests look it up again after each frame instead
  // of keeping the pointer.
  static const Engine::Input::Touch* Of(int finger) { return Engine::Input::FindTouch(finger); }
};

TEST_F(TouchTest, FingerGoesThroughBeganMovedStationaryEnded) {
  Control::Down(3, {10.f, 20.f});
  EXPECT_EQ(Engine::Input::touchCount(), 0) << "pushed events wait for the next frame";
  Frames(1);
  ASSERT_NE(Of(3), nullptr);
  EXPECT_EQ(Of(3)->phase, TouchPhase::Began);
  EXPECT_EQ(Of(3)->position, glm::vec2(10.f, 20.f));

  Control::Move(3, {15.f, 18.f});
  Frames(1);
  EXPECT_EQ(Of(3)->phase, TouchPhase::Moved);
  // The delta counts from the previous frame: (15 - 10, 18 - 20) = (5, -2).
  EXPECT_EQ(Of(3)->deltaPosition, glm::vec2(5.f, -2.f));
  EXPECT_EQ(Of(3)->startPosition, glm::vec2(10.f, 20.f));

  // A frame without events for a held finger turns it stationary and clears the delta.
  Frames(1);
  EXPECT_EQ(Of(3)->phase, TouchPhase::Stationary);
  EXPECT_EQ(Of(3)->deltaPosition, glm::vec2(0.f));

  Control::Up(3);
  Frames(1);
  EXPECT_EQ(Of(3)->phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Of(3), nullptr);
  EXPECT_EQ(Engine::Input::touchCount(), 0);
}

// No Moved phase appears here: the press takes the first frame, and the move only shows as the
// position of the Ended touch in the second.
TEST_F(TouchTest, DownAndUpBetweenTwoFramesShowBothPhases) {
  Control::Down(1, {5.f, 5.f});
  Control::Move(1, {6.f, 5.f});
  Control::Up(1);
  Frames(1);
  ASSERT_NE(Of(1), nullptr);
  EXPECT_EQ(Of(1)->phase, TouchPhase::Began);
  EXPECT_EQ(Of(1)->position, glm::vec2(5.f, 5.f));
  Frames(1);
  ASSERT_NE(Of(1), nullptr);
  EXPECT_EQ(Of(1)->phase, TouchPhase::Ended);
  EXPECT_EQ(Of(1)->position, glm::vec2(6.f, 5.f)) << "the move is not lost";
  Frames(1);
  EXPECT_EQ(Of(1), nullptr);
}

// A producer that presses and leans in one go (the keyboard's thumb, a script's stick) must not
// have the lean folded into the press: the touch begins where it went down and moves on the next
// frame, as a finger on glass does.
TEST_F(TouchTest, MovesPushedWithThePressShowOnTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> moves;  // pushed right after the press, before any frame
    glm::vec2 end;
  };
  const Case cases[] = {
      {"one move", {{40.f, 70.f}}, {40.f, 70.f}},
      {"two moves: the last counts", {{20.f, 30.f}, {40.f, 70.f}}, {40.f, 70.f}},
      {"a second press is a move", {}, {40.f, 70.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Finger 4 is still down at the end of each case; without the reset the next press would count
    // as a move.
    Control::Reset();
    const glm::vec2 start{10.f, 20.f};
    Control::Down(4, start);
    for (const glm::vec2& m : c.moves) Control::Move(4, m);
    // An empty move list stands for the second-press case, where Down on a finger already down
    // acts as a move to `end`.
    if (c.moves.empty()) Control::Down(4, c.end);
    Frames(1);
    ASSERT_NE(Of(4), nullptr);
    EXPECT_EQ(Of(4)->phase, TouchPhase::Began);
    EXPECT_EQ(Of(4)->position, start);
    EXPECT_EQ(Of(4)->startPosition, start);
    Frames(1);
    ASSERT_NE(Of(4), nullptr);
    EXPECT_EQ(Of(4)->phase, TouchPhase::Moved);
    EXPECT_EQ(Of(4)->position, c.end);
    // Several moves merge into one frame, and the delta spans them all: (40, 70) less (10, 20) is
    // (30, 50), even with a stop at (20, 30).
    EXPECT_EQ(Of(4)->deltaPosition, c.end - start);
    EXPECT_EQ(Of(4)->startPosition, start);
    Frames(1);
    // A stationary frame shows that no move was left waiting.
    EXPECT_EQ(Of(4)->phase, TouchPhase::Stationary);
  }
}

// Finger 7 goes down before finger 2, so an order by id would fail.
TEST_F(TouchTest, FingersAreListedInTheOrderTheyWentDownAndCancelAllCancelsEach) {
  Control::Down(7, {1.f, 1.f});
  Frames(1);
  Control::Down(2, {2.f, 2.f});
  Frames(1);
  ASSERT_EQ(Engine::Input::touchCount(), 2);
  EXPECT_EQ(Engine::Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Engine::Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Engine::Input::GetTouch(1).phase, TouchPhase::Began);

  Control::CancelAll();
  // IsDown changes as soon as the cancel is pushed, while the touch list shows it only after a
  // frame.
  EXPECT_FALSE(Control::IsDown(7));
  Frames(1);
  ASSERT_EQ(Engine::Input::touchCount(), 2);
  EXPECT_EQ(Of(7)->phase, TouchPhase::Canceled);
  EXPECT_EQ(Of(2)->phase, TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Engine::Input::touchCount(), 0);
}

// One id cannot show two touches in the same frame, so the new press waits until the frame after
// the old touch's Ended.
TEST_F(TouchTest, AFingerIdCanComeBackAfterItsLift) {
  Control::Down(0, {1.f, 1.f});
  Frames(1);
  Control::Up(0);
  Control::Down(0, {9.f, 9.f});
  Frames(1);
  EXPECT_EQ(Of(0)->phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Of(0)->phase, TouchPhase::Began);
  EXPECT_EQ(Of(0)->position, glm::vec2(9.f, 9.f));
}

TEST_F(TouchTest, BadFingerEventsGiveAnErrorLineAndChangeNothing) {
  struct Case {
    const char* name;
    void (*push)();
  };
  const Case cases[] = {
      {"negative id", [] { Control::Down(-2, {1.f, 1.f}); }},
      {"move of a finger that is not down", [] { Control::Move(4, {1.f, 1.f}); }},
      {"lift of a finger that is not down", [] { Control::Up(4); }},
      {"cancel of a finger that is not down", [] { Control::Cancel(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error count runs on across cases, so each one compares with its own starting value and
    // expects exactly one more.
    const int errors = Engine::Log::ErrorCount();
    c.push();
    Frames(1);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_EQ(Engine::Input::touchCount(), 0);
  }
  const int errors = Engine::Log::ErrorCount();
  // An index past the end of the list gives a touch with finger id -1 and one error line.
  EXPECT_EQ(Engine::Input::GetTouch(0).fingerId, -1);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

TEST_F(TouchTest, PrimaryPointerFollowsTheFirstFingerAndPointerControlFeedsFingerZero) {
  Control::Down(5, {30.f, 40.f});
  Control::Down(6, {300.f, 40.f});
  Frames(1);
  EXPECT_TRUE(Engine::Pointer::DownThisFrame());
  EXPECT_EQ(Engine::Pointer::Position(), glm::vec2(30.f, 40.f));
  // Finger 6's move is pushed first, so the position has to be picked by finger and not by event
  // order.
  Control::Move(6, {310.f, 40.f});  // not the primary finger
  Control::Move(5, {35.f, 40.f});
  Frames(1);
  EXPECT_EQ(Engine::Pointer::Position(), glm::vec2(35.f, 40.f));
  Control::Up(5);
  Frames(1);
  EXPECT_TRUE(Engine::Pointer::UpThisFrame());
  // Finger 6 is still down, yet the pointer does not pass to it when the primary finger lifts.
  EXPECT_FALSE(Engine::Pointer::Held());

  // Clears finger 6, so that the press below starts with no other finger down.
  Control::Reset();
  Engine::Pointer::Control::Press({50.f, 60.f});
  Frames(1);
  ASSERT_NE(Of(0), nullptr);
  EXPECT_EQ(Of(0)->phase, TouchPhase::Began);
  Engine::Pointer::Control::Move({55.f, 60.f});
  Frames(1);
  EXPECT_EQ(Of(0)->phase, TouchPhase::Moved);
  Engine::Pointer::Control::Release();
  Frames(1);
  EXPECT_EQ(Of(0)->phase, TouchPhase::Ended);
  EXPECT_TRUE(Engine::Pointer::UpThisFrame());
}
