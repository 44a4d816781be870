// Accelerator tables: loading, the tables of frames and queues, and the
// translation of WM_CHAR into commands.
//
// RT_ACCELTABLE bytes have the layout of ACCELTABLE (little-endian):
//   count:u16, codepage:u16, count * (flags:u16, key:u16, command:u16)
#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/dos/module_resources.h"
#include "accel_table.h"
#include "menu_model.h"
#include "platform/win/queue.h"

namespace plat::win::accel {
namespace {

struct Table {
  // Both ways of making a table overwrite this default. It is kept for WinCopyAccelTable; the
  // matching of keys does not consult it.
  USHORT codepage = 437;
  std::vector<ACCEL> entries;
};

HandleTable<Table> &Tables() {
  // Made on first use and never deleted, so handles still resolve in code that runs while the
  // process shuts down.
  static auto *tables = new HandleTable<Table>(0xC);
  return *tables;
}

// Which table a frame or a queue uses.
struct Assignments {
  // Guards both maps. It is held just for the map work, never while a window is called, so a
  // window procedure may come back into these functions without a deadlock.
  std::mutex mutex;
  std::unordered_map<HWND, HACCEL> frames;
  std::unordered_map<HMQ, HACCEL> queues;
};

Assignments &Assigned() {
  static auto *assigned = new Assignments;
  return *assigned;
}

// Puts the word together byte by byte, so the data needs no alignment: 0x34, 0x12 gives 0x1234.
USHORT Word(const BYTE *p) { return static_cast<USHORT>(p[0] | (p[1] << 8)); }

bool Parse(const BYTE *data, size_t size, Table *table) {
  if (!data || size < 4) return false;
  USHORT count = Word(data);
  // The size must fit the count exactly: two entries need 4 + 2 * 6 = 16 bytes, and a longer or
  // shorter resource is refused before the table is touched.
  if (count > ACCEL_MAX_ENTRIES || size != 4 + static_cast<size_t>(count) * 6) return false;
  table->codepage = Word(data + 2);
  table->entries.resize(count);
  for (USHORT i = 0; i < count; ++i) {
    const BYTE *entry = data + 4 + i * 6;
    table->entries[i] = ACCEL{Word(entry), Word(entry + 2), Word(entry + 4)};
  }
  return true;
}

// Tables are shared, so one that is destroyed while another caller still uses it lives until that
// caller lets go.
HACCEL Add(Table table) { return Tables().insert(std::make_shared<Table>(std::move(table))); }

// The modifier keys an entry asks for, as WM_CHAR flags.
USHORT WantedModifiers(USHORT fs) {
  return static_cast<USHORT>(((fs & AF_SHIFT) ? KC_SHIFT : 0) | ((fs & AF_CONTROL) ? KC_CTRL : 0) |
                             ((fs & AF_ALT) ? KC_ALT : 0));
}

// The first kind flag found, in the order lone key, virtual key, scan code, character, decides how
// the entry is compared. An entry with none of them matches nothing.
bool Matches(const ACCEL &entry, USHORT fs, USHORT chr, USHORT vkey, UCHAR scancode) {
  const USHORT held = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
  const USHORT wanted = WantedModifiers(entry.fs);
  // A lone key fires on release, since only then is it known that no other key came between. This
  // must stay ahead of the test that turns releases away. Modifiers are not compared.
  if (entry.fs & AF_LONEKEY)
    return (fs & KC_KEYUP) && (fs & KC_LONEKEY) && (fs & KC_VIRTUALKEY) && vkey == entry.key;
  // Other entries fire on the press; accepting the release too would give the command twice for
  // one stroke.
  if (fs & KC_KEYUP) return false;
  if (entry.fs & AF_VIRTUALKEY) return (fs & KC_VIRTUALKEY) && vkey == entry.key && held == wanted;
  if (entry.fs & AF_SCANCODE) return (fs & KC_SCANCODE) && scancode == entry.key && held == wanted;
  if (entry.fs & AF_CHAR) {
    // With Ctrl or Alt the character is the letter itself; Shift is part of
    // the character (its case) unless the entry asks for it.
    bool typed = (fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT));
    if (!typed || chr == 0 || chr != entry.key) return false;
    const USHORT other = KC_CTRL | KC_ALT;
    // Shift is left out here: an entry for "A" without AF_SHIFT matches a typed "A" though Shift
    // is held, while Ctrl held without AF_CONTROL fails.
    if ((held & other) != (wanted & other)) return false;
    return !(entry.fs & AF_SHIFT) || (held & KC_SHIFT);
  }
  return false;
}

// The submenus leading to the command's item hear WM_INITMENU, outermost
// first, as when the user opens them: the owner sets the item's state for
// now, whatever it was when the menu was last seen.
void PrepareMenusHolding(HWND menu, USHORT command) {
  constexpr size_t kMaxDepth = 16;
  HWND holder = NULLHANDLE;
  int position = -1;
  if (!menu::FindItem(menu, command, true, &holder, &position)) return;
  std::vector<HWND> chain;
  // Collects from the item's menu upwards and leaves out the top menu. An item directly in the top
  // menu gives an empty chain, and no WM_INITMENU is sent. The depth limit ends a chain of owners
  // that loops.
  for (HWND at = holder; at && at != menu && chain.size() < kMaxDepth; at = WinQueryWindow(at, QW_OWNER))
    chain.push_back(at);
  HWND target = menu::NotifyTarget(menu);
  if (!target) return;
  // The chain was built from the inside out, so it is walked backwards.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    if (!WinIsWindow(NULLHANDLE, *at)) return;  // the owner took the menu away
    WinSendMsg(target, WM_INITMENU, MPFROMSHORT(WinQueryWindowUShort(*at, QWS_ID)), MPFROMHWND(*at));
  }
}

