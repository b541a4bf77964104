// The world-sign ray: a press hits the nearest sign collider on the signs' layer through the main
// camera, once per press.
#include <gtest/gtest.h>

#include "Engine/Input/Pointer.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Camera.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Tests/SupportChange/SavePrefFixture.h"

// Drives the controller through the shared pointer state and the frame loop, and judges it by how
// often a sign's action runs. The fixture supplies a tagged camera and a one-layer mask, Sign()
// places trigger boxes that count their clicks, and Tap() presses, runs a frame and releases. Each
// test runs 20 frames, about 0.33 s, between making a sign and tapping it, because a sign refuses
// clicks just after it is enabled. The pointer state is static, so it is reset on both sides of a
// test.
class InteractiveControllerTest : public SavePrefFixture {
 protected:
  static constexpr int kSignLayer = 8;
  MOX_InteractiveController* controller = nullptr;
  Engine::Camera* cam = nullptr;

  void SetUp() override {
    SavePrefFixture::SetUp();
    Engine::Pointer::Control::Reset();
    auto* camGo = Engine::GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    cam = camGo->AddComponent<Engine::Camera>();
    cam->SetPixelSize({800.f, 600.f});
    controller = Engine::GameObject::Create("Controller")->AddComponent<MOX_InteractiveController>();
    // The mask holds one bit per layer: layer 8 gives 1 << 8 = 256. The plain number 8 would
    // select layer 3.
    controller->layerItem = 1u << kSignLayer;
  }
  void TearDown() override {
    Engine::Pointer::Control::Reset();
    SavePrefFixture::TearDown();
  }

  /// A sign: a trigger box at `position`, tagged and layered as the level lays signs out.
  MOX_Interactive* Sign(const std::string& name, glm::vec3 position, int* clicks, bool tagged = true,
                        int layer = kSignLayer) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    if (tagged) go->SetTag("Interactive");
    go->SetLayer(layer);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->SetSize({1.f, 1.f, 0.2f});
    box->SetIsTrigger(true);
    auto* sign = go->AddComponent<MOX_Interactive>();
    // The action keeps the caller's pointer, so the counter must live as long as the sign can be
    // clicked.
    sign->SetAction([clicks] { ++*clicks; });
    return sign;
  }

  static void Tap(glm::vec2 screen) {
    Engine::Pointer::Control::Press(screen);
    // The press has to span a frame, or the controller's update would find the pointer already
    // released.
    Frames(1);
    Engine::Pointer::Control::Release();
  }
};

TEST_F(InteractiveControllerTest, TapClicksTheNearestSignOnTheLayerOncePerPress) {
  int near = 0, far = 0;
  Sign("Near", {0.f, 0.f, 5.f}, &near);
  Sign("Far", {0.f, 0.f, 8.f}, &far);
  Frames(20);  // past the signs' enable lock
  // The middle of the 800 by 600 view, so the ray runs along the line on which both signs stand.
  Tap({400.f, 300.f});
  EXPECT_EQ(near, 1);
  EXPECT_EQ(far, 0);
  Frames(20);
  Tap({400.f, 300.f});
  EXPECT_EQ(near, 2);
  Frames(3);  // the pointer is held no longer: nothing more
  EXPECT_EQ(near, 2);
}

TEST_F(InteractiveControllerTest, RayIgnoresOtherLayersUntaggedCollidersAndFarSigns) {
  struct Case {
    const char* what;
    bool tagged;
    int layer;
    float distance;
    int expected;
  };
  const Case cases[] = {{"on the sign layer", true, kSignLayer, 6.f, 1},
                        {"another layer", true, 0, 6.f, 0},
                        {"not tagged", false, kSignLayer, 6.f, 0},
                        {"beyond 100 units", true, kSignLayer, 120.f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int clicks = 0;
    MOX_Interactive* s = Sign("Sign", {0.f, 0.f, c.distance}, &clicks, c.tagged, c.layer);
    Frames(20);
    Tap({400.f, 300.f});
    EXPECT_EQ(clicks, c.expected);
    // Destroyed before the next case, whose ray would otherwise meet this sign too, with an action
    // pointing at a counter that has gone.
    Engine::GameObject::Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_F(InteractiveControllerTest, TapOffTheSignHitsNothing) {
  int clicks = 0;
  Sign("Sign", {0.f, 0.f, 5.f}, &clicks);
  Frames(20);
  // Asks the controller directly first, then goes through the pointer, so both ways in are
  // covered.
  EXPECT_EQ(controller->ClickAt({20.f, 20.f}), nullptr);
  Tap({20.f, 20.f});
  EXPECT_EQ(clicks, 0);
}
