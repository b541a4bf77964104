// The popup queue of the HUD: one popup on screen, first in first out, interrupts that suspend
// the shown popup, the 0.5 s pause between queued popups, and the blocker.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_IPopup.h"

namespace {

// One HUD with three equal popups. Tests make requests through Open, let time pass with Run, and
// read three things: the queue, the visible frames, and the order in which opening animations
// finished.
class PopupQueueTest : public CoreFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  std::map<std::string, MOX_IPopup*> popups;
  std::vector<std::string> opened;  // names in the order their open animation finished

  void SetUp() override {
    CoreFixture::SetUp();
    hud = Engine::GameObject::Create("CanvasManager")->AddComponent<MOX_CanvasManager>();
    for (const char* name : {"A", "B", "C"}) popups[name] = MakePopup(name);
    Frames(1);
  }

  // Frame and blocker are children that start switched off, while the popup component stays on the
  // active root. A popup can therefore wait in the queue and animate while nothing of it is
  // visible.
  MOX_IPopup* MakePopup(const std::string& name) {
    Engine::GameObject* root = Engine::GameObject::Create(name);
    Engine::GameObject* frame = Engine::GameObject::Create(name + "Frame", root->transform());
    auto* rect = frame->AddComponent<Engine::UI::RectTransform>();
    frame->SetActive(false);
    Engine::GameObject* block = Engine::GameObject::Create(name + "Blocker", root->transform());
    block->SetActive(false);
    auto* p = root->AddComponent<MOX_IPopup>();
    p->framePopup = rect;
    p->bgBlock = block;
    return p;
  }

  // Takes its flags in the opposite order to OpenPopup: interrupt first here, block first there.
  // The callback adds the name only when the opening animation finishes, so an opening that is cut
  // short leaves no entry.
  void Open(const std::string& name, bool interrupt, bool block = true) {
    MOX_IPopup* p = popups.at(name);
    p->OpenPopup(block, interrupt, [this, name] { opened.push_back(name); });
  }

  // Seconds of game time in 1/60 s frames.
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  // Queue entries are handles that give null once their popup is destroyed. Such entries are
  // skipped here, so a test that needs the queue to be truly empty checks queuePopup itself.
  std::vector<std::string> QueueNames() const {
    std::vector<std::string> out;
    for (const auto& w : hud->queuePopup)
      if (MOX_IPopup* p = w.Get()) out.push_back(p->gameObject()->name());
    return out;
  }

  // Counts frames on screen and not isShow, which stays false during the opening animation, so two
  // windows overlapping in mid-animation would be caught.
  int FramesShown() const {
    int n = 0;
    for (const auto& [name, p] : popups) n += p->IsFrameShown() ? 1 : 0;
    return n;
  }

  // Closes each popup once it is open, until nothing waits; never more than one frame on screen.
  void CloseEachWhenOpen() {
    // One second covers both the pause between popups and the opening animation, so the head is
    // normally ready to close on each pass. The limit of 40 ends the loop if the queue gets stuck.
    for (int step = 0; step < 40 && !hud->queuePopup.empty(); ++step) {
      Run(1.0);
      ASSERT_LE(FramesShown(), 1);
      if (MOX_IPopup* head = hud->HeadPopup(); head && head->isShow) head->ClosePopup();
    }
    // Lets the last closing animation finish before the caller checks that no frame is left.
    Run(1.0);
  }
};

// One request in a sequence: which popup is opened, and whether it interrupts the one on screen.
struct OpenStep {
  const char* name;
  bool interrupt;
};
struct QueueCase {
  const char* label;
  std::vector<OpenStep> steps;  // each opened 0.1 s after the previous one
  std::vector<std::string> order;
};

// Uses WithParamInterface because the fixture is already a gtest Test; TestWithParam would bring
// in a second Test base.
class PopupQueueOrderTest : public PopupQueueTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(PopupQueueOrderTest, PopupsOpenOneAtATimeInQueueOrder) {
  for (const OpenStep& s : GetParam().steps) {
    Open(s.name, s.interrupt);
    // Only a tenth of a second, so each request arrives while an earlier popup is still animating
    // in.
    Run(0.1);
  }
  CloseEachWhenOpen();
  EXPECT_EQ(opened, GetParam().order);
  EXPECT_TRUE(hud->queuePopup.empty());
  EXPECT_FALSE(hud->isProcessing);
  EXPECT_EQ(FramesShown(), 0);
}

