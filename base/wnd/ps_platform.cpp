// The built-in window and font calls of the presentation-space helpers.
#include "ps_platform.h"

namespace b2base::ps {
namespace {

BOOL set_font_pres_param(HWND hwnd, ULONG cb, PCSZ name_size) {
  return WinSetPresParam(hwnd, PP_FONTNAMESIZE, cb, const_cast<char *>(name_size));
}

const PlatformCalls kPlatform = {WinGetPS, WinReleasePS, WinQueryWindowRect, WinInvalidateRect, set_font_pres_param,
                                 GpiQueryFonts};

// A copy, so swapping entries here leaves kPlatform intact for set_calls(nullptr).
PlatformCalls g_calls = kPlatform;

}  // namespace

const PlatformCalls &calls() { return g_calls; }

const PlatformCalls &platform_calls() { return kPlatform; }

// The table is copied in and out, so replacement need not outlive the call, and passing the
// returned copy's address back restores the earlier calls.
PlatformCalls set_calls(const PlatformCalls *replacement) {
  PlatformCalls previous = g_calls;
  g_calls = replacement ? *replacement : kPlatform;
  return previous;
}

}  // namespace b2base::ps
