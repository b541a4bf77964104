// The canvas pass without GL: filled-image geometry, sprite looks by name, CanvasGroup alpha
// (with ignoreParentGroups), the drawing order over canvases and within a tree, element
// rectangles and scales (laid out again when a rectangle changes), the text layouts kept until
// their inputs change, and the pressed look of a button under a finger.
#include <gtest/gtest.h>

#include "Engine/Input/Touch.h"
#include "Engine/Render/Sprites.h"
#include "Engine/Render/TextDraw.h"
#include "Engine/Render/UiBatch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Tests/Core/CoreFixture.h"

using namespace Engine::Render;
using Engine::UI::Image;
using M = Image::FillMethod;

namespace {

// Finds the centre of mass of a triangle list by weighting each triangle's own centroid, the mean
// of its three corners, by its area. Dividing by the summed area makes the result independent of
// how the shape was cut into triangles. An empty or zero-area list gives (-1, -1), which lies
// outside the unit square and so cannot match an expected centroid.
glm::vec2 Centroid(const std::vector<glm::vec2>& t) {
  glm::vec2 sum{0.f};
  float area = 0.f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const float a = Sprites::TrianglesArea({t[i], t[i + 1], t[i + 2]});
    sum += a * (t[i] + t[i + 1] + t[i + 2]) / 3.f;
    area += a;
  }
  return area > 0.f ? sum / area : glm::vec2(-1.f);
}

}  // namespace

