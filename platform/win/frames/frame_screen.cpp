// What a top-level frame shows of itself on the screen besides its pixels:
// the icon of its window (the title follows the title bar by itself).
#include "platform/win/display_glue.h"
#include "platform/win/geometry.h"
#include "frame_state.h"
#include "icon_image.h"
#include "platform/win/window.h"

namespace plat::win::frame {

// Passes a window's smallest size, icon and call for attention to the display through its surface.
// The parent and surface are read under TreeMutex, which is released before messages are sent or
// the display is called. A surface of 0 ends the work quietly, or with FALSE from WinFlashWindow.
uint32_t TopLevelSurface(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  std::lock_guard<std::mutex> lock(TreeMutex());
  return window->parent == HWND_DESKTOP ? window->surface : 0;
}

void ShowMinSizeOnScreen(HWND hwnd) {
  uint32_t surface = TopLevelSurface(hwnd);
  if (!surface) return;
  TRACKINFO info;
  DefaultTrackInfo(hwnd, TF_RIGHT | TF_BOTTOM, &info);
  // The defaults are filled in first and the frame is then asked, so a subclass can change them; a
  // zero answer leaves the display's minimum as it was.
  if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT | TF_BOTTOM), &info))) return;
  glue::SetMinSize(surface, info.ptlMinTrackSize.x, info.ptlMinTrackSize.y);
}

void ShowIconOnScreen(HWND hwnd, HPOINTER icon) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return;
  uint32_t surface;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->parent != HWND_DESKTOP) return;
    surface = window->surface;
  }
  icon::Image image;
  if (!surface || !icon::ImageOf(icon ? icon : WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE), &image)) return;
  glue::SetIcon(surface, image.width, image.height, image.argb.data());
}

}  // namespace plat::win::frame

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinFlashWindow(HWND hwnd, BOOL fFlash) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  uint32_t surface;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    // The window may lie inside a frame: the surface used is that of the top window found here.
    std::shared_ptr<Window> top = TopLevelLocked(*window);
    surface = top ? top->surface : 0;
  }
  if (!surface) return FALSE;
  glue::SetUrgent(surface, fFlash != FALSE);
  return TRUE;
}

}  // extern "C"
