// Character figures: the poses the animator's states ask for, the overlays (slap, carry), the
// pose component reading a real animator every frame, and the figures' colours.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <set>

#include "Engine/Animation/Animator.h"
#include "Engine/Render/MeshRenderer.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Scenes/Looks/FigureLook.h"
#include "Scenes/PlayerBuilder.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/Drawn.h"

namespace {

using Engine::GameObject;
using Looks::Pose;
using Looks::PoseTargets;

const glm::vec3 kDown{0.f, -1.f, 0.f};
glm::vec3 Hang(const glm::quat& q) { return q * kDown; }  // where a hanging limb points
// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: 0.7071 gives 45, so 90 degrees. fabs is there because q and -q are the same rotation;
// min keeps a rounding error above 1 from turning acos into NaN.
float Degrees(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.f * std::acos(std::min(1.f, std::fabs(glm::dot(a, b)))));
}

// The checks look at directions instead of raw angles: an unturned limb points to (0, -1, 0), so a
// Hang z above 0.3 means swung forward by more than about 17 degrees, and below -0.3 the same
// backwards. The time passed to ComputePose is a fraction of the loop.
TEST(FigurePoseTargets, EachPoseMovesTheLimbsItShould) {
  const PoseTargets idle = Looks::ComputePose(Pose::Idle, 0.25f);
  const PoseTargets walk = Looks::ComputePose(Pose::Walk, 0.25f);
  const PoseTargets run = Looks::ComputePose(Pose::Run, 0.25f);
  const PoseTargets chase = Looks::ComputePose(Pose::Chase, 0.125f);  // chase strides peak twice as early
  // Walking: one foot forward, the other back, arms the other way round.
  EXPECT_GT(Hang(walk.legR).z, 0.3f);
  EXPECT_LT(Hang(walk.legL).z, -0.3f);
  EXPECT_LT(Hang(walk.armR).z, -0.3f);
  EXPECT_GT(Hang(walk.armL).z, 0.3f);
  // Swings widen from walk to run to chase; only running and chasing lean forward, chasing most.
  EXPECT_LT(Degrees(walk.legL, walk.legR), Degrees(run.legL, run.legR));
  EXPECT_LT(Degrees(run.legL, run.legR), Degrees(chase.legL, chase.legR));
  EXPECT_LT(Degrees(idle.body, glm::quat(1, 0, 0, 0)), 1.f);
  EXPECT_LT(Degrees(run.body, glm::quat(1, 0, 0, 0)), Degrees(chase.body, glm::quat(1, 0, 0, 0)));
  EXPECT_GT((chase.body * glm::vec3(0, 1, 0)).z, 0.3f) << "the chase leans forward";
  // Jumping tucks both feet forward and throws the arms up.
  const PoseTargets jump = Looks::ComputePose(Pose::Jump, 0.f);
  EXPECT_GT(Hang(jump.legL).z, 0.5f);
  EXPECT_GT(Hang(jump.legR).z, 0.5f);
  EXPECT_GT(Hang(jump.armL).y, 0.5f);
  // Sleeping lies on the back (up turns backwards, the face to the sky), dying on the face.
  const PoseTargets sleep = Looks::ComputePose(Pose::Sleep, 0.f);
  // The rig turns the whole figure. Sleeping sends its up axis to -Z and its front to +Y; dying
  // sends the front to -Y and leaves the up axis level.
  EXPECT_LT((sleep.rig * glm::vec3(0, 1, 0)).z, -0.95f);
  EXPECT_GT((sleep.rig * glm::vec3(0, 0, 1)).y, 0.95f);
  const PoseTargets death = Looks::ComputePose(Pose::Death, 0.f);
  EXPECT_LT(std::fabs((death.rig * glm::vec3(0, 1, 0)).y), 0.05f);
  EXPECT_LT((death.rig * glm::vec3(0, 0, 1)).y, -0.95f);
  for (const PoseTargets* t : {&idle, &walk, &run, &chase, &jump})
    EXPECT_GT((t->rig * glm::vec3(0, 1, 0)).y, 0.99f) << "standing poses keep the rig upright";
}

