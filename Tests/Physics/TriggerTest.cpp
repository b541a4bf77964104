// Trigger enter/stay/exit: once per crossing, to both objects, never for colliders out of the world.
#include <functional>

#include "PhysicsFixture.h"

using namespace Engine;

namespace {

// How the moving object of a case is made and pushed one frame along +x or -x.
struct Crossing {
  const char* name;
  // In each case exactly one of the two objects is a trigger, so when this is false the mover has
  // to be one.
  bool stillIsTrigger;  // the object at the origin
  // `start` is where the centre of the collider goes, not necessarily the transform.
  std::function<Collider*(glm::vec3 start)> makeMover;
  std::function<void(Collider* mover, float dx)> push;
};

// The Rigidbody is needed because two static colliders do not report each other; being kinematic,
// the box goes just where its transform is put. The fixed name "mover" appears in the event
// strings the tests compare.
Collider* KinematicBox(glm::vec3 start, bool trigger) {
  auto* go = GameObject::Create("mover");
  go->transform()->SetPosition(start);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetIsTrigger(trigger);
  return box;
}

void MoveTransform(Collider* c, float dx) { c->transform()->Translate({dx, 0, 0}); }

const Crossing kCrossings[] = {
    {"KinematicBoxThroughTrigger", true, [](glm::vec3 s) { return KinematicBox(s, false); }, MoveTransform},
    {"DynamicBallThroughTrigger", true,
     [](glm::vec3 s) -> Collider* {
       auto* go = GameObject::Create("mover");
       go->transform()->SetPosition(s);
       // Gravity is off so that the ball keeps to y = 0 and does not drop out of the still box's
       // path.
       go->AddComponent<Rigidbody>()->SetUseGravity(false);
       return go->AddComponent<SphereCollider>();
     },
     // The ball moves by its velocity: the step of one frame (1/60 s) is dx.
     [](Collider* c, float dx) { c->attachedRigidbody()->SetVelocity({dx * 60.f, 0, 0}); }},
    {"CharacterThroughTrigger", true,
     [](glm::vec3 s) -> Collider* {
       auto* cc = GameObject::Create("mover")->AddComponent<CharacterController>();
       // The transform sits 1 below the start and the centre 1 above the transform, which brings
       // the capsule's centre back to the start point. Its push can cast to CharacterController
       // because this same case made the mover.
       cc->transform()->SetPosition(s - glm::vec3(0, 1, 0));
       cc->SetCenter({0, 1, 0});
       return cc;
     },
     [](Collider* c, float dx) { static_cast<CharacterController*>(c)->Move({dx, 0, 0}); }},
    {"MovingTriggerOverStaticBox", false, [](glm::vec3 s) { return KinematicBox(s, true); }, MoveTransform},
};

class TriggerCrossing : public PhysicsFixture, public ::testing::WithParamInterface<Crossing> {};

}  // namespace

