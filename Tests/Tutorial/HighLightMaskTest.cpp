// The highlight mask: the decoy laid over a step's target, and the overlay's hole — through the
// UI event system a touch outside the hole reaches neither a covered HUD button nor a world sign,
// a touch inside it reaches the control beneath (a finger or the desktop mouse).
#include <gtest/gtest.h>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Platform/Desktop.h"
#include "Engine/Render/Camera.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Tests/Tutorial/TutorialFixture.h"

namespace highlight_mask_tests {

class HighLightMaskTest : public TutorialFixture {
 protected:
  /// Live (not destroyed) children of `parent` with this name.
  static int LiveChildren(Engine::Transform* parent, const std::string& name) {
    int n = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
      Engine::GameObject* c = parent->GetChild(i)->gameObject();
      if (c->name() == name && !c->IsDestroyed()) ++n;
    }
    return n;
  }
  /// A step marker on the tutorial canvas (after the overlay, so drawn above it); takes no touch.
  Engine::GameObject* Marker(glm::vec2 pos, glm::vec2 size, const std::string& sprite = "JumpBtn") {
    return Box("Marker", tutorialCanvas->transform(), pos, size, false, sprite)->gameObject();
  }
};

TEST_F(HighLightMaskTest, DecoyCopiesTheTargetUnderItAndTheSameTargetKeepsOne) {
  Engine::GameObject* marker = Marker({100.f, 50.f}, {120.f, 80.f}, "UpSpeedBtn");
  Box("Label", marker->transform(), {0.f, 0.f}, {10.f, 10.f}, false);
  highLight->gameObject()->SetActive(true);
  highLight->SetTarget(marker);
  highLight->SetTarget(marker);
  Frames(1);
  EXPECT_EQ(highLight->Target(), marker);
  EXPECT_EQ(LiveChildren(marker->transform(), "Decoy_Decoy"), 1) << "the same target twice keeps one decoy";
  Engine::GameObject* decoy = highLight->Decoy();
  ASSERT_NE(decoy, nullptr);
  EXPECT_EQ(decoy->transform()->parent(), marker->transform());
  EXPECT_EQ(decoy->transform()->GetSiblingIndex(), marker->transform()->childCount() - 1) << "the last child";
  EXPECT_EQ(decoy->GetComponent<Engine::UI::Image>()->sprite(), "UpSpeedBtn");
  const auto decoyRect = Engine::UI::Canvas::ScreenRectOf(decoy->GetComponent<Engine::UI::RectTransform>());
  const auto markerRect = Engine::UI::Canvas::ScreenRectOf(marker->GetComponent<Engine::UI::RectTransform>());
  EXPECT_EQ(decoyRect.min, markerRect.min);
  EXPECT_EQ(decoyRect.max, markerRect.max);
  EXPECT_EQ(highLight->Filter()->ClickZone(), marker->GetComponent<Engine::UI::RectTransform>());

  // A new target moves the decoy and the hole; none removes both.
  Engine::GameObject* other = Marker({-200.f, 0.f}, {60.f, 60.f});
  highLight->SetTarget(other);
  Frames(1);
  EXPECT_EQ(LiveChildren(marker->transform(), "Decoy_Decoy"), 0);
  EXPECT_EQ(LiveChildren(other->transform(), "Decoy_Decoy"), 1);
  EXPECT_EQ(highLight->Decoy()->GetComponent<Engine::UI::Image>()->sprite(), "JumpBtn");
  highLight->SetTarget(nullptr);
  Frames(1);
  EXPECT_EQ(LiveChildren(other->transform(), "Decoy_Decoy"), 0);
  EXPECT_EQ(highLight->Target(), nullptr);
  EXPECT_EQ(highLight->Filter()->ClickZone(), nullptr);
}

TEST_F(HighLightMaskTest, TargetWithoutAnImageStillGetsADecoyAndAWarning) {
  auto* bare = Engine::GameObject::Create("BareTarget", tutorialCanvas->transform());
  bare->AddComponent<Engine::UI::RectTransform>();
  highLight->SetTarget(bare);
  ASSERT_NE(highLight->Decoy(), nullptr);
  EXPECT_EQ(highLight->Decoy()->GetComponent<Engine::UI::Image>()->sprite(), "") << "keeps its own image";
  EXPECT_TRUE(ErrorMentions("HoleRaycastFilter: Target 'BareTarget' không có Image component để copy sprite."));
}

