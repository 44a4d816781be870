// Showing menus and working them by mouse and keyboard.
#include "win/menu_ui.h"

namespace plat::win::menu {

MRESULT UiMessage(MenuState &, ULONG, MPARAM, MPARAM, bool *handled) {
  *handled = false;
  return nullptr;
}

}  // namespace plat::win::menu