// Checks a fill by its area and centre of mass instead of its vertices, so the triangulation may
// change freely as long as the covered region stays the same. The area alone would not tell a fill
// from the left from one from the right; the centroid does. Coordinates run from 0 to 1 with y
// pointing up.
TEST(CanvasFillTest, CoveredAreaAndWhereItLies) {
  struct Case {
    const char* label;
    M method;
    // The meaning of the number depends on the method: for Horizontal 0 is left and 1 is right,
    // for Vertical 0 is bottom and 1 is top, and for Radial360 the order is bottom, right, top,
    // left.
    int origin;
    float amount;
    bool clockwise;
    float area;
    // Worked by hand from the covered shape. An eighth of Radial360 starting at the right and
    // going anticlockwise is the triangle (0.5, 0.5), (1, 0.5), (1, 1), whose mean is (5/6, 2/3).
    // Half of Radial90 clockwise from the bottom-left corner is the triangle (0, 0), (0, 1), (1,
    // 1), with mean (1/3, 2/3).
    glm::vec2 centroid;
  } cases[] = {
      {"horizontal from the left", M::Horizontal, 0, 0.3f, true, 0.3f, {0.15f, 0.5f}},
      {"horizontal from the right", M::Horizontal, 1, 0.3f, true, 0.3f, {0.85f, 0.5f}},
      {"vertical from the bottom", M::Vertical, 0, 0.25f, true, 0.25f, {0.5f, 0.125f}},
      {"vertical from the top", M::Vertical, 1, 0.25f, false, 0.25f, {0.5f, 0.875f}},
      {"radial 360 from the bottom, clockwise, a quarter", M::Radial360, 0, 0.25f, true, 0.25f, {0.25f, 0.25f}},
      {"radial 360 from the bottom, anticlockwise, a quarter", M::Radial360, 0, 0.25f, false, 0.25f, {0.75f, 0.25f}},
      {"radial 360 from the top, clockwise, a half", M::Radial360, 2, 0.5f, true, 0.5f, {0.75f, 0.5f}},
      {"radial 360 from the left, anticlockwise, a half", M::Radial360, 3, 0.5f, false, 0.5f, {0.5f, 0.25f}},
      {"radial 360 from the right, an eighth", M::Radial360, 1, 0.125f, false, 0.125f, {5.f / 6.f, 2.f / 3.f}},
      {"radial 360 in full", M::Radial360, 0, 1.f, true, 1.f, {0.5f, 0.5f}},
      {"radial 180 from the bottom, clockwise, half of it", M::Radial180, 0, 0.5f, true, 0.5f, {0.25f, 0.5f}},
      {"radial 90 from the bottom-left corner, clockwise, half", M::Radial90, 0, 0.5f, true, 0.5f, {1.f / 3, 2.f / 3}},
      {"radial 90 from the bottom-left corner, anticlockwise, half", M::Radial90, 0, 0.5f, false, 0.5f, {2.f / 3, 1.f / 3}},
      {"more than full is full", M::Horizontal, 0, 3.f, true, 1.f, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto tris = Sprites::FillTriangles(c.method, c.origin, c.amount, c.clockwise);
    // Three consecutive points form one triangle, so a leftover point would mean a broken list;
    // Centroid would silently ignore it.
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_NEAR(Sprites::TrianglesArea(tris), c.area, 1e-4f);
    const glm::vec2 at = Centroid(tris);
    EXPECT_NEAR(at.x, c.centroid.x, 1e-3f);
    EXPECT_NEAR(at.y, c.centroid.y, 1e-3f);
    // The sweep must be clipped to the unit square. Matching area and centroid do not prove that,
    // since a corner sticking out could be balanced elsewhere.
    for (const glm::vec2& p : tris) {
      EXPECT_GE(p.x, -1e-5f);
      EXPECT_LE(p.x, 1.f + 1e-5f);
      EXPECT_GE(p.y, -1e-5f);
      EXPECT_LE(p.y, 1.f + 1e-5f);
    }
  }
  for (M m : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360}) {
    EXPECT_TRUE(Sprites::FillTriangles(m, 0, 0.f, true).empty());
    // Comparisons with NaN are false, so a plain "amount <= 0" test would let it through and
    // spread NaN into the vertices. It has to count as nothing to draw.
    EXPECT_TRUE(Sprites::FillTriangles(m, 0, std::nanf(""), true).empty());
    // The shown area grows with the amount, and every method covers the whole square at 1.
    float last = 0.f;
    // Adding 0.1f ten times does not land exactly on 1, so the bound leaves a little room for the
    // tenth step. Without it the loop could stop at 0.9 and the full-square check below would
    // fail.
    for (float a = 0.1f; a <= 1.0001f; a += 0.1f) {
      const float area = Sprites::TrianglesArea(Sprites::FillTriangles(m, 1, a, false));
      EXPECT_GT(area, last);
      last = area;
    }
    EXPECT_NEAR(last, 1.f, 1e-4f);
  }
}

TEST(CanvasSpriteTest, KnownNamesHaveTheirLookOthersARoundedTint) {
  EXPECT_EQ(Sprites::StyleOf("").shape, Sprites::Shape::Rect);
  EXPECT_EQ(Sprites::StyleOf("joystick_thumb").shape, Sprites::Shape::Disc);
  EXPECT_EQ(Sprites::StyleOf("joystick_pad").shape, Sprites::Shape::Ring);
  EXPECT_EQ(Sprites::StyleOf("ring").shape, Sprites::Shape::Ring);
  EXPECT_LT(Sprites::StyleOf("popup_cover").tint.a, 1.f) << "the cover dims the game, it does not hide it";
  // A name without a look of its own must still give something drawable. The white tint multiplies
  // the image colour by one and so leaves it unchanged.
  const Sprites::Style other = Sprites::StyleOf("icon_of_some_brainrot");
  EXPECT_EQ(other.shape, Sprites::Shape::RoundRect);
  EXPECT_EQ(other.tint, glm::vec4(1.f)) << "an unknown sprite takes the image colour alone";
  EXPECT_GT(other.param, 0.f);
}

