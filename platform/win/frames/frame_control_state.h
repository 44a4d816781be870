// Typed state of the layer's own window classes (frames, menus, title
// bars, ...), kept beside the window rather than in its window words, so
// an application that writes a word of such a window cannot corrupt it.
//
// The state is made at WM_CREATE and dropped at WM_DESTROY; the window's
// own thread uses it, the map itself is safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "plat/win.h"

namespace plat::win {

template <typename T>
class ControlStates {
 public:
  std::shared_ptr<T> Get(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = states_.find(hwnd);
    return found == states_.end() ? nullptr : found->second;
  }
  void Put(HWND hwnd, std::shared_ptr<T> state) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[hwnd] = std::move(state);
  }
  std::shared_ptr<T> Drop(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = states_.find(hwnd);
    if (found == states_.end()) return nullptr;
    std::shared_ptr<T> state = std::move(found->second);
    states_.erase(found);
    return state;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<HWND, std::shared_ptr<T>> states_;
};

}  // namespace plat::win
