// Records what a display delivers to its sink, for tests to wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/display/display.h"

namespace testdisplay {

class EventLog {
 public:
  plat::display::EventSink sink() {
    return [this](const plat::display::Event &event) {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
      changed_.notify_all();
    };
  }

  std::vector<plat::display::Event> events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }

  // Waits until an event matches; the generous time-out is only a safety
  // net for a loaded machine.
  bool wait_for(const std::function<bool(const plat::display::Event &)> &match,
                plat::display::Event *found = nullptr, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool ok = changed_.wait_for(lock, timeout, [&] {
      for (const auto &event : events_)
        if (match(event)) {
          if (found) *found = event;
          return true;
        }
      return false;
    });
    return ok;
  }

  bool wait_for_type(plat::display::EventType type, plat::display::Event *found = nullptr) {
    return wait_for([type](const plat::display::Event &e) { return e.type == type; }, found);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<plat::display::Event> events_;
};

}  // namespace testdisplay
