#pragma once
// Engine::Registry<T> — the instances of one kind of component, kept up to date by the
// lifecycle so per-frame code never walks the scene to find them.
//
// A component joins by holding a member entry built with itself:
//     Engine::Registry<Camera>::Entry registered_{this};
// A Listing::Live entry (the default) lists the component while it is active and enabled: it
// joins just before OnEnable and leaves just before OnDisable. A Listing::Attached entry lists it
// from the moment it is added to an object, active or not (for singletons that must be found
// while their object is still inactive). Both leave as soon as the component or its object is
// destroyed (GameObject::Destroy), not at the end of the frame when it is freed.
//
// Items() is in no particular order (removal swaps the last one in). InHierarchyOrder() is the
// order the scene lists its objects (active scene first, then the persistent scene; roots in
// creation order, then depth first by sibling order; components in the order they were added);
// it is sorted again only when the list or the object hierarchy changed.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

namespace detail {
/// Rises whenever an object is re-parented, re-ordered among its siblings or moves scene.
uint64_t HierarchyRevision();
/// Sort key of a component's place in the hierarchy (see Registry::InHierarchyOrder).
void HierarchyKey(const Component* c, std::vector<uint32_t>& key);
/// Rises whenever an object's tag changes.
uint64_t TagRevision();
}  // namespace detail

template <class T>
class Registry {
 public:
  class Entry : public detail::Membership {
   public:
    explicit Entry(Component* owner, Listing listing = Listing::Live) : Membership(owner, listing) {}
    ~Entry() override { Leave(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    friend class Registry;
    void Join() override {
      if (index_ >= 0) return;
      auto& s = S();
      index_ = static_cast<int>(s.items.size());
      s.items.push_back(static_cast<T*>(owner()));
      s.entries.push_back(this);
      ++s.revision;
    }
    void Leave() override {
      if (index_ < 0) return;
      auto& s = S();
      const size_t i = static_cast<size_t>(index_);
      s.items[i] = s.items.back();
      s.entries[i] = s.entries.back();
      s.entries[i]->index_ = index_;
      s.items.pop_back();
      s.entries.pop_back();
      index_ = -1;
      ++s.revision;
    }
    int index_ = -1;
  };

  /// The listed instances, in no particular order.
  static const std::vector<T*>& Items() { return S().items; }
  static size_t Count() { return S().items.size(); }
  static bool Empty() { return S().items.empty(); }
  /// The listed instances in hierarchy order (see the header comment).
  static const std::vector<T*>& InHierarchyOrder() {
    auto& s = S();
    const uint64_t hierarchy = detail::HierarchyRevision();
    if (s.sortedRevision == s.revision && s.sortedHierarchy == hierarchy) return s.sorted;
    s.sortedRevision = s.revision;
    s.sortedHierarchy = hierarchy;
    std::vector<std::pair<std::vector<uint32_t>, T*>> keyed(s.items.size());
    for (size_t i = 0; i < s.items.size(); ++i) {
      keyed[i].second = s.items[i];
      detail::HierarchyKey(s.items[i], keyed[i].first);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    s.sorted.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) s.sorted[i] = keyed[i].second;
    return s.sorted;
  }
  /// The first in hierarchy order, or nullptr.
  static T* First() {
    const auto& v = InHierarchyOrder();
    return v.empty() ? nullptr : v.front();
  }
  /// Rises whenever an instance joins or leaves.
  static uint64_t Revision() { return S().revision; }

 private:
  struct State {
    std::vector<T*> items;
    std::vector<Entry*> entries;  // entries[i] lists items[i]
    std::vector<T*> sorted;
    uint64_t revision = 1;
    uint64_t sortedRevision = 0;
    uint64_t sortedHierarchy = 0;
  };
  static State& S() {
    static auto* s = new State;  // outlives objects destroyed at exit
    return *s;
  }
};

}  // namespace Engine