// Counts how often the left foot passes between front and back in one loop. A sine crosses zero
// twice per cycle, so one full stride gives 2 and two strides give 4. The 0.001 offset keeps
// samples off a crossing at the very start of the loop, and the last sample, at 1.001, still
// catches the one where the loop closes.
TEST(FigurePoseTargets, AChaseTakesTwiceTheStridesOfARunInOneLoop) {
  auto strides = [](Pose p) {
    int changes = 0;
    float last = Hang(Looks::ComputePose(p, 0.001f).legL).z;
    for (int i = 1; i <= 200; ++i) {
      const float z = Hang(Looks::ComputePose(p, i / 200.f + 0.001f).legL).z;
      if ((z > 0.f) != (last > 0.f)) ++changes;
      last = z;
    }
    return changes;
  };
  EXPECT_EQ(strides(Pose::Walk), strides(Pose::Run));
  EXPECT_EQ(strides(Pose::Chase), 2 * strides(Pose::Run));
  // Without this, figures that never stride would pass both checks above as 0 = 0.
  EXPECT_GE(strides(Pose::Run), 1);
}

// The third argument is the slap's progress: raised at 0.35, down in front at 0.55, back at the
// side at 1; -1 means no slap. A slap may touch just the right arm and carrying just the two arms,
// which is why the other limbs are compared exactly.
TEST(FigurePoseTargets, SlapSwingsTheRightArmAndCarryingHoldsBothForward) {
  const PoseTargets plain = Looks::ComputePose(Pose::Walk, 0.25f);
  const PoseTargets windUp = Looks::ComputePose(Pose::Walk, 0.25f, 0.35f);
  const PoseTargets strike = Looks::ComputePose(Pose::Walk, 0.25f, 0.55f);
  // Idle here, because a walking arm would be swung away from the side at 0.25 even with the slap
  // over.
  const PoseTargets done = Looks::ComputePose(Pose::Idle, 0.25f, 1.f);
  EXPECT_GT(Hang(windUp.armR).y, 0.5f) << "raised over the head";
  EXPECT_GT(Hang(strike.armR).z, 0.5f) << "brought down in front";
  EXPECT_LT(Hang(done.armR).y, -0.9f) << "back at the side";
  EXPECT_EQ(windUp.armL, plain.armL);
  EXPECT_EQ(windUp.legL, plain.legL);
  const PoseTargets carry = Looks::ComputePose(Pose::Walk, 0.25f, -1.f, true);
  EXPECT_GT(Hang(carry.armL).z, 0.9f);
  EXPECT_GT(Hang(carry.armR).z, 0.9f);
  EXPECT_EQ(carry.legL, plain.legL) << "the legs keep walking";
  // Lying figures neither slap nor hold.
  const PoseTargets sleep = Looks::ComputePose(Pose::Sleep, 0.f);
  EXPECT_EQ(Looks::ComputePose(Pose::Sleep, 0.f, 0.4f, true).armR, sleep.armR);
}

TEST(FigurePoseStates, StatesOfTheGamesControllersPickTheirPoses) {
  using K = Looks::FigureKind;
  struct Case {
    K kind;
    const char* state;
    Pose pose;
  };
  // The kind matters as well as the name: Run is Run for the player but Chase for a boss. Names
  // without a pose of their own, such as Dance or an empty one, fall back to Idle.
  const Case cases[] = {
      {K::Player, "Idle", Pose::Idle},  {K::Player, "Run", Pose::Run},        {K::Player, "Jump", Pose::Jump},
      {K::Player, "Fall", Pose::Fall},  {K::Player, "Climb", Pose::Climb},    {K::Player, "Lie", Pose::Death},
      {K::Boss, "Run", Pose::Chase},    {K::Boss, "Idle", Pose::Idle},        {K::Bot, "Move", Pose::Walk},
      {K::Bot, "KnockedDown", Pose::Death}, {K::SleepingBoss, "Sleep", Pose::Sleep},
      {K::SleepingBoss, "Chase", Pose::Chase}, {K::SleepingBoss, "Attack", Pose::Attack},
      {K::SleepingBoss, "Walk", Pose::Walk},   {K::Bot, "Dance", Pose::Idle}, {K::Bot, "", Pose::Idle},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Looks::PoseOfState(c.kind, c.state), c.pose) << c.state << " → " << Looks::PoseName(c.pose);
}

