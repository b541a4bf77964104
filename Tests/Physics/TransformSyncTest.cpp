// The world mirrors the colliders whose transforms changed, whatever changed them: the object
// itself, a parent, a reparent, a scale, or the parent's destruction.
#include <functional>

#include "Tests/Physics/PhysicsFixture.h"

namespace {
using Engine::GameObject;
using Engine::Transform;

class TransformSyncTest : public PhysicsFixture {
 protected:
  // Physics steps only, so the world syncs from its own step and not from a query.
  static void Steps(int n) { Engine::Loop::RunFrames(n, Engine::Time::FixedDeltaTime()); }
};

struct Scene {
  Transform* near = nullptr;  // at the origin, changed once more than `far`
  Transform* far = nullptr;   // at (100, 0, 0)
  Engine::BoxCollider* box = nullptr;  // under `near`, at local (0, 1, 0), 4 x 1 x 1
};

TEST_F(TransformSyncTest, ColliderFollowsEveryKindOfTransformChange) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool gone;          // the collider has left the world
    glm::vec3 center;   // of its bounds afterwards
    glm::vec3 size;
  };
  const Case cases[] = {
      // Keeping its local pose under a parent 100 m away moves the box 100 m. The parents were
      // changed a different number of times, so a sum of change counters along the chain would
      // come out the same before and after.
      {"reparent keeping the local pose", [](Scene& s) { s.box->transform()->SetParent(s.far, false); }, false,
       {100, 1, 0}, {4, 1, 1}},
      {"reparent keeping the world pose, then the new parent moves",
       [](Scene& s) {
         s.box->transform()->SetParent(s.far, true);
         s.far->SetPosition({90, 0, 0});
       },
       false, {-10, 1, 0}, {4, 1, 1}},
      {"parent moves its child", [](Scene& s) { s.near->SetPosition({0, 0, 30}); }, false, {0, 1, 30}, {4, 1, 1}},
      {"parent turns its child", [](Scene& s) { s.near->SetEulerAngles({0, 90, 0}); }, false, {0, 1, 0},
       {1, 1, 4}},
      {"parent scales its child", [](Scene& s) { s.near->SetLocalScale({2, 2, 2}); }, false, {0, 2, 0},
       {8, 2, 2}},
      {"box moves itself", [](Scene& s) { s.box->transform()->SetLocalPosition({0, 1, 20}); }, false, {0, 1, 20},
       {4, 1, 1}},
      {"parent destroyed", [](Scene& s) { GameObject::Destroy(s.near->gameObject()); }, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    Scene s;
    s.near = GameObject::Create("near")->transform();
    s.far = GameObject::Create("far")->transform();
    s.near->SetPosition({0, 0, 0});
    s.near->SetPosition({0, 0, 0});
    s.far->SetPosition({100, 0, 0});
    auto* go = GameObject::Create("box", s.near);
    go->transform()->SetLocalPosition({0, 1, 0});
    s.box = go->AddComponent<Engine::BoxCollider>();
    s.box->SetSize({4, 1, 1});
    Steps(1);
    ASSERT_NEAR(glm::distance(s.box->bounds().center(), glm::vec3(0, 1, 0)), 0.f, 1e-3f);
    ASSERT_EQ(Engine::PhysicsWorld::ColliderCount(), 1);

    c.change(s);
    Steps(3);

    if (c.gone) {
      EXPECT_EQ(Engine::PhysicsWorld::ColliderCount(), 0);
      EXPECT_FALSE(Engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));
      continue;
    }
    const Engine::Bounds b = s.box->bounds();  // read before any query syncs the world
    EXPECT_NEAR(glm::distance(b.center(), c.center), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(b.size(), c.size), 0.f, 0.05f);
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(c.center + glm::vec3(0, 10, 0), {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider, s.box);
    if (glm::distance(c.center, glm::vec3(0, 1, 0)) > 3.f) {
      EXPECT_FALSE(Engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));  // nothing left at the old place
    }
  }
}

// Queries between steps see this frame's poses: a parent moved after the last step carries its
// child's collider to where the next ray looks.
TEST_F(TransformSyncTest, QueryAfterAParentMovesSeesTheChildThere) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
  Steps(1);
  ASSERT_TRUE(Engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));
  parent->transform()->SetPosition({20, 0, 0});
  EXPECT_FALSE(Engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));
  EXPECT_TRUE(Engine::Physics::Raycast({20, 10, 0}, {0, -1, 0}, 20.f));
  // Without auto sync the world keeps the old pose until the next step.
  Engine::Physics::SetAutoSyncTransforms(false);
  parent->transform()->SetPosition({40, 0, 0});
  EXPECT_TRUE(Engine::Physics::Raycast({20, 10, 0}, {0, -1, 0}, 20.f));
  Steps(1);
  EXPECT_TRUE(Engine::Physics::Raycast({40, 10, 0}, {0, -1, 0}, 20.f));
}

}  // namespace