// An interrupt goes to the head and pushes the others back: A, then B, then C gives the queue C,
// B, A. A is stopped before its opening finishes, so it is recorded once, when it comes back: "B,
// A" and not "A, B, A". A popup already in the queue is not added again, even as an interrupt.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PopupQueueOrderTest,
    ::testing::Values(QueueCase{"FirstInFirstOut", {{"A", false}, {"B", false}, {"C", false}}, {"A", "B", "C"}},
                      QueueCase{"InterruptSuspendsTheShownOne", {{"A", false}, {"B", true}}, {"B", "A"}},
                      QueueCase{"InterruptJumpsTheWaitingOnes", {{"A", false}, {"B", false}, {"C", true}}, {"C", "A", "B"}},
                      QueueCase{"TwoInterrupts", {{"A", false}, {"B", true}, {"C", true}}, {"C", "B", "A"}},
                      QueueCase{"SameTwiceIsIgnored", {{"A", false}, {"A", false}, {"A", true}}, {"A"}},
                      QueueCase{"LoneInterrupt", {{"B", true}}, {"B"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PopupQueueTest, AnInterruptedPopupOpensAgainAfterTheNewcomerCloses) {
  Open("A", false);
  Run(1.0);
  ASSERT_TRUE(popups["A"]->isShow);
  Open("B", true);
  // A goes at once and waits behind B; B opens after the half-second pause.
  EXPECT_FALSE(popups["A"]->isShow);
  EXPECT_FALSE(popups["A"]->IsFrameShown());
  EXPECT_EQ(QueueNames(), (std::vector<std::string>{"B", "A"}));
  // Checks both sides of the half-second pause: 0.4 s after the interrupt B is still hidden, and
  // at 0.6 s it is on screen.
  Run(0.4);
  EXPECT_FALSE(popups["B"]->IsFrameShown());
  Run(0.2);
  EXPECT_TRUE(popups["B"]->IsFrameShown());
  Run(1.0);
  popups["B"]->ClosePopup();
  Run(1.2);
  EXPECT_TRUE(popups["A"]->isShow);
  // A appears twice because it had fully opened before the interrupt, so its callback runs again
  // on the second opening.
  EXPECT_EQ(opened, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(PopupQueueTest, WithSeveralWaitingTheNextOpensHalfASecondAfterTheClose) {
  Open("A", false);
  Open("B", false);
  Open("C", false);
  Run(1.0);
  popups["A"]->ClosePopup();
  Run(0.5);  // A's close animation
  ASSERT_FALSE(popups["A"]->IsFrameShown());
  // At 0.3 s after the close animation B must still be hidden; the next step reaches 0.6 s, past
  // the pause.
  Run(0.3);
  EXPECT_FALSE(popups["B"]->IsFrameShown()) << "two were still waiting: B waits half a second";
  Run(0.3);
  EXPECT_TRUE(popups["B"]->IsFrameShown());
  Run(1.0);
  popups["B"]->ClosePopup();
  // The close animation takes 0.5 s, so this leaves only 0.05 s for C to appear. A half-second
  // pause before it would fail the check.
  Run(0.55);
  EXPECT_TRUE(popups["C"]->IsFrameShown()) << "C was the last one waiting: it opens at once";
}

TEST_F(PopupQueueTest, OpeningAShownPopupIsIgnored) {
  Open("A", false);
  Run(1.0);
  ASSERT_TRUE(popups["A"]->isShow);
  // Asks as an interrupt, the harder case: a popup must not suspend itself and queue up behind
  // itself.
  Open("A", true);
  Run(1.0);
  EXPECT_TRUE(popups["A"]->isShow);
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(opened, std::vector<std::string>{"A"});
}

TEST_F(PopupQueueTest, TheBlockerFollowsIsBlockUI) {
  for (bool block : {true, false}) {
    SCOPED_TRACE(block);
    Open("A", false, block);
    Run(1.0);
    EXPECT_EQ(popups["A"]->bgBlock->activeSelf(), block);
    popups["A"]->ClosePopup();
    // Read with no frame run after the close: the blocker has to go at once and not when the
    // closing animation ends.
    EXPECT_FALSE(popups["A"]->bgBlock->activeSelf());
    Run(1.0);
  }
}

TEST_F(PopupQueueTest, OpenAndCloseAnimateOnUnscaledTime) {
  Engine::Time::SetTimeScale(0.0);  // a popup that pauses the game still opens
  Open("A", false);
  // Halfway through the opening. Animations on scaled time would stand still here, as game time
  // does not advance at scale 0.
  Run(0.25);
  MOX_IPopup* a = popups["A"];
  // MakePopup adds no CanvasGroup, so the popup must have one of its own by now. It stays
  // non-interactable until the opening ends, which keeps early clicks out.
  ASSERT_NE(a->canvasGroup, nullptr);
  EXPECT_FALSE(a->isShow);
  EXPECT_FALSE(a->canvasGroup->interactable());
  Run(0.3);
  EXPECT_TRUE(a->isShow);
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 1.f);
  EXPECT_EQ(a->framePopup->transform()->localScale(), a->endLocalScale);
  a->ClosePopup();
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0) << "closing a popup resumes a paused game";
  Run(0.6);
  EXPECT_FALSE(a->IsFrameShown());
}

// The frame is already off when the close is asked for, so there is no visible window left to
// animate. The close must still hand the queue on to B.
TEST_F(PopupQueueTest, AFrameSwitchedOffByOtherCodeDoesNotHoldTheQueue) {
  Open("A", false);
  Open("B", false);
  Run(1.0);
  popups["A"]->framePopup->gameObject()->SetActive(false);
  popups["A"]->ClosePopup();
  Run(1.2);
  EXPECT_TRUE(popups["B"]->isShow);
}

TEST_F(PopupQueueTest, ADestroyedPopupLeavesTheQueue) {
  Open("A", false);
  Open("B", false);
  Run(1.0);
  Engine::GameObject::Destroy(popups["A"]->gameObject());
  // The map holds plain pointers, so the entry goes together with the object; FramesShown would
  // otherwise follow a dead one.
  popups.erase("A");
  Run(1.2);
  EXPECT_TRUE(popups["B"]->isShow);
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"B"});
}

