// The built-in window and font calls of the presentation-space helpers.
#include "wnd/ps_platform.h"

namespace b2base::ps {
namespace {

// The windowing layer does not yet offer spaces on windows, window
// rectangles, invalidation or presentation parameters: these fail until it
// does, and are then the one place to call them from.
HPS no_window_ps(HWND) { return NULLHANDLE; }
BOOL no_release(HPS) { return FALSE; }
BOOL no_window_rect(HWND, PRECTL) { return FALSE; }
BOOL no_invalidate(HWND, const RECTL *, BOOL) { return FALSE; }
BOOL no_pres_param(HWND, ULONG, PCSZ) { return FALSE; }

const PlatformCalls kPlatform = {no_window_ps,  no_release,    no_window_rect,
                                 no_invalidate, no_pres_param, GpiQueryFonts};

PlatformCalls g_calls = kPlatform;

}  // namespace

const PlatformCalls &calls() { return g_calls; }

const PlatformCalls &platform_calls() { return kPlatform; }

PlatformCalls set_calls(const PlatformCalls *replacement) {
  PlatformCalls previous = g_calls;
  g_calls = replacement ? *replacement : kPlatform;
  return previous;
}

}  // namespace b2base::ps
