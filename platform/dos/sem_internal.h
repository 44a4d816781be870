// Inside the event semaphores: the state word shared by every process that
// has a semaphore open, and the files that carry named ones.
//
// The whole state is one 32-bit word, so no lock is ever held across
// processes and a process that dies at any moment leaves a consistent
// semaphore: the low 16 bits count the posts since the last reset (0 while
// reset), the high 16 bits count posts ever made, so a waiter sees a post
// even when a reset follows it at once.  Waiters sleep on the word (futex).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plat/types.h"

namespace plat::sem {

constexpr uint32_t kCountMask = 0xFFFF;

struct Core {
  uint32_t *word = nullptr;
  // Waiters of other processes sleep on the word too.
  bool process_shared = false;
  uint32_t local_word = 0;

  // Named semaphores: the file in the runtime directory, held open (with a
  // shared lock that says "in use") while this process has it open.
  std::string path;
  std::string name;
  int fd = -1;
  void *map = nullptr;
  size_t map_size = 0;

  Core() = default;
  Core(const Core &) = delete;
  Core &operator=(const Core &) = delete;
  ~Core();
};

std::shared_ptr<Core> make_private(bool posted);

// The named ones.  canonical is the name as canonical_object_name gives it.
APIRET named_create(const std::string &canonical, bool posted, std::shared_ptr<Core> *core);
APIRET named_open(const std::string &canonical, std::shared_ptr<Core> *core);
// Gives up this process's use of the name; the last user removes the file.
void named_release(Core &core);

// Operations on the word.
APIRET post(Core &core);
APIRET reset(Core &core, ULONG *count);
ULONG query(Core &core);
APIRET wait(Core &core, ULONG timeout_ms);

}  // namespace plat::sem
