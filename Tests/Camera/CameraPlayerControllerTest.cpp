// The camera follow target: drags turn the wanted angles within the pitch limits, the sideways
// swing towards the character, the smoothing threshold, snapping, rigs and culling masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraFPS/MOX_CameraPlayerController.h"
#include "CameraFPS/MOX_CameraRig.h"
#include "CameraFPS/MOX_ChangeCullingMaskCamera.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Camera.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_UserInput.h"
#include "Tests/Core/CoreFixture.h"

class CameraPlayerControllerTest : public CoreFixture {
 protected:
  MOX_CameraPlayerController* cam = nullptr;
  Engine::Transform* target = nullptr;
  Engine::Transform* model = nullptr;

  void SetUp() override {
    CoreFixture::SetUp();
    MOX_GameManager::Instance()->playerCamAbleToTrack = true;
    target = Engine::GameObject::Create("CamFollowTarget")->transform();
    model = Engine::GameObject::Create("Model")->transform();
    cam = Engine::GameObject::Create("CameraController")->AddComponent<MOX_CameraPlayerController>();
    cam->camFollowTarget = target;
    cam->playerRotation = model;
    cam->rotateSpeed = 1.f;  // the blend reaches the wanted rotation in one frame
    cam->minXAngle = -30.f;
    cam->maxXAngle = 60.f;
    cam->thresold = 0.5f;
    Frames(1);  // Start: listeners and ResetAngle
  }
  void TearDown() override {
    MOX_UserInput::UpdateMove.Clear();
    MOX_UserInput::UpdateRotate.Clear();
    CoreFixture::TearDown();
  }
  /// Yaw in degrees of a forward axis, 0 along +Z, positive towards +X.
  static float Yaw(const Engine::Transform* t) {
    const glm::vec3 f = t->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  static float Pitch(const Engine::Transform* t) { return glm::degrees(std::asin(-t->forward().y)); }
};

TEST_F(CameraPlayerControllerTest, DragsTurnTheWantedAnglesWithinThePitchLimits) {
  MOX_UserInput::UpdateRotate.Invoke({10.f, -20.f});  // right and down: turn right, pitch up in value
  EXPECT_EQ(cam->targetAngle, glm::vec3(20.f, 10.f, 0.f));
  Frames(1);
  EXPECT_NEAR(Yaw(target), 10.f, 1e-3f);
  EXPECT_NEAR(Pitch(target), 20.f, 1e-3f) << "positive pitch looks down";

  MOX_UserInput::UpdateRotate.Invoke({0.f, -500.f});
  EXPECT_EQ(cam->targetAngle.x, 60.f) << "held at maxXAngle";
  MOX_UserInput::UpdateRotate.Invoke({0.f, 500.f});
  EXPECT_EQ(cam->targetAngle.x, -30.f) << "held at minXAngle";

  // Yaw accumulates without wrapping; the rotation built from it is the same.
  cam->targetAngle = glm::vec3(0.f);
  for (int i = 0; i < 8; ++i) MOX_UserInput::UpdateRotate.Invoke({100.f, 0.f});
  EXPECT_EQ(cam->targetAngle.y, 800.f);
  Frames(1);
  EXPECT_NEAR(Yaw(target), 80.f, 1e-3f);
}

TEST_F(CameraPlayerControllerTest, AutomaticSwingActsOnlyForSidewaysSticksWithoutADrag) {
  struct Case {
    glm::vec2 stick;
    bool swings;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {{0.f, 1.f}, false},   // straight ahead
      {{0.f, -1.f}, false},  // straight back
      {{0.3f, 0.95f}, false},  // within 20 degrees of ahead
      {{s, -s}, false},        // 135 degrees: the edge of the backward sector
      {{1.f, 0.f}, true},
      {{-1.f, 0.f}, true},
      {{s, s}, true},
      {{0.f, 0.f}, false},  // no stick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stick " << c.stick.x << "," << c.stick.y);
    cam->SetMovement(c.stick);
    EXPECT_EQ(cam->AutoSwingApplies(), c.swings);
  }
  cam->SetMovement({1.f, 0.f});
  cam->SetTargetRotate({0.5f, 0.f});
  EXPECT_FALSE(cam->AutoSwingApplies()) << "a drag in progress";
  cam->SetTargetRotate({0.f, 0.f});
  EXPECT_TRUE(cam->AutoSwingApplies()) << "the finger rests";
  cam->isUseAutoMove = false;
  EXPECT_FALSE(cam->AutoSwingApplies());
}

TEST_F(CameraPlayerControllerTest, WalkingSidewaysSwingsTowardsTheCharacterAtItsSpeed) {
  model->SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  cam->rotateSpeedStart = 30.f;  // half a degree per frame
  cam->thresold = 0.1f;          // a threshold above the per-frame turn would hold the camera still
  MOX_UserInput::UpdateMove.Invoke({1.f, 0.f});
  Frames(60);  // one second at 30 degrees per second
  EXPECT_NEAR(Yaw(target), 30.f, 0.6f);
  EXPECT_NEAR(cam->targetAngle.y, 30.f, 0.6f);
  Frames(120);
  EXPECT_NEAR(Yaw(target), 90.f, 0.6f) << "until it looks along the character";

  // Turning the other way round: the wanted yaw is stored in [0, 360).
  model->SetRotation(glm::angleAxis(glm::radians(-40.f), glm::vec3(0, 1, 0)));
  Frames(300);
  EXPECT_NEAR(Yaw(target), -40.f, 0.6f);
  EXPECT_NEAR(cam->targetAngle.y, 320.f, 0.6f);
}

TEST_F(CameraPlayerControllerTest, SmallDifferencesAreLeftAloneAndTrackingCanBeStopped) {
  cam->rotateSpeed = 0.5f;
  cam->SetTargetRotate({0.4f, 0.f});  // 0.2 degrees: under the threshold
  Frames(5);
  EXPECT_NEAR(Yaw(target), 0.f, 1e-4f);

  cam->SetTargetRotate({40.f, 0.f});  // now 20.2 degrees
  Frames(1);
  EXPECT_NEAR(Yaw(target), 10.1f, 0.05f) << "half way in one frame";

  struct Case {
    const char* name;
    std::function<void(bool)> stop;
  };
  const Case cases[] = {
      {"paused", [&](bool on) { cam->SetPauseGame(on); }},
      {"game forbids tracking", [&](bool on) { MOX_GameManager::Instance()->playerCamAbleToTrack = !on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float before = Yaw(target);
    c.stop(true);
    cam->SetTargetRotate({20.f, 0.f});
    Frames(3);
    EXPECT_NEAR(Yaw(target), before, 1e-4f);
    c.stop(false);
  }
  EXPECT_NEAR(cam->targetAngle.y, 40.2f, 1e-3f) << "drags kept accumulating meanwhile";
}

TEST_F(CameraPlayerControllerTest, SnapsResetsAndSwitchesRigs) {
  cam->SetCurrentCamera({0.f, 135.f, 0.f});
  EXPECT_NEAR(Yaw(target), 135.f, 1e-3f);
  EXPECT_EQ(cam->targetAngle, glm::vec3(0.f, 135.f, 0.f));
  cam->ResetAngle();
  EXPECT_EQ(cam->targetAngle, glm::vec3(0.f));
  EXPECT_NEAR(Yaw(target), 0.f, 1e-4f);

  auto* camGo = Engine::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* mainCam = camGo->AddComponent<Engine::Camera>();
  auto* tps = Engine::GameObject::Create("TPS");
  auto* fps = Engine::GameObject::Create("FPS");
  auto* tpsMask = tps->AddComponent<MOX_ChangeCullingMaskCamera>();
  tpsMask->layerCulling = 0x0F;
  auto* fpsMask = fps->AddComponent<MOX_ChangeCullingMaskCamera>();
  fpsMask->layerCulling = 0x07;
  cam->cams = {tps, fps};
  cam->ChangeCamTPS_FPS(false);
  EXPECT_FALSE(tps->activeSelf());
  EXPECT_TRUE(fps->activeSelf());
  cam->ChangeCamTPS_FPS(true);
  EXPECT_TRUE(tps->activeSelf());
  EXPECT_FALSE(fps->activeSelf());
  EXPECT_EQ(mainCam->cullingMask(), 0x0F) << "the rig that became active sets the mask";
  cam->ChangeCamTPS_FPS(false);
  EXPECT_EQ(mainCam->cullingMask(), 0x07);
}

TEST_F(CameraPlayerControllerTest, RigPlacesTheCameraBehindTheTargetLookingAlongIt) {
  auto* camGo = Engine::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Engine::Camera>();
  target->SetPosition({1.f, 2.f, 3.f});
  auto* rig = Engine::GameObject::Create("TPS")->AddComponent<MOX_CameraRig>();
  rig->followTarget = target;
  rig->offset = {0.f, 1.f, 0.f};
  rig->cameraDistance = 4.f;
  cam->SetCurrentCamera({0.f, 90.f, 0.f});  // looking along +X
  Frames(1);
  const glm::vec3 p = camGo->transform()->position();
  EXPECT_NEAR(p.x, -3.f, 1e-4f);
  EXPECT_NEAR(p.y, 3.f, 1e-4f);
  EXPECT_NEAR(p.z, 3.f, 1e-4f);
  EXPECT_NEAR(glm::dot(camGo->transform()->forward(), glm::vec3(1, 0, 0)), 1.f, 1e-4f);

  rig->gameObject()->SetActive(false);
  target->SetPosition({50.f, 0.f, 0.f});
  Frames(1);
  EXPECT_NEAR(camGo->transform()->position().x, -3.f, 1e-4f) << "an inactive rig leaves the camera alone";
}

// A wall behind the player: the camera comes forward so that no part of its view starts inside the
// wall, however close the player stands to it; walls on layers outside the mask are looked through.
TEST_F(CameraPlayerControllerTest, RigKeepsTheCameraViewOutOfWallsBehindThePlayer) {
  struct Case {
    const char* name;
    float wallZ;     // the wall's near face, metres behind the pivot (the target is at z = 0)
    int layer;
    float expectZ;   // where the camera ends up; NAN: anywhere clear of the wall
  };
  const Case cases[] = {
      {"no wall within reach", -10.f, 0, -6.f},
      {"wall beyond the camera", -7.f, 0, -6.f},
      {"wall halfway", -3.f, 0, NAN},
      {"back to the wall", -0.3f, 0, NAN},
      {"wall on a layer outside the mask", -3.f, 5, -6.f},
  };
  auto* camGo = Engine::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* camera = camGo->AddComponent<Engine::Camera>();
  auto* rig = Engine::GameObject::Create("TPS")->AddComponent<MOX_CameraRig>();
  rig->followTarget = target;
  rig->cameraDistance = 6.f;
  rig->avoidObstacles = true;
  rig->obstacleMask = 1;  // the default layer
  const float reach = MOX_CameraRig::ClearanceOf(*camera) - MOX_CameraRig::kClearanceMargin;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* wall = Engine::GameObject::Create("Wall");
    wall->SetLayer(c.layer);
    wall->transform()->SetPosition({0.f, 0.f, c.wallZ - 0.25f});
    wall->AddComponent<Engine::BoxCollider>()->SetSize({20.f, 10.f, 0.5f});
    Frames(2);
    const glm::vec3 p = camGo->transform()->position();
    if (!std::isnan(c.expectZ)) {
      EXPECT_NEAR(p.z, c.expectZ, 1e-3f);
    } else {
      EXPECT_GT(p.z, c.wallZ) << "the camera stays on the player's side of the wall";
      EXPECT_LE(p.z, 0.f);
      // What the camera shows starts on its near plane: no corner of it lies in the wall.
      for (const glm::vec2 corner : {glm::vec2(0.f), glm::vec2(1.f), glm::vec2(0.f, 1.f), glm::vec2(1.f, 0.f)}) {
        const Engine::Ray ray = camera->ScreenPointToRay(corner * camera->pixelSize());
        const glm::vec3 onNear =
            ray.origin + ray.direction * (camera->nearClipPlane() / glm::dot(ray.direction, camGo->transform()->forward()));
        EXPECT_GT(onNear.z, c.wallZ) << "a corner of the near plane is inside the wall";
      }
      EXPECT_GE(p.z - c.wallZ, std::min(reach, -c.wallZ) - 1e-3f) << "the camera comes no closer than it must";
    }
    Engine::GameObject::Destroy(wall);
    Frames(1);
  }
}
