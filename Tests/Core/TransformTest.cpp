// Transforms: Euler angles read back over the full turn, cached world values, and the change
// stamps and change lists the physics world and the crowd mirror poses from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"

namespace {
using Engine::GameObject;
using Engine::Transform;

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Runtime::Reset(); }
  void TearDown() override { Engine::Runtime::Reset(); }

  static std::vector<Transform*> Changed(Transform::Watcher w = Transform::Watcher::Physics) {
    std::vector<Transform*> out;
    Transform::TakeChanged(w, out);
    return out;
  }
  static bool Contains(const std::vector<Transform*>& v, const Transform* t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  }
};

float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  return a < 0.f ? a + 360.f : a;
}
// Angular distance in degrees, so 359.99 and 0 count as near.
float AngleGap(float a, float b) {
  const float d = Wrap360(a - b);
  return std::min(d, 360.f - d);
}

TEST_F(TransformTest, YawReadsBackOverTheFullTurn) {
  auto* t = GameObject::Create("model")->transform();
  for (float yaw : {0.f, 30.f, 89.f, 90.f, 91.f, 120.f, 163.7f, 179.f, 180.f, 181.f, 200.f, 269.f, 270.f, 300.f,
                    359.5f, -90.f, -163.7f, 540.f}) {
    SCOPED_TRACE(yaw);
    t->SetLocalEulerAngles({0.f, yaw, 0.f});
    const glm::vec3 e = t->localEulerAngles();
    EXPECT_LT(AngleGap(e.y, yaw), 1e-3f);
    EXPECT_LT(AngleGap(e.x, 0.f), 1e-3f);
    EXPECT_LT(AngleGap(e.z, 0.f), 1e-3f);
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.f);
      EXPECT_LT(v, 360.f);
    }
    // The same yaw set as a rotation about the vertical axis reads the same.
    t->SetLocalRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    EXPECT_LT(AngleGap(t->localEulerAngles().y, yaw), 1e-3f);
    EXPECT_LT(AngleGap(t->eulerAngles().y, yaw), 1e-3f);
  }
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenYAndReadBackAsTheSameTurn) {
  struct Case {
    glm::vec3 set;
    glm::vec3 expect;  // what reads back (each angle in [0, 360))
  };
  const Case cases[] = {
      {{30.f, 163.7f, 0.f}, {30.f, 163.7f, 0.f}},
      {{-40.f, 90.f, 0.f}, {320.f, 90.f, 0.f}},
      {{10.f, 200.f, 25.f}, {10.f, 200.f, 25.f}},
      {{0.f, 0.f, -20.f}, {0.f, 0.f, 340.f}},
      {{89.f, 45.f, 10.f}, {89.f, 45.f, 10.f}},
      {{120.f, 0.f, 0.f}, {60.f, 180.f, 180.f}},  // past straight down: the same turn, flipped
      {{90.f, 30.f, 0.f}, {90.f, 30.f, 0.f}},     // straight down: all of the turn about y reads as yaw
  };
  auto* t = GameObject::Create("thing")->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set.x << ", " << c.set.y << ", " << c.set.z);
    t->SetLocalEulerAngles(c.set);
    // z first, then x, then y.
    const glm::quat want = glm::angleAxis(glm::radians(c.set.y), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(c.set.x), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(c.set.z), glm::vec3(0, 0, 1));
    EXPECT_GT(std::abs(glm::dot(t->localRotation(), want)), 1.f - 1e-6f);
    const glm::vec3 e = t->localEulerAngles();
    EXPECT_LT(AngleGap(e.x, c.expect.x), 2e-2f);
    EXPECT_LT(AngleGap(e.y, c.expect.y), 2e-2f);
    EXPECT_LT(AngleGap(e.z, c.expect.z), 2e-2f);
    // Setting what was read gives the same rotation back.
    EXPECT_GT(std::abs(glm::dot(Transform::EulerRotation(e), want)), 1.f - 1e-6f);
  }
}

