// The UI event system: canvas layout against the reference size, the hit test's order and
// filters, the pointer-over test per finger, and button clicks from touches.
#include <gtest/gtest.h>

#include "Engine/Input/Touch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Core/CoreFixture.h"

using namespace Engine::UI;
namespace Control = Engine::Input::Control;

// Places small rectangles on a canvas and checks where they land on the screen and how touches on
// them turn into hits, clicks and handler calls. SetUp makes the screen and the reference size
// both 800x600, so one canvas unit is one pixel and a centred box sits at (400, 300) plus its
// offset. Touches pushed through Control reach the UI only when a frame runs, so the tests push,
// run frames and then look. Finger state and screen size are global to the process, so they are
// reset around each test.
class EventSystemTest : public CoreFixture {
 protected:
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;

  void SetUp() override {
    CoreFixture::SetUp();
    Control::Reset();
    Canvas::SetScreenSize({800.f, 600.f});
    auto* root = Engine::GameObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetReferenceResolution({800.f, 600.f});
    events = Engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    Control::Reset();
    // The screen size is set through a static call and would otherwise carry over into tests that
    // run after this one.
    Canvas::SetScreenSize({1280.f, 720.f});
    CoreFixture::TearDown();
  }

  /// A rectangle under `parent` (the canvas by default) with an image on it.
  RectTransform* Box(const std::string& name, glm::vec2 anchored, glm::vec2 size, Engine::Transform* parent = nullptr,
                     bool image = true) {
    auto* go = Engine::GameObject::Create(name, parent ? parent : canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // Anchors and pivot keep their defaults, the centre, so `anchored` is the offset from the
    // parent's centre: (-200, 0) on the 800x600 canvas puts the box's centre at (200, 300).
    rt->anchoredPosition = anchored;
    rt->sizeDelta = size;
    if (image) go->AddComponent<Image>();
    return rt;
  }
  // The callback holds the raw `clicks` pointer, so the counter must live for as long as a tap can
  // reach the button.
  Button* ButtonAt(const std::string& name, glm::vec2 anchored, int* clicks) {
    auto* b = Box(name, anchored, {100.f, 50.f})->gameObject()->AddComponent<Button>();
    b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  // The press gets a frame of its own so that it is handled before the finger moves or lifts.
  // After the lift, the first frame shows the ended touch and the second drops it from the list,
  // which leaves the finger id free for the next tap.
  static void Tap(int finger, glm::vec2 at, glm::vec2 liftAt) {
    Control::Down(finger, at);
    Engine::Loop::RunFrames(1);
    if (liftAt != at) {
      Control::Move(finger, liftAt);
      Engine::Loop::RunFrames(1);
    }
    Control::Up(finger);
    Engine::Loop::RunFrames(2);
  }
};

// Each row is worked out from the anchors. In the second, matching width gives scale 1600 / 800 =
// 2; the box spans x 360 to 460 in canvas units (centre 400 + 10), so 720 to 920 pixels. In the
// third, the anchors span 400x300 units and the size delta of -20 leaves 380x280 about (200, 150),
// so x runs from 10 to 390.
TEST_F(EventSystemTest, LayoutScalesTheReferenceSizeOntoTheScreen) {
  struct Case {
    glm::vec2 screen, reference;
    float match;
    glm::vec2 anchorMin, anchorMax, pivot, anchored, size;
    glm::vec2 wantMin, wantMax;
  };
  const Case cases[] = {
      // Centred 100x50 box on a canvas of the screen's own size.
      {{800, 600}, {800, 600}, 0.5f, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
      // Twice the reference size: everything doubles.
      {{1600, 1200}, {800, 600}, 0.f, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 0}, {100, 50}, {720, 550}, {920, 650}},
      // Stretched over the bottom-left quarter with a 10-unit inset (size delta -20).
      {{800, 600}, {800, 600}, 0.5f, {0, 0}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10}, {390, 290}},
      // Anchored to the top-right corner, pivot at its own top-right.
      {{800, 600}, {800, 600}, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 40}, {695, 555}, {795, 595}},
      // Wider screen, matching height: scale 1, the canvas is wider than the reference.
      {{1000, 600}, {800, 600}, 1.f, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, {900, 0}, {1000, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << "x" << c.screen.y);
    Canvas::SetScreenSize(c.screen);
    canvas->SetReferenceResolution(c.reference);
    canvas->SetMatchWidthOrHeight(c.match);
    auto* rt = Box("B", c.anchored, c.size);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    // No frame has run since the fields were set, so the rectangle must be worked out from their
    // current values, not from an earlier layout.
    const ScreenRect r = Canvas::ScreenRectOf(rt);
    EXPECT_NEAR(r.min.x, c.wantMin.x, 1e-3f);
    EXPECT_NEAR(r.min.y, c.wantMin.y, 1e-3f);
    EXPECT_NEAR(r.max.x, c.wantMax.x, 1e-3f);
    EXPECT_NEAR(r.max.y, c.wantMax.y, 1e-3f);
    // The canvas is shared by all rows, so the box goes, with a frame to complete its removal,
    // before the next row changes the screen.
    Engine::GameObject::Destroy(rt->gameObject());
    Frames(1);
  }
}

// The panel's centre is at x 400 - 200 = 200, so the knob's is at 250. Local points count from the
// panel's pivot: (260, 310) less (200, 300) gives (60, 10).
TEST_F(EventSystemTest, ChildRectsNestAndLocalPointsRoundTrip) {
  auto* panel = Box("Panel", {-200.f, 0.f}, {400.f, 600.f});
  auto* knob = Box("Knob", {50.f, 0.f}, {20.f, 20.f}, panel->transform());
  const ScreenRect r = Canvas::ScreenRectOf(knob);
  EXPECT_EQ(r.center(), glm::vec2(250.f, 300.f));
  glm::vec2 local;
  ASSERT_TRUE(Canvas::ScreenPointToLocalPoint(panel, {260.f, 310.f}, local));
  EXPECT_EQ(local, glm::vec2(60.f, 10.f));
  EXPECT_EQ(Canvas::LocalPointToScreenPoint(panel, local), glm::vec2(260.f, 310.f));

  panel->gameObject()->transform()->SetLocalScale({0.5f, 0.5f, 1.f});  // scaled about its pivot
  // The panel's pivot stays at x 200 while the knob's offset of 50 is halved, which gives 225.
  EXPECT_EQ(Canvas::ScreenRectOf(knob).center(), glm::vec2(225.f, 300.f));

  auto* loose = Engine::GameObject::Create("Loose")->AddComponent<RectTransform>();
  EXPECT_FALSE(Canvas::ScreenPointToLocalPoint(loose, {1.f, 1.f}, local)) << "not under a canvas";
}

// Both boxes are centred on (400, 300), so the point lies in each and only the drawing order can
// rank them. The cases then take the front box out of the hit test in one way at a time, which
// must leave the back one as the single hit.
TEST_F(EventSystemTest, HitTestOrdersTopmostFirstAndSkipsWhatCannotBeHit) {
  auto* back = Box("Back", {0.f, 0.f}, {300.f, 300.f});
  auto* front = Box("Front", {0.f, 0.f}, {100.f, 100.f});
  auto hits = EventSystem::RaycastAll({400.f, 300.f});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->gameObject(), front->gameObject()) << "drawn later, hit first";
  EXPECT_EQ(hits[1]->gameObject(), back->gameObject());