TEST_P(TriggerCrossing, EnterAndExitOncePerCrossingOnBothObjects) {
  const Crossing& c = GetParam();
  BoxCollider* still = Box("still", {0, 0, 0}, {2, 2, 2}, c.stillIsTrigger);
  auto* stillLog = still->gameObject()->AddComponent<ContactLog>();
  // A second enabled log on the same object shows that the callbacks reach every enabled component
  // there, not just the first one.
  auto* stillLog2 = still->gameObject()->AddComponent<ContactLog>();
  auto* stillOff = still->gameObject()->AddComponent<ContactLog>();
  stillOff->SetEnabled(false);
  Collider* mover = c.makeMover({-4, 0, 0});
  auto* moverLog = mover->gameObject()->AddComponent<ContactLog>();

  // There and back again: 80 frames of 0.1 m each way (the mover spans 1 m, the box 2 m).
  for (int leg = 0; leg < 2; ++leg) {
    // 80 steps of 0.1 m lead from x = -4 to 4. Contact lasts while the centres are less than 1 +
    // 0.5 = 1.5 m apart, so both ends of a leg lie well clear of the box and about 30 frames fall
    // inside it.
    float dx = leg == 0 ? 0.1f : -0.1f;
    for (int i = 0; i < 80; ++i) {
      c.push(mover, dx);
      Frames(1);
    }
    // The dynamic ball would keep flying at its last velocity, whereas the other movers rest when
    // not pushed. The null check is for the character, which is given no Rigidbody here.
    if (mover->attachedRigidbody() && !mover->attachedRigidbody()->isKinematic()) {
      mover->attachedRigidbody()->SetVelocity({0, 0, 0});
      Frames(1);
    }
    int crossings = leg + 1;
    for (ContactLog* log : {stillLog, stillLog2, moverLog}) {
      EXPECT_EQ(log->enters(), crossings) << c.name << " leg " << leg;
      EXPECT_EQ(log->exits(), crossings) << c.name << " leg " << leg;
      EXPECT_GT(log->stays(), 0) << c.name;
    }
  }
  // The counts cannot show the order; the full list proves that each exit follows its own enter.
  EXPECT_EQ(stillLog->EntersAndExits(),
            (std::vector<std::string>{"enter:mover", "exit:mover", "enter:mover", "exit:mover"}));
  EXPECT_EQ(moverLog->EntersAndExits(),
            (std::vector<std::string>{"enter:still", "exit:still", "enter:still", "exit:still"}));
  EXPECT_TRUE(stillOff->events.empty()) << "a disabled component gets nothing";
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerCrossing, ::testing::ValuesIn(kCrossings),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerTest : public PhysicsFixture {
 protected:
  // A kinematic box walked across a trigger at the origin, 0.1 m per frame.
  void Cross(Collider* mover) {
    for (int i = 0; i < 80; ++i) {
      mover->transform()->Translate({0.1f, 0, 0});
      Frames(1);
    }
  }
};

TEST_F(TriggerTest, NoEventsForDisabledColliderOrInactiveObject) {
  BoxCollider* disabled = Box("disabled", {0, 0, 0}, {2, 2, 2}, true);
  disabled->SetEnabled(false);
  auto* disabledLog = disabled->gameObject()->AddComponent<ContactLog>();
  // This trigger covers z from 2 to 4, so the boxes at z = 0 and z = 3 walk in separate lanes and
  // each meets just one trigger.
  BoxCollider* hidden = Box("hidden", {0, 0, 3}, {2, 2, 2}, true);
  auto* hiddenLog = hidden->gameObject()->AddComponent<ContactLog>();
  hidden->gameObject()->SetActive(false);

  Collider* a = KinematicBox({-4, 0, 0}, false);
  Collider* b = KinematicBox({-4, 0, 3}, false);
  auto* aLog = a->gameObject()->AddComponent<ContactLog>();
  auto* bLog = b->gameObject()->AddComponent<ContactLog>();
  // Both boxes walk from x = -4 to 4, right through where the two triggers would be.
  for (int i = 0; i < 80; ++i) {
    a->transform()->Translate({0.1f, 0, 0});
    b->transform()->Translate({0.1f, 0, 0});
    Frames(1);
  }
  EXPECT_FALSE(disabled->inWorld());
  EXPECT_TRUE(disabledLog->events.empty());
  EXPECT_TRUE(aLog->events.empty());
  // By now the box in this lane stands at x = 4, outside the trigger. Switching the object on must
  // not deliver anything saved up from the walk.
  hidden->gameObject()->SetActive(true);
  EXPECT_TRUE(hiddenLog->events.empty());
  EXPECT_TRUE(bLog->events.empty());
}

TEST_F(TriggerTest, DisablingWhileInsideSendsOneExitAtOnceAndReenablingEntersAgain) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  // The body starts inside the zone, so the enter comes from the overlap itself and needs no
  // movement.
  Collider* body = KinematicBox({0, 0, 0}, false);
  auto* bodyLog = body->gameObject()->AddComponent<ContactLog>();
  Frames(3);
  ASSERT_EQ(zoneLog->enters(), 1);

  zone->SetEnabled(false);
  EXPECT_EQ(zoneLog->exits(), 1) << "exit goes out from OnDisable, not a step later";
  EXPECT_EQ(bodyLog->exits(), 1);
  // Taken after the disable, so any later stay would show up as a difference.
  int staysBefore = bodyLog->stays();
  Frames(5);
  EXPECT_EQ(bodyLog->stays(), staysBefore);
  EXPECT_EQ(bodyLog->exits(), 1);

  // The body has not moved, yet being found inside again counts as a new enter, while the exits
  // stay at the one already sent.
  zone->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(zoneLog->enters(), 2);
  EXPECT_EQ(bodyLog->enters(), 2);
  EXPECT_EQ(zoneLog->exits(), 1);
}

