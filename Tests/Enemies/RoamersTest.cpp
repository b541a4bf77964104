// The level's roamers as the map builds them: sleeping bosses with their areas, wake zones and the
// safe-side limit along the world's z, and coil wanderers carrying their coils on the road.
#include "Scenes/RoamersBuilder.h"

#include <set>

#include "Bot/MOX_BossWakeUp.h"
#include "Bot/MOX_BotAIController.h"
#include "Bot/MOX_BotAIMovement.h"
#include "Bot/MOX_SurfaceBounds.h"
#include "Bot/MOX_WakeBossZone.h"
#include "Engine/Core/Registry.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/UI/WorldText.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/Level.h"
#include "Tests/Enemies/EnemyFixture.h"

namespace {

// Fills in a small level description, lets the map's own builder create the roamers from it, and
// checks the result against that description. SetUp lays the mesh, floor and road first, then
// builds one sleeping boss with its area and wake zone and three coil wanderers. Tests find the
// roamers through the engine's registries, as the builder's result is not kept. The later tests
// slap a wanderer or walk other bodies into it.
class RoamersTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    BuildMesh({Quad(-40, -20, 40, 30)});
    Wall({0, -0.5f, 5}, {80, 1, 50});  // the floor a knocked-down wanderer lands on
    // With its shape the road covers x -30 to 30 and z -7 to -1; the last wandering check uses
    // these edges.
    road = Point("Road", {0, 0.01f, -4});
    EnemyBuilder::ShapeSurface(road, {60, 0.02f, 6});
    level.sleepingBosses.tuning = {.speedChasing = 9, .speedWalkRan = 6, .timeDelaySleep = 5, .detectRange = 7};
    level.sleepingBosses.wakeGrace = 0.5f;
    // The lowest z a sleeping boss may stand at; its place at z = 8 and its whole area from z = 4
    // lie above it.
    level.sleepingBosses.notBelowZ = 1.f;
    // The area has its own centre, apart from the boss's place: centred at (22, 14) and 10 by 20
    // in size, it spans x 17 to 27 and z 4 to 24.
    level.sleepingBosses.bosses = {{"Flank", {20, 0, 8}, {"", {22, 0, 14}, {10, 0.1f, 20}}}};
    // Gives coil kinds 0, 4 and 8 at x = -20, 0 and 20, all on the road.
    for (int k = 0; k < 3; ++k) level.coilWanderers.push_back({{-20.f + 20.f * k, 0, -4}, k * 4});
    level.wandererNames = {"Ada", "Bea", "Cleo"};
    world = Point("World", glm::vec3(0.f))->transform();
    // Reads the level only now, so everything above has to be filled in before it.
    SceneBuild::BuildRoamers(level, world, road);
    Frames(1);
  }
  // Gives null unless exactly one boss is registered, so a missing boss and a doubled one both
  // fail the caller's check.
  static MOX_BossWakeUp* OnlyBoss() {
    const auto& all = Engine::Registry<MOX_BossWakeUp>::Items();
    return all.size() == 1 ? all.front() : nullptr;
  }
  SceneBuild::Level level;
  Engine::GameObject* road = nullptr;
  Engine::Transform* world = nullptr;
};

// The tuning values reach different owners: the look range goes to the boss's data and also sets
// the wake zone's radius, while the sleep delay becomes the boss's own duration.
TEST_F(RoamersTest, ASleepingBossLiesAtItsPlaceWithItsAreaTuningAndWakeZone) {
  MOX_BossWakeUp* b = OnlyBoss();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->gameObject()->name(), "Flank");
  EXPECT_EQ(b->curState, MOX_BossState::Sleep);
  EXPECT_LT(Flat(b->transform()->position(), {20, 0, 8}), 1e-3f);
  ASSERT_NE(b->dataBoss, nullptr);
  EXPECT_FLOAT_EQ(b->dataBoss->detectRange, 7.f);
  EXPECT_FLOAT_EQ(b->sleepAgainDuration, 5.f);
  // The wandering area lies square to the world, as the level gives it.
  Engine::Bounds area;
  ASSERT_TRUE(MOX_SurfaceBounds(b->randomArea, area));
  EXPECT_NEAR(area.min.x, 17.f, 1e-3f);
  EXPECT_NEAR(area.max.x, 27.f, 1e-3f);
  EXPECT_NEAR(area.min.z, 4.f, 1e-3f);
  EXPECT_NEAR(area.max.z, 24.f, 1e-3f);
  // The points are random, so twenty are drawn; each must fall inside the area.
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 p = b->GetRandomPointInMesh(b->randomArea);
    EXPECT_TRUE(p.x >= 17.f && p.x <= 27.f && p.z >= 4.f && p.z <= 24.f) << p.x << " " << p.z;
  }
  // The wake zone reaches as far as the boss looks, with the level's grace.
  const auto& zones = Engine::Registry<MOX_WakeBossZone>::Items();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones.front()->boss, b);
  EXPECT_FLOAT_EQ(zones.front()->wakeGrace, 0.5f);
  auto* sphere = zones.front()->gameObject()->GetComponent<Engine::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->radius(), 7.f);
}

// Only z decides. At 0.5, below the limit of 1, the boss is put back at its place (20, 8). The
// other two spots lie outside its wandering area, yet it stays there because 1.5 and 20 are above
// the limit.
TEST_F(RoamersTest, ASleepingBossIsKeptOffTheSafeSideBelowItsLowestZ) {
  MOX_BossWakeUp* b = OnlyBoss();
  ASSERT_NE(b, nullptr);
  struct Case {
    glm::vec3 at;
    bool putBack;
  };
  for (const Case c : {Case{{20, 0, 0.5f}, true}, Case{{14, 0, 1.5f}, false}, Case{{30, 0, 20}, false}}) {
    SCOPED_TRACE(c.at.z);
    b->transform()->SetPosition(c.at);
    // Called directly with no frame in between, so the check sees the limit applied by this call
    // and not by any walking.
    b->FindTarget();
    const glm::vec3 expected = c.putBack ? glm::vec3(20, 0, 8) : c.at;
    EXPECT_LT(Flat(b->transform()->position(), expected), 0.05f);
  }
}

