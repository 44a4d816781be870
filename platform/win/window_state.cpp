// Window text, enabled state and visibility.
//
// Text travels through WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS so that a
// class with text of its own (an entry field, a frame's title) answers for
// it; the default window procedure keeps the text in the window record.
#include <algorithm>
#include <cstring>

#include "defproc.h"
#include "dispatch.h"
#include "display_glue.h"
#include "window.h"
#include "window_pos.h"

namespace plat::win {
namespace {

// Sets or clears a style bit; true when it changed.
bool ChangeStyle(Window &window, ULONG bit, bool set) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  ULONG old_style = window.style;
  window.style = set ? (old_style | bit) : (old_style & ~bit);
  return window.style != old_style;
}

ULONG StyleOf(const Window &window) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return window.style;
}

}  // namespace

void SetTransparent(HWND hwnd, bool transparent) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return;
  std::lock_guard<std::mutex> lock(TreeMutex());
  window->transparent = transparent;
}

// The default procedure's part: the text kept in the record.
MRESULT SetWindowParams(HWND hwnd, const WNDPARAMS *params) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || !params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    std::string text;
    if (params->pszText) text.assign(params->pszText, strnlen(params->pszText, params->cchText));
    std::lock_guard<std::mutex> lock(TreeMutex());
    window->text = std::move(text);
  }
  return MRFROMLONG(TRUE);
}

MRESULT QueryWindowParams(HWND hwnd, WNDPARAMS *params) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || !params) return MRFROMLONG(FALSE);
  std::lock_guard<std::mutex> lock(TreeMutex());
  const std::string &text = window->text;
  if (params->fsStatus & WPM_TEXT) {
    ULONG copied = 0;
    if (params->pszText && params->cchText > 0) {
      copied = static_cast<ULONG>(std::min<size_t>(text.size(), params->cchText - 1));
      memcpy(params->pszText, text.data(), copied);
      params->pszText[copied] = '\0';
    }
    params->cchText = copied;
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = static_cast<ULONG>(text.size());
  }
  if (params->fsStatus & WPM_CBCTLDATA) params->cbCtlData = 0;
  if (params->fsStatus & WPM_CBPRESPARAMS) params->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  WNDPARAMS params = {};
  params.fsStatus = WPM_TEXT;
  params.pszText = const_cast<PSZ>(pszText ? pszText : "");
  params.cchText = static_cast<ULONG>(strlen(params.pszText));
  if (!SendToWindow(window, WM_SETWINDOWPARAMS, &params, nullptr)) return FALSE;
  // The title of a top-level window (or of its title bar) is the title of
  // its surface on the screen.
  uint32_t surface = 0;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->parent == HWND_DESKTOP) {
      surface = window->surface;
    } else if (window->id == FID_TITLEBAR) {
      std::shared_ptr<Window> parent = LookupWindow(window->parent);
      if (parent && parent->parent == HWND_DESKTOP) surface = parent->surface;
    }
  }
  glue::SetTitle(surface, params.pszText);
  return TRUE;
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) return 0;
  pchBuffer[0] = '\0';  // a window that is gone leaves an empty text
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  WNDPARAMS params = {};
  params.fsStatus = WPM_TEXT;
  params.cchText = static_cast<ULONG>(cchBufferMax);
  params.pszText = pchBuffer;
  if (!SendToWindow(window, WM_QUERYWINDOWPARAMS, &params, nullptr)) return 0;
  // Whatever the class answered, the buffer ends within its size.
  LONG length = static_cast<LONG>(std::min<ULONG>(params.cchText, static_cast<ULONG>(cchBufferMax - 1)));
  pchBuffer[length] = '\0';
  return length;
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  WNDPARAMS params = {};
  params.fsStatus = WPM_CCHTEXT;
  if (!SendToWindow(window, WM_QUERYWINDOWPARAMS, &params, nullptr)) return 0;
  return static_cast<LONG>(params.cchText);
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  if (ChangeStyle(*window, WS_DISABLED, !fEnable))
    SendToWindow(window, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
  return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  return (StyleOf(*window) & WS_DISABLED) ? FALSE : TRUE;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
  return SetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  for (HWND at = hwnd;;) {
    if (at == HWND_DESKTOP) return TRUE;
    std::shared_ptr<Window> window = LookupWindow(at);
    if (!window || at == HWND_OBJECT || !(window->style & WS_VISIBLE)) return FALSE;
    at = window->parent;
  }
}

}  // extern "C"
