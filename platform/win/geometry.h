// Where windows are: the tree walks that painting, input and focus share.
// Every function here expects TreeMutex() held.
#pragma once

#include <memory>

#include "window.h"

namespace plat::win {

inline RECTL WindowRectOf(const Window &window) { return RECTL{0, 0, window.cx, window.cy}; }

// The top-level ancestor (the window whose parent is HWND_DESKTOP, maybe
// the window itself); null for the roots and for object windows.
std::shared_ptr<Window> TopLevelLocked(const Window &window);

// The window's lower left corner in screen coordinates (for object windows,
// in HWND_OBJECT's).
POINTL ScreenOriginLocked(const Window &window);

// WS_VISIBLE on the window and every ancestor up to the desktop.
bool VisibleLocked(const Window &window);

// The window or an ancestor below the desktop is disabled.
bool DisabledLocked(const Window &window);

// True when `inner` is `outer` or one of its descendants.
bool IsWithinLocked(HWND inner, HWND outer);

// The topmost visible descendant of `window` under the point (window
// coordinates), or the window itself; the point is changed to the found
// window's coordinates.
std::shared_ptr<Window> DeepestAtLocked(const std::shared_ptr<Window> &window, POINTL &point);

}  // namespace plat::win
