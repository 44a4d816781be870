// A table of objects behind 32-bit handles.
//
// A handle packs a slot index with the slot's generation, so a handle whose
// object was released answers "invalid" instead of reaching a new object that
// reused the slot.  Handles are never 0.  Thread safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

template <typename T>
class HandleTable {
 public:
  // tag sets the top bits so handles of different tables rarely coincide.
  explicit HandleTable(uint32_t tag = 0) : tag_(tag & 0xF) {}

  uint32_t insert(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kMaxSlots) return 0;
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back(Slot{});
    }
    Slot &slot = slots_[index];
    slot.object = std::move(object);
    return make(index, slot.generation);
  }

  std::shared_ptr<T> get(uint32_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot *slot = find(handle);
    return slot ? slot->object : nullptr;
  }

  std::shared_ptr<T> remove(uint32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot *slot = const_cast<Slot *>(find(handle));
    if (!slot) return nullptr;
    std::shared_ptr<T> object = std::move(slot->object);
    slot->object.reset();
    slot->generation = (slot->generation + 1) & kGenerationMask;
    if (slot->generation == 0) slot->generation = 1;
    free_.push_back(index_of(handle));
    return object;
  }

  // Calls f(handle, object) for every live entry, outside the lock.
  template <typename F>
  void for_each(F f) const {
    std::vector<std::pair<uint32_t, std::shared_ptr<T>>> live;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].object) live.emplace_back(make(i, slots_[i].generation), slots_[i].object);
    }
    for (auto &entry : live) f(entry.first, entry.second);
  }

 private:
  static constexpr uint32_t kIndexBits = 18;
  static constexpr uint32_t kMaxSlots = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits - 4)) - 1;

  struct Slot {
    std::shared_ptr<T> object;
    uint32_t generation = 1;
  };

  uint32_t make(uint32_t index, uint32_t generation) const {
    return (tag_ << 28) | (generation << kIndexBits) | (index + 1);
  }
  static uint32_t index_of(uint32_t handle) { return (handle & kMaxSlots) - 1; }

  const Slot *find(uint32_t handle) const {
    if (handle == 0 || (handle >> 28) != tag_) return nullptr;
    uint32_t low = handle & kMaxSlots;
    if (low == 0 || low > slots_.size()) return nullptr;
    const Slot &slot = slots_[low - 1];
    if (!slot.object) return nullptr;
    if (((handle >> kIndexBits) & kGenerationMask) != slot.generation) return nullptr;
    return &slot;
  }

  uint32_t tag_;
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace plat
