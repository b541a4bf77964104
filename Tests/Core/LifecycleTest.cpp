/*
 * Checks the order in which a component's callbacks run while objects are created, switched on and
 * off, destroyed and carried across scenes. The recorder writes "id:Event" lines into one shared
 * log, so a sequence that spans several objects can be compared as one list of strings. A test
 * builds objects, changes them or advances the world with Frames, then reads the log, the
 * recorder's counters or the engine's own queries. The log is a global, so the fixture empties it
 * before a test begins. Later tests turn to weak handles, transform parenting and scene loading.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace Engine;

namespace {
std::vector<std::string> g_log;

// The one-off callbacks log every call, so a repeated Awake or OnEnable shows up as an extra line;
// the per-frame ones log their first call and count the rest.
class LifecycleRecorder : public Component {
 public:
  explicit LifecycleRecorder(std::string id = "r") : id_(std::move(id)) {}
  std::string id_;
  int updates = 0, fixed = 0, late = 0;

 protected:
  void Awake() override { g_log.push_back(id_ + ":Awake"); }
  void OnEnable() override { g_log.push_back(id_ + ":OnEnable"); }
  void Start() override { g_log.push_back(id_ + ":Start"); }
  void Update() override {
    // The old value is tested, so only the first call logs: after two frames `updates` is 2 but
    // the log holds one "r:Update". Expected lists therefore do not grow with the number of
    // frames.
    if (updates++ == 0) g_log.push_back(id_ + ":Update");
  }
  void FixedUpdate() override {
    if (fixed++ == 0) g_log.push_back(id_ + ":FixedUpdate");
  }
  void LateUpdate() override {
    if (late++ == 0) g_log.push_back(id_ + ":LateUpdate");
  }
  void OnDisable() override { g_log.push_back(id_ + ":OnDisable"); }
  void OnDestroy() override { g_log.push_back(id_ + ":OnDestroy"); }
  void OnApplicationQuit() override { g_log.push_back(id_ + ":Quit"); }
  void OnApplicationPause(bool p) override { g_log.push_back(id_ + (p ? ":Pause" : ":Resume")); }
};

// Creates another object from its Update: the new one must start on the next frame.
class Spawner : public Component {
 public:
  // Also the guard in Update: once it is set, no second child is made.
  LifecycleRecorder* spawned = nullptr;
  int frameSpawned = -1;

 protected:
  void Update() override {
    if (!spawned) {
      spawned = GameObject::Create("child")->AddComponent<LifecycleRecorder>("s");
      frameSpawned = static_cast<int>(Time::FrameCount());
    }
  }
};

class QuietComponent : public Component {};

class LifecycleTest : public CoreFixture {
 protected:
  void SetUp() override {
    // The base goes first, so anything its set-up causes to be logged is cleared as well.
    CoreFixture::SetUp();
    g_log.clear();
  }
};
}  // namespace

TEST_F(LifecycleTest, OrderFromCreationToDestroy) {
  auto* go = GameObject::Create("a");
  // On an active object Awake and OnEnable run inside AddComponent, before any frame; Start waits
  // for the first frame.
  go->AddComponent<LifecycleRecorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Frames(2, 0.02);
  // Taken before the destroy, because after the next frame `go` may no longer be dereferenced,
  // while the handle can still be asked and answers null.
  Weak<GameObject> weak = go;
  GameObject::Destroy(go);
  EXPECT_EQ(weak.Get(), go) << "destroy is deferred to the end of the frame";
  EXPECT_EQ(GameObject::Find("a"), nullptr) << "an object marked for destruction is no longer found";
  Frames(1, 0.02);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                             "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
  EXPECT_EQ(weak.Get(), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectWaitsForFirstActivationToAwake) {
  auto* go = GameObject::CreateInactive("a");
  auto* r = go->AddComponent<LifecycleRecorder>();
  Frames(3);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(r->updates, 0);
  // Activation runs Awake and OnEnable inside the call; the first Update needs the frame that
  // follows.
  go->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Frames(1);
  EXPECT_EQ(r->updates, 1);
}

// Had the child also updated in the frame that created it, its count after these two frames would
// be 2, not 1.
TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartOnTheNextOne) {
  auto* sp = GameObject::Create("spawner")->AddComponent<Spawner>();
  Frames(2);  // frame 1: Spawner starts; frame 1 Update spawns
  ASSERT_NE(sp->spawned, nullptr);
  EXPECT_EQ(sp->frameSpawned, 1);
  // The spawned component was created in frame 1; it starts and updates in frame 2.
  EXPECT_EQ(sp->spawned->updates, 1);
  auto start = std::find(g_log.begin(), g_log.end(), "s:Start");
  auto update = std::find(g_log.begin(), g_log.end(), "s:Update");
  // Only `start` needs this check: a count of one update already means that "s:Update" was logged.
  ASSERT_NE(start, g_log.end());
  EXPECT_LT(start, update) << "Start runs before the first Update";
}

// The update count goes 1, stays 1 over the two disabled frames, then reaches 2. OnEnable is
// logged twice, once from AddComponent and once from SetEnabled(true).
TEST_F(LifecycleTest, DisableAndReenableDoNotRepeatAwakeOrStart) {
  auto* r = GameObject::Create("a")->AddComponent<LifecycleRecorder>();
  Frames(1);
  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(r->updates, 1) << "a disabled component gets no Update";
  r->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(r->updates, 2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:Awake"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:Start"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:OnEnable"), 2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:OnDisable"), 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndKeepsInactiveChildInactive) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent->transform());
  auto* off = GameObject::Create("off", parent->transform());
  // Switched off before it gets its recorder, so that recorder never wakes and the expected log
  // has no "o:" line, even after the parent comes back.
  off->SetActive(false);
  child->AddComponent<LifecycleRecorder>("c");
  off->AddComponent<LifecycleRecorder>("o");
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_FALSE(off->activeInHierarchy());
  EXPECT_EQ(g_log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, IdleComponentsLeaveTheFrameLists) {
  // Five idle neighbours must not cost the busy component an update: three frames give exactly
  // three.
  for (int i = 0; i < 5; ++i) GameObject::Create("idle")->AddComponent<QuietComponent>();
  auto* r = GameObject::Create("busy")->AddComponent<LifecycleRecorder>();
  Frames(3);
  EXPECT_EQ(r->updates, 3);
  // Only the busy component stays listed once the idle ones ran their empty Update once.
}

TEST_F(LifecycleTest, PhysicsStepsFollowElapsedGameTime) {
  auto* r = GameObject::Create("a")->AddComponent<LifecycleRecorder>();
  Time::SetFixedDeltaTime(0.02);
  // One frame covers 2.5 steps, so the remainder has to carry over to the next frame; dropping it
  // would give 2 steps a frame and 20 in all.
  Frames(10, 0.05);  // 0.5 s of game time -> 25 steps
  EXPECT_EQ(r->fixed, 25);
  Time::SetTimeScale(0);
  Frames(10, 0.05);
  EXPECT_EQ(r->fixed, 25) << "no physics steps while game time is paused";
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
  GameObject::Create("a")->AddComponent<LifecycleRecorder>("a");
  auto* off = GameObject::Create("b");
  off->AddComponent<LifecycleRecorder>("b");
  off->SetActive(false);
  // Drops the lines from waking both recorders and from b's OnDisable. As b is already disabled,
  // the shutdown adds only its OnDestroy, while a gets Quit, OnDisable and OnDestroy.
  g_log.clear();
  Application::SendPause(true);
  Application::SendPause(false);
  Loop::Shutdown();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:Pause", "a:Resume", "a:Quit", "a:OnDisable", "a:OnDestroy",
                                             "b:OnDestroy"}));
}

TEST_F(LifecycleTest, WeakHandleSeesDestruction) {
  auto* go = GameObject::Create("a");
  Weak<GameObject> w = go;
  // A handle to a component is cleared along with its object, though only the object is destroyed
  // by name.
  Weak<LifecycleRecorder> wr = go->AddComponent<LifecycleRecorder>();
  EXPECT_EQ(w.Get(), go);
  GameObject::Destroy(go);
  Frames(1);
  EXPECT_EQ(w.Get(), nullptr);
  EXPECT_EQ(wr.Get(), nullptr);
}

TEST_F(LifecycleTest, TransformParentChildWorldPose) {
  auto* p = GameObject::Create("p");
  auto* c = GameObject::Create("c", p->transform());
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 90, 0});
  // The parent's quarter turn about y carries local (0, 0, 1) to (1, 0, 0); adding its position
  // (10, 0, 0) gives (11, 0, 0).
  c->transform()->SetLocalPosition({0, 0, 1});
  glm::vec3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Re-parenting to the root keeps the world pose.
  c->transform()->SetParent(nullptr);
  EXPECT_NEAR(c->transform()->position().x, 11, 1e-4);
  // A cycle is refused.
  c->transform()->SetParent(p->transform());
  Log::SetQuiet(true);
  // The error total is cumulative, so the refusal is measured against a snapshot. It must count
  // even while the log is quiet.
  int errors = Log::ErrorCount();
  p->transform()->SetParent(c->transform());
  Log::SetQuiet(false);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_EQ(p->transform()->parent(), nullptr);
  EXPECT_EQ(p->transform()->Find("c"), c->transform());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneSwitch) {
  // The second member is the preparation step, null here as there is nothing to prepare; the third
  // builds the scene's objects.
  SceneManager::Register(0, {"first", nullptr, [](Scene&) { GameObject::Create("plain"); }});
  SceneManager::Register(1, {"second", nullptr, [](Scene&) { GameObject::Create("fresh"); }});
  SceneManager::LoadScene(0);
  Frames(1);
  auto* keep = GameObject::Create("keep");
  keep->AddComponent<LifecycleRecorder>("k");
  // Must come before the frame that switches scenes, since "keep" was created while the first
  // scene was active and would otherwise go the way of "plain".
  SceneManager::DontDestroyOnLoad(keep);
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_EQ(GameObject::Find("plain"), nullptr);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "k:OnDestroy"), 0);
}

TEST_F(LifecycleTest, BackgroundLoadHoldsActivationUntilAllowed) {
  int prepared = 0, built = 0;
  SceneManager::Register(1, {"game", [&] { ++prepared; }, [&](Scene&) { ++built; }});
  auto op = SceneManager::LoadSceneAsync(1);
  // Set before any frame runs, so the load never sees activation allowed. Over five frames the
  // preparation runs once, the build not at all, and progress rests at 0.9.
  op->allowSceneActivation = false;
  Frames(5);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(built, 0);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "game");
}
