// Laying out windows in text units of a style's font: half an average
// character across, a quarter line up; each conversion multiplies first and
// then divides, truncating toward zero.
#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

struct Extent {
  LONG width = 0, height = 0;
};

Extent windowExtent(HWND hwnd) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

LONG unitsAcross(LONG x, const STYLE &style) { return x * style.charWidth / 2; }
LONG unitsUp(LONG y, const STYLE &style) { return y * style.lineHeight / 4; }

}  // namespace

extern "C" {

void WNDMAPSIZE(HWND hwnd, LONG x, LONG y, PLONG pcx, PLONG pcy, PSTYLE style) {
  Extent extent = windowExtent(hwnd);
  // Zero or less means the inner width (or the full height) less so much.
  LONG inner = extent.width - (style->leftMargin + style->rightMargin) * style->charWidth;
  if (pcx) *pcx = x > 0 ? unitsAcross(x, *style) : unitsAcross(x, *style) + inner;
  if (pcy) *pcy = y > 0 ? unitsUp(y, *style) : unitsUp(y, *style) + extent.height;
}

void WNDMAPPOSITION(HWND hwnd, LONG x, LONG y, PLONG px, PLONG py, PSTYLE style) {
  Extent extent = windowExtent(hwnd);
  if (px)
    *px = x >= 0 ? unitsAcross(x, *style) + style->leftMargin * style->charWidth
                 : unitsAcross(x, *style) + extent.width - style->rightMargin * style->charWidth;
  // Above 0 counts down from the top edge; 0 or less up from the bottom,
  // lowered by the descender.
  if (py) *py = y > 0 ? extent.height - unitsUp(y, *style) : -unitsUp(y, *style) - style->descender;
}

void WNDSIZEANDPOSOKCANCEL(HWND hwnd, ULONG idFirst, ULONG idSecond, LONG y, PSTYLE style) {
  LONG cx = 0, cy = 0, rowWidth = 0, rowHeight = 0, x = 0, rowY = 0;
  WNDMAPSIZE(hwnd, 24, 8, &cx, &cy, style);
  WNDMAPSIZE(hwnd, 0, 8, &rowWidth, &rowHeight, style);
  WNDMAPPOSITION(hwnd, 0, y, &x, &rowY, style);
  WinSetWindowPos(WinWindowFromID(hwnd, idFirst), HWND_TOP, rowWidth / 3 - cx / 2, rowY, cx, cy,
                  SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(hwnd, idSecond), HWND_TOP, (2 * rowWidth) / 3 - cx / 2, rowY, cx, cy,
                  SWP_MOVE | SWP_SIZE);
}

BOOL WNDSETWINDOWSIZE(HWND frame, LONG columns, LONG lines, PSTYLE style) {
  RECTL rect{0, 0, columns * style->charWidth, lines * style->lineHeight};
  WinCalcFrameRect(frame, &rect, FALSE);
  return WinSetWindowPos(frame, NULLHANDLE, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, SWP_SIZE);
}

PSWP WNDCALCFRAMESWP(HWND client, PSWP clientSwp, PSWP frameSwp) {
  if (!frameSwp) return nullptr;
  HWND frame = WinQueryWindow(client, QW_PARENT);
  RECTL rect{0, 0, clientSwp->cx, clientSwp->cy};
  WinCalcFrameRect(frame, &rect, FALSE);
  frameSwp->x = clientSwp->x + rect.xLeft;
  frameSwp->y = clientSwp->y + rect.yBottom;
  frameSwp->cx = rect.xRight - rect.xLeft;
  frameSwp->cy = rect.yTop - rect.yBottom;
  frameSwp->fl = clientSwp->fl;
  frameSwp->hwndInsertBehind = clientSwp->hwndInsertBehind;
  frameSwp->hwnd = frame;
  return frameSwp;
}

}  // extern "C"