class CanvasDrawTest : public CoreFixture {
 protected:
  // The screen size is static and outlives a test, and one test below shrinks it, so it is set
  // again here. With the same reference resolution in MakeCanvas, one canvas unit is one pixel
  // unless a test changes either of them.
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::Input::Control::Reset();
    Engine::UI::Canvas::SetScreenSize({1280.f, 720.f});
  }
  // Touches are static state as well: a finger left down by a test that stopped early must not
  // reach the next one.
  void TearDown() override {
    Engine::Input::Control::Reset();
    CoreFixture::TearDown();
  }
  static Engine::UI::Canvas* MakeCanvas(const std::string& name, int order, Engine::Transform* parent = nullptr) {
    auto* c = Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Canvas>();
    c->SetReferenceResolution({1280.f, 720.f});
    c->SetSortingOrder(order);
    return c;
  }
  // Position and size are in canvas units. The tests rely on the default anchors, which put
  // position (0, 0) at the centre of the parent's rectangle.
  static Image* MakeImage(const std::string& name, Engine::Transform* parent, glm::vec2 pos = {0, 0},
                          glm::vec2 size = {100, 100}) {
    auto* go = Engine::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<Engine::UI::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go->AddComponent<Image>();
  }
  // Names in the order Collect returns them, which is back to front: a later item is drawn over an
  // earlier one.
  static std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const CanvasDraw::Item& i : CanvasDraw::Collect()) names.push_back(i.graphic->gameObject()->name());
    return names;
  }
  // The pointer leads into the given vector, so it must not be kept longer than that vector. When
  // Collect() is passed directly, the result can be used just until the end of that statement.
  // Returns null when no item has the name, which is also how a skipped element shows up.
  static const CanvasDraw::Item* ItemOf(const std::vector<CanvasDraw::Item>& items, const std::string& name) {
    for (const auto& i : items)
      if (i.graphic->gameObject()->name() == name) return &i;
    return nullptr;
  }
};

// Canvases sort by their order number, and a tie keeps the order of creation: Top and TieAfterTop
// both have 5, and Top was made first. Within a canvas a parent comes before its children, and
// siblings follow in the order they were added.
TEST_F(CanvasDrawTest, CanvasesBySortingOrderTreesInHierarchyOrder) {
  auto* top = MakeCanvas("Top", 5);
  auto* low = MakeCanvas("Low", -1);
  auto* tie = MakeCanvas("TieAfterTop", 5);
  auto* a = MakeImage("a", top->transform());
  MakeImage("a1", a->transform());
  MakeImage("a2", a->transform());
  MakeImage("b", top->transform());
  MakeImage("low", low->transform());
  MakeImage("tie", tie->transform());
  // Skipped: an inactive object with its subtree; a disabled image (its children still draw).
  auto* hidden = MakeImage("hidden", top->transform());
  MakeImage("under hidden", hidden->transform());
  hidden->gameObject()->SetActive(false);
  auto* off = MakeImage("off", low->transform());
  MakeImage("under off", off->transform());
  off->SetEnabled(false);
  // A canvas inside a canvas belongs to the outer tree; a text draws in its place too.
  auto* nested = MakeCanvas("Nested", 100, a->transform());
  MakeImage("in nested", nested->transform());
  Engine::GameObject::Create("label", top->transform())->AddComponent<Engine::UI::Text>()->SetText("钱");
  // An inactive canvas draws nothing.
  auto* gone = MakeCanvas("Gone", 50);
  MakeImage("in gone", gone->transform());
  gone->gameObject()->SetActive(false);

  EXPECT_EQ(Order(), (std::vector<std::string>{"low", "under off", "a", "a1", "a2", "in nested", "b", "label", "tie"}));
  // Raising the order from -1 to 10 moves the whole Low tree from the back to the front at the
  // next Collect, while the order inside the tree stays as it was.
  low->SetSortingOrder(10);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "a1", "a2", "in nested", "b", "label", "tie", "low", "under off"}));
}

