// The scene singleton's lookup and the one-second tick.
#include <gtest/gtest.h>

#include "../Core/CoreFixture.h"
#include "GamePlay/MOX_Singleton.h"
#include "GamePlay/MOX_TimeController.h"

namespace {
class MOX_SampleManager : public MOX_Singleton<MOX_SampleManager> {};

class SingletonTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::SceneManager::Register(0, {"test", {}, [](Engine::Scene&) {}});
    Engine::SceneManager::LoadScene(0);
    Frames(1);
  }
};

TEST_F(SingletonTest, CreatesAnObjectNamedAfterTheTypeOnceAndKeepsIt) {
  MOX_SampleManager* first = MOX_SampleManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "MOX_SampleManager");
  EXPECT_EQ(MOX_SampleManager::Instance(), first);
  EXPECT_EQ(Engine::FindObjectsOfType<MOX_SampleManager>(true).size(), 1u);
}

TEST_F(SingletonTest, FindsTheOneAlreadyInTheScene) {
  auto* go = Engine::GameObject::CreateInactive("Placed");
  auto* placed = go->AddComponent<MOX_SampleManager>();
  EXPECT_EQ(MOX_SampleManager::Instance(), placed);
  EXPECT_EQ(Engine::FindObjectsOfType<MOX_SampleManager>(true).size(), 1u);
}

TEST_F(SingletonTest, LooksAgainOnceTheInstanceIsDestroyed) {
  MOX_SampleManager* first = MOX_SampleManager::Instance();
  Engine::GameObject::Destroy(first->gameObject());
  Frames(1);
  MOX_SampleManager* second = MOX_SampleManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->gameObject()->activeInHierarchy());
  EXPECT_EQ(Engine::FindObjectsOfType<MOX_SampleManager>(true).size(), 1u);
}

TEST_F(SingletonTest, ExistingFindsWithoutCreating) {
  EXPECT_EQ(MOX_SampleManager::Existing(), nullptr);
  EXPECT_TRUE(Engine::FindObjectsOfType<MOX_SampleManager>(true).empty()) << "asking created nothing";
  // Two placed ones, the one on the child added first: the first in the hierarchy wins, as a walk
  // of the scene would find it, and it stays the one handed out.
  auto* root = Engine::GameObject::CreateInactive("Root");
  auto* inChild = Engine::GameObject::Create("Child", root->transform())->AddComponent<MOX_SampleManager>();
  auto* inRoot = root->AddComponent<MOX_SampleManager>();
  EXPECT_EQ(Engine::FindObjectOfType<MOX_SampleManager>(true), inRoot);
  EXPECT_EQ(MOX_SampleManager::Existing(), inRoot);
  EXPECT_EQ(MOX_SampleManager::Instance(), inRoot);
  // Once it is destroyed the other one is found, still without a new object.
  Engine::GameObject::Destroy(inRoot);
  Frames(1);
  EXPECT_EQ(MOX_SampleManager::Existing(), inChild);
  EXPECT_EQ(Engine::FindObjectsOfType<MOX_SampleManager>(true).size(), 1u);
}

class TimeControllerTest : public SingletonTest {
 protected:
  void TearDown() override {
    MOX_TimeController::ActionTime.Clear();
    SingletonTest::TearDown();
  }
};

TEST_F(TimeControllerTest, TicksOncePerSecondWhileEnabled) {
  int ticks = 0;
  MOX_TimeController::ActionTime.Add([&] { ++ticks; });
  auto* controller = Engine::GameObject::Create("Time")->AddComponent<MOX_TimeController>();
  Frames(59);  // 0.98 s
  EXPECT_EQ(ticks, 0);
  Frames(2);
  EXPECT_EQ(ticks, 1);
  Frames(120);
  EXPECT_EQ(ticks, 3);

  controller->SetEnabled(false);
  Frames(180);
  EXPECT_EQ(ticks, 3);
  controller->SetEnabled(true);  // a fresh second starts at enabling
  Frames(59);
  EXPECT_EQ(ticks, 3);
  Frames(2);
  EXPECT_EQ(ticks, 4);
}
}  // namespace
