// Tickets: 32-bit stand-ins for addresses of this process's objects, each
// redeemed once.
#include <sys/random.h>

#include <sched.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "plat/dosipc.h"

namespace {

// Held for a few hundred nanoseconds at most, while a saving thread issues
// thousands of tickets and the writer redeems them: a waiter that spins
// briefly is on its way again long before a sleeping one would be woken.
class SpinLock {
 public:
  void lock() {
    for (int spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 1000) {
          sched_yield();
          spins = 0;
        }
      }
    }
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

struct Tickets {
  SpinLock mutex;
  std::unordered_map<ULONG, void *> issued;
  ULONG next = 0;
};

Tickets &tickets() {
  static Tickets *t = [] {
    auto *fresh = new Tickets;
    // Start anywhere, so a number from another run or a stray value is
    // unlikely to name a live ticket.
    ULONG seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != sizeof seed) seed = 0x5A17C0DEu;
    fresh->next = seed;
    return fresh;
  }();
  return *t;
}

}  // namespace

extern "C" {

ULONG PlatTicketIssue(void *object) {
  if (!object) return 0;
  Tickets &t = tickets();
  std::lock_guard<SpinLock> lock(t.mutex);
  if (t.issued.size() >= PLAT_TICKETS_MAX) return 0;
  ULONG ticket;
  do {
    ticket = ++t.next;
  } while (ticket == 0 || t.issued.count(ticket));
  try {
    t.issued.emplace(ticket, object);
  } catch (...) {
    return 0;
  }
  return ticket;
}

void *PlatTicketRedeem(ULONG ticket) {
  Tickets &t = tickets();
  std::lock_guard<SpinLock> lock(t.mutex);
  auto it = t.issued.find(ticket);
  if (it == t.issued.end()) return nullptr;
  void *object = it->second;
  t.issued.erase(it);
  return object;
}

}  // extern "C"