TEST_F(RoamersTest, CoilWanderersCarryTheirCoilsAtTheirSpeedsWithNamesFromTheList) {
  std::vector<MOX_BotAIController*> wanderers;
  // Hierarchy order follows the order of building, which lets the index i below stand for the coil
  // kind i × 4. The filter keeps only bots that do nothing but wander.
  for (MOX_BotAIController* bot : Engine::Registry<MOX_BotAIController>::InHierarchyOrder())
    if (bot->isBotOnlyWander) wanderers.push_back(bot);
  ASSERT_EQ(wanderers.size(), 3u);
  const std::set<std::string> names(level.wandererNames.begin(), level.wandererNames.end());
  for (size_t i = 0; i < wanderers.size(); ++i) {
    MOX_BotAIController* w = wanderers[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(w->intTypeCoil, static_cast<int32_t>(i) * 4);
    EXPECT_FLOAT_EQ(w->botMovement->agent->speed(), MOX_BotAIController::CoilSpeed(w->intTypeCoil));
    EXPECT_EQ(w->currentState, MOX_BotState::Wander);
    EXPECT_EQ(w->botMovement->roadMain, road);
    // Names are drawn at random, so only membership in the list is checked.
    EXPECT_TRUE(names.count(w->botMovement->Name()->text())) << w->botMovement->Name()->text();
    EXPECT_EQ(w->gameObject()->layer(), EnemyBuilder::kWandererLayer);
    Engine::Transform* coil = w->transform()->Find("Coil");
    ASSERT_NE(coil, nullptr);
    EXPECT_TRUE(coil->gameObject()->activeInHierarchy());
  }
  // They keep to the road as they wander.
  Seconds(3);
  for (MOX_BotAIController* w : wanderers) {
    const glm::vec3 p = w->transform()->position();
    // The road's edges widened by 0.6 on each side, since a wanderer's centre may stray slightly
    // past them.
    EXPECT_TRUE(p.z >= -7.6f && p.z <= -0.4f && std::abs(p.x) <= 30.6f) << p.x << " " << p.z;
  }
}

// The wanderer's normal speed comes from its coil and not from a base set-up, so the test also
// checks that this speed returns after the stun.
TEST_F(RoamersTest, ASlapKnocksACoilWandererAwayAndStunsItLikeABaseBot) {
  MOX_BotAIController* w = nullptr;
  for (MOX_BotAIController* bot : Engine::Registry<MOX_BotAIController>::Items())
    if (bot->isBotOnlyWander && bot->intTypeCoil == 0) w = bot;
  ASSERT_NE(w, nullptr);
  Seconds(0.5);
  w->BeSlap(glm::normalize(glm::vec3(0, 0.7f, 1)), 300.f);
  EXPECT_EQ(w->currentState, MOX_BotState::Stunned);
  EXPECT_TRUE(w->botMovement->IsStunned());
  EXPECT_FALSE(w->botMovement->agent->enabled());
  // Waits by the bot's own stun length plus a tenth of a second, so the test holds if that length
  // is changed.
  Seconds(w->stunDuration + 0.1);
  EXPECT_EQ(w->currentState, MOX_BotState::Wander);
  EXPECT_TRUE(w->botMovement->agent->enabled());
  // Back on its way at its coil's speed.
  EXPECT_FLOAT_EQ(w->botMovement->agent->speed(), MOX_BotAIController::CoilSpeed(0));
}

// At their speeds the wanderers would pin the player: its body walks through one, while a body on
// another layer is stopped by it.
TEST_F(RoamersTest, ThePlayersBodyWalksThroughAWandererOtherBodiesDoNot) {
  EnemyBuilder::NameLayers();
  MOX_BotAIController* w = nullptr;
  for (MOX_BotAIController* bot : Engine::Registry<MOX_BotAIController>::Items())
    if (bot->isBotOnlyWander && bot->intTypeCoil == 0) w = bot;
  ASSERT_NE(w, nullptr);
  // State and agent are both switched off so the wanderer stays where it is put, away from the
  // road, as a still obstacle.
  w->SetState(MOX_BotState::None);
  w->botMovement->agent->SetEnabled(false);
  w->transform()->SetPosition({0, 0, 10});
  Frames(2);
  struct Case {
    int layer;
    bool through;
  };
  for (const Case c : {Case{EnemyBuilder::kPlayerLayer, true}, Case{0, false}}) {
    SCOPED_TRACE(c.layer);
    // Starts 3 units before the wanderer on the same z, with its feet just above the floor.
    Engine::GameObject* body = Point("Walker", {-3, 0.05f, 10});
    body->SetLayer(c.layer);
    auto* cc = body->AddComponent<Engine::CharacterController>();
    cc->SetRadius(0.5f);
    cc->SetHeight(2.f);
    cc->SetCenter({0, 1, 0});
    Frames(1);
    // Thirty steps of 0.2 make 6 units, so a free body ends near x = 3 and passes the 2.5 mark,
    // while a stopped one stays short of the wanderer at x = 0.
    for (int i = 0; i < 30; ++i) cc->Move({0.2f, 0, 0});
    EXPECT_EQ(body->transform()->position().x > 2.5f, c.through) << body->transform()->position().x;
    // Removed before the next case, so that the second walker meets only the wanderer.
    Engine::GameObject::Destroy(body);
    Frames(1);
  }
}

}  // namespace