TEST_F(TriggerTest, DestroyedOrDeactivatedBodyInsideSendsOneExit) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  Collider* first = KinematicBox({0, 0, 0}, false);
  Collider* second = KinematicBox({0.5f, 0, 0}, false);
  // Events take the name at the moment they are logged, so the rename has to come before the first
  // frame to tell the two bodies apart.
  second->gameObject()->SetName("second");
  Frames(2);
  ASSERT_EQ(zoneLog->enters(), 2);

  // Destroy is called first, yet its exit is expected last: SetActive(false) sends the exit during
  // the call, while the destruction takes effect later. The destroyed object's name must still be
  // readable when its exit is logged.
  GameObject::Destroy(first->gameObject());
  second->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_EQ(zoneLog->exits(), 2);
  EXPECT_EQ(zoneLog->EntersAndExits(),
            (std::vector<std::string>{"enter:mover", "enter:second", "exit:second", "exit:mover"}));
}

TEST_F(TriggerTest, TwoStaticCollidersNeverReportEachOther) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  BoxCollider* wall = Box("wall", {0.5f, 0, 0}, {1, 1, 1});
  // Being a trigger too, this one covers a pair of static triggers, while the wall covers a
  // trigger with a solid box. Both overlap the zone.
  BoxCollider* other = Box("other", {-0.5f, 0, 0}, {1, 1, 1}, true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  auto* wallLog = wall->gameObject()->AddComponent<ContactLog>();
  Frames(5);
  EXPECT_TRUE(zoneLog->events.empty());
  EXPECT_TRUE(wallLog->events.empty());
  // Shows that the silence is not due to a collider that was left out of the world.
  EXPECT_TRUE(other->inWorld());
}

TEST_F(TriggerTest, TagAndLayerComeFromTheSceneObject) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true, 9);
  // Feet at y = -1 put the middle of the capsule at the origin, inside the zone from the start.
  CharacterController* player = Character("player", {0, -1, 0});
  std::string seenTag;
  // -1 is no layer, so a callback that did not come would fail the check.
  int seenLayer = -1;
  // A local class cannot use the test's local variables directly, so it writes its findings
  // through pointers.
  struct TagProbe : Component {
    std::string* tag;
    int* layer;
    void OnTriggerEnter(Collider* o) override {
      *tag = o->gameObject()->tag();
      *layer = o->gameObject()->layer();
    }
  };
  auto* probe = zone->gameObject()->AddComponent<TagProbe>();
  // Both pointers start out unset and have to be filled in before a frame runs, because the enter
  // callback writes through them.
  probe->tag = &seenTag;
  probe->layer = &seenLayer;
  // Changed after the controller was created, so the callback has to see the object's current
  // layer and not the one it started with.
  player->gameObject()->SetLayer(3);
  Frames(2);
  EXPECT_EQ(seenTag, "Player");
  EXPECT_EQ(seenLayer, 3);
}
