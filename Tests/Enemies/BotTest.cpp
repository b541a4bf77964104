// Bots: set-up at their base, wandering the road, coil speeds, the carry slowdown, and the
// knock-back with its stun.
#include "Bot/MOX_BotAIController.h"

#include <set>

#include "Bot/MOX_Animbot.h"
#include "Bot/MOX_BotAIMovement.h"
#include "Bot/MOX_SurfaceBounds.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/UI/WorldText.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Player/MOX_HandAttack.h"
#include "Scenes/EnemyBuilder.h"
#include "Tests/Enemies/EnemyFixture.h"

namespace {

// Runs bots on a flat mesh with a road, a pool and a home base, and checks what their controller,
// movement and animation parts do together. BaseBot builds a bot through the pool, lets it start
// for one frame and then hands it its base, name, road and index. Most tests begin from such a bot
// and step frames while reading its target, agent speed or state. The knock-back tests follow the
// switch from agent to physics body and back, so the floor needs a collider as well as a mesh.
class BotTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    BuildMesh({Quad(-40, -20, 40, 20)});
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, level with the mesh. The
    // mesh stops nothing physical; without this box a slapped bot would fall.
    ground = Wall({0, -0.5f, 0}, {80, 1, 40});
    road = Point("Road", {0, 0.01f, -4});
    // The road covers x -20 to 20 and z -7 to -1, well inside the mesh, so points drawn on it can
    // be reached.
    EnemyBuilder::ShapeSurface(road, {40, 0.02f, 6});
    pool = Point("Pool", glm::vec3(0.f))->AddComponent<MOX_PoolManager>();
    base = Point("Base", {20, 0, 10})->AddComponent<MOX_BaseManager>();
    base->posTeleToBase = Point("TeleportIn", {20, 0, 8})->transform();
    // A quarter turn that differs from the default facing, so the set-up test can tell that the
    // bot takes its yaw from the base's teleport point.
    base->posTeleToBase->SetLocalEulerAngles({0, 90, 0});
  }

  // Returns a bot that is fully set up. The frame before SetUp lets its components start; by then
  // it has already drawn a first target without a road.
  MOX_BotAIController* BaseBot() {
    MOX_BotAIController* bot = EnemyBuilder::BuildBaseBots(nullptr, pool, 1).front();
    Frames(1);
    // The elements are read by position and type: base, name, road, a text, index. The strings are
    // wrapped explicitly because std::any keeps the exact type, and a bare literal would be stored
    // as a character pointer.
    bot->SetUp({std::any(base), std::any(std::string("Zio")), std::any(road), std::any(std::string("West")),
                std::any(int32_t{0})});
    return bot;
  }

  MOX_PoolManager* pool = nullptr;
  MOX_BaseManager* base = nullptr;
  Engine::GameObject* road = nullptr;
  Engine::GameObject* ground = nullptr;
};

TEST_F(BotTest, SetUpPlacesTheBotAtItsBaseWithItsNameModelAndSpeed) {
  MOX_BotAIController* bot = BaseBot();
  MOX_BotAIMovement* m = bot->botMovement;
  EXPECT_EQ(m->baseOwner, base);
  EXPECT_EQ(m->Name()->text(), "Zio");
  EXPECT_EQ(m->roadMain, road);
  ASSERT_NE(m->model, nullptr);
  EXPECT_EQ(m->model->parent(), bot->transform());
  EXPECT_TRUE(m->model->gameObject()->activeSelf());
  ASSERT_NE(m->anim, nullptr);
  EXPECT_EQ(m->posThief, m->anim->posThief);
  EXPECT_EQ(m->anim->attacker->mainCharactor, bot);
  // Set-up already leaves the animation in its moving state, matching a bot that starts out
  // wandering.
  EXPECT_EQ(m->anim->anim->GetInteger(MOX_Animbot::kState), MOX_Animbot::kStateMoving);
  EXPECT_FLOAT_EQ(m->agent->speed(), static_cast<float>(m->speedNormal));
  EXPECT_NEAR(bot->transform()->eulerAngles().y, 90.f, 0.01f);
  // Right after set-up it stands at its base.
  EXPECT_LT(Flat(bot->transform()->position(), {20, 0, 8}), 0.3f);
}