// A command whose menu item is disabled does nothing.
bool CommandDisabled(HWND hwnd, USHORT command, bool system) {
  HWND menu = WinWindowFromID(hwnd, system ? FID_SYSMENU : FID_MENU);
  // A window without the menu never holds a command back. Neither does a menu without the item, as
  // MM_QUERYITEMATTR then answers 0, so accelerators need no menu item.
  if (!menu) return false;
  PrepareMenusHolding(menu, command);
  // The owner may have destroyed the menu while handling WM_INITMENU, so the handle is checked
  // again before it is used.
  if (!WinIsWindow(NULLHANDLE, menu)) return false;
  MRESULT attributes = WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMSHORT(MIA_DISABLED));
  return (SHORT1FROMMR(attributes) & MIA_DISABLED) != 0;
}

}  // namespace

// Gives NULLHANDLE for a frame with no table of its own; it does not turn to the queue's table.
HACCEL FrameTable(HWND frame) {
  Assignments &a = Assigned();
  std::lock_guard<std::mutex> lock(a.mutex);
  auto found = a.frames.find(frame);
  return found == a.frames.end() ? NULLHANDLE : found->second;
}

HACCEL QueueTable(HMQ hmq) {
  Assignments &a = Assigned();
  std::lock_guard<std::mutex> lock(a.mutex);
  auto found = a.queues.find(hmq);
  return found == a.queues.end() ? NULLHANDLE : found->second;
}

void ForgetWindow(HWND frame) {
  Assignments &a = Assigned();
  std::lock_guard<std::mutex> lock(a.mutex);
  // Without this the entry would outlive the window, and a later window given the same handle
  // would take over its table.
  a.frames.erase(frame);
}

bool TableExists(HACCEL haccel) { return Tables().get(haccel) != nullptr; }

}  // namespace plat::win::accel

using namespace plat::win::accel;

extern "C" {

HACCEL APIENTRY WinLoadAccelTable(HAB, HMODULE hmod, ULONG idAccelTable) {
  plat::ResourceBytes bytes;
  if (!plat::find_resource(hmod, RT_ACCELTABLE, idAccelTable, &bytes)) return NULLHANDLE;
  Table table;
  if (!Parse(bytes.data, bytes.size, &table)) return NULLHANDLE;
  return Add(std::move(table));
}

HACCEL APIENTRY WinCreateAccelTable(HAB, PACCELTABLE pAccelTable) {
  // The count is the only thing that says how many entries follow in the caller's memory, so it is
  // bounded before they are copied.
  if (!pAccelTable || pAccelTable->cAccel > ACCEL_MAX_ENTRIES) return NULLHANDLE;
  Table table;
  table.codepage = pAccelTable->codepage;
  table.entries.assign(pAccelTable->aaccel, pAccelTable->aaccel + pAccelTable->cAccel);
  return Add(std::move(table));
}

BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel) {
  if (!Tables().remove(haccel)) return FALSE;
  Assignments &a = Assigned();
  std::lock_guard<std::mutex> lock(a.mutex);
  // erase hands back the next position, so the loop steps on by itself only when the entry stays.
  // Frames and queues that used the table are left with none.
  for (auto it = a.frames.begin(); it != a.frames.end();) it = it->second == haccel ? a.frames.erase(it) : ++it;
  for (auto it = a.queues.begin(); it != a.queues.end();) it = it->second == haccel ? a.queues.erase(it) : ++it;
  return TRUE;
}

