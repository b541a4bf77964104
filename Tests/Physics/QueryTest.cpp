// Ray casts, sphere casts and overlaps: trigger handling, layer masks, bad input.
#include "PhysicsFixture.h"

using namespace Engine;

namespace {

constexpr int kSigns = 8;

// Along +x from the origin: a trigger (face at 2.5), a box on the signs layer (5.5), a box on
// the default layer (8.5).
class QueryTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because it resets the runtime the boxes are then created
    // in.
    PhysicsFixture::SetUp();
    trigger = Box("trigger", {3, 0, 0}, {1, 1, 1}, true);
    sign = Box("sign", {6, 0, 0}, {1, 1, 1}, false, kSigns);
    wall = Box("wall", {9, 0, 0}, {1, 1, 1});
  }
  BoxCollider *trigger = nullptr, *sign = nullptr, *wall = nullptr;
};

struct RayCase {
  const char* name;
  int32_t mask;
  QueryTriggerInteraction triggers;
  // Matters under UseGlobal. The first Ignore and Collide cases set it to the opposite of their
  // own choice, so they also show that an explicit choice wins over the global one.
  bool globalHitsTriggers;
  const char* expected;  // nullptr: no hit
  float distance;
};
class RayTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

}  // namespace

TEST_P(RayTest, HitsTheNearestColliderTheMaskAndTriggerChoiceAllow) {
  const RayCase& c = GetParam();
  Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
  RaycastHit hit;
  bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, c.mask, c.triggers);
  if (!c.expected) {
    // The hit is not looked at after a miss, so a case with no expected name can leave its
    // distance at 0.
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  // The ray runs along x from the origin, so the x of the hit point equals the distance, and the
  // face it meets looks back along -x.
  EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
  EXPECT_EQ(hit.gameObject(), hit.collider->gameObject());
}

// Distances are the box centre minus half its width of 1. In MaskSkipsSigns the mask drops the
// sign and Ignore drops the trigger, which leaves the wall at 9 - 0.5 = 8.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayTest,
    ::testing::Values(
        RayCase{"IgnoreSkipsTriggers", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, "sign", 5.5f},
        RayCase{"CollideHitsTriggers", Physics::AllLayers, QueryTriggerInteraction::Collide, false, "trigger", 2.5f},
        RayCase{"GlobalOn", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "trigger", 2.5f},
        RayCase{"GlobalOff", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, "sign", 5.5f},
        RayCase{"MaskSkipsSigns", ~LayerMask::Of(kSigns), QueryTriggerInteraction::Ignore, true, "wall", 8.5f},
        RayCase{"MaskOnlySigns", LayerMask::Of(kSigns), QueryTriggerInteraction::Collide, true, "sign", 5.5f},
        RayCase{"EmptyMask", 0, QueryTriggerInteraction::Collide, true, nullptr, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, MaxDistanceAndDisabledCollidersLimitTheRay) {
  // The sign's face is at 5.5, so a length of 5 falls short of it and 5.6 just reaches it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 5.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 5.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  sign->SetEnabled(false);
  RaycastHit hit;
  // The direction has length 2 on purpose: callers need not normalise it. With the sign disabled,
  // the ray goes on to the wall.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, 100.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_FALSE(Physics::Raycast({9, 0, 0}, {0, 1, 0}, 10.f)) << "a ray starting inside a collider does not hit it";
  // A moved collider is seen by the next query, without waiting for a step.
  wall->transform()->SetPosition({20, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  // The wall's near face is now at 20 - 0.5 = 19.5, and the sign is still disabled, so nothing
  // stands before it.
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

// The boxes were created in the same order as they stand along the ray, so the distance check on
// the last hit confirms the position as well as the identity.
TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100.f, Physics::AllLayers, QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, trigger);
  EXPECT_EQ(hits[1].collider, sign);
  EXPECT_EQ(hits[2].collider, wall);
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100.f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(),
            2u);
}

TEST_F(QueryTest, OverlapSphereFiltersByLayerAndTriggers) {
  using V = std::vector<Collider*>;
  // The sphere spans x from 3.3 to 5.7. The trigger ends at 3.5 and the sign begins at 5.5, so it
  // reaches 0.2 into both. Comparing vectors also fixes the order of the results, here trigger
  // before sign.
  EXPECT_EQ(Physics::OverlapSphere({4.5f, 0, 0}, 1.2f, Physics::AllLayers, QueryTriggerInteraction::Collide),
            (V{trigger, sign}));
  EXPECT_EQ(Physics::OverlapSphere({4.5f, 0, 0}, 1.2f, Physics::AllLayers, QueryTriggerInteraction::Ignore), (V{sign}));
  EXPECT_EQ(Physics::OverlapSphere({4.5f, 0, 0}, 1.2f, ~LayerMask::Of(kSigns), QueryTriggerInteraction::Collide),
            (V{trigger}));
  // With radius 0.5 the sphere spans 4 to 5, inside the empty stretch from 3.5 to 5.5.
  EXPECT_TRUE(Physics::OverlapSphere({4.5f, 0, 0}, 0.5f).empty()) << "the gap between them";
  EXPECT_TRUE(Physics::CheckSphere({9, 0, 0}, 0.1f));
}

TEST_F(QueryTest, SphereCastStopsARadiusShort) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 100.f, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, sign);
  // The distance is how far the sphere's centre travels: the face at 5.5 minus the radius 0.5
  // gives 5.
  EXPECT_NEAR(hit.distance, 5.f, 0.01f);
}

