// Engine::Registry: who is listed through the lifecycle, the hierarchy order it hands out, and the
// main camera cached from it.
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Core/Registry.h"
#include "Engine/Render/Camera.h"
#include "Tests/Core/CoreFixture.h"

namespace {
using Engine::GameObject;
using Engine::Listing;
using Engine::Registry;

// Uses the default listing, which holds the component only while it is enabled and its object is
// active in the hierarchy. The two flags start at the opposite of what is expected, so a callback
// that never ran fails the test too.
struct LiveProbe : Engine::Component {
  Registry<LiveProbe>::Entry listed{this};
  bool listedAtEnable = false, listedAtDisable = true;

 protected:
  void OnEnable() override { listedAtEnable = Listed(); }
  void OnDisable() override { listedAtDisable = Listed(); }

 public:
  // Looks for this very instance by pointer, so other probes in the registry do not matter.
  bool Listed() const {
    const auto& v = Registry<LiveProbe>::Items();
    return std::find(v.begin(), v.end(), this) != v.end();
  }
};

// With Listing::Attached the entry stays from the moment the component is added until it is
// destroyed, whatever its enabled or active state.
struct KeptProbe : Engine::Component {
  Registry<KeptProbe>::Entry listed{this, Listing::Attached};
  bool Listed() const {
    const auto& v = Registry<KeptProbe>::Items();
    return std::find(v.begin(), v.end(), this) != v.end();
  }
};

// Every probe of the scene, as a walk of the scene finds them.
std::vector<LiveProbe*> Walked() { return Engine::FindObjectsOfType<LiveProbe>(); }

class RegistryTest : public CoreFixture {};

// One change and the listing it must leave behind. The actions capture nothing, which lets them be
// plain function pointers; the objects they work on come in as arguments.
struct Step {
  const char* what;
  void (*act)(GameObject* parent, GameObject* obj, Engine::Component* live, Engine::Component* kept);
  bool live, kept;  // listed afterwards, in the Live and the Attached registry
};

TEST_F(RegistryTest, ListingFollowsEnableDisableAndDestroy) {
  // The rows build on each other, so their order matters. For example, the object is switched off
  // while its parent is inactive, which is why reactivating the parent in the next row does not
  // list the live probe again.
  const Step steps[] = {
      {"component disabled", [](GameObject*, GameObject*, Engine::Component* l, Engine::Component* k) {
         l->SetEnabled(false);
         k->SetEnabled(false);
       }, false, true},
      {"component enabled again", [](GameObject*, GameObject*, Engine::Component* l, Engine::Component* k) {
         l->SetEnabled(true);
         k->SetEnabled(true);
       }, true, true},
      {"parent deactivated", [](GameObject* p, GameObject*, Engine::Component*, Engine::Component*) { p->SetActive(false); },
       false, true},
      {"object deactivated under an inactive parent",
       [](GameObject*, GameObject* o, Engine::Component*, Engine::Component*) { o->SetActive(false); }, false, true},
      {"parent active, object still inactive",
       [](GameObject* p, GameObject*, Engine::Component*, Engine::Component*) { p->SetActive(true); }, false, true},
      {"object active", [](GameObject*, GameObject* o, Engine::Component*, Engine::Component*) { o->SetActive(true); },
       true, true},
      {"moved out from under its parent",
       [](GameObject*, GameObject* o, Engine::Component*, Engine::Component*) { o->transform()->SetParent(nullptr); },
       true, true},
  };
  GameObject* parent = GameObject::Create("parent");
  GameObject* obj = GameObject::Create("obj", parent->transform());
  auto* live = obj->AddComponent<LiveProbe>();
  auto* kept = obj->AddComponent<KeptProbe>();
  EXPECT_TRUE(live->Listed());
  EXPECT_TRUE(live->listedAtEnable) << "listed before OnEnable runs";
  EXPECT_TRUE(kept->Listed());
  for (const Step& s : steps) {
    s.act(parent, obj, live, kept);
    EXPECT_EQ(live->Listed(), s.live) << s.what;
    EXPECT_EQ(kept->Listed(), s.kept) << s.what;
    // The live probe is the only one of its type here, so both sides are 1 while it is listed and
    // 0 while it is not.
    EXPECT_EQ(Registry<LiveProbe>::Count(), Walked().size()) << s.what << ": the registry and a scene walk agree";
  }
  // The rows end with the object active and the probe enabled, so this call disables it once more
  // and refreshes the flag checked next.
  obj->SetActive(false);
  EXPECT_FALSE(live->listedAtDisable) << "gone before OnDisable runs";
}

TEST_F(RegistryTest, InactiveObjectsListOnlyAttachedEntries) {
  GameObject* off = GameObject::CreateInactive("off");
  auto* live = off->AddComponent<LiveProbe>();
  auto* kept = off->AddComponent<KeptProbe>();
  EXPECT_FALSE(live->Listed());
  EXPECT_TRUE(kept->Listed()) << "an attached entry lists a component that never woke";
  // Activation is what wakes the component, and the live entry joins within the call, with no
  // frame needed.
  off->SetActive(true);
  EXPECT_TRUE(live->Listed());
}

TEST_F(RegistryTest, DestroyLeavesAtOnceNotAtTheEndOfTheFrame) {
  GameObject* a = GameObject::Create("a");
  GameObject* child = GameObject::Create("child", a->transform());
  child->AddComponent<LiveProbe>();
  child->AddComponent<KeptProbe>();
  GameObject* b = GameObject::Create("b");
  auto* onB = b->AddComponent<KeptProbe>();
  b->AddComponent<LiveProbe>();

  // No frame has run yet, so the objects still exist; the counts show that the entries leave
  // during the call.
  GameObject::Destroy(a);  // the child's components go with it
  EXPECT_EQ(Registry<LiveProbe>::Count(), 1u);
  // Fatal on failure, because front() on an empty list would be undefined.
  ASSERT_EQ(Registry<KeptProbe>::Count(), 1u);
  EXPECT_EQ(Registry<KeptProbe>::Items().front(), onB);

  // Destroys one component only: b and its LiveProbe remain, which is why the live count is still
  // 1 after the frame.
  GameObject::Destroy(onB);
  EXPECT_TRUE(Registry<KeptProbe>::Empty());
  Frames(1);  // the deferred destroys run; nothing dangles
  EXPECT_EQ(Registry<LiveProbe>::Count(), 1u);
  Engine::Runtime::Reset();
  EXPECT_TRUE(Registry<LiveProbe>::Empty()) << "scenes torn down leave nothing listed";
}

TEST_F(RegistryTest, HierarchyOrderMatchesTheSceneWalk) {
  // Created out of order: the probes join in an order unlike the hierarchy's.
  GameObject* r1 = GameObject::Create("r1");
  GameObject* r2 = GameObject::Create("r2");
  GameObject* a = GameObject::Create("a", r1->transform());
  GameObject* b = GameObject::Create("b", r1->transform());
  GameObject* aa = GameObject::Create("aa", a->transform());
  // r1 joins fourth but must be listed first, so handing out entries in join order would fail the
  // very first check.
  std::vector<GameObject*> joinOrder = {b, r2, aa, r1, a};
  for (GameObject* g : joinOrder) g->AddComponent<LiveProbe>();
  r1->AddComponent<LiveProbe>();  // a second one on r1: after its first, before its children

  // Compares whole lists, order included, against a fresh walk of the scene, so an order kept from
  // before the last change is caught.
  auto check = [&](const char* what) {
    const std::vector<LiveProbe*> got = Registry<LiveProbe>::InHierarchyOrder();
    EXPECT_EQ(got, Walked()) << what;
  };
  check("as built");
  EXPECT_EQ(Registry<LiveProbe>::First()->gameObject(), r1);

  b->transform()->SetSiblingIndex(0);
  check("a sibling moved first");
  aa->transform()->SetParent(r2->transform());
  check("re-parented under a later root");
  a->transform()->SetParent(nullptr);
  check("a child made a root: it keeps its place among the scene's objects");
  Engine::SceneManager::DontDestroyOnLoad(r1);
  check("a root moved to the persistent scene comes after the active scene");
  // By now aa sits under r2, so two probes go and four remain: the one on a, the two on r1 and the
  // one on b.
  r2->SetActive(false);
  check("an inactive subtree drops out");
}

// The camera is asked for after each change on purpose: every answer may be cached, and the next
// change has to make that cached answer give way.
TEST_F(RegistryTest, MainCameraFollowsTagsAndEnabling) {
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");
  auto* c1 = first->AddComponent<Engine::Camera>();
  auto* c2 = second->AddComponent<Engine::Camera>();
  EXPECT_EQ(Engine::Camera::main(), nullptr) << "no camera is tagged";

  second->SetTag("MainCamera");
  EXPECT_EQ(Engine::Camera::main(), c2) << "re-tagged";
  first->SetTag("MainCamera");
  EXPECT_EQ(Engine::Camera::main(), c1) << "two tagged: the first in the hierarchy";
  // The first camera's object becomes a child of the second's, so the second now comes earlier in
  // the hierarchy.
  first->transform()->SetParent(second->transform());
  EXPECT_EQ(Engine::Camera::main(), c2) << "the hierarchy's order changed";
  // Disables the camera component, not its object, so the child object stays active and its tagged
  // camera takes over.
  c2->SetEnabled(false);
  EXPECT_EQ(Engine::Camera::main(), c1) << "the other one disabled";
  first->SetTag("Untagged");
  EXPECT_EQ(Engine::Camera::main(), nullptr) << "the only enabled one untagged";
  c2->SetEnabled(true);
  EXPECT_EQ(Engine::Camera::main(), c2) << "enabled again";
  // Asked before any frame has run, the answer must already be null, although the objects
  // themselves go at the end of the frame.
  GameObject::Destroy(second);
  EXPECT_EQ(Engine::Camera::main(), nullptr) << "destroyed (with the child camera)";
  Frames(1);
  GameObject* third = GameObject::CreateInactive("third");
  // The tag is set before the camera exists and while the object is inactive; it must still count
  // once the object is activated.
  third->SetTag("MainCamera");
  auto* c3 = third->AddComponent<Engine::Camera>();
  EXPECT_EQ(Engine::Camera::main(), nullptr) << "an inactive object's camera";
  third->SetActive(true);
  EXPECT_EQ(Engine::Camera::main(), c3);
}

}  // namespace