// The speed is drawn at random, so many seeds are tried. Comparing whole sets checks both sides:
// no other speed turns up, and each of the three does.
TEST_F(BotTest, ABaseBotWalksAtNineTenOrEleven) {
  std::set<int32_t> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // Replaces the fixture's fixed seed, with which each run of the test would begin from the same
    // draw.
    Engine::Random::Seed(seed);
    MOX_BotAIController* bot = BaseBot();
    seen.insert(bot->botMovement->speedNormal);
    Engine::GameObject::Destroy(bot->gameObject());
    // The pool's list still refers to the destroyed bot, so it is emptied before the next one is
    // built; the frame after it lets the destruction finish.
    pool->listCharactorBot.clear();
    Frames(1);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{9, 10, 11}));
}

// The elements are handled independently: a bad one costs its own step and leaves the others in
// force. The number 42 is no name and the list ends before the index, yet base and road still
// arrive. Without an index no model is made.
TEST_F(BotTest, SetUpWithAMissingOrMistypedElementSkipsThatStepWithAnErrorLine) {
  MOX_BotAIController* bot = EnemyBuilder::BuildBaseBots(nullptr, pool, 1).front();
  Frames(1);
  bot->SetUp({std::any(base), std::any(42), std::any(road)});
  EXPECT_TRUE(ErrorMentions("element 1 is not the bot's name"));
  EXPECT_TRUE(ErrorMentions("element 4 is not the bot's index"));
  EXPECT_EQ(bot->botMovement->baseOwner, base);
  EXPECT_EQ(bot->botMovement->roadMain, road);
  EXPECT_EQ(bot->botMovement->model, nullptr);
  // An index given as text is parsed.
  bot->SetUp({std::any(base), std::any(std::string("Zio")), std::any(road), std::any(std::string()),
              std::any(std::string("0"))});
  EXPECT_NE(bot->botMovement->model, nullptr);
}

TEST_F(BotTest, WandersFromRoadPointToRoadPoint) {
  MOX_BotAIController* bot = BaseBot();
  EXPECT_EQ(bot->currentState, MOX_BotState::Wander);
  // Its first point was drawn before the set-up gave it a road; the next ones lie on the road.
  const glm::vec3 first = bot->botMovement->posTarget;
  // Waits up to 600 frames, ten seconds, for the first target that was drawn with the road known.
  ASSERT_GT(RunUntil([bot, first] { return bot->botMovement->posTarget != first; }, 60 * 10), 0);
  Engine::Bounds b;
  ASSERT_TRUE(MOX_SurfaceBounds(road, b));
  std::set<std::pair<int, int>> targets;
  // Takes one sample a second for thirty seconds. At 9 or more units a second the 40-unit road is
  // crossed in under five, so several new targets must appear.
  for (int s = 0; s < 30; ++s) {
    const glm::vec3 t = bot->botMovement->posTarget;
    EXPECT_GE(t.x, b.min.x - 0.5f);
    EXPECT_LE(t.x, b.max.x + 0.5f);
    EXPECT_GE(t.z, b.min.z - 0.5f);
    EXPECT_LE(t.z, b.max.z + 0.5f);
    // Targets are stored in tenths of a unit, as whole numbers, so tiny float differences do not
    // count as new points.
    targets.insert({static_cast<int>(t.x * 10), static_cast<int>(t.z * 10)});
    Seconds(1);
  }
  EXPECT_GE(targets.size(), 3u);  // it reached points and took new ones
}

// The fallback depends on where the bot stands and faces at the moment of the call, so it is
// compared three times, half a second apart, as the bot moves.
TEST_F(BotTest, WithoutARoadTheBotHeadsThreeUnitsAheadOfItself) {
  MOX_BotAIController* bot = BaseBot();
  MOX_BotAIMovement* m = bot->botMovement;
  m->roadMain = nullptr;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 p = bot->transform()->position(), f = bot->transform()->forward();
    EXPECT_LT(glm::distance(m->GetRandomPos(), p + 3.f * f), 1e-4f);
    Seconds(0.5);
  }
}