// A figure driven by an animator that has every state the game uses and the bots' overlay layers.
class FigurePoseTest : public CoreFixture {
 protected:
  DrawnFrames drawn;
  GameObject* owner = nullptr;
  Engine::Animator* anim = nullptr;
  Looks::FigurePose* pose = nullptr;

  // Layer 0 holds the base states, each 0.8 s long; Slap and Carry are added above it with weight
  // 0, so they stay hidden until a test raises it. Kinds other than Bot start from the boss style
  // and then have their kind overwritten.
  void Make(Looks::FigureKind kind) {
    auto c = std::make_shared<Engine::AnimatorController>();
    for (const char* s : {"Idle", "Run", "Move", "Jump", "Sleep", "Chase", "Lie", "KnockedDown", "Attack"})
      c->AddState(0, {.name = s, .duration = 0.8f, .loop = true});
    for (const char* l : {"Slap", "Carry"}) {
      const int i = c->AddLayer(l, 0.f);
      c->AddState(i, {.name = l, .duration = 0.6f, .loop = true});
    }
    owner = GameObject::Create("Owner");
    anim = owner->AddComponent<Engine::Animator>();
    anim->SetController(c);
    Looks::FigureStyle style = kind == Looks::FigureKind::Bot ? Looks::BotStyle("Bot") : Looks::BossStyle();
    style.kind = kind;
    style.layer = 10;
    pose = Looks::BuildFigure(owner->transform(), style, anim);
  }
  glm::vec3 HeadTop() const { return pose->head->TransformPoint({0.f, 0.5f, 0.f}); }
  // A point 0.85 down the leg in its own space, taken to world space; it swings as the leg turns
  // at its pivot.
  glm::vec3 Foot(Engine::Transform* leg) const { return leg->TransformPoint({0.f, -0.85f, 0.f}); }
  // Order matters: Play picks the state, Step moves its time on, and Apply then reads the
  // animator. Apply(1.f) goes the whole way to the pose, so tests can check the result at once
  // without waiting for the easing that frames use.
  void Show(const char* state, float seconds) {
    anim->Play(state, 0);
    anim->Step(seconds);
    pose->Apply(1.f);
  }
};

TEST_F(FigurePoseTest, TheAnimatorsStateShowsOnTheParts) {
  Make(Looks::FigureKind::Bot);
  ASSERT_TRUE(pose->rig && pose->body && pose->head && pose->armL && pose->armR && pose->legL && pose->legR);
  Show("Idle", 0.2f);
  const glm::vec3 head = HeadTop();
  EXPECT_GT(head.y, 1.7f);
  const float feetApartIdle = std::fabs(Foot(pose->legL).z - Foot(pose->legR).z);
  struct Case {
    const char* state;
    float seconds;      // into the state (0.2 s is a quarter of the 0.8 s loop: a stride's peak)
    bool lying;         // the head comes down near the floor
    bool striding;      // the feet are apart front to back
  };
  const Case cases[] = {{"Move", 0.2f, false, true}, {"Run", 0.2f, false, true}, {"Sleep", 0.2f, true, false},
                        {"KnockedDown", 0.2f, true, false}, {"Lie", 0.2f, true, false}};
  for (const Case& c : cases) {
    Show(c.state, c.seconds);
    EXPECT_EQ(pose->CurrentPose(), Looks::PoseOfState(Looks::FigureKind::Bot, c.state)) << c.state;
    const glm::vec3 h = HeadTop();
    if (c.lying) EXPECT_LT(h.y, 0.9f) << c.state;
    else EXPECT_GT(h.y, 1.6f) << c.state;
    const float apart = std::fabs(Foot(pose->legL).z - Foot(pose->legR).z);
    if (c.striding) { EXPECT_GT(apart, feetApartIdle + 0.4f) << c.state; }
  }
  // Asleep the face looks up, knocked down it looks at the floor.
  Show("Sleep", 0.1f);
  // The figure tips over about its feet, so a head that stood above 1.7 ends more than 1 away
  // along Z: behind for sleep, in front when knocked down.
  EXPECT_LT(HeadTop().z, -1.f) << "on its back the head lies behind";
  Show("KnockedDown", 0.1f);
  EXPECT_GT(HeadTop().z, 1.f) << "on its face the head lies in front";
}

