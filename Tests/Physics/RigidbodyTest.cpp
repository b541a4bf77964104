// Rigid bodies: falling and landing, forces and impulses, constraints, drag, layer collision.
#include "PhysicsFixture.h"

using namespace Engine;

namespace {

class RigidbodyTest : public PhysicsFixture {
 protected:
  // The rest height of 0.5 expected by the landing tests is the radius of the sphere at its
  // default size.
  static Rigidbody* Ball(glm::vec3 pos, float mass = 1.f, bool gravity = true) {
    auto* go = GameObject::Create("ball");
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(gravity);
    // The collider makes the body real: until one is there, hasBody() is false and AddForce logs
    // an error. Adding it here lets callers push the ball at once.
    go->AddComponent<SphereCollider>();
    return rb;
  }
};

}  // namespace

TEST_F(RigidbodyTest, FallsAndLandsWithOneCollisionEnterOnBothSides) {
  BoxCollider* floor = Floor();
  auto* floorLog = floor->gameObject()->AddComponent<ContactLog>();
  Rigidbody* ball = Ball({0, 5, 0});
  auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
  ASSERT_TRUE(ball->hasBody());

  // Half a second of fall covers about 1.2 m, so the ball is still well above the floor and no
  // contact may have been logged.
  Frames(30);
  float y = ball->transform()->position().y;
  EXPECT_LT(y, 5.f) << "the pose is written back to the transform";
  EXPECT_LT(ball->velocity().y, -1.f);
  EXPECT_TRUE(ballLog->events.empty());

  // The ball's centre drops 4.5 m in about one second, which leaves roughly two of the three
  // seconds simulated for it to settle.
  Frames(150);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(ball->velocity()), 0.1f);
  EXPECT_EQ(ballLog->enters(), 1);
  // One enter and no exit together mean that the contact held from the first touch on, without a
  // bounce that broke it.
  EXPECT_EQ(ballLog->exits(), 0);
  EXPECT_GT(ballLog->stays(), 10);
  EXPECT_EQ(floorLog->enters(), 1);
  ASSERT_EQ(ballLog->collisionEnters.size(), 1u);
  const Collision& hit = ballLog->collisionEnters[0];
  EXPECT_EQ(hit.collider, floor);
  // The floor has a collider but no Rigidbody, so the ball's side sees null here, while the
  // floor's side gets the ball.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_GT(hit.normal.y, 0.9f) << "from the floor toward the ball";
  // The floor stands still, so this is 0 - (-9.4) = +9.4; the bound of 8 leaves room for the step
  // size.
  EXPECT_GT(hit.relativeVelocity.y, 8.f) << "floor velocity minus a ball falling at ~9.4 m/s";
  EXPECT_NEAR(hit.point.y, 0.f, 0.15f) << "at ~9 m/s the first contact comes a little sunk";
  ASSERT_EQ(floorLog->collisionEnters.size(), 1u);
  EXPECT_EQ(floorLog->collisionEnters[0].rigidbody, ball);
  // The two sides get mirrored normals, so the floor's points down.
  EXPECT_LT(floorLog->collisionEnters[0].normal.y, -0.9f);
}

