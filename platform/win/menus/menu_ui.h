// Showing menus and working them by mouse and keyboard.
#pragma once

#include "menu_model.h"

namespace plat::win::menu {

// Painting, mouse, keys and the menu-mode messages (MM_STARTMENUMODE,
// MM_ENDMENUMODE, MM_SELECTITEM, MM_QUERYSELITEMID); *handled is false for
// anything else.
MRESULT UiMessage(MenuState &state, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled);

// The menu is being destroyed: a menu mode it takes part in ends quietly.
void ForgetMenu(HWND hwnd);

}  // namespace plat::win::menu
