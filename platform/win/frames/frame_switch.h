// The switch list: the program's entries, each naming a window.  For a
// top-level frame the entry's title and icon are what the screen shows as
// the window's name and icon.
#pragma once

#include <functional>
#include <string>

#include "plat/win.h"

namespace plat::win::switchlist {

// Called with the window of an entry that was added or changed (the frame
// code shows the title and icon on the screen); set once at start-up.
void SetChangeHook(std::function<void(HWND hwnd)> hook);
// The title of the entry of hwnd; false when it has none.
bool TitleOf(HWND hwnd, std::string *title);
// Drops every entry of the window (when it is destroyed).
void ForgetWindow(HWND hwnd);

}  // namespace plat::win::switchlist
