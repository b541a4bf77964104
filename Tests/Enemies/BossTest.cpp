// The head-room boss: idle at its post, chasing over the navigation mesh, leaving through the exit
// when the target cannot be reached, the sleep-boss booster, and catching the player.
#include "Bot/MOX_Boss.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/SphereCollider.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/EnemyBuilder.h"
#include "Tests/Enemies/EnemyFixture.h"

namespace {

class BossTest : public EnemyFixture {
 protected:
  // A room of 12 x 12 around the origin, open toward -z onto a corridor that ends at z = -20. With
  // `island`, a separate floor at x 30..40 (no path to it) holds the unreachable target.
  void World(bool island = false) {
    std::vector<Engine::NavMeshSource> floors{Quad(-6, -20, 6, 6)};
    if (island) floors.push_back(Quad(30, -10, 40, 0));
    BuildMesh(floors);
    room = Point("Room", glm::vec3(0.f))->transform();
    EnemyBuilder::BossDesc d;
    d.post = {0, 0, 4.5f};
    d.exit = {0, 0, -5.5f};
    d.mapPoint = {0, 0, -15.f};
    boss = EnemyBuilder::BuildRoomBoss(room, d);
    Frames(1);
  }
  Engine::Transform* Target(const glm::vec3& at) { return Point("Target", at)->transform(); }

  Engine::Transform* room = nullptr;
  MOX_Boss* boss = nullptr;
};

TEST_F(BossTest, StandsAtItsPostWithTheBodyOffUntilATargetIsSet) {
  World();
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Idle);
  EXPECT_FALSE(boss->col->enabled());
  EXPECT_FALSE(boss->anim->GetBool(MOX_Boss::kChasing));
  EXPECT_TRUE(boss->gameObject()->CompareTag("Deadzone"));
  EXPECT_EQ(boss->gameObject()->name()[0], 'B');
  Seconds(1);
  EXPECT_LT(Flat(boss->transform()->position(), {0, 0, 4.5f}), 0.05f);
}

TEST_F(BossTest, ChasesAReachableTargetOverTheMeshAndGoesBackToItsPostWhenReleased) {
  World();
  Engine::Transform* t = Target({0, 0, -12});
  boss->SetTarget(t);
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Chase);
  EXPECT_TRUE(boss->col->enabled());
  EXPECT_TRUE(boss->anim->GetBool(MOX_Boss::kChasing));
  const float before = Flat(boss->transform()->position(), t->position());
  Seconds(1);
  EXPECT_LT(Flat(boss->transform()->position(), t->position()), before - 4.f);
  EXPECT_EQ(boss->agent->pathStatus(), Engine::NavMeshPathStatus::PathComplete);

  boss->SetTarget(nullptr);
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Idle);
  EXPECT_EQ(boss->target, nullptr);
  EXPECT_FALSE(boss->col->enabled());
  EXPECT_FALSE(boss->anim->GetBool(MOX_Boss::kChasing));
  EXPECT_LT(Flat(boss->transform()->position(), {0, 0, 4.5f}), 0.05f);
  Seconds(1);
  EXPECT_LT(Flat(boss->transform()->position(), {0, 0, 4.5f}), 0.05f);  // stopped, not walking on
}

TEST_F(BossTest, ATargetMovingLessThanThirtyCentimetresKeepsTheDestination) {
  World();
  Engine::Transform* t = Target({0, 0, -12});
  boss->SetTarget(t);
  Seconds(0.25);  // one decision has handed the target to the agent
  ASSERT_LT(glm::distance(boss->agent->destination(), t->position()), 0.01f);
  const glm::vec3 first = boss->agent->destination();

  struct Case {
    float step;
    bool follows;
  };
  for (const Case c : {Case{0.25f, false}, Case{0.5f, true}}) {
    SCOPED_TRACE(c.step);
    const glm::vec3 before = boss->agent->destination();
    t->SetPosition(before + glm::vec3(c.step, 0, 0));
    Seconds(0.25);
    if (c.follows) EXPECT_LT(glm::distance(boss->agent->destination(), t->position()), 0.01f);
    else EXPECT_EQ(boss->agent->destination(), before);
  }
  EXPECT_NE(boss->agent->destination(), first);
}

TEST_F(BossTest, AnUnreachableTargetSendsTheBossThroughTheExitToTheMapSide) {
  World(/*island=*/true);
  Engine::Transform* t = Target({35, 0, -5});
  EXPECT_FALSE(boss->CanReachTarget(t->position()));
  EXPECT_TRUE(boss->CanReachTarget({0, 0, -18}));
  boss->SetTarget(t);
  Seconds(0.25);
  EXPECT_LT(glm::distance(boss->agent->destination(), boss->posTeleMinizone->position()), 0.01f);

  // It walks to the exit and comes out at the map point once within 0.5 of it.
  bool outside = false;
  float closestBeforeWarp = 1e9f;
  for (int f = 0; f < 600 && !outside; ++f) {
    Frames(1);
    const glm::vec3 p = boss->transform()->position();
    if (Flat(p, boss->posTeleMap->position()) < 0.05f) outside = true;
    else closestBeforeWarp = std::min(closestBeforeWarp, Flat(p, boss->posTeleMinizone->position()));
  }
  ASSERT_TRUE(outside);
  EXPECT_LE(closestBeforeWarp, 0.5f + 0.25f);  // it got (about) there before being put outside
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Chase);  // and goes on chasing from there
}

TEST_F(BossTest, TheSleepBossBoosterSendsTheChaserBackToItsPostAtTheNextDecision) {
  World();
  boss->SetTarget(Target({0, 0, -12}));
  Seconds(1);
  ASSERT_GT(Flat(boss->transform()->position(), {0, 0, 4.5f}), 2.f);
  canvas->isUseBoosterSleepBoss = true;
  const int frames = RunUntil([this] { return boss->currentState == MOX_Boss::State::Idle; }, 60);
  ASSERT_GT(frames, 0);
  EXPECT_LE(frames, 13);  // within one decision interval (0.2 s)
  EXPECT_EQ(boss->target, nullptr);
  EXPECT_FALSE(boss->col->enabled());
  EXPECT_LT(Flat(boss->transform()->position(), {0, 0, 4.5f}), 0.05f);
  EXPECT_LT(boss->transform()->forward().z, -0.999f);  // facing the room's way out again (yaw 180)
}

TEST_F(BossTest, CatchingThePlayerKillsItAndTheBossGoesHome) {
  World();
  auto* gm = Point("GameManager", glm::vec3(0.f))->AddComponent<MOX_GameManager>();
  Engine::GameObject* body = Point("Player", {0, 0, -3});
  body->SetTag("Player");
  auto* cc = body->AddComponent<Engine::CharacterController>();
  cc->SetCenter({0, 1, 0});
  auto* player = body->AddComponent<MOX_PlayerProcessing>();
  gm->playerBehaviour = player;
  gm->characterController = cc;
  Frames(1);
  player->isGet = true;  // carrying (the unit it came from does not matter here)
  boss->SetTarget(body->transform());
  EXPECT_EQ(player->boss, boss);
  const int frames = RunUntil([player] { return !player->IsAlive(); }, 240);
  ASSERT_GT(frames, 0) << "the boss never caught the player";
  EXPECT_TRUE(player->isDelayDead);
  // Dying drops the carry, which frees the boss: it is back at its post with its body off.
  Frames(1);
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Idle);
  EXPECT_FALSE(boss->col->enabled());
  // With no map in this world the player has no base to come back to.
  Seconds(2.1);
  EXPECT_TRUE(ErrorMentions("no base to come back to"));
}

}  // namespace
