// The event semaphore's state word: post, reset, query and wait.
#include <errno.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>

#include "sem_internal.h"
#include "plat/dosipc.h"

namespace plat::sem {

namespace {

std::atomic_ref<uint32_t> word_of(Core &core) { return std::atomic_ref<uint32_t>(*core.word); }

// Sleepers and wakers must agree on the private flag, or a wake would not find them; a word shared
// between processes has to go without it.
int futex_op(Core &core, int op) { return core.process_shared ? op : (op | FUTEX_PRIVATE_FLAG); }

void wake_all(Core &core) {
  syscall(SYS_futex, core.word, futex_op(core, FUTEX_WAKE), INT32_MAX, nullptr, nullptr, 0);
}

// The kernel sleeps only while the word still equals expected, so a post between the caller's load
// and this call is not missed. The result is ignored because wait checks the word again.
void sleep_while(Core &core, uint32_t expected, const struct timespec *relative) {
  syscall(SYS_futex, core.word, futex_op(core, FUTEX_WAIT), expected, relative, nullptr, 0);
}

}  // namespace

Core::~Core() {
  if (map) munmap(map, map_size);
  if (fd >= 0) close(fd);
}

std::shared_ptr<Core> make_private(bool posted) {
  std::shared_ptr<Core> core(new (std::nothrow) Core);
  if (!core) return nullptr;
  core->local_word = posted ? 1 : 0;
  // The pointer leads into the object itself, so a copied Core would still use the first one's
  // word.
  core->word = &core->local_word;
  return core;
}

APIRET post(Core &core) {
  auto word = word_of(core);
  uint32_t old = word.load();
  uint32_t next;
  do {
    uint32_t count = old & kCountMask;
    if (count == kCountMask) return ERROR_TOO_MANY_POSTS;
    uint32_t generation = ((old >> 16) + 1) & 0xFFFF;
    // Both halves change in one exchange: 0x00050000 becomes 0x00060001, and generation 0xFFFF
    // wraps to 0.
    next = (generation << 16) | (count + 1);
  } while (!word.compare_exchange_weak(old, next));
  // A repeated post is counted but wakes nobody, since threads sleep only on a zero count.
  if ((old & kCountMask) != 0) return ERROR_ALREADY_POSTED;
  wake_all(core);
  return NO_ERROR;
}

APIRET reset(Core &core, ULONG *count) {
  auto word = word_of(core);
  uint32_t old = word.load();
  // The generation is kept, and old ends as the value whose count was cleared.
  while (!word.compare_exchange_weak(old, old & ~kCountMask)) {
  }
  ULONG posts = old & kCountMask;
  if (count) *count = posts;
  return posts == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}

ULONG query(Core &core) { return word_of(core).load() & kCountMask; }

APIRET wait(Core &core, ULONG timeout_ms) {
  using clock = std::chrono::steady_clock;
  auto word = word_of(core);
  uint32_t seen = word.load();
  if (seen & kCountMask) return NO_ERROR;
  if (timeout_ms == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
  const uint32_t generation = seen >> 16;
  const bool forever = timeout_ms == SEM_INDEFINITE_WAIT;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    struct timespec relative = {};
    if (!forever) {
      // Worked out afresh on each pass, so early wakeups do not lengthen the timeout.
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - clock::now()).count();
      if (left <= 0) return ERROR_TIMEOUT;
      relative.tv_sec = static_cast<time_t>(left / 1000000000);
      relative.tv_nsec = static_cast<long>(left % 1000000000);
    }
    sleep_while(core, seen, forever ? nullptr : &relative);
    uint32_t now = word.load();
    // A zero count with a new generation means a post was already reset before this thread looked;
    // that still ends the wait.
    if ((now & kCountMask) != 0 || (now >> 16) != generation) return NO_ERROR;
    seen = now;
  }
}

}  // namespace plat::sem