TEST_F(BotTest, CoilWanderersTakeTheirCoilsSpeedAndARandomName) {
  struct Case {
    int32_t kind;
    float speed;
  };
  // The last two kinds lie outside the coil range and get the plain speed of 10.
  for (const Case c : {Case{0, 14.5f}, Case{4, 24.5f}, Case{8, 41.f}, Case{9, 10.f}, Case{-1, 10.f}})
    EXPECT_FLOAT_EQ(MOX_BotAIController::CoilSpeed(c.kind), c.speed) << c.kind;

  MOX_BotDatabase names;
  names.Data = {{"Ada"}, {"Bea"}};
  MOX_BotAIController* bot = EnemyBuilder::BuildCoilWanderer({.position = {0, 0, -4}, .typeCoil = 4}, road, &names);
  Frames(1);
  EXPECT_FLOAT_EQ(bot->botMovement->agent->speed(), 24.5f);
  const std::string shown = bot->botMovement->Name()->text();
  // The name is drawn from the list, so either entry is right.
  EXPECT_TRUE(shown == "Ada" || shown == "Bea") << shown;
  EXPECT_FLOAT_EQ(bot->botMovement->anim->anim->GetLayerWeight(3), 1.f);
  EXPECT_EQ(bot->currentState, MOX_BotState::Wander);
}

// One factor scales both the agent and the animation, so the steps stay in time with the movement.
// For a bot of speed 10, a delay of 0.5 gives 5; a delay of 0 is raised to 0.01 and gives 0.1, so
// the bot still moves; 2.3 is cut to 1, so carrying never speeds it up.
TEST_F(BotTest, CarryingSlowsByTheBrainrotsDelayClampedToOneHundredthAndOne) {
  MOX_BotAIController* bot = BaseBot();
  MOX_BotAIMovement* m = bot->botMovement;
  const float normal = static_cast<float>(m->speedNormal);
  struct Case {
    float delay;
    float factor;
  };
  for (const Case c : {Case{0.f, 0.01f}, Case{0.5f, 0.5f}, Case{2.3f, 1.f}}) {
    SCOPED_TRACE(c.delay);
    m->carriedWorkerData = std::make_shared<MOX_BrainrotData>();
    m->carriedWorkerData->delayPlayer = c.delay;
    m->SetCarrySpeed(true);
    EXPECT_FLOAT_EQ(m->agent->speed(), normal * c.factor);
    EXPECT_FLOAT_EQ(m->anim->anim->speed(), c.factor);
    // Dropping the load must restore the full speed; otherwise the next case would start from a
    // reduced one.
    m->SetCarrySpeed(false);
    EXPECT_FLOAT_EQ(m->agent->speed(), normal);
  }
}

// The flag is false for a base that is open to thieves and true once it closes. Repeats, the bot's
// own base and null must leave the list alone, so four calls give one entry and closing that base
// empties it.
TEST_F(BotTest, OpenBasesAreListedOnceAndTheOwnBaseNever) {
  MOX_BotAIController* bot = BaseBot();
  MOX_BotAIMovement* m = bot->botMovement;
  auto* other = Point("Other", glm::vec3(0.f))->AddComponent<MOX_BaseManager>();
  m->ActionFactoryOpen(other, false);
  m->ActionFactoryOpen(other, false);
  m->ActionFactoryOpen(base, false);
  m->ActionFactoryOpen(nullptr, false);
  ASSERT_EQ(m->thiefList.size(), 1u);
  EXPECT_EQ(m->PickThiefTarget(), other);
  m->ActionFactoryOpen(other, true);
  EXPECT_FALSE(m->HasThiefTargets());
  EXPECT_EQ(m->PickThiefTarget(), nullptr);
}

