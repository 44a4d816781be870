// Drawing the calendar month control: the empty grid kept in a memory
// bitmap (one raised cell copied across and up), the month with its title,
// day names and day numbers, and the yellow day button.
#include <cstdio>
#include <cstring>

#include "b2base/ps.h"
#include "b2base/tme.h"
#include "cal_internal.h"
#include "base/time/tme_names.h"

namespace b2base::cal {
namespace {

constexpr LONG kCellBevel = 3;
constexpr LONG kButtonBevel = 2;
constexpr LONG kPressedShift = 2;  // the pressed button's text moves right and down
constexpr LONG kMonthNameBuffer = 80;
constexpr LONG kDayNameBuffer = 4;

bool blit(HPS target, HPS source, LONG x0, LONG y0, LONG x1, LONG y1, LONG sx, LONG sy) {
  const POINTL points[3] = {{x0, y0}, {x1, y1}, {sx, sy}};
  return GpiBitBlt(target, source, 3, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_ERROR;
}

void drawNumber(HPS hps, ULONG value, RECTL *rect, LONG background) {
  char text[12];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  WinDrawText(hps, -1, text, rect, CLR_BLACK, background, DT_CENTER | DT_VCENTER);
}

void selectFont(HPS hps, const STYLE &style) {
  PSCREATELOGFONT(hps, &style);
  GpiSetCharSet(hps, CAL_LCID);
}

void deselectFont(HPS hps) {
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, CAL_LCID);
}

// The month's name and its year as four digits on the first line,
// centred.
void drawTitle(HWND control, HPS hps, const CALMONTH &month, const DATETIME &date) {
  char name[kMonthNameBuffer];
  tmeLoadBaseString(control, IDS_TME_MONTH + date.month, sizeof name, name);
  char title[kMonthNameBuffer + 16];
  std::snprintf(title, sizeof title, "%s, %04u", name, static_cast<unsigned>(date.year));
  PSCHARSTRINGAT(control, hps, 1, title, &month.style);
}

// "Sun" to "Sat", each centred over its column, just above the grid.
void drawDayNames(HWND control, HPS hps, const CALMONTH &month, LONG top) {
  const POINTL zero = {0, 0};
  for (ULONG weekday = 0; weekday < 7; ++weekday) {
    char name[kDayNameBuffer];
    ULONG length = tmeLoadBaseString(control, IDS_TME_SHORTDAY + weekday, sizeof name, name);
    POINTL box[TXTBOX_COUNT] = {zero, zero, zero, zero, zero};
    GpiQueryTextBox(hps, LONG(length), name, TXTBOX_COUNT, box);
    const LONG width = box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
    const POINTL at = {LONG(weekday) * month.cxCell + (month.cxCell - width) / 2,
                       top - 2 * month.style.lineHeight + 1};
    GpiCharStringAt(hps, &at, LONG(length), name);
  }
}

// The numbers from the cell of the first on, left to right and row by
// row; each in its cell less the cell's top row and right column.
void drawDayNumbers(HPS hps, const CALMONTH &month) {
  LONG column = LONG(month.firstWeekday);
  RECTL rect;
  rect.xLeft = column * month.cxCell;
  rect.yBottom = 5 * month.cyCell;
  rect.xRight = rect.xLeft + month.cxCell - 1;
  rect.yTop = rect.yBottom + month.cyCell - 1;
  for (ULONG day = 1; day <= month.daysInMonth; ++day) {
    RECTL text = rect;
    drawNumber(hps, day, &text, CLR_PALEGRAY);
    // Column 6 is the last; the next day starts the row below.
    if (++column < 7) {
      rect.xLeft += month.cxCell;
      rect.xRight += month.cxCell;
    } else {
      column = 0;
      rect.xLeft = 0;
      rect.xRight = month.cxCell - 1;
      rect.yBottom -= month.cyCell;
      rect.yTop -= month.cyCell;
    }
  }
}

}  // namespace

void freeGrid(PCALMONTH month) {
  if (month->hpsGrid) {
    GpiSetBitmap(month->hpsGrid, NULLHANDLE);
    GpiDestroyPS(month->hpsGrid);
  }
  if (month->hdcGrid) DevCloseDC(month->hdcGrid);
  if (month->hbmGrid) GpiDeleteBitmap(month->hbmGrid);
  month->hpsGrid = NULLHANDLE;
  month->hdcGrid = NULLHANDLE;
  month->hbmGrid = NULLHANDLE;
}

void buildGrid(HWND control, PCALMONTH month) {
  const LONG cx = month->cxCell, cy = month->cyCell;
  LONG formats[2] = {1, 24};
  HPS window = WinGetPS(control);
  if (window) {
    GpiQueryDeviceBitmapFormats(window, 2, formats);
    WinReleasePS(window);
  }
  HAB hab = WinQueryAnchorBlock(control);
  HDC dc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!dc || dc == HDC_ERROR) return;
  month->hdcGrid = dc;
  SIZEL size = {0, 0};
  HPS ps = GpiCreatePS(hab, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!ps) return;
  month->hpsGrid = ps;
  if (cx <= 0 || cy <= 0) return;  // no cell to draw: the grid stays blank

