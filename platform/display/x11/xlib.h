// Xlib for the X11 backend and its tests.  Xlib defines macros named None,
// Expose, FocusIn and FocusOut, which would rewrite the seam's enumerators
// of those names; their values are kept here under other names and the
// macros dropped.
#pragma once

#include <X11/X.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace plat::display::xlib {
constexpr unsigned long kNone = None;
constexpr int kExpose = Expose;
constexpr int kFocusIn = FocusIn;
constexpr int kFocusOut = FocusOut;
}  // namespace plat::display::xlib

#undef None
#undef Expose
#undef FocusIn
#undef FocusOut
