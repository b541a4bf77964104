/*
 * Tests the listener lists that RZEventManager keeps per event type: call order, identity of
 * registrations, and how a raise in progress copes when listeners are added, removed, deleted or
 * raise again. Recorders made by the fixture append their names to one log, which gives the order
 * of calls, and keep the values they received, which tells the records apart. The lists are
 * reached through static calls and outlast a single test, so a test must leave no Ping listener
 * behind; TearDown checks this. Raises call their listeners directly, last registered first.
 * Component listeners also need frames to run, one for Start to register them and one for a
 * destroyed object to be freed.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Event/EventRegister.h"
#include "Event/RZEventListenerWrapper.h"
#include "Event/RZEventManager.h"

namespace {

// A private event type per test file, so other suites' listeners never interfere.
struct Ping {
  int value = 0;
};
struct Pong {
  std::string text;
};

// A listener that records each call into a shared log and can run an action when called.
class EventRecorder : public RZEventListener<Ping> {
 public:
  // The log is borrowed and must outlive the recorder.
  EventRecorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void OnRZEvent(const Ping& p) override {
    log->push_back(name);
    values.push_back(p.value);
    // Runs after the name and value are stored, so whatever the action raises is logged after this
    // call. An empty onCall is skipped.
    if (onCall) onCall();
  }
  std::string name;
  std::vector<std::string>* log;
  std::vector<int> values;
  std::function<void()> onCall;
};

// A component that hears two event types, registering on its first frame and leaving when destroyed.
class TwoWayListener : public Engine::Component, public RZEventListener<Ping>, public RZEventListener<Pong> {
 public:
  int pings = 0, pongs = 0;
  void OnRZEvent(const Ping&) override { ++pings; }
  void OnRZEvent(const Pong&) override { ++pongs; }

 protected:
  void Start() override {
    // The type is named explicitly because the component is a listener twice over, and the type
    // selects which of its two bases is registered.
    EventRegister::RZEventStartListening<Ping>(this);
    EventRegister::RZEventStartListening<Pong>(this);
  }
  void OnDestroy() override {
    // Has to undo each registration made in Start, one per type.
    EventRegister::RZEventStopListening<Ping>(this);
    EventRegister::RZEventStopListening<Pong>(this);
  }
};

// A component that registers but forgets to unregister.
class CarelessListener : public Engine::Component, public RZEventListener<Ping> {
 public:
  // Points to a counter outside the component, so the count can still be read once the component
  // is freed. It must be set before the first raise that reaches the listener, which dereferences
  // it unchecked.
  int* calls = nullptr;
  void OnRZEvent(const Ping&) override { ++*calls; }

 protected:
  // Nothing in this class undoes the registration, so leaving the list rests on the destructor of
  // the listener base.
  void Start() override { RZEventManager::AddListener<Ping>(this); }
};

class RZEventManagerTest : public CoreFixture {
 protected:
  // Declared before recorders, since members are destroyed in reverse order and the recorders
  // point to it.
  std::vector<std::string> log;
  std::vector<std::unique_ptr<EventRecorder>> recorders;

  // The fixture owns the recorder. It lives on the heap, so its registered address and the
  // returned pointer stay valid when the vector grows, until the recorder is reset or the vector
  // cleared. With add false the caller does the registering.
  EventRecorder* Make(const std::string& name, bool add = true) {
    recorders.push_back(std::make_unique<EventRecorder>(name, &log));
    if (add) RZEventManager::AddListener<Ping>(recorders.back().get());
    return recorders.back().get();
  }
  // Clearing the recorders takes them off the list, so a count above zero afterwards comes from
  // some other listener. Only Ping is counted here; a test that uses Pong has to check that list
  // itself.
  void TearDown() override {
    recorders.clear();
    EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0) << "a listener outlived its test";
    CoreFixture::TearDown();
  }
};

TEST_F(RZEventManagerTest, LaterRegisteredListenersAreCalledFirst) {
  Make("A");
  Make("B");
  Make("C");
  RZEventManager::TriggerEvent(Ping{7});
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
  for (auto& r : recorders) EXPECT_EQ(r->values, std::vector<int>{7}) << r->name;
}

TEST_F(RZEventManagerTest, RaisingWithoutListenersDoesNothingAndCreatesNoList) {
  // Later counts are compared with this one instead of zero, because other event types may have
  // lists of their own.
  const int types = RZEventManager::TypeCount();
  RZEventManager::TriggerEvent(Ping{1});
  EXPECT_EQ(RZEventManager::TypeCount(), types);
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
}

// Adding the same address again changes nothing, so one removal undoes several adds: two adds and
// one removal end at 0. Removing a listener that is not on the list has no effect.
TEST_F(RZEventManagerTest, RegistrationIsByIdentityAndNeverDoubled) {
  struct Case {
    const char* name;
    int adds;
    int removes;
    int expectCount;
    std::vector<std::string> expectCalls;
  };
  const Case cases[] = {
      {"added once", 1, 0, 1, {"A"}},
      {"added twice counts once", 2, 0, 1, {"A"}},
      {"added twice, removed once is gone", 2, 1, 0, {}},
      {"removed without being added", 0, 1, 0, {}},
      {"removed twice", 1, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EventRecorder* a = Make("A", false);
    for (int i = 0; i < c.adds; ++i) RZEventManager::AddListener<Ping>(a);
    for (int i = 0; i < c.removes; ++i) RZEventManager::RemoveListener<Ping>(a);
    EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), c.expectCount);
    RZEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, c.expectCalls);
    // Recorders of earlier cases stay alive until TearDown. Without this removal, the one from
    // "added once" would also be counted and logged in the next case.
    RZEventManager::RemoveListener<Ping>(a);
  }
}

TEST_F(RZEventManagerTest, RemovingKeepsTheOrderOfTheOthersAndDropsEmptyLists) {
  const int types = RZEventManager::TypeCount();
  EventRecorder* a = Make("A");
  EventRecorder* b = Make("B");
  EventRecorder* c = Make("C");
  EXPECT_EQ(RZEventManager::TypeCount(), types + 1);
  // Takes out the middle one, so the two others must keep their relative order, C before A.
  RZEventManager::RemoveListener<Ping>(b);
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
  RZEventManager::RemoveListener<Ping>(a);
  RZEventManager::RemoveListener<Ping>(c);
  EXPECT_EQ(RZEventManager::TypeCount(), types) << "the empty list stays in the map";
}

TEST_F(RZEventManagerTest, NullListenerIsRefused) {
  // Keeps the expected error out of the output. Errors are still counted while quiet, which the
  // check for one error relies on; the reset drops errors counted earlier.
  Engine::Log::SetQuiet(true);
  Engine::Log::ResetCounters();
  RZEventManager::AddListener<Ping>(static_cast<RZEventListener<Ping>*>(nullptr));
  Engine::Log::SetQuiet(false);
  EXPECT_EQ(Engine::Log::ErrorCount(), 1);
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
  // A null entry on the list would be called through here.
  RZEventManager::TriggerEvent(Ping{});
}

// Changes made by a listener while a raise walks the list. Listeners A, B, C, D are registered in
// that order, so a raise calls D, C, B, A; the listener named `actor` does `action` when called.
TEST_F(RZEventManagerTest, ChangesDuringARaise) {
  enum class Action { RemoveSelf, RemoveNotYetCalled, RemoveAlreadyCalled, AddNew, RemoveAndReAddNotYetCalled,
                      DeleteNotYetCalled };
  // firstRaise is the raise in which the actor makes its change, secondRaise the one after it. A
  // removal counts at once for a listener not yet called, while an added listener has to wait for
  // the next raise.
  struct Case {
    const char* name;
    const char* actor;
    Action action;
    const char* target;
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
  };
  const Case cases[] = {
      {"a listener removing itself", "C", Action::RemoveSelf, "C", {"D", "C", "B", "A"}, {"D", "B", "A"}},
      {"removing one not yet called", "C", Action::RemoveNotYetCalled, "A", {"D", "C", "B"}, {"D", "C", "B"}},
      {"removing one already called", "B", Action::RemoveAlreadyCalled, "D", {"D", "C", "B", "A"}, {"C", "B", "A"}},
      {"adding a listener", "C", Action::AddNew, "E", {"D", "C", "B", "A"}, {"E", "D", "C", "B", "A"}},
      {"removing and re-adding one not yet called", "C", Action::RemoveAndReAddNotYetCalled, "A",
       {"D", "C", "B"}, {"A", "D", "C", "B"}},
      {"deleting one not yet called", "C", Action::DeleteNotYetCalled, "A", {"D", "C", "B"}, {"D", "C", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroying the previous case's recorders takes them off the list, so each case starts with
    // just A to D.
    recorders.clear();
    log.clear();
    std::map<std::string, EventRecorder*> by;
    for (const char* n : {"A", "B", "C", "D"}) by[n] = Make(n);
    bool once = false;
    by[c.actor]->onCall = [&, c] {
      // The actor is called in the second raise too, where repeating the action would, for
      // example, register another E.
      if (once) return;
      once = true;
      switch (c.action) {
        case Action::RemoveSelf:
        case Action::RemoveNotYetCalled:
        case Action::RemoveAlreadyCalled:
          RZEventManager::RemoveListener<Ping>(by[c.target]);
          break;
        // E is registered last, so the second raise calls it first, ahead of D; the raise under
        // way leaves it out.
        case Action::AddNew:
          by[c.target] = Make(c.target);
          break;
        case Action::RemoveAndReAddNotYetCalled:
          // A loses its place: called last before, it comes first in the second raise. Being back
          // on the list does not bring it into the raise under way, which ends with B.
          RZEventManager::RemoveListener<Ping>(by[c.target]);
          RZEventManager::AddListener<Ping>(by[c.target]);
          break;
        case Action::DeleteNotYetCalled:
          // Frees the target in the middle of the raise, so the manager must not touch its pointer
          // again. The slot in recorders stays behind as null, which clear copes with.
          for (auto& r : recorders)
            if (r.get() == by[c.target]) r.reset();  // its destructor takes it off the list
          by.erase(c.target);
          break;
      }
    };
    RZEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, c.firstRaise);
    log.clear();
    RZEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, c.secondRaise);
  }
}

// Ping 1 reaches B, which sends Ping 2 to B and A before returning; only then does Ping 1 go on to
// A. So B sees 1 then 2, and A sees 2 then 1.
TEST_F(RZEventManagerTest, NestedRaiseOfTheSameTypeLeavesTheOuterRecordIntact) {
  EventRecorder* a = Make("A");
  EventRecorder* b = Make("B");
  // B is called first and raises a second Ping from inside the first raise.
  bool nested = false;
  b->onCall = [&] {
    // B also receives its own nested raise and would otherwise raise again without end.
    if (nested) return;
    nested = true;
    RZEventManager::TriggerEvent(Ping{2});
  };
  RZEventManager::TriggerEvent(Ping{1});
  EXPECT_EQ(log, (std::vector<std::string>{"B", "B", "A", "A"}));
  EXPECT_EQ(b->values, (std::vector<int>{1, 2}));
  EXPECT_EQ(a->values, (std::vector<int>{2, 1})) << "the outer raise must keep delivering its own record";
}

TEST_F(RZEventManagerTest, DestroyedListenerIsTakenOffEveryList) {
  const int types = RZEventManager::TypeCount();
  {
    // Lives on the stack and is not removed by hand, so the end of the scope alone must take it
    // off.
    EventRecorder r("gone", &log);
    RZEventManager::AddListener<Ping>(&r);
    EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 1);
  }
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
  // The list made for it is gone as well, not merely empty.
  EXPECT_EQ(RZEventManager::TypeCount(), types);
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_TRUE(log.empty());
}

TEST_F(RZEventManagerTest, ACopiedListenerStartsUnregistered) {
  EventRecorder* a = Make("A");
  // The copy shares the name and the log, so if it were registered too, the raise would log "A"
  // twice.
  EventRecorder copy(*a);
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_EQ(log, std::vector<std::string>{"A"});
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 1);
}

TEST_F(RZEventManagerTest, ComponentHearsEachTypeItRegisteredFor) {
  auto* l = Engine::GameObject::Create("listener")->AddComponent<TwoWayListener>();
  Frames(1);  // Start registers
  RZEventManager::TriggerEvent(Ping{});
  RZEventManager::TriggerEvent(Ping{});
  RZEventManager::TriggerEvent(Pong{"x"});
  EXPECT_EQ(l->pings, 2);
  EXPECT_EQ(l->pongs, 1);
  Engine::GameObject::Destroy(l->gameObject());
  // The object is freed at the end of a frame, so the lists are checked only after one has run.
  Frames(1);
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
  EXPECT_EQ(RZEventManager::ListenerCount<Pong>(), 0);
}

TEST_F(RZEventManagerTest, ListenerOfADestroyedObjectIsNeverCalled) {
  int calls = 0;
  auto* l = Engine::GameObject::Create("careless")->AddComponent<CarelessListener>();
  l->calls = &calls;
  Frames(1);
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_EQ(calls, 1);
  // Destroyed but still in the scene until the end of the frame: skipped already.
  Engine::GameObject::Destroy(l->gameObject());
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_EQ(calls, 1);
  // Freed at the end of the frame without ever unregistering: no longer on the list.
  Frames(1);
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
  RZEventManager::TriggerEvent(Ping{});
  EXPECT_EQ(calls, 1);
}

// An adapter that maps the event to its value.
class PingValue : public RZEventListenerWrapper<std::string, int, Ping> {
 public:
  using RZEventListenerWrapper::RZEventListenerWrapper;
  // The result is what the wrapper's callback receives: Ping{3} arrives as 30.
  int OnEvent(const Ping& p) override { return p.value * 10; }
};

TEST_F(RZEventManagerTest, WrapperMapsTheEventAndDisposes) {
  std::vector<int> got;
  {
    PingValue w("owner", [&](int v) { got.push_back(v); });
    EXPECT_EQ(w.owner(), "owner");
    EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 1) << "construction registers";
    RZEventManager::TriggerEvent(Ping{3});
    EXPECT_EQ(got, std::vector<int>{30});
    // Unregisters at once, well before the wrapper is destroyed at the end of the scope.
    w.Dispose();
    EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
    RZEventManager::TriggerEvent(Ping{4});
    EXPECT_EQ(got, std::vector<int>{30});
    // Called directly, because no raise reaches the wrapper any more.
    w.OnRZEvent(Ping{5});  // a disposed wrapper has no callback left
    EXPECT_EQ(got, std::vector<int>{30});
  }
  // The plain wrapper hands over the default value; destruction unregisters.
  std::vector<int> plain;
  {
    // Without an OnEvent of its own the wrapper ignores the record: the raised 9 arrives as 0, the
    // default int.
    RZEventListenerWrapper<int, int, Ping> w(0, [&](int v) { plain.push_back(v); });
    RZEventManager::TriggerEvent(Ping{9});
  }
  EXPECT_EQ(plain, std::vector<int>{0});
  EXPECT_EQ(RZEventManager::ListenerCount<Ping>(), 0);
}

}  // namespace
