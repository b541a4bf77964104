// The sleeping boss: forced sleep, waking, looking with line of sight, chasing, wandering and
// falling asleep again, the safe-side limit and strikes.
#include "Bot/MOX_BossWakeUp.h"
#include "Bot/MOX_WakeBossZone.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Player/MOX_BeSlap.h"
#include "Scenes/EnemyBuilder.h"
#include "Tests/Enemies/EnemyFixture.h"

namespace {

class SleepingBossTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    BuildMesh({Quad(-30, -30, 30, 30)});
  }
  MOX_BossWakeUp* Boss(const glm::vec3& at = glm::vec3(0.f), float wakeRadius = 0.f) {
    EnemyBuilder::SleepingBossDesc d;
    d.position = at;
    d.areaCenter = at;
    d.areaSize = {8, 0.1f, 8};
    d.wakeRadius = wakeRadius;
    d.xLimitSaveZone = -5.f;
    MOX_BossWakeUp* b = EnemyBuilder::BuildSleepingBoss(d, &data, nullptr);
    Frames(1);
    return b;
  }
  // A body on the player's layer, tagged "Player", whose knock-backs are recorded.
  SlapRecorder* Body(const glm::vec3& at, const std::string& tag = "Player") {
    Engine::GameObject* g = Point("Body", at);
    g->SetTag(tag);
    g->SetLayer(EnemyBuilder::kPlayerLayer);
    g->AddComponent<Engine::CapsuleCollider>()->SetCenter({0, 1, 0});
    g->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto* rec = g->AddComponent<SlapRecorder>();
    g->AddComponent<MOX_BeSlap>()->mainCharacter = rec;
    return rec;
  }
  static MOX_WakeBossZone* Zone(MOX_BossWakeUp* b) {
    Engine::Transform* t = b->transform()->Find("WakeZone");
    return t ? t->gameObject()->GetComponent<MOX_WakeBossZone>() : nullptr;
  }
  MOX_DataBossWakeup data;
};

TEST_F(SleepingBossTest, FallsAsleepAtTheFirstFrameWithItsSoundOn) {
  MOX_BossWakeUp* b = Boss();
  EXPECT_EQ(b->curState, MOX_BossState::Sleep);
  EXPECT_TRUE(b->aus->activeSelf());
  EXPECT_FLOAT_EQ(b->sleepAgainDuration, data.timeDelaySleep);
  Frames(1);
  EXPECT_EQ(b->anim->GetCurrentState(0), "Sleep");
}

TEST_F(SleepingBossTest, ForcedSleepRefusesWakingButStopsTheSound) {
  MOX_BossWakeUp* b = Boss();
  b->SleepHowever(true);
  b->WakeUp();
  EXPECT_EQ(b->curState, MOX_BossState::Sleep);
  EXPECT_FALSE(b->aus->activeSelf());
  EXPECT_FALSE(b->IsLooking());

  // A timed forced sleep lets it wake once the time is over.
  b->SleepHowever(1.f);
  b->WakeUp();
  EXPECT_EQ(b->curState, MOX_BossState::Sleep);
  Seconds(1.1);
  b->WakeUp();
  EXPECT_EQ(b->curState, MOX_BossState::Awake);
  EXPECT_TRUE(b->IsLooking());
}

TEST_F(SleepingBossTest, WithNobodyInSightItWandersThenSleepsAgainAfterTenSeconds) {
  MOX_BossWakeUp* b = Boss();
  b->WakeUp();
  EXPECT_EQ(b->curState, MOX_BossState::Awake);
  // The first look comes 0.6 s after waking (0.3 s before the loop, 0.3 s to its first look).
  Seconds(0.55);
  EXPECT_EQ(b->curState, MOX_BossState::Awake);
  const int toWander = RunUntil([b] { return b->curState == MOX_BossState::WalkRandom; }, 30);
  ASSERT_GT(toWander, 0);
  const double wanderStart = Engine::Time::GameTime();
  EXPECT_TRUE(b->isWalkRandom);
  // It walks somewhere inside its area meanwhile.
  Seconds(2);
  EXPECT_GT(Flat(b->transform()->position(), b->posStartInit), 0.1f);
  EXPECT_LE(std::abs(b->transform()->position().x), 4.5f);
  EXPECT_LE(std::abs(b->transform()->position().z), 4.5f);
  const int toSleep = RunUntil([b] { return b->curState == MOX_BossState::Sleep; }, 60 * 12);
  ASSERT_GT(toSleep, 0);
  // 33 further looks of 0.3 s: the 34th look counted from the one that started the wandering.
  EXPECT_NEAR(Engine::Time::GameTime() - wanderStart, 9.9, 1.5 / 60.0);
  EXPECT_FLOAT_EQ(b->randomWalkTimer, 0.f);
  EXPECT_FALSE(b->isWalkRandom);
  EXPECT_FALSE(b->IsLooking());
  EXPECT_TRUE(b->aus->activeSelf());
}

