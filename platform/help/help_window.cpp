// The help window: the client of a standard frame (title bar with the
// instance's title, system menu, size border, minimise and maximise
// buttons, switch list entry) on the instance's thread.  It shows what the
// instance's viewer holds, with a vertical scroll bar along the right of
// the text, and answers keys, clicks and the scroll bar.  It paints
// through the viewer (HelpViewer::draw), which tests also run on memory
// presentation spaces.
#include <algorithm>

#include "help_instance.h"
#include "help_keys.h"
#include "plat/winctl.h"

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

HWND scroll_bar_of(HWND hwnd) { return WinWindowFromID(hwnd, FID_VERTSCROLL); }

LONG scroll_bar_width() { return std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 8); }

// The bar runs beside the text, from the top down to the key bar.
void place_scroll_bar(HWND hwnd, const HelpViewer &v) {
  HWND bar = scroll_bar_of(hwnd);
  if (!bar) return;
  const RECTL text = v.text_area();
  const LONG bottom = std::max<LONG>(text.yBottom - 4, 0);
  const LONG w = scroll_bar_width();
  WinSetWindowPos(bar, HWND_TOP, std::max<LONG>(v.cx() - w, 0), bottom, w, std::max<LONG>(v.cy() - bottom, 1),
                  SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

void after(HWND hwnd, HelpViewer::Outcome outcome) {
  Instance *in = instance_of(hwnd);
  if (!in) return;
  if (outcome == HelpViewer::Outcome::close) show_help_window(*in, false);
  if (outcome == HelpViewer::Outcome::redraw) {
    sync_scroll_bar(*in);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
}

HelpViewer::Outcome scroll(HelpViewer &v, USHORT command, SHORT position) {
  switch (command) {
    case SB_LINEUP: return v.scroll_to_line(v.first_line() > 0 ? v.first_line() - 1 : 0);
    case SB_LINEDOWN: return v.scroll_to_line(v.first_line() + 1);
    case SB_PAGEUP:
      return v.scroll_to_line(v.first_line() > v.page_lines() ? v.first_line() - v.page_lines() : 0);
    case SB_PAGEDOWN: return v.scroll_to_line(v.first_line() + v.page_lines());
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: return v.scroll_to_line(static_cast<size_t>(std::max<SHORT>(position, 0)));
    default: return HelpViewer::Outcome::none;
  }
}

}  // namespace

void sync_scroll_bar(Instance &in) {
  if (!in.window || !in.viewer) return;
  HWND bar = scroll_bar_of(in.window);
  if (!bar) return;
  const HelpViewer &v = *in.viewer;
  const size_t last = std::min<size_t>(v.last_first(), 0x7FFF);
  const size_t total = std::min<size_t>(v.layout().lines.size(), 0x7FFF);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<SHORT>(std::min(v.first_line(), last))),
             MPFROM2SHORT(0, static_cast<SHORT>(last)));
  WinSendMsg(bar, SBM_SETTHUMBSIZE,
             MPFROM2SHORT(static_cast<SHORT>(std::min(v.page_lines(), total)), static_cast<SHORT>(total)), MPVOID);
  // Nothing to scroll: the bar stays, greyed.
  WinEnableWindow(bar, last > 0);
}

MRESULT EXPENTRY help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      // The instance is attached once the frame is made (set_client).
      WinSetWindowPtr(hwnd, 0, nullptr);
      SBCDATA data{};
      data.cb = sizeof data;
      WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP, FID_VERTSCROLL, &data,
                      nullptr);
      return MRFROMLONG(FALSE);
    }
    case WM_DESTROY:
      if (Instance *in = instance_of(hwnd)) in->window = NULLHANDLE;
      WinSetWindowPtr(hwnd, 0, nullptr);
      break;
    case WM_SIZE:
      if (Instance *in = instance_of(hwnd); in && in->viewer) {
        in->viewer->set_right_inset(scroll_bar_width());
        in->viewer->set_size(SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        place_scroll_bar(hwnd, *in->viewer);
        sync_scroll_bar(*in);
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
      if (!in || !in->viewer) break;
      const USHORT flags = SHORT1FROMMP(mp1);
      HelpViewer::Key key;
      if (key_of(flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), &key)) {
        after(hwnd, in->viewer->key(key));
        return MRFROMLONG(TRUE);
      }
      // A letter typed into the index goes to the next entry beginning with it.
      if ((flags & keys::kChar) && !(flags & (keys::kKeyUp | keys::kCtrl | keys::kAlt)) && in->viewer->is_list()) {
        const USHORT ch = SHORT1FROMMP(mp2);
        if (ch > ' ' && ch < 0x100) {
          after(hwnd, in->viewer->character(static_cast<char>(ch)));
          return MRFROMLONG(TRUE);
        }
      }
      break;
    }
    case WM_VSCROLL:
      if (Instance *in = instance_of(hwnd); in && in->viewer) {
        HelpViewer::Outcome outcome =
            scroll(*in->viewer, SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2)));
        after(hwnd, outcome);
        return MRFROMLONG(0);
      }
      break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (Instance *in = instance_of(hwnd); in && in->viewer) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
        after(hwnd, msg == WM_BUTTON1DOWN ? in->viewer->click(x, y) : in->viewer->double_click(x, y));
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_HELP:
      // F1 in the help window (the frame turns it into WM_HELP): help for help.
      after(hwnd, instance_of(hwnd) && instance_of(hwnd)->viewer
                      ? instance_of(hwnd)->viewer->key(HelpViewer::Key::help)
                      : HelpViewer::Outcome::none);
      return MRFROMLONG(TRUE);
    case WM_CLOSE:
      // Closing only hides it: the instance keeps its frame and place.
      if (Instance *in = instance_of(hwnd)) show_help_window(*in, false);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace plat::help