ULONG APIENTRY WinCopyAccelTable(HACCEL haccel, PACCELTABLE pAccelTable, ULONG cbCopyMax) {
  std::shared_ptr<Table> table = Tables().get(haccel);
  if (!table) return 0;
  // Only the part before the entries. With 4 bytes of header and 6 per entry, a table of three
  // needs 22 bytes; a buffer of 17 takes (17 - 4) / 6 = 2 entries, and 16 is returned.
  const ULONG header = offsetof(ACCELTABLE, aaccel);
  const ULONG needed = header + static_cast<ULONG>(table->entries.size() * sizeof(ACCEL));
  if (!pAccelTable) return needed;
  // Also keeps the unsigned subtraction below from wrapping round to a huge room.
  if (cbCopyMax < header) return 0;
  ULONG fit = std::min<ULONG>(static_cast<ULONG>(table->entries.size()), (cbCopyMax - header) / sizeof(ACCEL));
  pAccelTable->cAccel = static_cast<USHORT>(fit);
  pAccelTable->codepage = table->codepage;
  if (fit > 0) memcpy(pAccelTable->aaccel, table->entries.data(), fit * sizeof(ACCEL));
  return header + fit * static_cast<ULONG>(sizeof(ACCEL));
}

// With no frame the table goes to the calling thread's queue. A null table removes the assignment,
// and an unknown one is refused without changing anything.
BOOL APIENTRY WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  if (haccel && !TableExists(haccel)) return FALSE;
  Assignments &a = Assigned();
  if (!hwndFrame) {
    plat::win::MessageQueue *queue = plat::win::CurrentQueue();
    if (!queue) return FALSE;
    std::lock_guard<std::mutex> lock(a.mutex);
    if (haccel)
      a.queues[queue->hmq] = haccel;
    else
      a.queues.erase(queue->hmq);
    return TRUE;
  }
  if (!WinIsWindow(0, hwndFrame)) return FALSE;
  std::lock_guard<std::mutex> lock(a.mutex);
  if (haccel)
    a.frames[hwndFrame] = haccel;
  else
    a.frames.erase(hwndFrame);
  return TRUE;
}

HACCEL APIENTRY WinQueryAccelTable(HAB, HWND hwndFrame) {
  if (!hwndFrame) {
    plat::win::MessageQueue *queue = plat::win::CurrentQueue();
    return queue ? QueueTable(queue->hmq) : NULLHANDLE;
  }
  return FrameTable(hwndFrame);
}

// Rewrites the message in place for the first entry that matches, so the order of entries matters
// when two share a key. FALSE leaves the message untouched.
BOOL APIENTRY WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
  // This reference must last for the whole loop: CommandDisabled sends messages, and a handler
  // that destroys the table would otherwise free the entry in use.
  std::shared_ptr<Table> table = Tables().get(haccel);
  if (!table) return FALSE;
  const USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  const USHORT chr = SHORT1FROMMP(pqmsg->mp2);
  const USHORT vkey = SHORT2FROMMP(pqmsg->mp2);
  const UCHAR scancode = CHAR4FROMMP(pqmsg->mp1);
  for (const ACCEL &entry : table->entries) {
    if (!Matches(entry, fs, chr, vkey, scancode)) continue;
    const bool system = (entry.fs & AF_SYSCOMMAND) != 0;
    if (CommandDisabled(hwnd, entry.cmd, system)) {
      // The key belongs to the command, which cannot be chosen now.
      pqmsg->msg = WM_NULL;
      pqmsg->mp1 = nullptr;
      pqmsg->mp2 = nullptr;
      // Ends the search as well, so a later entry for the same key cannot fire in place of the
      // disabled command.
      return TRUE;
    }
    // The key may have been meant for another window, such as a control with the focus; the
    // command goes to the window given by the caller.
    pqmsg->hwnd = hwnd;
    // AF_SYSCOMMAND wins when an entry also has AF_HELP.
    pqmsg->msg = system ? WM_SYSCOMMAND : (entry.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    pqmsg->mp1 = MPFROMSHORT(entry.cmd);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return TRUE;
  }
  return FALSE;
}

}  // extern "C"