struct PushCase {
  const char* name;
  ForceMode mode;
  glm::vec3 push;
  float mass;
  bool afterOneStep;  // forces act over the next step; impulses at once
  glm::vec3 expected;
};
class PushTest : public RigidbodyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, ChangesVelocityByModeAndMass) {
  const PushCase& c = GetParam();
  Rigidbody* rb = Ball({0, 0, 0}, c.mass, false);
  rb->AddForce(c.push, c.mode);
  if (c.afterOneStep) {
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
    // The expected values are worked out for 0.02 s of push, so this frame has to give exactly one
    // physics step of that length.
    Frames(1, 0.02);
  }
  glm::vec3 v = rb->velocity();
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// Impulse divides by mass, 4 / 2 = 2, and VelocityChange does not. Force gives 100 / 2 * 0.02 = 1,
// and Acceleration skips the mass, 50 * 0.02 = 1.
INSTANTIATE_TEST_SUITE_P(
    Physics, PushTest,
    ::testing::Values(PushCase{"Impulse", ForceMode::Impulse, {4, 0, 0}, 2.f, false, {2, 0, 0}},
                      PushCase{"VelocityChange", ForceMode::VelocityChange, {3, 0, -1}, 2.f, false, {3, 0, -1}},
                      PushCase{"Force", ForceMode::Force, {100, 0, 0}, 2.f, true, {1, 0, 0}},
                      PushCase{"Acceleration", ForceMode::Acceleration, {0, 50, 0}, 2.f, true, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  Rigidbody* rb = Ball({0, 0, 0}, 1.f, false);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  rb->AddForce({4, 2, 0}, ForceMode::Impulse);
  rb->AddTorque({0, 5, 0}, ForceMode::Impulse);
  Frames(10, 0.02);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.f);
  EXPECT_NEAR(rb->velocity().y, 2.f, 1e-4f);
  EXPECT_FLOAT_EQ(rb->transform()->position().x, 0.f);
  // An impulse of 2 on 1 kg gives 2 m/s, and ten steps of 0.02 s carry the ball 0.4 m. The x part
  // of the same impulse is lost to the frozen axis.
  EXPECT_NEAR(rb->transform()->position().y, 0.4f, 1e-3f);
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.f));
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
  Rigidbody* rb = Ball({0, 0, 0}, 1.f, false);
  rb->SetDrag(1.f);
  rb->SetVelocity({10, 0, 0});
  Frames(50, 0.02);  // each step v /= 1.02
  // This comes to about 3.72 m/s.
  EXPECT_NEAR(rb->velocity().x, 10.f / std::pow(1.02f, 50.f), 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
  Rigidbody* rb = Ball({0, 0, 0});
  rb->SetIsKinematic(true);
  rb->AddForce({0, 100, 0}, ForceMode::Impulse);
  Frames(5, 0.02);
  EXPECT_EQ(rb->transform()->position(), glm::vec3(0.f)) << "no gravity, no impulse";
  // A kinematic body takes its velocity from how far its transform was moved during the step.
  rb->transform()->SetPosition({1, 0, 0});
  Frames(1, 0.02);
  EXPECT_NEAR(rb->velocity().x, 50.f, 0.5f) << "1 m in one 0.02 s step";
  EXPECT_EQ(rb->transform()->position(), glm::vec3(1, 0, 0));
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheColliderArrivesIsKept) {
  auto* go = GameObject::Create("late");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 2});
  EXPECT_FALSE(rb->hasBody());
  Log::SetQuiet(true);
  int errors = Log::ErrorCount();
  rb->AddForce({1, 0, 0}, ForceMode::Impulse);
  EXPECT_EQ(Log::ErrorCount(), errors + 1) << "a body without a collider says so";
  // The body is created at this point and has to take over the velocity and gravity setting stored
  // before it existed.
  go->AddComponent<BoxCollider>();
  EXPECT_TRUE(rb->hasBody());
  Frames(50, 0.02);
  // 2 m/s kept for 50 * 0.02 = 1 s.
  EXPECT_NEAR(go->transform()->position().z, 2.f, 1e-3f);
}

TEST_F(RigidbodyTest, IgnoredLayersFallThrough) {
  Floor();
  Rigidbody* kept = Ball({0, 2, 0});
  // x = 3 is well inside the floor, which reaches to 30, so the ball can only get past it because
  // of the ignored layer pair.
  Rigidbody* ghost = Ball({3, 2, 0});
  ghost->gameObject()->SetLayer(9);
  Physics::IgnoreLayerCollision(9, 0);
  // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
  Frames(90);
  EXPECT_NEAR(kept->transform()->position().y, 0.5f, 0.05f);
  // In 1.5 s a free fall covers about 11 m, which takes the ball from 2 to about -9.
  EXPECT_LT(ghost->transform()->position().y, -5.f);
}

TEST_F(RigidbodyTest, DisablingTheRigidbodyMakesItsColliderStatic) {
  Rigidbody* rb = Ball({0, 5, 0});
  Frames(10);
  rb->SetEnabled(false);
  float y = rb->transform()->position().y;
  Frames(10);
  // Exact equality is meant: without its Rigidbody the object must not drift at all.
  EXPECT_EQ(rb->transform()->position().y, y);
  EXPECT_EQ(rb->gameObject()->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
  rb->SetEnabled(true);
  Frames(10);
  EXPECT_LT(rb->transform()->position().y, y);
}