TEST_F(HighLightMaskTest, HoleAnswersInsideOutsideAndWithoutAZone) {
  HoleRaycastFilter* filter = highLight->Filter();
  EXPECT_TRUE(filter->IsRaycastLocationValid({400.f, 300.f})) << "no zone: the overlay takes every point";
  Engine::GameObject* marker = Marker({0.f, 0.f}, {100.f, 100.f});  // 350..450 x 250..350 on screen
  filter->SetClickZoneFromTarget(marker);
  struct Case {
    glm::vec2 at;
    bool overlay;
  };
  for (const Case c : {Case{{400.f, 300.f}, false}, Case{{351.f, 251.f}, false}, Case{{349.f, 300.f}, true},
                       Case{{400.f, 360.f}, true}, Case{{10.f, 10.f}, true}}) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(filter->IsRaycastLocationValid(c.at, nullptr), c.overlay);
  }
  filter->ClearClickZone();
  EXPECT_TRUE(filter->IsRaycastLocationValid({400.f, 300.f}));
}

// The HUD button under the overlay, a second covered button, and a sign in the world behind the
// HUD. The hole is over the first button only.
TEST_F(HighLightMaskTest, OnlyTouchesInsideTheHoleReachWhatLiesBeneath) {
  int lit = 0, covered = 0, sign = 0;
  auto* litBtn = Box("LitBtn", screen->transform(), {0.f, 0.f}, {100.f, 100.f})->gameObject()->AddComponent<Engine::UI::Button>();
  litBtn->onClick.Add([&lit] { ++lit; });
  auto* coveredBtn =
      Box("CoveredBtn", screen->transform(), {250.f, 0.f}, {100.f, 100.f})->gameObject()->AddComponent<Engine::UI::Button>();
  coveredBtn->onClick.Add([&covered] { ++covered; });
  // A world sign straight ahead of the camera, seen at the screen point (400, 450).
  auto* camGo = Engine::GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Engine::Camera>();
  cam->SetPixelSize({800.f, 600.f});
  auto* controller = Engine::GameObject::Create("Controller")->AddComponent<MOX_InteractiveController>();
  controller->layerItem = 1u << 8;
  auto* signGo = Engine::GameObject::Create("Sign");
  signGo->SetTag("Interactive");
  signGo->SetLayer(8);
  signGo->transform()->SetPosition({0.f, 0.f, 5.f});
  auto* box = signGo->AddComponent<Engine::BoxCollider>();
  box->SetSize({3.f, 3.f, 0.2f});
  box->SetIsTrigger(true);
  signGo->AddComponent<MOX_Interactive>()->SetAction([&sign] { ++sign; });
  Frames(20);  // past the sign's enable lock
  const glm::vec2 litAt{400.f, 300.f}, coveredAt{650.f, 300.f}, worldAt{400.f, 400.f};
  ASSERT_EQ(controller->ClickAt(worldAt), signGo->GetComponent<MOX_Interactive>()) << "the sign is where the test taps";
  sign = 0;
  Frames(20);

  // The step shows: the overlay over everything, the hole over the lit button's marker.
  highLight->gameObject()->SetActive(true);
  highLight->SetTarget(Marker({0.f, 0.f}, {100.f, 100.f}));
  Frames(1);
  struct Case {
    const char* what;
    int finger;
    glm::vec2 at;
    int lit, covered, sign;
  };
  const Case cases[] = {
      {"finger outside the hole, on a covered button", 3, coveredAt, 0, 0, 0},
      {"finger outside the hole, over the world sign", 3, worldAt, 0, 0, 0},
      {"mouse outside the hole, on a covered button", Engine::Desktop::kMouseFinger, coveredAt, 0, 0, 0},
      {"finger inside the hole", 3, litAt, 1, 0, 0},
      {"mouse inside the hole", Engine::Desktop::kMouseFinger, litAt, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lit = covered = sign = 0;
    Tap(c.finger, c.at);
    Frames(20);
    EXPECT_EQ(lit, c.lit);
    EXPECT_EQ(covered, c.covered);
    EXPECT_EQ(sign, c.sign);
  }
  // With the step gone the overlay takes nothing.
  highLight->SetTarget(nullptr);
  highLight->gameObject()->SetActive(false);
  Frames(1);
  lit = covered = sign = 0;
  Tap(3, coveredAt);
  Frames(20);
  Tap(3, worldAt);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(sign, 1);
}

}  // namespace highlight_mask_tests
