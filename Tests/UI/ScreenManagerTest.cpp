// The service layer's screen manager: layers, screens by name, the canvas scaler by screen shape,
// the safe-area panel and the find-by-name helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "../Support/ErrorLines.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "UI/Scripts/CanvasManager.h"
#include "UI/Scripts/TransformFindExtensions.h"
#include "UI/Scripts/UpdateCanvasSafeSize.h"

namespace {

// One screen: its size in pixels and the class and scaler match expected for it. The label also
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ScreenShapeCase {
  const char* label;
  float width, height;
  DeviceType type;
  float match;
};

class ScreenShapeTest : public ::testing::TestWithParam<ScreenShapeCase> {};

// Both functions take only the ratio of width to height, so the pixel counts matter just through
// their quotient: 1080 / 1920 = 0.5625 must be Normal with match 0, and 1920 / 1080 = 1.78 is
// Normal again but with match 1. Turning a screen keeps its class and flips its match.
TEST_P(ScreenShapeTest, ShapeAndScalerMatch) {
  const ScreenShapeCase& c = GetParam();
  const float a = c.width / c.height;
  EXPECT_EQ(CanvasManager::Classify(a), c.type);
  EXPECT_EQ(CanvasManager::MatchFor(a), c.match);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         ::testing::Values(ScreenShapeCase{"Phone9x16Portrait", 1080, 1920, DeviceType::Normal, 0.f},
                                           ScreenShapeCase{"Tablet3x4Portrait", 1536, 2048, DeviceType::Tablet, 1.f},
                                           ScreenShapeCase{"TallPhonePortrait", 1080, 2400, DeviceType::Long, 0.f},
                                           ScreenShapeCase{"Phone16x9Landscape", 1920, 1080, DeviceType::Normal, 1.f},
                                           ScreenShapeCase{"Tablet4x3Landscape", 2048, 1536, DeviceType::Tablet, 0.f},
                                           ScreenShapeCase{"Wide21x9Landscape", 2520, 1080, DeviceType::Long, 1.f}),
                         [](const auto& info) { return std::string(info.param.label); });

class TestScreen : public BaseUIMenu {
 public:
  // Counts Init calls, which tells a reopened screen (same object, one more Init) from a newly
  // created one.
  int inits = 0;
  void Init(const std::vector<std::any>&) override { ++inits; }
};

class ScreenManagerTest : public CoreFixture {
 protected:
  CanvasManager* manager = nullptr;
  TestSupport::ErrorLines errorLines;
  // An alias into errorLines, so it must stay declared after that member and is valid only as long
  // as the fixture lives.
  std::vector<std::string>& errors = errorLines.lines;

