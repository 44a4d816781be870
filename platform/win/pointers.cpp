// The mouse pointer: which shape is set and whether it is shown.  The
// display asks for both through pointer_state() when it draws the cursor.
#include <atomic>

#include "core/handle_table.h"
#include "dos/module_resources.h"

#include "plat/win.h"
#include "win/display_glue.h"
#include "win/pointers.h"

namespace plat::win {

namespace {

// System pointer handles are their shape numbers moved into a range of
// their own, so they never meet window or file handles.
constexpr HPOINTER kSystemPointerBase = 0x7F000000;
constexpr LONG kLastSystemPointer = SPTR_ILLEGAL;

std::atomic<HPOINTER> g_current{kSystemPointerBase + SPTR_ARROW};

// Pointers loaded from resources: the resource's bytes, which stay valid
// for the whole run.
struct LoadedPointer {
  HMODULE module = 0;
  ULONG id = 0;
  ResourceBytes bytes;
};

HandleTable<LoadedPointer> &Loaded() {
  static auto *table = new HandleTable<LoadedPointer>(0x6);
  return *table;
}
std::atomic<LONG> g_showCount{1};

}  // namespace

bool loaded_pointer_bytes(HPOINTER pointer, const BYTE **data, ULONG *size) {
  std::shared_ptr<LoadedPointer> loaded = Loaded().get(pointer);
  if (!loaded) return false;
  *data = loaded->bytes.data;
  *size = loaded->bytes.size;
  return true;
}

PointerState pointer_state() {
  HPOINTER current = g_current.load();
  LONG shape = current > kSystemPointerBase && current <= kSystemPointerBase + kLastSystemPointer
                   ? static_cast<LONG>(current - kSystemPointerBase)
                   : SPTR_ARROW;
  return PointerState{current, shape, g_showCount.load() > 0};
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

HPOINTER APIENTRY WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  if (iptr < 1 || iptr > kLastSystemPointer) return NULLHANDLE;
  return kSystemPointerBase + static_cast<HPOINTER>(iptr);
}

BOOL APIENTRY WinSetPointer(HWND, HPOINTER hptr) {
  if (hptr == NULLHANDLE) return FALSE;
  g_current.store(hptr);
  glue::PointerShapeChanged(pointer_state().systemShape);
  return TRUE;
}

HPOINTER APIENTRY WinQueryPointer(HWND) { return g_current.load(); }

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  auto loaded = std::make_shared<LoadedPointer>();
  if (!plat::find_resource(hmod, RT_POINTER, idres, &loaded->bytes)) return NULLHANDLE;
  loaded->module = hmod;
  loaded->id = idres;
  return Loaded().insert(loaded);
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
  if (!Loaded().get(hptr)) return FALSE;  // system pointers are not destroyed
  if (g_current.load() == hptr) g_current.store(kSystemPointerBase + SPTR_ARROW);
  Loaded().remove(hptr);
  return TRUE;
}

BOOL APIENTRY WinShowPointer(HWND, BOOL fShow) {
  g_showCount.fetch_add(fShow ? 1 : -1);
  return TRUE;
}

}  // extern "C"
