// Moving and sizing frames by dragging the title bar or the size border,
// and by keyboard after the system menu's Move or Size.
//
// The frame asks itself WM_QUERYTRACKINFO first, so a subclass can bound
// the size (the minimum tracking size), and follows the pointer while
// button 1 is held (it has the capture).  By keyboard the arrows move or
// size by TRACKINFO's keyboard steps (sizing moves the right and bottom
// edges), Enter keeps the place and Esc goes back to the start.
#include <algorithm>

#include "platform/win/display_glue.h"
#include "frame_state.h"
#include "platform/win/look.h"

namespace plat::win::frame {
namespace {

constexpr LONG kCorner = 16;        // the corner zone of a size border, along each edge
constexpr LONG kKeepVisible = 16;   // pels of a moved frame that stay on its parent
constexpr LONG kMaxTrack = 32767;

LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }

RECTL FrameRect(HWND hwnd) {
  SWP swp = {};
  WinQueryWindowPos(hwnd, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

LONG PointerShape(ULONG fs) {
  const bool horizontal = fs & (TF_LEFT | TF_RIGHT), vertical = fs & (TF_TOP | TF_BOTTOM);
  if ((fs & TF_MOVE) == TF_MOVE) return SPTR_MOVE;
  if (horizontal && vertical)
    return ((fs & TF_LEFT) != 0) == ((fs & TF_TOP) != 0) ? SPTR_SIZENWSE : SPTR_SIZENESW;
  if (horizontal) return SPTR_SIZEWE;
  if (vertical) return SPTR_SIZENS;
  return SPTR_ARROW;
}

void SetShape(LONG shape) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, shape, FALSE)); }

// The new rectangle for a pointer that moved by dx, dy since the start.
RECTL Moved(const Track &track, LONG dx, LONG dy) {
  const TRACKINFO &info = track.info;
  RECTL r = track.start;
  if ((track.fs & TF_MOVE) == TF_MOVE) {
    // A moved frame keeps its top edge and a part of its width on the
    // boundary, so it can always be taken again by its title bar.
    const RECTL &b = info.rclBoundary;
    const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    LONG x = std::clamp(r.xLeft + dx, b.xLeft - cx + look::Px(kKeepVisible), b.xRight - look::Px(kKeepVisible));
    LONG top = std::clamp(r.yTop + dy, b.yBottom + look::Px(kKeepVisible), b.yTop);
    return RECTL{x, top - cy, x + cx, top};
  }
  if (track.fs & TF_LEFT) r.xLeft += dx;
  if (track.fs & TF_RIGHT) r.xRight += dx;
  if (track.fs & TF_BOTTOM) r.yBottom += dy;
  if (track.fs & TF_TOP) r.yTop += dy;
  const LONG cx = std::clamp(r.xRight - r.xLeft, info.ptlMinTrackSize.x, std::max(info.ptlMinTrackSize.x, info.ptlMaxTrackSize.x));
  const LONG cy = std::clamp(r.yTop - r.yBottom, info.ptlMinTrackSize.y, std::max(info.ptlMinTrackSize.y, info.ptlMaxTrackSize.y));
  if (track.fs & TF_LEFT)
    r.xLeft = r.xRight - cx;
  else
    r.xRight = r.xLeft + cx;
  if (track.fs & TF_BOTTOM)
    r.yBottom = r.yTop - cy;
  else
    r.yTop = r.yBottom + cy;
  return r;
}

void Place(HWND hwnd, const RECTL &r) {
  WinSetWindowPos(hwnd, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
}

void EndTracking(HWND hwnd, FrameState &state, bool cancel) {
  Track &track = state.track;
  if (!track.active) return;
  if (cancel) Place(hwnd, track.start);
  track.active = false;
  if (track.keyboard) {
    if (track.focus_before && WinIsWindow(0, track.focus_before)) WinSetFocus(HWND_DESKTOP, track.focus_before);
  } else if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  }
  SetShape(SPTR_ARROW);
}

POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
  POINTL point = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1);
  return point;
}

MRESULT TrackKey(HWND hwnd, FrameState &state, MPARAM mp1, MPARAM mp2) {
  Track &track = state.track;
  const USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
  if (!(fs & KC_VIRTUALKEY)) return MRFROMLONG(TRUE);
  const USHORT vkey = SHORT2FROMMP(mp2);
  if (vkey == VK_ESC) {
    EndTracking(hwnd, state, true);
    return MRFROMLONG(TRUE);
  }
  if (vkey == VK_NEWLINE || vkey == VK_ENTER) {
    EndTracking(hwnd, state, false);
    return MRFROMLONG(TRUE);
  }
  if (!track.keyboard) return MRFROMLONG(TRUE);
  LONG dx = 0, dy = 0;
  switch (vkey) {
    case VK_LEFT: dx = -track.info.cxKeyboard; break;
    case VK_RIGHT: dx = track.info.cxKeyboard; break;
    case VK_UP: dy = track.info.cyKeyboard; break;
    case VK_DOWN: dy = -track.info.cyKeyboard; break;
    default: return MRFROMLONG(TRUE);
  }
  // Each key moves on from where the frame is now.
  track.anchor.x -= dx;
  track.anchor.y -= dy;
  Place(hwnd, Moved(track, -track.anchor.x, -track.anchor.y));
  return MRFROMLONG(TRUE);
}