// The expected alphas are products along the parent chain: "inner" is 0.5 * 0.5 = 0.25, and "leaf"
// inherits it without a group of its own.
TEST_F(CanvasDrawTest, GroupAlphaMultipliesDownTheTree) {
  auto* canvas = MakeCanvas("Canvas", 0);
  auto group = [](Engine::GameObject* g, float alpha, bool ignoreParents = false) {
    auto* cg = g->AddComponent<Engine::UI::CanvasGroup>();
    cg->SetAlpha(alpha);
    cg->SetIgnoreParentGroups(ignoreParents);
    return cg;
  };
  auto* outer = MakeImage("outer", canvas->transform());
  group(outer->gameObject(), 0.5f);
  auto* inner = MakeImage("inner", outer->transform());
  group(inner->gameObject(), 0.5f);
  MakeImage("leaf", inner->transform());
  auto* own = MakeImage("own", inner->transform());
  // Ignoring the parents restarts the product here, giving 0.8 instead of 0.25 * 0.8 = 0.2. What
  // lies below continues from 0.8.
  group(own->gameObject(), 0.8f, true);
  MakeImage("under own", own->transform());
  auto* disabled = MakeImage("disabled group", outer->transform());
  // A disabled group counts as absent, so the element keeps the 0.5 of "outer" instead of dropping
  // to 0.05.
  group(disabled->gameObject(), 0.1f)->SetEnabled(false);
  MakeImage("plain", canvas->transform());
  // A group above the canvas object counts as well.
  auto* wrapper = Engine::GameObject::Create("Wrapper");
  group(wrapper, 0.6f);
  auto* wrapped = MakeCanvas("Wrapped", 1, wrapper->transform());
  MakeImage("wrapped", wrapped->transform());

  struct Expect {
    const char* name;
    float alpha;
  } expected[] = {{"outer", 0.5f}, {"inner", 0.25f},           {"leaf", 0.25f},  {"own", 0.8f},
                  {"under own", 0.8f}, {"disabled group", 0.5f}, {"plain", 1.f}, {"wrapped", 0.6f}};
  const auto items = CanvasDraw::Collect();
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    const CanvasDraw::Item* item = ItemOf(items, e.name);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->groupAlpha, e.alpha, 1e-5f);
    // The alpha carried down during collection and the one worked out for a single object must
    // agree, or the two would drift apart unnoticed.
    EXPECT_NEAR(CanvasDraw::GroupAlpha(item->graphic->gameObject()), e.alpha, 1e-5f);
  }
}

TEST_F(CanvasDrawTest, RectanglesAndScalesFollowTheLayout) {
  auto* canvas = MakeCanvas("Canvas", 0);
  canvas->SetReferenceResolution({1920.f, 1080.f});  // 1280 x 720 screen: 2/3 pixel per unit
  auto* panel = MakeImage("panel", canvas->transform(), {300.f, 0.f}, {600.f, 300.f});
  auto* scaled = MakeImage("scaled", panel->transform(), {0.f, 0.f}, {100.f, 100.f});
  // An element's own scale multiplies the canvas scale, so its pixelsPerUnit becomes 2 * 2/3 =
  // 4/3.
  scaled->transform()->SetLocalScale({2.f, 2.f, 1.f});
  Engine::GameObject::Create("caption", panel->transform())->AddComponent<Engine::UI::Text>()->SetText("钱不够");

  const auto items = CanvasDraw::Collect();
  for (const char* name : {"panel", "scaled", "caption"}) {
    const CanvasDraw::Item* item = ItemOf(items, name);
    ASSERT_NE(item, nullptr) << name;
    auto* rt = item->graphic->gameObject()->GetComponent<Engine::UI::RectTransform>();
    // A text without a rectangle of its own fills its parent's.
    const Engine::UI::ScreenRect want =
        Engine::UI::Canvas::ScreenRectOf(rt ? rt : panel->gameObject()->GetComponent<Engine::UI::RectTransform>());
    EXPECT_EQ(item->rect.min, want.min) << name;
    EXPECT_EQ(item->rect.max, want.max) << name;
  }
  const float s = 2.f / 3.f;
  EXPECT_NEAR(ItemOf(items, "panel")->pixelsPerUnit, s, 1e-5f);
  EXPECT_NEAR(ItemOf(items, "scaled")->pixelsPerUnit, 2.f * s, 1e-5f);
  // In numbers, the panel is 600 * 2/3 = 400 pixels wide, and its centre lies at 640 + 300 * 2/3 =
  // 840, measured from the middle of the 1280-pixel screen.
  EXPECT_NEAR(ItemOf(items, "panel")->rect.size().x, 600.f * s, 1e-3f);
  EXPECT_NEAR(ItemOf(items, "panel")->rect.center().x, 640.f + 300.f * s, 1e-3f);
}

