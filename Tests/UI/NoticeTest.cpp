// The HUD's notice line and the yes/no confirmation dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "../Support/ErrorLines.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_NotifyText.h"
#include "UI/Popup/MOX_Warning.h"

namespace {

// Sends notices through MOX_UIEvent, as game code would, and reads the result from the component,
// so the path from event to text is covered too.
class NoticeTest : public CoreFixture {
 protected:
  MOX_NotifyText* notice = nullptr;
  // Collects the error lines logged during a test. It is declared before the reference below
  // because members are initialised in that order.
  TestSupport::ErrorLines errorLines;
  std::vector<std::string>& errors = errorLines.lines;

  // The text sits on a child object of its own. Hiding a notice switches that child off, and the
  // component on the parent stays active to show the next one.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::GameObject* go = Engine::GameObject::Create("Notice");
    notice = go->AddComponent<MOX_NotifyText>();
    notice->notifyText = Engine::GameObject::Create("NoticeText", go->transform())->AddComponent<Engine::UI::Text>();
    Frames(1);
  }
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // The standard red notice: 5 s long and pulsing. Several tests use it as the one already on
  // screen.
  static void NotEnoughMoney() {
    MOX_UIEvent::ShowNotifyText("钱不够", MOX_TextNotifyType::NotEnoughMoney, MOX_NotifyEffectType::ScaleLoop, 5.f,
                                {1.f, 0.f, 0.f, 1.f});
  }
};

TEST_F(NoticeTest, ANewNoticeRestartsTheTimer) {
  NotEnoughMoney();
  Run(1.0);
  NotEnoughMoney();
  // Now 5.9 s after the first notice, whose own time ran out at 5.0, and 4.9 s after the second.
  // The text is due to go at 6.0, and the next step reaches 6.1.
  Run(4.9);
  EXPECT_EQ(notice->ShownText(), "钱不够") << "5 s after the second, not the first";
  Run(0.2);
  EXPECT_EQ(notice->ShownText(), "");
  EXPECT_FALSE(notice->notifyText->gameObject()->activeSelf());
}

TEST_F(NoticeTest, ANoticeReplacesTheOneOnScreen) {
  NotEnoughMoney();
  // Half a second in, the pulse is running. The notice that replaces it asks for no effect, so the
  // scale must be put back to exactly 1 and nothing may go on changing it.
  Run(0.5);
  MOX_UIEvent::ShowNotifyText("Get Bob Complete!!!", MOX_TextNotifyType::CompleteCatchBrainrot,
                              MOX_NotifyEffectType::None, 5.f, {0.f, 1.f, 0.f, 1.f});
  Run(0.1);
  EXPECT_EQ(notice->ShownText(), "Get Bob Complete!!!");
  EXPECT_EQ(notice->notifyText->color(), glm::vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(notice->notifyText->transform()->localScale(), glm::vec3(1.f)) << "the old pulse stopped";
  EXPECT_EQ(notice->_textNotifyType, MOX_TextNotifyType::CompleteCatchBrainrot);
}

TEST_F(NoticeTest, ScaleLoopPulsesBetweenNinetyAndAHundredPercent) {
  NotEnoughMoney();
  // Both start outside the possible range, so the first sample replaces them.
  float low = 2.f, high = 0.f;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    const float s = notice->notifyText->transform()->localScale().x;
    low = std::min(low, s);
    high = std::max(high, s);
  }
  // The tolerance is there because frames sample the pulse at fixed moments and may miss its exact
  // turning points.
  EXPECT_NEAR(low, 0.9f, 0.02f);
  EXPECT_NEAR(high, 1.f, 0.02f);
}

// Passes the text alone, so colour, effect and length are the defaults. The last check bounds the
// default length: the notice is gone 2.1 s after it was shown.
TEST_F(NoticeTest, ANoticeWithoutColourIsWhite) {
  MOX_UIEvent::ShowNotifyText("hello");
  Run(0.1);
  EXPECT_EQ(notice->notifyText->color(), glm::vec4(1.f));
  Run(2.0);
  EXPECT_EQ(notice->ShownText(), "");
}

// The refusal must log exactly one error and leave the current notice and its text as they were.
TEST_F(NoticeTest, AnEmptyNoticeIsRefusedAndLeavesTheShownOne) {
  NotEnoughMoney();
  Run(0.1);
  MOX_UIEvent::ShowNotifyText("");
  Run(0.1);
  EXPECT_EQ(notice->ShownText(), "钱不够");
  ASSERT_EQ(errors.size(), 1u);
}

// Money events come from the same MOX_UIEvent class, so this guards against the notice line
// reacting to events that are not its own.
TEST_F(NoticeTest, MoneyEventsAreNotNotices) {
  MOX_UIEvent::AddMoney(10, false);
  Run(0.1);
  EXPECT_EQ(notice->ShownText(), "");
  EXPECT_TRUE(errors.empty());
}

// Drives one dialog that is reused for several questions, which is where an action left over from
// an earlier question would show up.
class WarningTest : public CoreFixture {
 protected:
  MOX_Warning* warning = nullptr;
  Engine::UI::Text* text = nullptr;
  // The component is on the root and the window is a child that starts switched off, so hiding the
  // window does not switch off the code that animates it. Frame and text are assigned before the
  // first frame runs.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::GameObject* root = Engine::GameObject::Create("Warning");
    Engine::GameObject* frame = Engine::GameObject::Create("Frame", root->transform());
    auto* rect = frame->AddComponent<Engine::UI::RectTransform>();
    text = Engine::GameObject::Create("Text", frame->transform())->AddComponent<Engine::UI::Text>();
    frame->SetActive(false);
    warning = root->AddComponent<MOX_Warning>();
    warning->framePopup = rect;
    warning->textWarning = text;
    Frames(1);
  }
  static void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(WarningTest, YesRunsTheActionAndNoDoesNot) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    int ran = 0;
    warning->SetWarning("你想卖\n这个脑腐?", [&ran] { ++ran; });
    // Gives the opening animation time to finish. The assertion then makes sure the dialog really
    // is open before it is answered.
    Run(0.6);
    ASSERT_TRUE(warning->isShow);
    EXPECT_EQ(text->text(), "你想卖\n这个脑腐?");
    if (yes) warning->ClickYes();
    else warning->ClosePopup();
    Run(0.6);
    // Either answer must hide the frame, but only yes may run the action, and just once.
    EXPECT_EQ(ran, yes ? 1 : 0);
    EXPECT_FALSE(warning->IsFrameShown());
  }
}

// The first question is closed without a yes. Its action must be forgotten then, so that a yes to
// the second question runs the second action alone.
TEST_F(WarningTest, ANewWarningReplacesThePendingAction) {
  int first = 0, second = 0;
  warning->SetWarning("a", [&first] { ++first; });
  Run(0.6);
  warning->ClosePopup();
  Run(0.6);
  warning->SetWarning("b", [&second] { ++second; });
  Run(0.6);
  warning->ClickYes();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