TEST_F(SleepingBossTest, ChasesABodyInSightAndDropsItBehindAWallKeepingTheChase) {
  MOX_BossWakeUp* b = Boss();
  SlapRecorder* body = Body({6, 0, 0});
  b->WakeUp();
  ASSERT_GT(RunUntil([b] { return b->curState == MOX_BossState::Chasing; }, 60), 0);
  EXPECT_EQ(b->target, body->transform());
  EXPECT_FLOAT_EQ(b->agent->speed(), data.speedChasing);

  // A target once found is followed at any distance while it stays in sight.
  body->transform()->SetPosition({25, 0, 0});
  Seconds(0.35);
  EXPECT_EQ(b->target, body->transform());
  EXPECT_LT(glm::distance(b->agent->destination(), glm::vec3(25, 0, 0)), 0.5f);

  // Behind a wall it is dropped; the boss stays in Chasing with its last destination.
  const glm::vec3 from = b->transform()->position();
  Wall((from + glm::vec3(25, 0, 0)) * 0.5f + glm::vec3(0, 1, 0), {0.5f, 4, 6});
  Seconds(0.35);
  EXPECT_EQ(b->target, nullptr);
  EXPECT_EQ(b->curState, MOX_BossState::Chasing);
}

TEST_F(SleepingBossTest, OnlyBodiesOfTheTargetLayersInRangeAndInSightAreTaken) {
  struct Case {
    const char* what;
    glm::vec3 at;
    bool wall;
    int layer;
    bool taken;
  };
  const Case cases[] = {
      {"in range, in sight", {6, 0, 0}, false, EnemyBuilder::kPlayerLayer, true},
      {"out of range", {14, 0, 0}, false, EnemyBuilder::kPlayerLayer, false},
      {"behind a wall", {6, 0, 0}, true, EnemyBuilder::kPlayerLayer, false},
      {"another layer", {6, 0, 0}, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    BuildMesh({Quad(-30, -30, 30, 30)});
    MOX_BossWakeUp* b = Boss();
    SlapRecorder* body = Body(c.at);
    body->gameObject()->SetLayer(c.layer);
    if (c.wall) Wall({3, 1, 0}, {0.5f, 4, 6});
    Frames(1);
    b->FindTarget();
    EXPECT_EQ(b->target != nullptr, c.taken);
    EXPECT_EQ(b->curState, c.taken ? MOX_BossState::Chasing : MOX_BossState::WalkRandom);
  }
}

TEST_F(SleepingBossTest, ALookBelowTheSafeSideLimitPutsItBackWhereItFirstStood) {
  MOX_BossWakeUp* b = Boss({2, 0, 3});
  b->transform()->SetPosition({-6, 0, 3});
  b->FindTarget();
  EXPECT_LT(Flat(b->transform()->position(), {2, 0, 3}), 0.05f);
}

TEST_F(SleepingBossTest, StrikesABodyThatTouchesItOneSecondLater) {
  MOX_BossWakeUp* b = Boss();
  b->WakeUp();
  SlapRecorder* body = Body({20, 0, 20});
  Seconds(0.1);
  body->transform()->SetPosition({0.5f, 0, 0});
  ASSERT_GT(RunUntil([b] { return b->curState == MOX_BossState::Attack; }, 10), 0);
  EXPECT_TRUE(b->isDelayAttack);
  EXPECT_TRUE(body->hits.empty());
  Seconds(1.05);
  ASSERT_EQ(body->hits.size(), 1u);
  EXPECT_EQ(body->hits[0].dir, MOX_BossWakeUp::kStrikeDirection);
  EXPECT_FLOAT_EQ(body->hits[0].pow, MOX_BossWakeUp::kStrikePower);
  // Standing in it, the player is struck again after each strike.
  Seconds(1.1);
  EXPECT_GE(body->hits.size(), 2u);
}

TEST_F(SleepingBossTest, AsleepItStrikesNobodyAndABotInItsWakeZoneDoesNotWakeIt) {
  MOX_BossWakeUp* b = Boss(glm::vec3(0.f), /*wakeRadius=*/4.f);
  SlapRecorder* enemy = Body({0.5f, 0, 0}, "Enemy");
  enemy->gameObject()->SetLayer(0);
  Seconds(1.5);
  EXPECT_TRUE(enemy->hits.empty());
  EXPECT_EQ(b->curState, MOX_BossState::Sleep);
  EXPECT_FALSE(Zone(b)->Stirring());
}

// The wake rule: the player in range stirs the boss; staying the grace out wakes it, leaving in
// time or a forced sleep settles it.
TEST_F(SleepingBossTest, ThePlayerInRangeStirsItAndWakesItAfterTheGrace) {
  struct Case {
    const char* what;
    double stay;       // seconds the player stays in range
    bool forced;       // sleep forced meanwhile
    bool wakes;
  };
  const Case cases[] = {
      {"stays past the grace", 1.2, false, true},
      {"steps out before the grace", 0.6, false, false},
      {"forced asleep", 2.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    BuildMesh({Quad(-30, -30, 30, 30)});
    MOX_BossWakeUp* b = Boss(glm::vec3(0.f), /*wakeRadius=*/4.f);
    MOX_WakeBossZone* zone = Zone(b);
    if (c.forced) b->SleepHowever(true);
    SlapRecorder* player = Body({3, 0, 0});
    Seconds(0.3);
    EXPECT_EQ(b->curState, MOX_BossState::Sleep) << "a short grace first";
    EXPECT_EQ(zone->Stirring(), !c.forced);
    if (!c.forced) { EXPECT_EQ(b->anim->GetCurrentState(0), "Stir"); }
    Seconds(c.stay - 0.3);
    if (!c.wakes) player->transform()->SetPosition({15, 0, 0});
    Seconds(0.5);
    EXPECT_EQ(b->curState != MOX_BossState::Sleep, c.wakes);
    EXPECT_FALSE(zone->Stirring());
    if (!c.wakes) {
      Seconds(0.2);
      EXPECT_EQ(b->anim->GetCurrentState(0), "Sleep");
    }
    // Back in range later, for the whole grace, while nothing forces sleep: it wakes.
    if (!c.wakes) {
      b->SleepHowever(false);
      player->transform()->SetPosition({3, 0, 0});
      Seconds(1.2);
      EXPECT_NE(b->curState, MOX_BossState::Sleep);
    }
  }
}

// The sleep-boss booster (the HUD's button, or the tutorial's free call) reaches every sleeping
// boss: an awake one falls asleep, none wakes while it runs, and afterwards they can be woken.
TEST_F(SleepingBossTest, TheSleepBoosterPutsEverySleepingBossToSleepWhileItRuns) {
  canvas->timeCountDownSleepBoss = 3.f;
  MOX_BossWakeUp* chasing = Boss(glm::vec3(0.f), /*wakeRadius=*/4.f);
  MOX_BossWakeUp* asleep = Boss({20, 0, 20}, /*wakeRadius=*/4.f);
  Body({3, 0, 0});
  ASSERT_GT(RunUntil([chasing] { return chasing->curState == MOX_BossState::Chasing; }, 180), 0);
  canvas->ClickBoosterSleepBoss(false);
  Frames(1);
  for (MOX_BossWakeUp* b : {chasing, asleep}) {
    EXPECT_EQ(b->curState, MOX_BossState::Sleep);
    EXPECT_TRUE(b->isSleepHowever);
  }
  EXPECT_FALSE(chasing->IsLooking());
  // The player stands in range all the while: nothing wakes until the booster is over.
  Seconds(2.5);
  EXPECT_EQ(chasing->curState, MOX_BossState::Sleep);
  EXPECT_FALSE(Zone(chasing)->Stirring());
  ASSERT_GT(RunUntil([this] { return !canvas->isUseBoosterSleepBoss; }, 120), 0);
  EXPECT_FALSE(chasing->isSleepHowever);
  EXPECT_FALSE(asleep->isSleepHowever);
  EXPECT_EQ(asleep->curState, MOX_BossState::Sleep) << "the end of the booster wakes nobody by itself";
  Seconds(1.2);
  EXPECT_NE(chasing->curState, MOX_BossState::Sleep);
}

}  // namespace