TEST_F(FigurePoseTest, TheSlapAndCarryLayersShowOnlyWhileWeighted) {
  Make(Looks::FigureKind::Bot);
  ASSERT_GT(pose->slapLayer, 0);
  ASSERT_GT(pose->carryLayer, 0);
  Show("Idle", 0.f);
  const glm::quat restR = pose->armR->localRotation();
  const glm::quat restL = pose->armL->localRotation();
  anim->Play("Slap", pose->slapLayer);
  anim->Step(0.21f);  // 0.35 of the 0.6 s swing: wound up
  pose->Apply(1.f);
  EXPECT_LT(Degrees(pose->armR->localRotation(), restR), 10.f) << "a layer of weight 0 shows nothing";
  anim->SetLayerWeight(pose->slapLayer, 1.f);
  // Apply without another Step: the swing stays at 0.35 of its length, and the weight alone makes
  // the difference.
  pose->Apply(1.f);
  EXPECT_GT(Degrees(pose->armR->localRotation(), restR), 90.f);
  EXPECT_LT(Degrees(pose->armL->localRotation(), restL), 10.f);
  anim->SetLayerWeight(pose->slapLayer, 0.f);
  anim->SetLayerWeight(pose->carryLayer, 1.f);
  pose->Apply(1.f);
  EXPECT_GT(Hang(pose->armL->localRotation()).z, 0.9f);
  EXPECT_GT(Hang(pose->armR->localRotation()).z, 0.9f);
}

// On the carpet the player sits on the rug, legs out in front, while the carpet's layer is on.
TEST_F(FigurePoseTest, ThePlayerSitsOnTheCarpetWhileItsLayerIsOn) {
  owner = GameObject::Create("Player");
  anim = owner->AddComponent<Engine::Animator>();
  // The player's real controller, not the one from Make, so the carpet layer found by the figure
  // can be held against the constant in the player's animation code.
  anim->SetController(SceneBuild::PlayerAnimation());
  pose = Looks::BuildFigure(owner->transform(), Looks::PlayerStyle(), anim);
  ASSERT_EQ(pose->carpetLayer, MOX_PlayerAnimationHandle::kLayerCarpet);
  Show("Idle", 0.f);
  const float standing = HeadTop().y;
  anim->SetLayerWeight(pose->carpetLayer, 1.f);
  pose->Apply(1.f);
  for (Engine::Transform* leg : {pose->legL, pose->legR}) {
    EXPECT_GT(Hang(leg->localRotation()).z, 0.95f) << "legs out in front";
    EXPECT_NEAR(Foot(leg).y, 0.19f, 0.06f) << "the legs lie a rug and a leg's half thickness over the feet's level";
  }
  EXPECT_LT(HeadTop().y, standing - 0.5f) << "seated, lower than standing";
  // Lying poses keep their own shape; off the carpet the figure stands again.
  EXPECT_EQ(Looks::ComputePose(Pose::Death, 0.f, -1.f, false, true).legL, Looks::ComputePose(Pose::Death, 0.f).legL);
  anim->SetLayerWeight(pose->carpetLayer, 0.f);
  pose->Apply(1.f);
  // There was no Step since the first measurement, so the idle pose is at the same time and the
  // height must return almost exactly.
  EXPECT_NEAR(HeadTop().y, standing, 1e-4f);
}