  struct Case {
    const char* name;
    std::function<void()> apply, undo;
  };
  Image* img = front->gameObject()->GetComponent<Image>();
  auto* group = front->gameObject()->AddComponent<CanvasGroup>();
  const Case cases[] = {
      {"not a raycast target", [&] { img->SetRaycastTarget(false); }, [&] { img->SetRaycastTarget(true); }},
      {"graphic disabled", [&] { img->SetEnabled(false); }, [&] { img->SetEnabled(true); }},
      {"object inactive", [&] { front->gameObject()->SetActive(false); }, [&] { front->gameObject()->SetActive(true); }},
      {"group lets rays through", [&] { group->SetBlocksRaycasts(false); }, [&] { group->SetBlocksRaycasts(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.apply();
    hits = EventSystem::RaycastAll({400.f, 300.f});
    // ASSERT leaves the test on a wrong count, so hits[0] is never read from an empty list.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject(), back->gameObject());
    // Without the undo, the front box would stay unhittable and the later cases would pass
    // whatever their own setting did.
    c.undo();
  }

  // A canvas with a higher sorting order comes first whatever the hierarchy order.
  auto* overlay = Engine::GameObject::Create("Overlay")->AddComponent<Canvas>();
  overlay->SetReferenceResolution({800.f, 600.f});
  auto* popup = Box("Popup", {0.f, 0.f}, {50.f, 50.f}, overlay->transform());
  // The overlay was created after the first canvas, so going to the back of the list at -1 shows
  // that the sorting order outranks creation order.
  overlay->SetSortingOrder(-1);
  EXPECT_EQ(EventSystem::RaycastAll({400.f, 300.f}).back()->gameObject(), popup->gameObject());
  overlay->SetSortingOrder(5);
  EXPECT_EQ(EventSystem::RaycastAll({400.f, 300.f}).front()->gameObject(), popup->gameObject());
  // The largest box starts at (250, 150), and the canvases carry no image of their own, so (10,
  // 10) hits nothing.
  EXPECT_TRUE(EventSystem::RaycastAll({10.f, 10.f}).empty());
}

// Sits beside an image that covers the whole screen, so the filter alone decides the result. The
// edge is exclusive: x = 400 is refused.
class LeftHalfOnly : public RaycastFilter {
 public:
  bool IsRaycastLocationValid(const glm::vec2& screen) const override { return screen.x < 400.f; }
};

TEST_F(EventSystemTest, RaycastFilterRefusesPointsAndPointerOverFollowsEachFinger) {
  auto* rt = Box("Masked", {0.f, 0.f}, {800.f, 600.f});
  rt->gameObject()->AddComponent<LeftHalfOnly>();
  Control::Down(1, {100.f, 300.f});
  Control::Down(2, {700.f, 300.f});
  Frames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2)) << "the filter refuses the right half";
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(9)) << "a finger that is not down";
  Control::Move(2, {300.f, 300.f});
  Frames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(2));
}

