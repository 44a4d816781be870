// The resolution the desktop states for the screen: Xft.dpi in the X
// resources (what desktops set when the user picks a scale, and what other
// programs' fonts follow), else the screen's physical size as the server
// reports it.
#include "x11_impl.h"

#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace plat::display {

double xft_dpi_of_resources(const char *resources) {
  if (!resources || !*resources) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return 0;
  char *type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    char *end = nullptr;
    dpi = std::strtod(value.addr, &end);
    if (end == value.addr || !std::isfinite(dpi) || dpi <= 0) dpi = 0;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

double stated_dots_per_inch(::Display *dpy, int screen) {
  if (double dpi = xft_dpi_of_resources(XResourceManagerString(dpy)); dpi > 0) return dpi;
  // A server that does not know its monitor's size reports a made-up one;
  // no size at all says nothing.
  const int width_mm = DisplayWidthMM(dpy, screen);
  if (width_mm <= 0) return 0;
  return DisplayWidth(dpy, screen) * 25.4 / width_mm;
}

}  // namespace plat::display
