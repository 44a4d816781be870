// What a top-level frame shows of itself on the screen besides its pixels:
// the icon of its window (the title follows the title bar by itself).
#include "win/display_glue.h"
#include "win/frame_state.h"
#include "win/icon_image.h"
#include "win/window.h"

namespace plat::win::frame {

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
