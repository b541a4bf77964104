#pragma once
// Engine::Handle — generational handles for scene objects, components and routines.
// A handle is an index plus a generation; once its target is gone the slot's generation
// moves on, so a stale handle resolves to nothing instead of a dangling pointer.
#include <cstdint>
#include <vector>

#include "Engine/Core/Assert.h"

namespace Engine {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = never valid
  bool operator==(const Handle&) const = default;
  explicit operator bool() const { return generation != 0; }
};

/// A slot table mapping handles to pointers. Slots are reused; generations never repeat per slot.
template <class T>
class HandleTable {
 public:
  Handle Add(T* p) {
    HEADROOM_ASSERT(p != nullptr, "a handle is made for no target (it could never resolve)");
    uint32_t idx;
    if (!free_.empty()) {
      idx = free_.back();
      free_.pop_back();
      HEADROOM_ASSERT(slots_[idx].ptr == nullptr, "a free handle slot still points at its old target");
    } else {
      idx = static_cast<uint32_t>(slots_.size());
      slots_.push_back({nullptr, 0});
    }
    Slot& s = slots_[idx];
    s.ptr = p;
    ++s.generation;
    if (s.generation == 0) ++s.generation;
    return {idx, s.generation};
  }
  void Remove(Handle h) {
    if (!Valid(h)) return;
    slots_[h.index].ptr = nullptr;
    ++slots_[h.index].generation;
    if (slots_[h.index].generation == 0) ++slots_[h.index].generation;
    free_.push_back(h.index);
  }
  T* Get(Handle h) const {
    if (!Valid(h)) return nullptr;
    return slots_[h.index].ptr;
  }
  bool Valid(Handle h) const {
    return h.generation != 0 && h.index < slots_.size() && slots_[h.index].generation == h.generation &&
           slots_[h.index].ptr != nullptr;
  }
  void Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].ptr) Remove({i, slots_[i].generation});
  }

 private:
  struct Slot {
    T* ptr;
    uint32_t generation;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace Engine