  void SetUp() override {
    CoreFixture::SetUp();
    // The templates are static and would outlive a test, so they are cleared here as well as in
    // TearDown.
    CanvasManager::ClearTemplates();
    // The template is registered under the path "UI/Shop", while the tests open and close the
    // screen by its short name "Shop". The factory sets the layer itself, and Popup is what puts
    // the screen under UILayerParents[1].
    CanvasManager::RegisterTemplate("UI/Shop", {"Shop", [](Engine::Transform* parent) {
                                                  Engine::GameObject* g = Engine::GameObject::Create("Shop", parent);
                                                  g->AddComponent<Engine::UI::RectTransform>();
                                                  g->AddComponent<TestScreen>()->UILayer = UILayer::Popup;
                                                  return g;
                                                }});
    Engine::GameObject* root = Engine::GameObject::Create("Canvas");
    root->AddComponent<Engine::UI::Canvas>();
    manager = root->AddComponent<CanvasManager>();
  }
  void TearDown() override {
    CanvasManager::ClearTemplates();
    // The device's area is static too. The zero rectangle puts back the state in which the panel
    // covers the full screen, or the notch test would leak into later tests.
    UpdateCanvasSafeSize::SetDeviceSafeArea(glm::vec4(0.f));
    CoreFixture::TearDown();
  }
};

TEST_F(ScreenManagerTest, BuildsThreeLayersInOrder) {
  // Fatal on purpose: the lines below index the list.
  ASSERT_EQ(manager->UILayerParents.size(), 3u);
  EXPECT_EQ(manager->UILayerParents[0]->gameObject()->name(), "Menu");
  EXPECT_EQ(manager->UILayerParents[2]->gameObject()->name(), "Top");
  EXPECT_EQ(manager->OpenedUI.size(), 3u);
  EXPECT_EQ(CanvasManager::Ins, manager);
}

// OpenedUI holds one entry per opening, not per screen. Two openings give one object, two Init
// calls and two entries. The single close leaves one entry behind, yet the object is already
// inactive.
TEST_F(ScreenManagerTest, OpeningTwiceListsTwiceAndOneCloseRemovesOne) {
  BaseUIMenu* first = manager->OpenUI("Shop", {});
  ASSERT_NE(first, nullptr);
  BaseUIMenu* again = manager->OpenUI("Shop", {});
  EXPECT_EQ(first, again) << "a loaded screen is reused";
  EXPECT_EQ(static_cast<TestScreen*>(first)->inits, 2);
  EXPECT_EQ(first->UIID, "Shop");
  EXPECT_EQ(first->transform()->parent(), manager->UILayerParents[1]);
  EXPECT_EQ(manager->OpenedUI[1].size(), 2u);
  manager->CloseUI("Shop");
  EXPECT_EQ(manager->OpenedUI[1].size(), 1u);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenManagerTest, ClosingWhatIsNotOpenAndOpeningWhatDoesNotExistAreErrors) {
  manager->CloseUI("Shop");
  EXPECT_EQ(manager->OpenUI("Nowhere", {}), nullptr);
  // One line from each failed call, in call order, so errors[0] belongs to the close. A failed
  // open also returns null, which callers have to check.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("No Opened UI Name Shop"), std::string::npos);
}

TEST_F(ScreenManagerTest, TheSafeAreaPanelFollowsANotch) {
  Engine::UI::Canvas::SetScreenSize({1000.f, 2000.f});
  // Created inactive so that the rect and the panel script are both in place before
  // SetActive(true) starts them.
  Engine::GameObject* g = Engine::GameObject::CreateInactive("Safe");
  auto* rect = g->AddComponent<Engine::UI::RectTransform>();
  g->AddComponent<UpdateCanvasSafeSize>();
  g->SetActive(true);
  EXPECT_EQ(rect->anchorMin, glm::vec2(0.f, 0.f));
  EXPECT_EQ(rect->anchorMax, glm::vec2(1.f, 1.f));
  UpdateCanvasSafeSize::SetDeviceSafeArea({0.f, 100.f, 1000.f, 1800.f});  // a notch above, a bar below
  Frames(1);
  // The area is x, y, width, height in pixels and the anchors are fractions of the screen: 100 /
  // 2000 = 0.05 at the bottom and (100 + 1800) / 2000 = 0.95 at the top. The full width leaves x
  // at 0 and 1.
  EXPECT_EQ(rect->anchorMin, glm::vec2(0.f, 0.05f));
  EXPECT_EQ(rect->anchorMax, glm::vec2(1.f, 0.95f));
}

// No fixture here, so the test resets the runtime itself at both ends. The button sits two levels
// below the root, which a search of direct children would miss. The plain search respects case,
// while the Lower variant finds "CloseBtn" from a lower-case name.
TEST(TransformFindTest, FindsDescendantsByName) {
  Engine::Runtime::Reset();
  Engine::GameObject* root = Engine::GameObject::Create("Root");
  Engine::GameObject* a = Engine::GameObject::Create("PanelA", root->transform());
  Engine::GameObject* deep = Engine::GameObject::Create("CloseBtn", a->transform());
  Engine::GameObject::Create("PanelB", root->transform());
  EXPECT_EQ(TransformFindExtensions::FindDeepChild(root->transform(), "CloseBtn"), deep->transform());
  EXPECT_EQ(TransformFindExtensions::FindDeepChild(root->transform(), "closebtn"), nullptr);
  EXPECT_EQ(TransformFindExtensions::FindDeepChildLower(root->transform(), "closebtn"), deep->transform());
  EXPECT_EQ(TransformFindExtensions::FindDeepChildsWithStartName(root->transform(), "Panel").size(), 2u);
  Engine::Runtime::Reset();
}

}  // namespace