// Guards against stale rectangles: the first Collect lays the tree out, then fields are written
// directly, and the next Collect must notice without being told.
TEST_F(CanvasDrawTest, ATreeIsLaidOutAgainWhenARectChanges) {
  auto* canvas = MakeCanvas("Canvas", 0);
  auto* panel = MakeImage("panel", canvas->transform(), {100.f, 50.f}, {400.f, 200.f});
  auto* child = MakeImage("child", panel->transform(), {0.f, 0.f}, {50.f, 50.f});
  auto* childRt = child->gameObject()->GetComponent<Engine::UI::RectTransform>();
  childRt->anchorMin = {1.f, 1.f};  // the top right corner of the panel
  childRt->anchorMax = {1.f, 1.f};
  // Copies the rectangle out, because the collected vector is gone after this statement.
  const Engine::UI::ScreenRect before = ItemOf(CanvasDraw::Collect(), "child")->rect;

  // The parent moves and grows, the child is scaled: every rectangle follows at the next collection.
  auto* panelRt = panel->gameObject()->GetComponent<Engine::UI::RectTransform>();
  // The child hangs on the panel's right edge, so it moves although its own position is untouched.
  // The edge goes from 640 + 100 + 200 = 940 to 640 - 200 + 300 = 740, and the child's left side
  // from 940 - 25 = 915 to 740 - 50 = 690.
  panelRt->anchoredPosition = {-200.f, 0.f};
  panelRt->sizeDelta = {600.f, 300.f};
  child->transform()->SetLocalScale({2.f, 2.f, 1.f});
  const auto items = CanvasDraw::Collect();
  for (const char* name : {"panel", "child"}) {
    const CanvasDraw::Item* item = ItemOf(items, name);
    ASSERT_NE(item, nullptr) << name;
    const auto want = Engine::UI::Canvas::ScreenRectOf(item->graphic->gameObject()->GetComponent<Engine::UI::RectTransform>());
    EXPECT_NEAR(glm::distance(item->rect.min, want.min), 0.f, 1e-3f) << name;
    EXPECT_NEAR(glm::distance(item->rect.max, want.max), 0.f, 1e-3f) << name;
  }
  EXPECT_NE(ItemOf(items, "child")->rect.min, before.min);
  EXPECT_NEAR(ItemOf(items, "child")->rect.size().x, 2.f * before.size().x, 1e-3f);
  // A screen of another size lays the tree out again too.
  Engine::UI::Canvas::SetScreenSize({640.f, 360.f});
  // The older items still hold the 600-pixel width from before the resize. Half the screen in both
  // directions halves the canvas scale, so the new width is 300.
  EXPECT_NEAR(ItemOf(CanvasDraw::Collect(), "panel")->rect.size().x, 0.5f * ItemOf(items, "panel")->rect.size().x, 1e-3f);
}

