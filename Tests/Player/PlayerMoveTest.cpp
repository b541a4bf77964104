// The player's movement on the character capsule: the speed law, walking relative to the camera,
// jumping, the carpet, knock-backs and spring speed.
#include <algorithm>
#include <cmath>
#include <memory>

#include "CameraFPS/MOX_CameraPlayerController.h"
#include "Data/MOX_BrainrotData.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/Synth.h"
#include "Engine/Core/Loop.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Tests/Player/PlayerFixture.h"

namespace {
using Engine::GameObject;

// The game's player on flat ground, steering relative to its camera follow target, which the
// test turns.
class PlayerMoveTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    const GamePlayer p = BuildGamePlayer();
    gm = p.gm;
    body = p.body;
    cc = p.cc;
    pivot = p.pivot;
    follow = p.follow;
    move = p.move;
    controller = p.controller;
    player = p.player;
  }

  void Stick(glm::vec2 v) { MOX_UserInput::UpdateMove.Invoke(v); }
  glm::vec3 Pos() const { return body->transform()->position(); }

  MOX_GameManager* gm = nullptr;
  GameObject* body = nullptr;
  Engine::CharacterController* cc = nullptr;
  Engine::Transform* pivot = nullptr;
  Engine::Transform* follow = nullptr;
  MOX_PlayerMoveController* move = nullptr;
  MOX_PlayerController* controller = nullptr;
  MOX_PlayerProcessing* player = nullptr;
};

TEST_F(PlayerMoveTest, SpeedLaw) {
  struct Case {
    float upSpeed, delay, booster, add;
    bool slow;
    float m, speed;
  };
  const Case cases[] = {
      {1.f, 0.f, 1.f, 0.f, false, 1.f, 10.f},
      {2.f, 0.f, 1.f, 0.5f, false, 2.f, 20.5f},
      {1.5f, 0.5f, 2.f, 0.f, false, 1.f, 20.f},
      {1.f, 0.95f, 1.f, 0.f, false, 0.1f, 1.f},  // carrying never slows below a tenth
      {1.f, 3.f, 1.f, 0.f, false, 0.1f, 1.f},
      {3.f, 0.f, 2.f, 1.f, true, 3.f, 10.f},      // slow mode caps at speedMoverment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "up " << c.upSpeed << " delay " << c.delay << " booster " << c.booster);
    move->upSpeed = c.upSpeed;
    move->speedBrainrotDelay = c.delay;
    move->speedBooster = c.booster;
    move->moveSpeedAdd = c.add;
    move->isSlowMode = c.slow;
    EXPECT_FLOAT_EQ(move->SpeedMultiplier(), c.m);
    EXPECT_FLOAT_EQ(move->MoveSpeed(), c.speed);
  }
}

TEST_F(PlayerMoveTest, StickUpWalksAlongTheCameraHorizontalForward) {
  // The camera looks to +X and 30 degrees down (the camera controller owns the follow target).
  player->camPlayer->SetCurrentCamera({30.f, 90.f, 0.f});
  controller->moveSpeed = 20.f;
  const glm::vec3 before = Pos();
  Stick({0.f, 1.f});
  Frames(30);
  const glm::vec3 walked = Pos() - before;
  EXPECT_GT(walked.x, 3.f);
  EXPECT_NEAR(walked.z, MOX_PlayerController::kFirstStepNudge, 0.01f);  // the first step's nudge along the body
  EXPECT_NEAR(walked.y, 0.f, 0.05f);
  EXPECT_TRUE(controller->IsMoving());
  // Right on the stick walks to the camera's right (-Z when looking along +X).
  const glm::vec3 d = controller->WalkDirection({1.f, 0.f});
  EXPECT_NEAR(d.x, 0.f, 1e-5f);
  EXPECT_NEAR(d.z, -1.f, 1e-5f);
}

TEST_F(PlayerMoveTest, ReleasingTheStickStopsAtOnce) {
  Stick({1.f, 0.f});
  Frames(10);
  ASSERT_TRUE(controller->IsMoving());
  Stick({0.f, 0.f});
  Frames(1);
  EXPECT_FALSE(controller->IsMoving());
  EXPECT_EQ(controller->movePl, glm::vec3(0.f));
  EXPECT_EQ(move->curMoveVect, glm::vec3(0.f));
  EXPECT_FLOAT_EQ(move->speedBooster, 1.f);
  const glm::vec3 at = Pos();
  Frames(10);
  EXPECT_NEAR(glm::length(Pos() - at), 0.f, 0.02f);
}

