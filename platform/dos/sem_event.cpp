// The event semaphore calls: handles, open counts and the process's table of
// named semaphores it has open.
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "platform/core/handle_table.h"
#include "runtime_dir.h"
#include "sem_internal.h"
#include "plat/dosipc.h"

namespace {

using plat::sem::Core;

// What one handle stands for. opens starts at 1 for the call that made it, and waiters counts
// threads inside DosWaitEventSem. closed tells a thread that fetched the pointer before the last
// close that the handle is gone. The mutex guards these three fields, not the core.
struct EventSem {
  std::shared_ptr<Core> core;
  std::mutex mutex;
  ULONG opens = 1;
  ULONG waiters = 0;
  bool closed = false;
};

plat::HandleTable<EventSem> &handles() {
  static auto *table = new plat::HandleTable<EventSem>(0x5);
  return *table;
}

// Named semaphores open in this process, by canonical name.  Held while a
// named semaphore is created, opened or closed, so the table and the files
// agree.
std::mutex &named_mutex() {
  static auto *m = new std::mutex;
  return *m;
}
std::map<std::string, HEV> &named_handles() {
  static auto *table = new std::map<std::string, HEV>;
  return *table;
}

APIRET insert(std::shared_ptr<Core> core, HEV *hev) {
  std::shared_ptr<EventSem> sem(new (std::nothrow) EventSem);
  if (!sem) return ERROR_NOT_ENOUGH_MEMORY;
  sem->core = std::move(core);
  HEV handle = handles().insert(sem);
  if (handle == 0) return ERROR_TOO_MANY_SEMAPHORES;
  *hev = handle;
  return NO_ERROR;
}

// One more open of a handle this process has.
APIRET reopen(HEV hev) {
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(sem->mutex);
  // The last close may have run between the table lookup and taking this lock.
  if (sem->closed) return ERROR_INVALID_HANDLE;
  if (sem->opens == 0xFFFF) return ERROR_TOO_MANY_SEMAPHORES;
  ++sem->opens;
  return NO_ERROR;
}

bool unnamed(PCSZ name) { return name == nullptr || name[0] == '\0'; }

}  // namespace

extern "C" {

APIRET DosCreateEventSem(PCSZ name, PHEV hev, ULONG attributes, BOOL posted) {
  if (!hev) return ERROR_INVALID_PARAMETER;
  if (attributes & ~static_cast<ULONG>(DC_SEM_SHARED)) return ERROR_INVALID_PARAMETER;
  if (unnamed(name)) {
    std::shared_ptr<Core> core = plat::sem::make_private(posted != FALSE);
    if (!core) return ERROR_NOT_ENOUGH_MEMORY;
    return insert(std::move(core), hev);
  }
  std::string canonical;
  APIRET rc = plat::canonical_object_name(name, "\\SEM32\\", &canonical);
  if (rc != NO_ERROR) return rc;
  // Held until the handle is in the map, so two threads cannot both create the name, and an open
  // never sees it half registered.
  std::lock_guard<std::mutex> lock(named_mutex());
  if (named_handles().count(canonical)) return ERROR_DUPLICATE_NAME;
  std::shared_ptr<Core> core;
  rc = plat::sem::named_create(canonical, posted != FALSE, &core);
  if (rc != NO_ERROR) return rc;
  HEV handle = 0;
  rc = insert(core, &handle);
  if (rc != NO_ERROR) {
    // Undoes named_create: the file is removed unless another process holds it by now, and the
    // name is free again.
    plat::sem::named_release(*core);
    return rc;
  }
  named_handles()[canonical] = handle;
  *hev = handle;
  return NO_ERROR;
}

APIRET DosOpenEventSem(PCSZ name, PHEV hev) {
  if (!hev) return ERROR_INVALID_PARAMETER;
  // Without a name, *hev is an input: the handle to open once more.
  if (unnamed(name)) return reopen(*hev);
  std::string canonical;
  APIRET rc = plat::canonical_object_name(name, "\\SEM32\\", &canonical);
  if (rc != NO_ERROR) return rc;
  std::lock_guard<std::mutex> lock(named_mutex());
  auto known = named_handles().find(canonical);
  if (known != named_handles().end()) {
    // A second open by name returns the same handle with a higher count. After one create and one
    // open, opens is 2 and the handle takes two closes.
    rc = reopen(known->second);
    if (rc == NO_ERROR) *hev = known->second;
    return rc;
  }
  std::shared_ptr<Core> core;
  rc = plat::sem::named_open(canonical, &core);
  if (rc != NO_ERROR) return rc;
  HEV handle = 0;
  rc = insert(core, &handle);
  if (rc != NO_ERROR) {
    plat::sem::named_release(*core);
    return rc;
  }
  named_handles()[canonical] = handle;
  *hev = handle;
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  // Taken before sem->mutex, the same order as in DosOpenEventSem; the reverse order could
  // deadlock. It also keeps an open from finding the name while it is being torn down.
  std::lock_guard<std::mutex> names(named_mutex());
  {
    std::lock_guard<std::mutex> lock(sem->mutex);
    if (sem->closed) return ERROR_INVALID_HANDLE;
    // Refused before the count is touched, so the caller can close again once the waiters have
    // left.
    if (sem->waiters > 0) return ERROR_SEM_BUSY;
    if (--sem->opens > 0) return NO_ERROR;
    sem->closed = true;
  }
  handles().remove(hev);
  // Private semaphores have an empty name, and so no map entry or file to give up.
  if (!sem->core->name.empty()) {
    named_handles().erase(sem->core->name);
    plat::sem::named_release(*sem->core);
  }
  return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  // The local shared_ptr keeps the core in memory for the call, even if another thread closes the
  // handle meanwhile.
  return plat::sem::post(*sem->core);
}

APIRET DosResetEventSem(HEV hev, PULONG count) {
  if (!count) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  return plat::sem::reset(*sem->core, count);
}

APIRET DosQueryEventSem(HEV hev, PULONG count) {
  if (!count) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  *count = plat::sem::query(*sem->core);
  return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG timeout) {
  std::shared_ptr<EventSem> sem = handles().get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  {
    std::lock_guard<std::mutex> lock(sem->mutex);
    if (sem->closed) return ERROR_INVALID_HANDLE;
    // Counted under the same lock that close checks, so a close either comes first and is seen
    // here, or finds the waiter and returns ERROR_SEM_BUSY.
    ++sem->waiters;
  }
  // Waits without sem->mutex, so other threads can still open the handle again or try to close it.
  APIRET rc = plat::sem::wait(*sem->core, timeout);
  std::lock_guard<std::mutex> lock(sem->mutex);
  --sem->waiters;
  return rc;
}

}  // extern "C"
