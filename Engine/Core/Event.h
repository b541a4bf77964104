#pragma once
// Engine::Event<Args...> — a multicast callback. Callbacks run in the order they were added.
// Invoking walks a snapshot: callbacks added during an invoke are not called by it, and a
// callback removed during an invoke is not called after its removal.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  /// Adds a callback; returns an id for Remove.
  Id Add(Handler h) {
    auto slot = std::make_shared<Slot>(Slot{next_++, std::move(h), true});
    slots_.push_back(slot);
    return slot->id;
  }
  /// Removes the callback with this id (no effect when absent).
  void Remove(Id id) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](auto& s) { return s->id == id; });
    if (it != slots_.end()) {
      (*it)->alive = false;
      slots_.erase(it);
    }
  }
  void Clear() {
    for (auto& s : slots_) s->alive = false;
    slots_.clear();
  }
  bool Empty() const { return slots_.empty(); }
  size_t Count() const { return slots_.size(); }

  /// Calls every callback with the arguments.
  void Invoke(Args... args) const {
    if (slots_.empty()) return;
    auto snapshot = slots_;
    for (auto& s : snapshot)
      if (s->alive && s->fn) s->fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Slot {
    Id id;
    Handler fn;
    bool alive;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  Id next_ = 1;
};

}  // namespace Engine