TEST_F(PlayerMoveTest, ModelTurnsTowardsTheWalkButIgnoresTwoDegrees) {
  Stick({1.f, 0.f});  // camera along +Z: right is +X, a yaw of 90
  Frames(30);
  EXPECT_NEAR(controller->targetPlayerAngle, 90.f, 1e-3f);
  EXPECT_NEAR(std::fmod(pivot->localEulerAngles().y + 360.f, 360.f), 90.f, 0.5f);
  // A stick 1.5 degrees off the facing leaves the target alone.
  const float a = glm::radians(91.5f);
  Stick({std::sin(a), std::cos(a)});
  Frames(2);
  EXPECT_NEAR(controller->targetPlayerAngle, 90.f, 1e-3f);
}

// The model turns to every heading of the full circle, and the detection capsule sits in front
// of it there. The camera looks along +Z, so walking toward it (stick down) is a yaw of 180: the
// model then faces the camera.
TEST_F(PlayerMoveTest, ModelFacesTheWalkOverTheFullCircle) {
  auto* detect = body->AddComponent<Engine::CapsuleCollider>();
  detect->SetIsTrigger(true);
  detect->SetCenter({0.f, 1.f, 0.f});
  controller->detectCollider = detect;
  controller->radius = 1.5f;
  for (float yaw : {163.7f, 180.f, 95.f, 135.f, 225.f, 270.f, 315.f, 359.f, 45.f, 0.f, 200.f, 100.f}) {
    SCOPED_TRACE(yaw);
    const float a = glm::radians(yaw);
    Stick({std::sin(a), std::cos(a)});
    Frames(40);  // a half turn takes a quarter second
    // Degrees between two headings, so 359.99 and 0 count as near.
    auto gap = [](float x, float y) {
      const float d = std::fmod(std::fmod(x - y, 360.f) + 360.f, 360.f);
      return std::min(d, 360.f - d);
    };
    EXPECT_LT(gap(controller->targetPlayerAngle, yaw), 0.05f);
    EXPECT_LT(gap(pivot->localEulerAngles().y, yaw), 0.05f);
    const glm::vec3 f = pivot->forward();
    EXPECT_NEAR(f.x, std::sin(a), 1e-3f);
    EXPECT_NEAR(f.z, std::cos(a), 1e-3f);
    const glm::vec3 c = detect->center();
    EXPECT_NEAR(c.x, 1.5f * std::sin(a), 1e-3f);
    EXPECT_NEAR(c.y, 1.f, 1e-6f);
    EXPECT_NEAR(c.z, 1.5f * std::cos(a), 1e-3f);
  }
  // Stick down: toward the camera, facing it.
  Stick({0.f, -1.f});
  Frames(40);
  EXPECT_NEAR(pivot->forward().z, -1.f, 1e-3f);
}

TEST_F(PlayerMoveTest, JumpFromStandingLiftsFirstAndIsRefusedInTheAir) {
  ASSERT_TRUE(cc->isGrounded());
  const float y0 = Pos().y;
  move->Jump();
  EXPECT_NEAR(Pos().y, y0 + 0.1f, 1e-4f);
  EXPECT_TRUE(move->isJumping);
  EXPECT_TRUE(player->isJumping);
  EXPECT_FLOAT_EQ(move->gravity, move->jumpForce);
  Frames(5);
  EXPECT_GT(Pos().y, y0 + 0.3f);
  const float g = move->gravity;
  move->Jump();  // in the air: refused
  EXPECT_FLOAT_EQ(move->gravity, g);
  Frames(120);
  EXPECT_FALSE(move->isJumping);
  EXPECT_NEAR(Pos().y, y0, 0.05f);
}

// A jump and its landing: one "jump" and exactly one landing sound, however many ground checks
// the fall's last frames make.
TEST_F(PlayerMoveTest, AJumpLandsWithOneLandingSound) {
  auto* go = Engine::GameObject::Create("AudioManagerGame");
  auto* audio = go->AddComponent<MOX_AudioManagerGame>();
  audio->commonAudio = {Engine::Synth::Clip("jump"), Engine::Synth::Clip("JumpDown")};
  go->AddComponent<Engine::AudioSource>();
  audio->AudioSource = go->AddComponent<Engine::AudioSource>();
  Frames(1);
  ASSERT_TRUE(cc->isGrounded());
  move->Jump();
  Frames(120);
  ASSERT_FALSE(move->isJumping);
  EXPECT_EQ(audio->playedCount["jump"], 1);
  EXPECT_EQ(audio->playedCount["JumpDown"], 1);
  Frames(60);  // standing: no more landings
  EXPECT_EQ(audio->playedCount["JumpDown"], 1);
}

