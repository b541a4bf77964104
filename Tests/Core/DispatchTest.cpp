// The per-frame lists while they run: what one component does to another in the middle of a
// frame's Update, and components that hand their per-frame call back to the base.
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace Engine;

namespace Engine::LifecycleInternal {
size_t UpdateListSize();
}

namespace {
std::vector<std::string> g_calls;  // "name@frame" per Update, in call order

class Tick : public Component {
 public:
  explicit Tick(std::string id) : id_(std::move(id)) {}
  std::string id_;
  int updates = 0, lates = 0, fixed = 0;
  // Run once, in this component's Update of the frame `actAt`.
  std::function<void()> act;
  int64_t actAt = -1;

 protected:
  void Update() override {
    ++updates;
    g_calls.push_back(id_ + "@" + std::to_string(Time::FrameCount()));
    if (act && Time::FrameCount() == actAt) act();
  }
  void LateUpdate() override { ++lates; }
  void FixedUpdate() override { ++fixed; }
};

// Gives each per-frame call back to the base after `keep` calls of its own: it leaves that list.
class HandsBack : public Component {
 public:
  int keep = 0;
  int updates = 0, lates = 0, fixed = 0;

 protected:
  void Update() override {
    if (++updates > keep) Component::Update();
  }
  void LateUpdate() override {
    if (++lates > keep) Component::LateUpdate();
  }
  void FixedUpdate() override {
    if (++fixed > keep) Component::FixedUpdate();
  }
};

class Idle : public Component {};

class DispatchTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    g_calls.clear();
  }
};
}  // namespace

TEST_F(DispatchTest, ChangesMadeDuringUpdateFollowTheListOrder) {
  // Three components a, b, c (in that order). In frame 2 one of them acts on another; the table
  // gives the calls of frames 2 and 3.
  struct Case {
    const char* name;
    int actor, target;  // indexes into a, b, c
    std::function<void(Tick* target)> act;
    std::vector<std::string> frames2and3;
  };
  const std::vector<Case> cases = {
      {"an earlier one disables a later one: not called that frame", 0, 2,
       [](Tick* t) { t->SetEnabled(false); }, {"a@2", "b@2", "a@3", "b@3"}},
      {"a later one disables an earlier one: it ran this frame, not the next", 2, 0,
       [](Tick* t) { t->SetEnabled(false); }, {"a@2", "b@2", "c@2", "b@3", "c@3"}},
      {"disabled and enabled again at once: skipped this frame, last from the next", 0, 1,
       [](Tick* t) {
         t->SetEnabled(false);
         t->SetEnabled(true);
       },
       {"a@2", "c@2", "a@3", "c@3", "b@3"}},
      {"an earlier one destroys a later one's object: not called again", 0, 1,
       [](Tick* t) { GameObject::Destroy(t->gameObject()); }, {"a@2", "c@2", "a@3", "c@3"}},
      {"an earlier one destroys a later component: not called again", 1, 2,
       [](Tick* t) { GameObject::Destroy(t); }, {"a@2", "b@2", "a@3", "b@3"}},
      {"an earlier one deactivates a later one's object", 0, 2,
       [](Tick* t) { t->gameObject()->SetActive(false); }, {"a@2", "b@2", "a@3", "b@3"}},
      {"a component disables itself: this call finishes, no more", 1, 1,
       [](Tick* t) { t->SetEnabled(false); }, {"a@2", "b@2", "c@2", "a@3", "c@3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    g_calls.clear();
    Tick* ticks[3];
    const char* ids[3] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) ticks[i] = GameObject::Create(ids[i])->AddComponent<Tick>(ids[i]);
    Tick* target = ticks[c.target];
    ticks[c.actor]->act = [&c, target] { c.act(target); };
    ticks[c.actor]->actAt = 2;
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
    g_calls.clear();
    Frames(2);
    EXPECT_EQ(g_calls, c.frames2and3);
  }
}

TEST_F(DispatchTest, ReenabledDuringTheFrameStartsNextFrameAtTheEnd) {
  auto* a = GameObject::Create("a")->AddComponent<Tick>("a");
  auto* b = GameObject::Create("b")->AddComponent<Tick>("b");
  GameObject::Create("c")->AddComponent<Tick>("c");
  Frames(1);
  b->SetEnabled(false);
  Frames(1);
  a->act = [b] { b->SetEnabled(true); };
  a->actAt = 3;
  g_calls.clear();
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a@3", "c@3", "a@4", "c@4", "b@4"}));
}

TEST_F(DispatchTest, HandingTheCallBackToTheBaseLeavesThatList) {
  for (int keep : {0, 2}) {
    SCOPED_TRACE("own calls before handing back: " + std::to_string(keep));
    Runtime::Reset();
    Time::SetFixedDeltaTime(1.0 / 60.0);
    auto* h = GameObject::Create("h")->AddComponent<HandsBack>();
    h->keep = keep;
    auto* t = GameObject::Create("t")->AddComponent<Tick>("t");
    Frames(6);
    // The call that hands back is the last one.
    EXPECT_EQ(h->updates, keep + 1);
    EXPECT_EQ(h->lates, keep + 1);
    EXPECT_EQ(h->fixed, keep + 1);
    EXPECT_EQ(t->updates, 6);
    EXPECT_EQ(t->lates, 6);
    EXPECT_GE(t->fixed, 5);
    EXPECT_EQ(LifecycleInternal::UpdateListSize(), 1u);
    // Disabled and enabled again, it stays out: it said it has nothing to do per frame.
    h->SetEnabled(false);
    h->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(h->updates, keep + 1);
  }
}

TEST_F(DispatchTest, IdleComponentsAreNotListed) {
  for (int i = 0; i < 5; ++i) GameObject::Create("idle")->AddComponent<Idle>();
  auto* t = GameObject::Create("busy")->AddComponent<Tick>("busy");
  Frames(3);
  EXPECT_EQ(t->updates, 3);
  EXPECT_EQ(LifecycleInternal::UpdateListSize(), 1u);
}