// Each case changes a hierarchy once; the watched leaf must carry a newer stamp, be on the change
// list exactly once, and its world values must follow (they are cached between changes).
TEST_F(TransformTest, ChangesReachWatchedDescendantsWithANewerStamp) {
  struct Case {
    const char* name;
    std::function<void(Transform* root, Transform* mid, Transform* leaf, Transform* other)> change;
    glm::vec3 leafAt;  // world position of the leaf afterwards
  };
  // root at (1, 0, 0) > mid at local (0, 0, 2) > leaf at local (0, 1, 0); other at (100, 0, 0).
  const Case cases[] = {
      {"leaf moves", [](Transform*, Transform*, Transform* l, Transform*) { l->SetLocalPosition({0, 3, 0}); },
       {1, 3, 2}},
      {"parent moves", [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalPosition({0, 0, 5}); },
       {1, 1, 5}},
      {"root turns",
       [](Transform* r, Transform*, Transform*, Transform*) { r->SetLocalEulerAngles({0, 90, 0}); },
       {3, 1, 0}},
      {"root scales", [](Transform* r, Transform*, Transform*, Transform*) { r->SetLocalScale({2, 2, 2}); },
       {1, 2, 4}},
      {"reparent keeping the world pose",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, true); }, {1, 1, 2}},
      {"reparent keeping the local pose",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, false); }, {100, 1, 0}},
      {"parent reparented to the root",
       [](Transform*, Transform* m, Transform*, Transform*) { m->SetParent(nullptr, false); }, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    Transform* root = GameObject::Create("root")->transform();
    Transform* mid = GameObject::Create("mid", root)->transform();
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    Transform* other = GameObject::Create("other")->transform();
    root->SetPosition({1, 0, 0});
    mid->SetLocalPosition({0, 0, 2});
    leaf->SetLocalPosition({0, 1, 0});
    other->SetPosition({100, 0, 0});
    leaf->Watch(Transform::Watcher::Physics);
    ASSERT_NEAR(glm::distance(leaf->position(), glm::vec3(1, 1, 2)), 0.f, 1e-5f);  // cached from here
    Changed();
    const uint64_t before = leaf->version();

    c.change(root, mid, leaf, other);

    EXPECT_GT(leaf->version(), before);
    const auto changed = Changed();
    EXPECT_EQ(std::count(changed.begin(), changed.end(), leaf), 1);
    EXPECT_NEAR(glm::distance(leaf->position(), c.leafAt), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(leaf->TransformPoint({0, 0, 0}), c.leafAt), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(leaf->InverseTransformPoint(c.leafAt), glm::vec3(0.f)), 0.f, 1e-4f);
    EXPECT_TRUE(Changed().empty());  // taken: nothing left until the next change
    leaf->Unwatch(Transform::Watcher::Physics);
  }
}

TEST_F(TransformTest, ChangeListsHoldOnlyWatchedTransformsThatMoved) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* child = GameObject::Create("child", a)->transform();
  Transform* b = GameObject::Create("b")->transform();
  child->Watch(Transform::Watcher::Physics);
  b->Watch(Transform::Watcher::Navigation);
  Changed(Transform::Watcher::Physics);
  Changed(Transform::Watcher::Navigation);

  b->SetPosition({1, 0, 0});  // only the navigation list hears of b
  EXPECT_TRUE(Changed(Transform::Watcher::Physics).empty());
  EXPECT_EQ(Changed(Transform::Watcher::Navigation), std::vector<Transform*>{b});

  // Several changes before a take: listed once. The list stays even when nobody read the child
  // between the changes (the mark stops at a subtree nobody looked at).
  a->SetPosition({1, 0, 0});
  a->SetPosition({2, 0, 0});
  child->SetLocalPosition({0, 1, 0});
  a->SetPosition({3, 0, 0});
  EXPECT_EQ(Changed(Transform::Watcher::Physics), std::vector<Transform*>{child});
  a->SetPosition({4, 0, 0});  // after the take, the next ancestor change lists it again
  EXPECT_EQ(Changed(Transform::Watcher::Physics), std::vector<Transform*>{child});
  EXPECT_NEAR(child->position().x, 4.f, 1e-6f);

  // Watched twice, unwatched once: still listed; unwatched again: it leaves the list at once.
  child->Watch(Transform::Watcher::Physics);
  child->Unwatch(Transform::Watcher::Physics);
  a->SetPosition({5, 0, 0});
  child->Unwatch(Transform::Watcher::Physics);
  EXPECT_TRUE(Changed(Transform::Watcher::Physics).empty());
  a->SetPosition({6, 0, 0});
  EXPECT_TRUE(Changed(Transform::Watcher::Physics).empty());
  b->Unwatch(Transform::Watcher::Navigation);
}

TEST_F(TransformTest, ReparentAlwaysGivesANewerStampThanAnySeenBefore) {
  // Two parents changed a different number of times: a sum of per-transform counters along the
  // chain can come out the same after a move between them; a stamp cannot.
  Transform* near = GameObject::Create("near")->transform();
  Transform* far = GameObject::Create("far")->transform();
  near->SetPosition({0, 0, 0});
  near->SetPosition({0, 0, 0});
  far->SetPosition({100, 0, 0});
  Transform* box = GameObject::Create("box", near)->transform();
  std::vector<uint64_t> seen = {box->version()};
  for (Transform* p : {far, near, far}) {
    box->SetParent(p, false);
    EXPECT_GT(box->version(), *std::max_element(seen.begin(), seen.end()));
    seen.push_back(box->version());
  }
  EXPECT_NEAR(box->position().x, 100.f, 1e-5f);
}

}  // namespace