TEST_F(BotTest, ASlapKnocksTheBotAwayAndStunsItAndASecondSlapMeanwhileDoesNothing) {
  MOX_BotAIController* bot = BaseBot();
  Seconds(1);
  const glm::vec3 before = bot->transform()->position();
  bot->BeSlap(glm::normalize(glm::vec3(1, 0.7f, 0)), 300.f);
  EXPECT_EQ(bot->currentState, MOX_BotState::Stunned);
  EXPECT_TRUE(bot->botMovement->IsStunned());
  // The agent has to be off during the knock-back, as it would otherwise steer the body against
  // the push.
  EXPECT_FALSE(bot->botMovement->agent->enabled());
  // The walking constraints give way to the knock-back ones for the flight and return when the
  // stun ends.
  EXPECT_EQ(static_cast<int32_t>(bot->rigid->constraints()), MOX_BotAIController::kConstraintsKnockBack);
  EXPECT_EQ(bot->botMovement->anim->anim->GetInteger(MOX_Animbot::kState), MOX_Animbot::kStateKnockedDown);
  Seconds(1);
  const glm::vec3 landed = bot->transform()->position();
  EXPECT_GT(landed.x - before.x, 1.f);  // pushed along the slap

  // A slap during the stun neither pushes it again nor restarts the stun.
  bot->BeSlap(glm::vec3(-1, 0.7f, 0), 3000.f);
  Seconds(0.5);
  // The second slap points the other way with ten times the power, so any effect of it would carry
  // the bot far back in x.
  EXPECT_GT(bot->transform()->position().x, landed.x - 0.5f);
  Seconds(1.55);  // 3.05 s after the first slap
  // Had the second slap, one second in, restarted the stun, the bot would still be down at this
  // moment.
  EXPECT_EQ(bot->currentState, MOX_BotState::Wander);
  EXPECT_FALSE(bot->botMovement->IsStunned());
  EXPECT_TRUE(bot->botMovement->agent->enabled());
  EXPECT_TRUE(bot->botMovement->agent->isOnNavMesh());
  EXPECT_EQ(static_cast<int32_t>(bot->rigid->constraints()), MOX_BotAIController::kConstraintsWalking);
  EXPECT_GT(bot->transform()->up().y, 0.999f);  // upright again
  EXPECT_EQ(bot->botMovement->anim->anim->GetInteger(MOX_Animbot::kState), MOX_Animbot::kStateMoving);
  // It wanders on from where it landed.
  EXPECT_TRUE(bot->botMovement->agent->hasPath());
  const glm::vec3 up = bot->transform()->position();
  Seconds(1);
  // Having a path is not enough: the bot must really cover ground again.
  EXPECT_GT(Flat(bot->transform()->position(), up), 0.2f);
}

// The mesh ends at x = 40. From 43 the edge is 3 away, within the reach of 5, so the bot is moved
// back onto it; from 50 it is 10 away, so the agent is switched off.
TEST_F(BotTest, AnAgentOffTheMeshIsPutBackWithinFiveOrDisabled) {
  MOX_BotAIController* bot = BaseBot();
  MOX_BotAIMovement* m = bot->botMovement;
  // No state, so the wandering logic does not move the bot between placing and checking it.
  bot->SetState(MOX_BotState::None);
  struct Case {
    glm::vec3 at;
    bool back;
  };
  for (const Case c : {Case{{43, 0, 0}, true}, Case{{50, 0, 0}, false}}) {
    SCOPED_TRACE(c.at.x);
    // The agent is switched off first so that it does not hold the body to the mesh while the test
    // places it outside.
    m->agent->SetEnabled(false);
    bot->transform()->SetPosition(c.at);
    EXPECT_EQ(m->EnsureOnNavMesh(true), c.back);
    EXPECT_EQ(m->agent->enabled(), c.back);
    if (c.back) { EXPECT_LT(Flat(bot->transform()->position(), {40, 0, 0}), 1.f); }
  }
  EXPECT_FALSE(m->EnsureOnNavMesh(false));
}

}  // namespace
