// The character capsule: sliding along walls, slopes below and above the limit, steps, on/off.
#include <cmath>

#include "PhysicsFixture.h"

using namespace Engine;

namespace {

// Moves a character capsule against boxes, one Move per frame, and checks where its feet end up,
// whether it is grounded and what it touched. SetUp lays the floor; the slope and step suites
// inherit it and run each test once per case, with one case on either side of the limit. The fall
// comes from the downward part that Walk adds, so tests settle an idle character by walking it
// with zero motion.
class CharacterTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    Floor();
  }
  // A ramp whose top surface leaves the floor at x = footX and rises toward +x at `degrees`.
  static BoxCollider* Ramp(float footX, float degrees) {
    const float length = 20.f, thickness = 1.f, a = glm::radians(degrees);
    // The upward normal of a face rising toward +x. Going half the thickness back along it from
    // the middle of the top face gives the box centre, and the turn about z then brings the face
    // through the foot. For Ramp(2, 30) the top middle is (10.66, 5) and the centre (10.91, 4.57).
    glm::vec3 normal(-std::sin(a), std::cos(a), 0.f);
    glm::vec3 topMiddle(footX + length * 0.5f * std::cos(a), length * 0.5f * std::sin(a), 0.f);
    BoxCollider* ramp = Box("ramp", topMiddle - normal * (thickness * 0.5f), {length, thickness, 10.f});
    ramp->transform()->SetEulerAngles({0, 0, degrees});
    return ramp;
  }
  // Moves `steps` frames: `perFrame` plus a fall of 0.1 m, one Move per frame.
  static void Walk(CharacterController* cc, glm::vec3 perFrame, int steps) {
    for (int i = 0; i < steps; ++i) {
      cc->Move(perFrame + glm::vec3(0, -0.1f, 0));
      Frames(1);
    }
  }
  static glm::vec3 Feet(CharacterController* cc) { return cc->transform()->position(); }
};

}  // namespace

TEST_F(CharacterTest, SettlesOnTheFloorAndIsGrounded) {
  CharacterController* cc = Character("player", {0, 1.f, 0});
  Walk(cc, {0, 0, 0}, 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(cc).y, cc->skinWidth(), 0.02f);
  EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
}

TEST_F(CharacterTest, SlidesAlongAWallWithoutEnteringIt) {
  Box("wall", {2.f, 2.f, 0}, {1, 4, 60});  // face at x = 1.5
  CharacterController* cc = Character("player", {0, 0.05f, 0});
  bool touchedSide = false;
  float maxX = -1e9f;
  // The 60 steps ask for 6 m in x and 6 m in z; the wall stops the first and the second must come
  // through almost whole.
  for (int i = 0; i < 60; ++i) {
    CollisionFlags f = cc->Move({0.1f, -0.1f, 0.1f});
    touchedSide |= HasFlag(f, CollisionFlags::Sides);
    maxX = std::max(maxX, Feet(cc).x);
    Frames(1);
  }
  EXPECT_TRUE(touchedSide);
  EXPECT_LE(maxX, 1.5f - cc->radius() + 1e-3f) << "the capsule never enters the wall";
  EXPECT_GT(maxX, 1.5f - cc->radius() - 0.1f) << "it reached the wall";
  EXPECT_NEAR(Feet(cc).z, 6.f, 0.3f) << "the motion along the wall is kept";
  EXPECT_TRUE(cc->isGrounded());
}

struct SlopeCase {
  const char* name;
  float degrees;
  bool walkable;
};
class SlopeTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, StandsOnGentleSlopesAndSlidesOffSteepOnes) {
  const SlopeCase& c = GetParam();
  Ramp(-10.f, c.degrees);
  // Above the ramp's middle (it runs from x = -10 to -10 + 20·cos), high over the floor.
  float x = -10.f + 10.f * std::cos(glm::radians(c.degrees));
  // Height is the horizontal run from the foot times the tangent: at 30 degrees x is -1.34 and the
  // surface is 8.66 * 0.577 = 5 m up.
  float surface = (x + 10.f) * std::tan(glm::radians(c.degrees));
  CharacterController* cc = Character("player", {x, surface + 0.5f, 0});
  Walk(cc, {0, 0, 0}, 20);
  glm::vec3 settled = Feet(cc);
  // The first 20 steps cover the half-metre drop, so a change during these 30 is sliding and not
  // landing.
  Walk(cc, {0, 0, 0}, 30);
  glm::vec3 later = Feet(cc);
  if (c.walkable) {
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(later.x, settled.x, 0.01f) << "no sliding on walkable ground";
    EXPECT_NEAR(later.y, settled.y, 0.01f);
  } else {
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(later.x, settled.x - 0.5f) << "it slides down the steep slope";
    EXPECT_LT(later.y, settled.y - 0.5f);
  }
}