TEST_F(QueryTest, BadInputGivesAnErrorLineAndNoHit) {
  // Quiet must not stop the counting, since the checks below compare ErrorCount while it is on.
  Log::SetQuiet(true);
  int errors = Log::ErrorCount();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {NAN, 0, 0}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.f).empty());
  // One error for each of the three calls above: a zero direction, a NaN direction and a negative
  // radius. The negative length below is a plain miss and adds none.
  EXPECT_EQ(Log::ErrorCount(), errors + 3);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, -1.f)) << "a negative length finds nothing";
  EXPECT_EQ(Log::ErrorCount(), errors + 3);
}

TEST_F(QueryTest, NamedLayersMakeMasks) {
  ASSERT_TRUE(LayerMask::SetLayerName(kSigns, "Signs"));
  EXPECT_EQ(LayerMask::NameToLayer("Signs"), kSigns);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::LayerToName(kSigns), "Signs");
  // "Default" is layer 0, so it contributes the lowest bit, the 1 in the expected mask.
  EXPECT_EQ(LayerMask::GetMask({"Signs", "Default"}), LayerMask::Of(kSigns) | 1);
  RaycastHit hit;
  // The trigger stands nearer, but it is on layer 0, so the mask leaves it out.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f, LayerMask::GetMask({"Signs"})));
  EXPECT_EQ(hit.collider, sign);

  Log::SetQuiet(true);
  int errors = Log::ErrorCount();
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Too far"));
  // Three refused calls add two error lines, so a caller cannot count on the log alone and has to
  // check the return values.
  EXPECT_EQ(Log::ErrorCount(), errors + 2);
  LayerMask::SetLayerName(kSigns, "");
}

TEST_F(QueryTest, MeshColliderIsHitFromBothSidesAndRefusesBadTriangles) {
  auto* go = GameObject::Create("ground");
  go->transform()->SetPosition({0, -2, 0});
  auto* mesh = go->AddComponent<MeshCollider>();
  EXPECT_FALSE(mesh->inWorld()) << "no triangles yet";
  // A 10 x 10 square in the local plane y = 0, made of two triangles that share the diagonal from
  // corner 0 to corner 2. Both are wound so that their front faces up. The object sits at y = -2,
  // so a ray down from the origin travels 2 and meets the square on that shared edge.
  ASSERT_TRUE(mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
  EXPECT_TRUE(mesh->inWorld());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit, 10.f));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 2.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
  // Coming from below, the ray meets the back of the triangles, and the reported normal is turned
  // to face it.
  ASSERT_TRUE(Physics::Raycast({0, -4, 0}, {0, 1, 0}, hit, 10.f));
  EXPECT_NEAR(hit.normal.y, -1.f, 1e-4f);

  Log::SetQuiet(true);
  int errors = Log::ErrorCount();
  // Two indices do not make a whole triangle; in the next call, indices 1 and 2 point past the
  // single vertex.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0}));
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
  EXPECT_EQ(Log::ErrorCount(), errors + 2);
  EXPECT_EQ(mesh->triangleCount(), 2) << "the previous mesh stays";
}
