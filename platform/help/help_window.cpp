// The help window: a top-level window of the instance's thread showing
// what the instance's viewer holds, answering keys and clicks.  It paints
// through the viewer (HelpViewer::draw), which tests also run on memory
// presentation spaces.
#include "help/help_instance.h"
#include "help/help_keys.h"

namespace plat::help {

namespace {

Instance *instance_of(HWND hwnd) { return static_cast<Instance *>(WinQueryWindowPtr(hwnd, 0)); }

bool key_of(USHORT flags, USHORT ch, USHORT vk, HelpViewer::Key *key) {
  using K = HelpViewer::Key;
  if (flags & keys::kKeyUp) return false;
  if (flags & keys::kVirtualKey) {
    const bool shift = flags & keys::kShift;
    switch (vk) {
      case keys::kVkEsc: *key = K::escape; return true;
      case keys::kVkPageUp: *key = K::page_up; return true;
      case keys::kVkPageDown: *key = K::page_down; return true;
      case keys::kVkUp: *key = K::line_up; return true;
      case keys::kVkDown: *key = K::line_down; return true;
      case keys::kVkHome: *key = K::home; return true;
      case keys::kVkEnd: *key = K::end; return true;
      case keys::kVkTab: *key = shift ? K::back_tab : K::tab; return true;
      case keys::kVkBackTab: *key = K::back_tab; return true;
      case keys::kVkEnter:
      case keys::kVkNewLine: *key = K::enter; return true;
      case keys::kVkBackspace: *key = K::back; return true;
      case keys::kVkF1: *key = K::help; return true;
      default: break;
    }
  }
  if ((flags & keys::kChar) && (flags & keys::kCtrl)) {
    if (ch == 'i' || ch == 'I') {
      *key = K::index;
      return true;
    }
    if (ch == 't' || ch == 'T') {
      *key = K::contents;
      return true;
    }
  }
  return false;
}

}  // namespace

MRESULT EXPENTRY help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, 0, PVOIDFROMMP(mp1));
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      if (Instance *in = instance_of(hwnd)) in->window = NULLHANDLE;
      WinSetWindowPtr(hwnd, 0, nullptr);
      break;
    case WM_SIZE:
      if (Instance *in = instance_of(hwnd); in && in->viewer) {
        in->viewer->set_size(SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(0);
    case WM_PAINT: {
      Instance *in = instance_of(hwnd);
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      if (hps) {
        if (in && in->viewer) in->viewer->draw(hps);
        WinEndPaint(hps);
      }
      return MRFROMLONG(0);
    }
    case WM_CHAR: {
      Instance *in = instance_of(hwnd);
      HelpViewer::Key key;
      if (!in || !in->viewer ||
          !key_of(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), &key))
        break;
      HelpViewer::Outcome outcome = in->viewer->key(key);
      if (outcome == HelpViewer::Outcome::close) show_help_window(*in, false);
      if (outcome == HelpViewer::Outcome::redraw) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN:
      if (Instance *in = instance_of(hwnd); in && in->viewer) {
        if (in->viewer->click(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))) ==
            HelpViewer::Outcome::redraw)
          WinInvalidateRect(hwnd, nullptr, FALSE);
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_CLOSE:
      // Closing only hides it: the instance keeps its place and history.
      if (Instance *in = instance_of(hwnd)) show_help_window(*in, false);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace plat::help