TEST_F(PlayerMoveTest, JumpRefusedWhileMovementIsForbiddenOrOnTheCarpet) {
  gm->playerAbleToMove(false);
  move->Jump();
  EXPECT_FALSE(move->isJumping);
  gm->playerAbleToMove(true);
  move->RunBooster(true);
  move->Jump();
  EXPECT_FALSE(move->isJumping);
}

TEST_F(PlayerMoveTest, CarpetHoversAndClimbsInStepsOfAFifth) {
  move->RunBooster(true);
  Frames(60);  // the short rise is over
  EXPECT_FLOAT_EQ(move->gravity, 0.f);
  const float y = Pos().y;
  Frames(10);
  EXPECT_NEAR(Pos().y, y, 1e-3f);
  move->SetFlyUp(true);
  Engine::Loop::RunFrames(1, Engine::Time::FixedDeltaTime());
  EXPECT_NEAR(move->gravity, 0.2f, 1e-5f);
  Frames(30);
  EXPECT_FLOAT_EQ(move->gravity, 1.f);
  EXPECT_GT(Pos().y, y + 1.f);
  move->SetFlyDown(true);
  EXPECT_FALSE(move->flyUp);
  move->RunBooster(false);
  EXPECT_FLOAT_EQ(move->gravity, -1.f);
  EXPECT_FALSE(move->isRunBooster);
}

TEST_F(PlayerMoveTest, SlapKnocksBackUnlessShieldedAndEndsACarry) {
  controller->TurnShield();
  move->BeSlap({0.f, 0.7f, 1.f}, 100.f);
  EXPECT_FALSE(move->isSlaped);

  controller->OffShield();
  auto data = std::make_shared<MOX_BrainrotData>();
  data->idBrainrot = 2;
  player->SetGetBrainrot(data, nullptr, false);
  ASSERT_TRUE(player->isGet);
  move->speedBrainrotDelay = 0.5f;
  move->BeSlap({0.f, 0.7f, 1.f}, 100.f);
  EXPECT_TRUE(move->isSlaped);
  EXPECT_FALSE(move->isPlaying);
  EXPECT_FALSE(player->isGet);
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_FLOAT_EQ(move->speedBrainrotDelay, 0.f);
  EXPECT_FALSE(cc->enabled());
  move->BeSlap({0.f, 0.7f, 1.f}, 100.f);  // ignored while lying
  Frames(3 * 60 + 40);
  EXPECT_FALSE(move->isSlaped);
  EXPECT_TRUE(move->isPlaying);
  EXPECT_TRUE(cc->enabled());
}

TEST_F(PlayerMoveTest, SpringSpeedUsesTheLastValueBeyondTheListAndRemovingGivesOne) {
  player->listUpSpeedValue = {0.5f, 1.25f};
  player->isGetDataListUpSpeedValue = false;
  player->SetChangeSpringSpeed(true, 7);
  Frames(1);
  EXPECT_FLOAT_EQ(move->upSpeed, 1.f);  // waits for the values
  player->isGetDataListUpSpeedValue = true;
  Frames(1);
  EXPECT_FLOAT_EQ(move->upSpeed, 2.25f);
  player->SetChangeSpringSpeed(true, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(move->upSpeed, 1.5f);
  player->SetChangeSpringSpeed(false, 0);
  Frames(1);
  EXPECT_EQ(move->upSpeed, 1.f);
}

TEST_F(PlayerMoveTest, ShieldTurnedBackOnWithinTwoSecondsStaysVisible) {
  GameObject* shield = GameObject::Create("Shield", body->transform());
  controller->shield = shield;
  controller->TurnShield();
  controller->OffShield();
  EXPECT_FALSE(controller->isHaveShield);
  Frames(60);
  EXPECT_TRUE(shield->activeSelf());
  controller->TurnShield();
  Frames(120);
  EXPECT_TRUE(shield->activeSelf());
  controller->OffShield();
  Frames(121);
  EXPECT_FALSE(shield->activeSelf());
}

}  // namespace