// A click needs the press and the release on the same button. Button A covers x 150 to 250 and B
// covers 550 to 650, both with y 275 to 325, so the tap that starts at (400, 100) begins on
// neither.
TEST_F(EventSystemTest, ButtonClicksWhenPressedAndReleasedOnIt) {
  int a = 0, b = 0;
  ButtonAt("A", {-200.f, 0.f}, &a);  // centre (200, 300)
  ButtonAt("B", {200.f, 0.f}, &b);   // centre (600, 300)

  Tap(0, {200.f, 300.f}, {200.f, 300.f});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Tap(0, {200.f, 300.f}, {600.f, 300.f});
  EXPECT_EQ(a, 1) << "slid off: no click";
  EXPECT_EQ(b, 0) << "released on another button: no click either";
  Tap(0, {400.f, 100.f}, {200.f, 300.f});
  EXPECT_EQ(a, 1) << "began off the button";

  // Two fingers on two buttons at once.
  Control::Down(1, {200.f, 300.f});
  Control::Down(2, {600.f, 300.f});
  Frames(1);
  // Both lifts arrive in the same frame, so the pressed button has to be remembered per finger: a
  // goes from 1 to 2 and b from 0 to 1.
  Control::Up(1);
  Control::Up(2);
  Frames(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  // A cancelled touch never clicks.
  Control::Down(3, {200.f, 300.f});
  // The press is handled first, so the cancel ends a press the button has already received.
  Frames(1);
  Control::Cancel(3);
  Frames(2);
  EXPECT_EQ(a, 2);
}

// Each case blocks the click in a different place: the button's state, its component, or a group
// on the canvas above it. The tap after the loop proves that the same touch does click once all
// three are restored.
TEST_F(EventSystemTest, ButtonRefusesClicksWhenNotInteractable) {
  int clicks = 0;
  Button* button = ButtonAt("A", {0.f, 0.f}, &clicks);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"button not interactable", [&](bool off) { button->SetInteractable(!off); }},
      {"button disabled", [&](bool off) { button->SetEnabled(!off); }},
      {"group above not interactable", [&](bool off) { group->SetInteractable(!off); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(true);
    Tap(0, {400.f, 300.f}, {400.f, 300.f});
    EXPECT_EQ(clicks, 0);
    c.set(false);
  }
  Tap(0, {400.f, 300.f}, {400.f, 300.f});
  EXPECT_EQ(clicks, 1);

  // The image child of a button reaches the button through its parent.
  clicks = 0;
  // The button's own image leaves the hit test, so the label is the only thing under the finger
  // and the click has to climb from it to the button.
  button->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
  Box("Label", {0.f, 0.f}, {100.f, 50.f}, button->transform());
  Tap(0, {400.f, 300.f}, {400.f, 300.f});
  EXPECT_EQ(clicks, 1);
}

// Logs the callbacks in order of arrival, so one comparison covers both their content and their
// sequence. Drags keep only the x delta, cut to a whole number.
struct PadRecorder : Engine::Component, IPointerDownHandler, IPointerUpHandler, IDragHandler {
  std::vector<std::string> log;
  void OnPointerDown(const PointerEventData& e) override { log.push_back("down " + std::to_string(e.fingerId)); }
  void OnPointerUp(const PointerEventData& e) override { log.push_back("up"); }
  void OnDrag(const PointerEventData& e) override {
    log.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
};

// The pad covers x 300 to 500, so the move to 700 ends outside it. Deltas count from the previous
// frame, not from the press: 450 - 400 = 50, then 700 - 450 = 250.
TEST_F(EventSystemTest, DownDragAndUpReachTheHandlersOfThePressedObject) {
  auto* pad = Box("Pad", {0.f, 0.f}, {200.f, 200.f})->gameObject()->AddComponent<PadRecorder>();
  Control::Down(4, {400.f, 300.f});
  Frames(1);
  Control::Move(4, {450.f, 300.f});
  Frames(1);
  Control::Move(4, {700.f, 300.f});  // dragging on outside the pad still reaches it
  Frames(1);
  Frames(1);  // stationary: no drag
  Control::Up(4);
  Frames(1);
  EXPECT_EQ(pad->log, (std::vector<std::string>{"down 4", "drag 50", "drag 250", "up"}));

  // With the event system disabled nothing arrives.
  pad->log.clear();
  events->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
  // The lift point differs from the press so that the tap holds a down, a drag and an up, each of
  // which would leave a log entry if it arrived.
  Tap(0, {400.f, 300.f}, {420.f, 300.f});
  EXPECT_TRUE(pad->log.empty());
}