// A popup with no frame has nothing to show. If it were put at the head of the queue it would hold
// up the popups behind it, so the request is dropped even as an interrupt, and A must still open
// afterwards.
TEST_F(PopupQueueTest, APopupWithoutAFrameIsRefused) {
  auto* bare = Engine::GameObject::Create("Bare")->AddComponent<MOX_IPopup>();
  bare->OpenPopup(true, true);
  Run(1.0);
  EXPECT_TRUE(hud->queuePopup.empty());
  EXPECT_FALSE(bare->isShow);
  Open("A", false);  // the queue still works
  Run(1.0);
  EXPECT_TRUE(popups["A"]->isShow);
}

TEST_F(PopupQueueTest, AnInterruptWhileTheHeadIsStillOpeningLeavesOneWindowOnScreen) {
  Open("A", false);
  Run(0.2);  // A is still animating in
  Open("B", true);
  // The interrupt hides A's half-open frame at once and B is still in its pause, so nothing is
  // visible. A second later the count must be 1: A's opening animation may not carry on and bring
  // its frame back.
  EXPECT_EQ(FramesShown(), 0);
  Run(1.0);
  EXPECT_EQ(FramesShown(), 1);
  EXPECT_TRUE(popups["B"]->isShow);
}

// Differs from interrupting an open popup: A was already on its way out, so it must be dropped and
// not placed behind B to open again.
TEST_F(PopupQueueTest, APopupClosingWhenInterruptedDoesNotComeBack) {
  Open("A", false);
  Run(1.0);
  popups["A"]->ClosePopup();
  Run(0.2);  // A is animating out
  Open("B", true);
  Run(1.0);
  popups["B"]->ClosePopup();
  Run(2.0);
  EXPECT_EQ(opened, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(hud->queuePopup.empty());
}

TEST_F(PopupQueueTest, MediumRectangleLayoutWithoutAnAdManager) {
  // No ad manager: the popup keeps running without ads and takes the whole screen.
  MOX_IPopup* a = popups["A"];
  // Asks for the rectangle layout and calls the check directly, without opening the popup. With no
  // ads available that setting must stay off, and the frame's anchors must span the whole parent.
  a->isShowMrecPopup = true;
  a->CheckAdAndMREC();
  EXPECT_TRUE(a->isOffAd);
  EXPECT_FALSE(a->isUseMrecSetting);
  EXPECT_EQ(a->framePopup->anchorMin, glm::vec2(0.f, 0.f));
  EXPECT_EQ(a->framePopup->anchorMax, glm::vec2(1.f, 1.f));
}

}  // namespace

namespace {

// Closing a popup that is still waiting removes only its own request: A stays on screen and in the
// queue. Once A closes too, B must not open and the queue must be idle, with isProcessing false.
TEST_F(PopupQueueTest, ClosingAPopupThatIsStillWaitingWithdrawsIt) {
  Open("A", false);
  Open("B", false);
  Run(1.0);
  popups["B"]->ClosePopup();  // B never showed: its request goes
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"A"});
  popups["A"]->ClosePopup();
  Run(2.0);
  EXPECT_EQ(opened, std::vector<std::string>{"A"});
  EXPECT_EQ(FramesShown(), 0);
  EXPECT_FALSE(hud->isProcessing);
}

}  // namespace
