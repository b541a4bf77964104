#include "Event/RZEventManager.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

namespace {

struct Entry {
  RZEventListenerBase* listener = nullptr;
  uint64_t serial = 0;                // unique per registration: a re-registered listener is a new entry
  Engine::Weak<Engine::Component> owner;  // set when the listener is a component
  bool isComponent = false;
};

struct Registry {
  std::unordered_map<std::type_index, std::vector<Entry>> subscribersList;
  uint64_t nextSerial = 1;
  uint64_t removals = 0;  // bumped by every removal; a raise re-checks its snapshot only when it moved
  // Snapshots of the lists being walked, one per nesting depth of raises; kept for reuse so that a
  // raise allocates nothing once the buffers have grown. A deque keeps outer snapshots in place
  // while a nested raise adds a level.
  std::deque<std::vector<Entry>> snapshots;
  size_t depth = 0;
};

// Never destroyed: listeners that outlive static destruction must still find it.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

bool Registered(std::type_index type, uint64_t serial) {
  auto it = R().subscribersList.find(type);
  if (it == R().subscribersList.end()) return false;
  for (const Entry& e : it->second)
    if (e.serial == serial) return true;
  return false;
}

bool OwnerGone(const Entry& e) {
  if (!e.isComponent) return false;
  Engine::Component* c = e.owner.Get();
  if (!c) return true;
  Engine::GameObject* g = c->gameObject();
  return g && g->IsDestroyed();
}

}  // namespace

RZEventListenerBase::~RZEventListenerBase() {
  if (registrations_ > 0) RZEventManager::RemoveEverywhere(this);
}

void RZEventManager::Add(std::type_index type, RZEventListenerBase* listener) {
  if (!listener) {
    Engine::Log::Error("event bus: refused to register a null listener");
    return;
  }
  auto& list = R().subscribersList[type];
  if (SubscriptionExists(type, listener)) return;
  Entry e;
  e.listener = listener;
  e.serial = R().nextSerial++;
  if (auto* c = dynamic_cast<Engine::Component*>(listener)) {
    e.owner = c;
    e.isComponent = true;
  }
  list.push_back(e);
  ++listener->registrations_;
}

void RZEventManager::Remove(std::type_index type, RZEventListenerBase* listener) {
  auto found = R().subscribersList.find(type);
  if (found == R().subscribersList.end() || !listener) return;
  auto& list = found->second;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].listener != listener) continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    --listener->registrations_;
    ++R().removals;
    if (list.empty()) R().subscribersList.erase(found);
    return;
  }
}

void RZEventManager::RemoveEverywhere(RZEventListenerBase* listener) {
  auto& map = R().subscribersList;
  for (auto it = map.begin(); it != map.end();) {
    auto& list = it->second;
    auto before = list.size();
    std::erase_if(list, [&](const Entry& e) { return e.listener == listener; });
    if (list.size() != before) ++R().removals;
    it = list.empty() ? map.erase(it) : std::next(it);
  }
  listener->registrations_ = 0;
}

void RZEventManager::Dispatch(std::type_index type, Caller call, const void* event) {
  Registry& r = R();
  auto found = r.subscribersList.find(type);
  if (found == r.subscribersList.end()) return;

  if (r.snapshots.size() <= r.depth) r.snapshots.emplace_back();
  std::vector<Entry>& snapshot = r.snapshots[r.depth];
  snapshot.assign(found->second.begin(), found->second.end());
  struct Depth {
    size_t& d;
    explicit Depth(size_t& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  } depthGuard(r.depth);

  const uint64_t removalsAtStart = r.removals;
  for (size_t i = snapshot.size(); i-- > 0;) {
    const Entry& e = snapshot[i];
    // Only look the entry up again when something was removed since the raise began; a removed
    // entry's pointer may already be freed and is never touched.
    if (r.removals != removalsAtStart && !Registered(type, e.serial)) continue;
    if (OwnerGone(e)) continue;
    call(e.listener, event);
  }
}

int RZEventManager::Count(std::type_index type) {
  auto found = R().subscribersList.find(type);
  return found == R().subscribersList.end() ? 0 : static_cast<int>(found->second.size());
}

int RZEventManager::TypeCount() { return static_cast<int>(R().subscribersList.size()); }

bool RZEventManager::SubscriptionExists(std::type_index type, const RZEventListenerBase* receiver) {
  auto found = R().subscribersList.find(type);
  if (found == R().subscribersList.end()) return false;
  for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
    if (it->listener == receiver) return true;
  return false;
}