// A top-level frame under a window manager is dragged by the window
// manager, which knows the screen's edges, panels and other windows; the
// layer follows the places it reports.
bool HandToWindowManager(HWND hwnd, ULONG fs, const TRACKINFO &info) {
  uint32_t surface = TopLevelSurface(hwnd);
  if (!surface || !glue::WindowManager()) return false;
  glue::SetMinSize(surface, info.ptlMinTrackSize.x, info.ptlMinTrackSize.y);
  POINTL at = {};
  WinQueryPointerPos(HWND_DESKTOP, &at);
  return glue::BeginDrag(surface, fs & TF_MOVE, at.x, at.y);
}

}  // namespace

void DefaultTrackInfo(HWND hwnd, ULONG fs, TRACKINFO *info) {
  *info = TRACKINFO{};
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  const LONG border = state ? BorderWidth(state->border) : 0;
  info->cxBorder = info->cyBorder = border;
  info->cxGrid = info->cyGrid = 1;
  info->cxKeyboard = info->cyKeyboard = 8;
  info->rclTrack = FrameRect(hwnd);
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  WinQueryWindowRect(parent ? parent : HWND_DESKTOP, &info->rclBoundary);
  // Never smaller than what the title row and the borders need.
  LONG min_x = Sys(SV_CXMINTRACK), min_y = Sys(SV_CYMINTRACK);
  if (state) {
    Parts parts = PartsOf(hwnd, *state);
    RECTL margins = Margins(parts);
    LONG row = (parts.sysmenu ? Sys(SV_CYTITLEBAR) : 0) + parts.buttons * Sys(SV_CXMINMAXBUTTON);
    min_x = std::max(min_x, margins.xLeft + margins.xRight + row + 16);
    min_y = std::max(min_y, margins.yBottom + margins.yTop);
  }
  info->ptlMinTrackSize = POINTL{min_x, min_y};
  info->ptlMaxTrackSize = POINTL{kMaxTrack, kMaxTrack};
  info->fs = fs | TF_PARTINBOUNDARY;
}

bool StartTracking(HWND hwnd, ULONG fs, bool keyboard) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state || state->track.active || fs == 0) return false;
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  // A maximised frame stays where it is; a minimised one only moves.
  if (style & WS_MAXIMIZED) return false;
  if ((style & WS_MINIMIZED) && (fs & TF_MOVE) != TF_MOVE) return false;
  TRACKINFO info;
  DefaultTrackInfo(hwnd, fs, &info);
  if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(fs), &info))) return false;
  if (!keyboard && HandToWindowManager(hwnd, fs, info)) return true;
  Track &track = state->track;
  track = Track{};
  track.active = true;
  track.keyboard = keyboard;
  track.fs = fs & TF_MOVE;
  track.info = info;
  track.start = FrameRect(hwnd);
  if (keyboard) {
    track.anchor = POINTL{0, 0};
    track.focus_before = WinQueryFocus(HWND_DESKTOP);
    WinSetFocus(HWND_DESKTOP, hwnd);
  } else {
    WinQueryPointerPos(HWND_DESKTOP, &track.anchor);
    WinSetCapture(HWND_DESKTOP, hwnd);
  }
  SetShape(PointerShape(track.fs));
  return true;
}

MRESULT TrackMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  *handled = false;
  if (!state || !state->track.active) return nullptr;
  Track &track = state->track;
  switch (msg) {
    case WM_MOUSEMOVE: {
      *handled = true;
      if (track.keyboard) return MRFROMLONG(TRUE);
      POINTL at = ScreenPoint(hwnd, mp1);
      Place(hwnd, Moved(track, at.x - track.anchor.x, at.y - track.anchor.y));
      SetShape(PointerShape(track.fs));
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP:
      *handled = true;
      if (!track.keyboard) {
        POINTL at = ScreenPoint(hwnd, mp1);
        Place(hwnd, Moved(track, at.x - track.anchor.x, at.y - track.anchor.y));
      }
      EndTracking(hwnd, *state, false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
      *handled = true;
      if (track.keyboard) EndTracking(hwnd, *state, false);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      *handled = true;
      return TrackKey(hwnd, *state, mp1, mp2);
    default:
      return nullptr;
  }
}

ULONG BorderSides(HWND hwnd, LONG x, LONG y) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state || state->border != Border::Size) return 0;
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & (WS_MINIMIZED | WS_MAXIMIZED)) return 0;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const LONG b = BorderWidth(state->border), zone = b + look::Px(kCorner);
  ULONG fs = 0;
  const bool near_left = x < zone, near_right = x >= rect.xRight - zone;
  const bool near_bottom = y < zone, near_top = y >= rect.yTop - zone;
  if (x < b || (near_left && (y < b || y >= rect.yTop - b))) fs |= TF_LEFT;
  if (x >= rect.xRight - b || (near_right && (y < b || y >= rect.yTop - b))) fs |= TF_RIGHT;
  if (y < b || (near_bottom && (x < b || x >= rect.xRight - b))) fs |= TF_BOTTOM;
  if (y >= rect.yTop - b || (near_top && (x < b || x >= rect.xRight - b))) fs |= TF_TOP;
  return fs;
}

}  // namespace plat::win::frame
