// The mouse pointer: which shape is set and whether it is shown.  The
// display asks for both through pointer_state() when it draws the cursor.
#include <atomic>

#include "plat/win.h"
#include "display_glue.h"
#include "pointers.h"

namespace plat::win {

namespace {

// System pointer handles are their shape numbers moved into a range of
// their own, so they never meet window or file handles.
constexpr HPOINTER kSystemPointerBase = 0x7F000000;
constexpr LONG kLastSystemPointer = SPTR_ILLEGAL;

std::atomic<HPOINTER> g_current{kSystemPointerBase + SPTR_ARROW};

std::atomic<LONG> g_showCount{1};

}  // namespace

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

BOOL APIENTRY WinShowPointer(HWND, BOOL fShow) {
  g_showCount.fetch_add(fShow ? 1 : -1);
  return TRUE;
}

}  // extern "C"
