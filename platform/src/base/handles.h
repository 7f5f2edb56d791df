// Generation-checked handle tables.  A handle packs a type tag, a generation count and a slot
// index into 32 bits, so that it also fits the 32-bit words in which callers keep handles.  A
// freed slot gets a new generation, so a stale handle never reaches a newer object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pm/types.h"

namespace pm {

enum class HandleTag : uint32_t { Window = 1, PresentationSpace = 2, Bitmap = 3, Pointer = 4 };

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleTag tag) : tag_(static_cast<uint32_t>(tag)) {}

  LHANDLE add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      slots_.push_back(Slot{});
      index = static_cast<uint32_t>(slots_.size());  // slot numbers start at 1
    }
    Slot &slot = slots_[index - 1];
    slot.generation = (slot.generation % kMaxGeneration) + 1;
    slot.object = std::move(object);
    return make(index, slot.generation);
  }

  std::shared_ptr<T> find(LHANDLE handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot *slot = lookup(handle);
    return slot ? slot->object : nullptr;
  }

  std::shared_ptr<T> remove(LHANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot *slot = const_cast<Slot *>(lookup(handle));
    if (!slot) return nullptr;
    std::shared_ptr<T> object = std::move(slot->object);
    slot->object.reset();
    free_.push_back(static_cast<uint32_t>(handle & 0xFFFF));
    return object;
  }

  // Every live object, in slot order.
  std::vector<std::shared_ptr<T>> all() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<T>> out;
    for (const Slot &slot : slots_)
      if (slot.object) out.push_back(slot.object);
    return out;
  }

 private:
  static constexpr uint32_t kMaxGeneration = 0xFFF;
  struct Slot {
    uint32_t generation = 0;
    std::shared_ptr<T> object;
  };

  LHANDLE make(uint32_t index, uint32_t generation) const {
    return static_cast<LHANDLE>((tag_ << 28) | (generation << 16) | index);
  }

  const Slot *lookup(LHANDLE handle) const {
    if (handle > 0xFFFFFFFFu || (handle >> 28) != tag_) return nullptr;
    uint32_t index = handle & 0xFFFF;
    uint32_t generation = (handle >> 16) & 0xFFF;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot &slot = slots_[index - 1];
    if (slot.generation != generation || !slot.object) return nullptr;
    return &slot;
  }

  uint32_t tag_;
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace pm