TEST(CanvasTextLayoutCache, ALayoutIsMadeAgainOnlyWhenItsInputsOrTheAtlasChange) {
  struct Inputs {
    glm::vec2 box{0.f};
    std::string text;
    // Memberwise equality: a change in either the box or the text makes the inputs differ.
    bool operator==(const Inputs&) const = default;
  };
  UiBatch::LayoutCache<Inputs> cache;
  int made = 0;
  auto make = [&] {
    ++made;
    return TextLayout{};
  };
  // Their addresses serve as identities and the values do not matter. Equal inputs under different
  // owners must still give two layouts.
  const int a = 0, b = 0;  // two elements
  struct Step {
    const char* label;
    const void* owner;
    Inputs inputs;
    uint64_t generation;
    int madeAfter;
  } steps[] = {
      {"first use", &a, {{100, 40}, "钱"}, 1, 1},
      {"the same again", &a, {{100, 40}, "钱"}, 1, 1},
      {"another element", &b, {{100, 40}, "钱"}, 1, 2},
      {"its rect grows", &a, {{120, 40}, "钱"}, 1, 3},
      {"its text changes", &a, {{120, 40}, "钱不够"}, 1, 4},
      {"the atlas was rebuilt", &a, {{120, 40}, "钱不够"}, 2, 5},
      {"the other one, against the new atlas", &b, {{100, 40}, "钱"}, 2, 6},
      {"settled", &b, {{100, 40}, "钱"}, 2, 6},
  };
  // The steps share one cache and run in order, so each madeAfter is a running total. A rebuilt
  // atlas outdates the layouts of both elements, but each is remade when it is next asked for,
  // hence 5 and then 6.
  for (const Step& st : steps) {
    cache.Get(st.owner, st.inputs, st.generation, [&] {
      TextLayout l = make();
      // Records which atlas the layout was built against, so that a later request with the same
      // generation can reuse it.
      l.atlasGeneration = st.generation;
      return l;
    });
    EXPECT_EQ(made, st.madeAfter) << st.label;
  }
  EXPECT_EQ(cache.size(), 2u);
  // An element not drawn for long is forgotten; one drawn every frame stays.
  for (uint64_t f = 0; f <= UiBatch::LayoutCache<Inputs>::kForgetAfterFrames + 1; ++f) {
    cache.Get(&a, {{120, 40}, "钱不够"}, 2, make);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(made, 6) << "the kept layout was never made again";
}

TEST_F(CanvasDrawTest, AButtonUnderAFingerLooksPressed) {
  auto* canvas = MakeCanvas("Canvas", 0);
  auto* jump = MakeImage("JumpBtn", canvas->transform(), {200.f, 0.f});
  jump->gameObject()->AddComponent<Engine::UI::Button>();
  auto* other = MakeImage("DropBtn", canvas->transform(), {-200.f, 0.f});
  other->gameObject()->AddComponent<Engine::UI::Button>();
  // Collects afresh on each call, so a change in a button's state is seen without keeping old
  // items around.
  auto pressedOf = [&] {
    std::vector<std::string> names;
    for (const auto& i : CanvasDraw::Collect())
      if (i.pressed) names.push_back(i.graphic->gameObject()->name());
    return names;
  };
  EXPECT_TRUE(pressedOf().empty());
  // The centre of JumpBtn: 640 + 200 = 840 across and 360 up the 720-pixel screen. DropBtn spans
  // 390 to 490, well away from the finger.
  Engine::Input::Control::Down(3, {840.f, 360.f});
  // The touch has to pass through a frame before the button under it counts as pressed.
  Frames(1);
  EXPECT_EQ(pressedOf(), std::vector<std::string>{"JumpBtn"});
  // No frame runs before the next check, so collection itself must take the interactable state
  // into account while the finger is still down.
  jump->gameObject()->GetComponent<Engine::UI::Button>()->SetInteractable(false);
  EXPECT_TRUE(pressedOf().empty()) << "a button that does not take clicks does not look pressed";
  // Made interactable again before the finger lifts; otherwise the last check would pass merely
  // because the button is disabled.
  jump->gameObject()->GetComponent<Engine::UI::Button>()->SetInteractable(true);
  Engine::Input::Control::Up(3);
  Frames(2);
  EXPECT_TRUE(pressedOf().empty());
}
