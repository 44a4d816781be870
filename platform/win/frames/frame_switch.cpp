// The switch list (see frame_switch.h).
#include "frame_switch.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/handle_table.h"

namespace plat::win::switchlist {
namespace {

// Keeps the switch entries in a handle table and tells a hook which window's entry was added,
// changed or removed. ContentMutex guards an entry's fields, because WinChangeSwitchEntry
// overwrites them in place while others may hold the same entry. Changed is called with neither
// mutex held, so the hook can call back into the list, for example through TitleOf.
constexpr size_t kMaxTitle = MAXNAMEL + 3;  // 63 characters and the zero

HandleTable<SWCNTRL> &Entries() {
  // Never deleted, so the table still works for calls made while static objects are destroyed at
  // exit.
  static auto *entries = new HandleTable<SWCNTRL>(0x3);
  return *entries;
}

// Guards the contents of entries, which WinChangeSwitchEntry replaces.
std::mutex &ContentMutex() {
  static auto *mutex = new std::mutex;
  return *mutex;
}

std::mutex &HookMutex() {
  static auto *mutex = new std::mutex;
  return *mutex;
}

std::function<void(HWND)> &Hook() {
  static auto *hook = new std::function<void(HWND)>;
  return *hook;
}

void Changed(HWND hwnd) {
  std::function<void(HWND)> hook;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    // The hook is copied out and run unlocked; one that called SetChangeHook would otherwise block
    // on this mutex.
    hook = Hook();
  }
  if (hook && hwnd) hook(hwnd);
}

// A copy with the title cut to what the list holds and always ended.
std::shared_ptr<SWCNTRL> Bounded(const SWCNTRL &given) {
  auto entry = std::make_shared<SWCNTRL>(given);
  // strnlen stops at the limit even if the caller's title has no zero: of 70 characters 63 are
  // kept, and the cleared field supplies the end.
  size_t length = strnlen(given.szSwtitle, kMaxTitle);
  memset(entry->szSwtitle, 0, sizeof entry->szSwtitle);
  memcpy(entry->szSwtitle, given.szSwtitle, length);
  if (entry->idProcess == 0) entry->idProcess = static_cast<PID>(getpid());
  return entry;
}

}  // namespace

void SetChangeHook(std::function<void(HWND)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hook() = std::move(hook);
}

bool TitleOf(HWND hwnd, std::string *title) {
  HSWITCH found = WinQuerySwitchHandle(hwnd, 0);
  std::shared_ptr<SWCNTRL> entry = found ? Entries().get(found) : nullptr;
  if (!entry) return false;
  std::lock_guard<std::mutex> lock(ContentMutex());
  *title = entry->szSwtitle;
  return true;
}

void ForgetWindow(HWND hwnd) {
  std::vector<HSWITCH> gone;
  Entries().for_each([&](uint32_t handle, const std::shared_ptr<SWCNTRL> &entry) {
    std::lock_guard<std::mutex> lock(ContentMutex());
    if (entry->hwnd == hwnd) gone.push_back(handle);
  });
  // Removal waits until the walk over the table is over. The hook is not called for these entries.
  for (HSWITCH handle : gone) Entries().remove(handle);
}

}  // namespace plat::win::switchlist

using namespace plat::win::switchlist;

extern "C" {

HSWITCH APIENTRY WinAddSwitchEntry(const SWCNTRL *pswctl) {
  if (!pswctl) return NULLHANDLE;
  HSWITCH handle = Entries().insert(Bounded(*pswctl));
  if (handle) Changed(pswctl->hwnd);
  return handle;
}

ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw) {
  std::shared_ptr<SWCNTRL> entry = Entries().remove(hsw);
  if (!entry) return 1;
  // The entry is already out of the table, so a hook that asks for the title no longer finds this
  // one.
  Changed(entry->hwnd);
  return 0;
}

ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, const SWCNTRL *pswctl) {
  std::shared_ptr<SWCNTRL> entry = Entries().get(hsw);
  if (!pswctl || !entry) return 1;
  std::shared_ptr<SWCNTRL> changed = Bounded(*pswctl);
  HWND old_window;
  {
    std::lock_guard<std::mutex> lock(ContentMutex());
    old_window = entry->hwnd;
    *entry = *changed;
  }
  // An entry moved to another window concerns both: the old one has lost its title, the new one
  // gained it.
  if (old_window != changed->hwnd) Changed(old_window);
  Changed(changed->hwnd);
  return 0;
}

ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  std::shared_ptr<SWCNTRL> entry = Entries().get(hsw);
  if (!entry || !pswctl) return 1;
  std::lock_guard<std::mutex> lock(ContentMutex());
  *pswctl = *entry;
  return 0;
}

HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid) {
  HSWITCH found = NULLHANDLE;
  const PID self = static_cast<PID>(getpid());
  Entries().for_each([&](uint32_t handle, const std::shared_ptr<SWCNTRL> &entry) {
    if (found) return;
    std::lock_guard<std::mutex> lock(ContentMutex());
    // A window given takes precedence and pid is then ignored. Without one the process decides, 0
    // meaning this process; the first match is kept.
    if (hwnd ? entry->hwnd == hwnd : entry->idProcess == (pid ? pid : self)) found = handle;
  });
  return found;
}

}  // extern "C"
