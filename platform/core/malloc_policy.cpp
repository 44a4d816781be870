// How the process's allocator holds memory, set before anything allocates
// much.  The program is a small resident one that spends its life waiting:
// what it frees should go back to the system rather than wait in the
// allocator for a use that may not come.
#include "malloc_policy.h"

#include <malloc.h>

namespace {

// Blocks from this size on (window images, the pixels read back from the
// server) are mapped on their own and unmapped when freed.  Fixed, because
// the allocator would otherwise raise the bound to the largest block freed
// so far and keep every later image of that size in the heap, where a hole
// left by it is never returned.
constexpr int kOwnMappingBytes = 128 * 1024;

// Every thread allocates from the one heap: the threads besides the main
// one (display events, the events file, the writer) allocate little and
// seldom, and an arena of their own would keep its free pages for them.
constexpr int kArenas = 1;

__attribute__((constructor)) void set_malloc_policy() {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_ARENA_MAX, kArenas);
}

}  // namespace

namespace plat::core {

void return_free_memory() { malloc_trim(0); }

}  // namespace plat::core
