// How the process's allocator holds memory (malloc_policy.cpp).
#pragma once

namespace plat::core {

// Gives the free pages the allocator holds back to the system, for a
// moment when the process has gone quiet after work (cheap: a walk over
// the free blocks).
void return_free_memory();

}  // namespace plat::core
