// The window and font calls of the presentation-space helpers, gathered in
// one table so the helpers can be driven without real windows: a test (or
// the gallery) puts its own calls in, standing in for windows with memory
// presentation spaces, or for a display with another font list.
//
// The window calls (a space of the window, its rectangle, invalidation and
// the font presentation parameter) wait for the windowing layer: until it
// offers WinGetPS, WinReleasePS, WinQueryWindowRect, WinInvalidateRect and
// WinSetPresParam, the built-in entries fail and the helpers that need a
// window report that failure.
#pragma once

#include "os2plat.h"

namespace b2base::ps {

struct PlatformCalls {
  HPS (*get_ps)(HWND hwnd);
  BOOL (*release_ps)(HPS hps);
  BOOL (*query_window_rect)(HWND hwnd, PRECTL prcl);
  BOOL (*invalidate_rect)(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
  // The window's font presentation parameter, "points.face" of cb bytes
  // with its terminating zero.
  BOOL (*set_font_pres_param)(HWND hwnd, ULONG cb, PCSZ name_size);
  LONG (*query_fonts)(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                      LONG lMetricsLength, PFONTMETRICS afmMetrics);
};

// The calls in use.
const PlatformCalls &calls();
// The built-in calls.
const PlatformCalls &platform_calls();
// Puts other calls in (null: the built-in ones again); returns those that
// were in use.  Not for use while another thread draws.
PlatformCalls set_calls(const PlatformCalls *replacement);

}  // namespace b2base::ps