TEST_F(FigurePoseTest, EveryFrameThePartsEaseTowardsThePoseAfterTheAnimatorsStep) {
  Make(Looks::FigureKind::Boss);
  anim->Play("Sleep", 0);
  Frames(1);
  const float afterOne = Degrees(pose->rig->localRotation(), Looks::ComputePose(Pose::Sleep, 0.f).rig);
  // Upright and asleep are about a quarter turn apart, so after one frame more than 30 degrees
  // must be left, and after 60 more less than 2.
  EXPECT_GT(afterOne, 30.f) << "eases, does not snap";
  Frames(60);
  EXPECT_LT(Degrees(pose->rig->localRotation(), Looks::ComputePose(Pose::Sleep, 0.f).rig), 2.f);
  anim->Play("Run", 0);  // a room boss runs only when it chases: it leans in
  Frames(60);
  EXPECT_GT((pose->body->localRotation() * glm::vec3(0, 1, 0)).z, 0.3f);
  // Without its animator (destroyed with its owner's component) the figure stands idle.
  pose->animator = nullptr;
  // With a null animator the component must go on easing, now towards Idle, instead of staying in
  // the chase pose.
  Frames(60);
  EXPECT_EQ(pose->CurrentPose(), Pose::Idle);
  EXPECT_GT((pose->rig->localRotation() * glm::vec3(0, 1, 0)).y, 0.99f);
}

TEST_F(FigurePoseTest, WithNothingDrawnThePartsStayWhileTheAnimatorRuns) {
  // Drawing goes off before the figure is built, so no drawn frame can move the parts before their
  // rotations are recorded.
  Engine::Render::SetDrawingForTests(false);
  Make(Looks::FigureKind::Boss);
  Engine::Transform* parts[] = {pose->rig, pose->body, pose->head, pose->armL, pose->armR, pose->legL, pose->legR};
  std::vector<glm::quat> built;
  for (Engine::Transform* p : parts) built.push_back(p->localRotation());
  const glm::vec3 rigAt = pose->rig->localPosition();
  anim->Play("Sleep", 0);
  Frames(30);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Sleep") << "the game's animator goes on";
  // Past half of the 0.8 s loop after 30 frames: the animator's time runs even though the parts
  // are left alone.
  EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  for (size_t i = 0; i < built.size(); ++i)
    EXPECT_EQ(parts[i]->localRotation(), built[i]) << parts[i]->gameObject()->name();
  EXPECT_EQ(pose->rig->localPosition(), rigAt);
  // Drawn again, the figure takes the animator's pose.
  Engine::Render::SetDrawingForTests(true);
  Frames(60);
  EXPECT_LT(Degrees(pose->rig->localRotation(), Looks::ComputePose(Pose::Sleep, 0.f).rig), 2.f);
}

TEST_F(FigurePoseTest, FiguresStandOnTheOwnersLayerWithHeadBodyArmsAndLegs) {
  Make(Looks::FigureKind::Bot);
  int renderers = 0;
  for (Engine::MeshRenderer* m : pose->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
    ++renderers;
    EXPECT_EQ(m->gameObject()->layer(), 10) << m->gameObject()->name();
  }
  EXPECT_GE(renderers, 7);
  // The renderer has to sit on the moving transform itself, so that turning the part turns what is
  // seen.
  for (Engine::Transform* part : {pose->head, pose->body, pose->armL, pose->armR, pose->legL, pose->legR})
    EXPECT_NE(part->gameObject()->GetComponent<Engine::MeshRenderer>(), nullptr) << part->gameObject()->name();
}

TEST(FigureStyles, EachBotHasItsColoursAndTheCastIsDistinct) {
  std::set<std::string> shirts;
  // Asking twice for one name must give the same shirt, and the five names must give five shirts
  // that still differ after rounding to two decimals.
  for (const char* name : {"Bot0", "Bot1", "Bot2", "CoilWanderer0/Character", "CoilWanderer1/Character"}) {
    const Looks::FigureStyle a = Looks::BotStyle(name), b = Looks::BotStyle(name);
    EXPECT_EQ(a.shirt, b.shirt);
    shirts.insert(fmt::format("{:.2f} {:.2f} {:.2f}", a.shirt.r, a.shirt.g, a.shirt.b));
  }
  EXPECT_EQ(shirts.size(), 5u);
  const Looks::FigureStyle player = Looks::PlayerStyle(), boss = Looks::BossStyle(), sleeper = Looks::SleepingBossStyle();
  EXPECT_GT(boss.scale, player.scale);
  EXPECT_GT(sleeper.scale, player.scale);
  EXPECT_GT(boss.shirt.r, boss.shirt.g + 0.3f) << "bosses are red";
  EXPECT_GT(sleeper.shirt.b, sleeper.shirt.g) << "sleeping bosses are purple";
}

}  // namespace
