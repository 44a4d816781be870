// Placing a frame's controls: WM_FORMATFRAME, WM_UPDATEFRAME,
// WM_QUERYFRAMECTLCOUNT and WM_CALCFRAMERECT.
#include "frame_state.h"

namespace plat::win::frame {
namespace {

// Bounds the record arrays on the stack. FillRecords does not check it, so kPlaced must never have
// more entries than this.
constexpr int kMaxControls = 6;

// Ties a control's id to the Layout member holding its rectangle, so one loop can serve every
// control.
struct Placed {
  USHORT id;
  RECTL Layout::*rect;
};

constexpr Placed kPlaced[] = {
    {FID_SYSMENU, &Layout::sysmenu}, {FID_TITLEBAR, &Layout::titlebar}, {FID_MINMAX, &Layout::minmax},
    {FID_MENU, &Layout::menu},       {FID_CLIENT, &Layout::client},
};

// Fills records for the controls there are; returns how many.
ULONG FillRecords(HWND hwnd, SWP *records, RECTL *client) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state) return 0;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // A window's own rectangle starts at 0,0, so xRight and yTop are its width and height.
  Layout layout = LayoutFor(PartsOf(hwnd, *state), rect.xRight, rect.yTop);
  // The client area is reported even when the frame has no client window.
  if (client) *client = layout.client;
  ULONG count = 0;
  for (const Placed &placed : kPlaced) {
    HWND control = WinWindowFromID(hwnd, placed.id);
    // Missing controls leave no gap: the records are packed from index 0, and count is also the
    // next free slot.
    if (!control) continue;
    const RECTL &r = layout.*placed.rect;
    SWP &swp = records[count++];
    swp = SWP{};
    swp.hwnd = control;
    swp.x = r.xLeft;
    swp.y = r.yBottom;
    swp.cx = r.xRight - r.xLeft;
    swp.cy = r.yTop - r.yBottom;
    swp.fl = SWP_MOVE | SWP_SIZE;
  }
  return count;
}

// Shrinks a frame rectangle to its client, or grows a client rectangle to its frame. With margins
// 4, 4, 4, 24, a client of 0,0 to 100,50 becomes a frame of -4,-4 to 104,74.
bool CalcRect(HWND hwnd, RECTL *rect, bool to_client) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state || !rect) return false;
  RECTL margins = Margins(PartsOf(hwnd, *state));
  if (to_client) {
    rect->xLeft += margins.xLeft;
    rect->yBottom += margins.yBottom;
    rect->xRight -= margins.xRight;
    rect->yTop -= margins.yTop;
  } else {
    rect->xLeft -= margins.xLeft;
    rect->yBottom -= margins.yBottom;
    rect->xRight += margins.xRight;
    rect->yTop += margins.yTop;
  }
  // An empty or inverted result gives false, but the caller's rectangle has been changed by then.
  return rect->xRight > rect->xLeft && rect->yTop > rect->yBottom;
}

}  // namespace

void FormatFrame(HWND hwnd) {
  RECTL frame_rect;
  // A frame without a size yet has nothing to place.
  if (!WinQueryWindowRect(hwnd, &frame_rect) || frame_rect.xRight <= 0 || frame_rect.yTop <= 0) return;
  SWP records[kMaxControls];
  RECTL client;
  // The records are asked for by message, not by calling FillRecords, so a subclassed frame can
  // move or leave out controls.
  ULONG count = LONGFROMMR(WinSendMsg(hwnd, WM_FORMATFRAME, records, &client));
  // The count comes from a window procedure that may have been replaced, so it is held to the size
  // of the array.
  if (count > kMaxControls) count = kMaxControls;
  // A minimised frame shows its icon, not its controls; they come back
  // when it is restored.
  const bool minimized = (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0;
  // Show or hide flags are added only when the minimised state changes. An ordinary resize
  // therefore does not bring back a control that the application hid itself.
  if (std::shared_ptr<FrameState> state = FrameOf(hwnd); state && state->controls_hidden != minimized) {
    state->controls_hidden = minimized;
    for (ULONG i = 0; i < count; ++i) records[i].fl |= minimized ? SWP_HIDE : SWP_SHOW;
  }
  WinSetMultWindowPos(WinQueryAnchorBlock(hwnd), records, count);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT FormatMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled) {
  *handled = true;
  switch (msg) {
    case WM_FORMATFRAME:
      // mp1: room for the records of every control; mp2: the client's
      // rectangle (optional).
      if (!mp1) return MRFROMLONG(0);
      return MRFROMLONG(FillRecords(hwnd, static_cast<SWP *>(PVOIDFROMMP(mp1)), static_cast<RECTL *>(PVOIDFROMMP(mp2))));
    case WM_UPDATEFRAME:
      FormatFrame(hwnd);
      return MRFROMLONG(TRUE);
    case WM_QUERYFRAMECTLCOUNT: {
      // Only the count is wanted; the records are filled and thrown away.
      SWP records[kMaxControls];
      return MRFROMLONG(FillRecords(hwnd, records, nullptr));
    }
    case WM_CALCFRAMERECT:
      return MRFROMLONG(CalcRect(hwnd, static_cast<RECTL *>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) != 0));
    default:
      *handled = false;
      return nullptr;
  }
}

}  // namespace plat::win::frame