  BITMAPINFOHEADER2 header = {};
  header.cbFix = sizeof header;
  header.cx = ULONG(7 * cx);
  header.cy = ULONG(6 * cy);
  header.cPlanes = USHORT(formats[0]);
  header.cBitCount = USHORT(formats[1]);
  header.ulCompression = BCA_UNCOMP;
  HBITMAP bitmap = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  if (!bitmap || bitmap == HBM_ERROR) return;
  month->hbmGrid = bitmap;
  GpiSetBitmap(ps, bitmap);
  GpiErase(ps);

  const RECTL cell = {0, 0, cx, cy};
  PSDRAW3D(ps, &cell, kCellBevel);
  for (LONG column = 1; column < 7; ++column) blit(ps, ps, column * cx, 0, (column + 1) * cx, cy, 0, 0);
  for (LONG row = 1; row < 6; ++row) blit(ps, ps, 0, row * cy, 7 * cx, (row + 1) * cy, 0, 0);
}

void paintMonth(HWND control) {
  RECTL update;
  HPS hps = WinBeginPaint(control, NULLHANDLE, &update);
  if (!hps) return;
  PCALMONTH month = monthOf(control);
  PDATETIME date = dateOf(control);
  if (!month || !date) {
    GpiErase(hps);
    WinEndPaint(hps);
    return;
  }
  selectFont(hps, month->style);
  GpiErase(hps);
  GpiSetPattern(hps, PATSYM_SOLID);
  GpiSetColor(hps, CLR_BLACK);

  RECTL rect;
  WinQueryWindowRect(control, &rect);
  drawTitle(control, hps, *month, *date);
  drawDayNames(control, hps, *month, rect.yTop);
  if (month->hbmGrid) blit(hps, month->hpsGrid, 0, 0, 7 * month->cxCell, 6 * month->cyCell, 0, 0);
  if (month->cxCell > 0 && month->cyCell > 0) drawDayNumbers(hps, *month);

  deselectFont(hps);
  WinEndPaint(hps);
}

namespace {

void paintDayButton(HWND button) {
  RECTL update;
  HPS hps = WinBeginPaint(button, NULLHANDLE, &update);
  if (!hps) return;
  HWND control = WinQueryWindow(button, QW_PARENT);
  PCALMONTH month = monthOf(control);
  PDATETIME date = dateOf(control);
  if (!month || !date) {
    GpiErase(hps);
    WinEndPaint(hps);
    return;
  }
  selectFont(hps, month->style);
  RECTL rect;
  WinQueryWindowRect(button, &rect);
  RECTL text = rect;
  LONG face = CLR_YELLOW;
  if (month->fPressed) {
    PSDRAW3DPRESSED(hps, &rect, kButtonBevel);
    text.xLeft += kPressedShift;
    text.xRight += kPressedShift;
    text.yBottom -= kPressedShift;
    text.yTop -= kPressedShift;
    face = CLR_PALEGRAY;
  } else {
    PSDRAW3D(hps, &rect, kButtonBevel);
    PSFILLINTERIOR(hps, &rect, 3, CLR_YELLOW, PATSYM_SOLID);
  }
  drawNumber(hps, date->day, &text, face);
  deselectFont(hps);
  WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY dayButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PCALMONTH month = nullptr;
  switch (msg) {
    case WM_PAINT:
      paintDayButton(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
      month = monthOf(WinQueryWindow(hwnd, QW_PARENT));
      if (month) month->fPressed = 1;
      WinSetCapture(HWND_DESKTOP, hwnd);
      WinShowWindow(hwnd, TRUE);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_BUTTON1UP:
      month = monthOf(WinQueryWindow(hwnd, QW_PARENT));
      if (month) month->fPressed = 0;
      // Only the button's own capture is released: a release passed on by
      // the control may come while another window holds the mouse.
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace b2base::cal
