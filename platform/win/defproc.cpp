// The default window procedure: what a window does with a message its own
// procedure passes on.
#include "win/defproc.h"

extern "C" {

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
  using namespace plat::win;
  switch (msg) {
    case WM_CLOSE:
      // Closing a window ends its thread's message loop.
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, static_cast<const WNDPARAMS *>(mp1));
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(hwnd, static_cast<WNDPARAMS *>(mp1));
    default:
      // WM_CREATE 0 goes on with the creation; everything else is
      // answered with 0, nothing done.
      return nullptr;
  }
}

}  // extern "C"