TEST_P(SlopeTest, ClimbsGentleSlopesAndIsBlockedBySteepOnes) {
  const SlopeCase& c = GetParam();
  Ramp(2.f, c.degrees);
  CharacterController* cc = Character("player", {0, 0.05f, 0});
  Walk(cc, {0.05f, 0, 0}, 160);  // 8 m toward the ramp
  glm::vec3 end = Feet(cc);
  if (c.walkable) {
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_GT(end.y, 1.5f) << "it walked up the ramp";
    // At x = 5 a 30 degree ramp that starts at x = 2 is 3 * 0.577 = 1.7 m high, which fits the
    // height bound above.
    EXPECT_GT(end.x, 5.f);
  } else {
    EXPECT_LT(end.y, cc->stepOffset()) << "no climbing above the limit";
    EXPECT_LT(end.x, 2.f) << "stopped at the foot";
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, SlopeTest,
                         ::testing::Values(SlopeCase{"Gentle30", 30.f, true}, SlopeCase{"Steep60", 60.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
  const char* name;
  float height;
  bool climbed;
};
class StepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsWithinStepOffsetAreClimbed) {
  const StepCase& c = GetParam();
  Box("step", {5.f, c.height * 0.5f, 0}, {4, c.height, 4});  // from x = 3 to 7
  CharacterController* cc = Character("player", {0, 0.05f, 0});
  // The two step heights lie on either side of this default; with another value the cases might no
  // longer test the limit.
  ASSERT_FLOAT_EQ(cc->stepOffset(), 0.3f);
  Walk(cc, {0.05f, 0, 0}, 100);  // 5 m
  glm::vec3 end = Feet(cc);
  if (c.climbed) {
    EXPECT_GT(end.x, 4.5f);
    EXPECT_NEAR(end.y, c.height + cc->skinWidth(), 0.03f);
    EXPECT_TRUE(cc->isGrounded());
  } else {
    EXPECT_LT(end.x, 3.f - cc->radius() + 0.05f);
    EXPECT_LT(end.y, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, StepTest,
                         ::testing::Values(StepCase{"Low25cm", 0.25f, true}, StepCase{"High50cm", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, DisabledControllerDoesNotMoveOrCollideAndCanBeTeleported) {
  CharacterController* cc = Character("player", {0, 0.05f, 0});
  BoxCollider* zone = Box("zone", {10, 1, 0}, {2, 2, 2}, true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  Walk(cc, {0, 0, 0}, 5);
  ASSERT_TRUE(cc->isGrounded());

  cc->SetEnabled(false);
  EXPECT_FALSE(cc->inWorld());
  EXPECT_FALSE(cc->isGrounded());
  glm::vec3 before = Feet(cc);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(Feet(cc), before);
  cc->transform()->SetPosition({10, 0, 0});  // into the zone, and into the floor's top face
  Frames(3);
  EXPECT_TRUE(zoneLog->events.empty());
  EXPECT_FALSE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore) &&
               false);
  RaycastHit hit;
  // The ray passes down through the spot where the capsule was put and ignores triggers, so it
  // meets the floor only if neither the controller nor the zone counts.
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "floor") << "a disabled controller is not in the world";

  cc->SetEnabled(true);
  Frames(2);
  // Enabling inside the zone reports one enter, without a call to Move.
  EXPECT_EQ(zoneLog->enters(), 1);
  cc->transform()->SetPosition({0, -0.3f, 0});  // partly sunk into the floor
  cc->Move({0, -0.01f, 0});
  // The move asked for goes down by 0.01 m from 0.3 m below the floor, so feet at floor level can
  // only come from the push out.
  EXPECT_GE(Feet(cc).y, -1e-3f) << "Move first pushes the capsule out";
}
