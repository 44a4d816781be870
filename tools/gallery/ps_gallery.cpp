// Renders the presentation-space helpers of B2BASE to PNG files: raised and
// pressed frames, solid borders and filled interiors, a month built as the
// calendar control builds it, and text at line numbers in several styles.
// A quick visual check that frames are exact and text sits on its lines.
//
//   ps_gallery [directory]      (default: the current directory)
//
// The helpers ask windows for their size and a presentation space; here
// stand-in windows of a given size answer, drawn on memory spaces.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "b2base.h"
#include "os2plat.h"
#include "plat/gpitest.h"
#include "base/wnd/ps_platform.h"

namespace {

struct Space {
  HDC dc = NULLHANDLE;
  HPS ps = NULLHANDLE;
  HBITMAP bm = NULLHANDLE;
  LONG width, height;
  Space(LONG w, LONG h, LONG background = CLR_WHITE) : width(w), height(h) {
    dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{0, 0};
    ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 h2{};
    h2.cbFix = sizeof h2;
    h2.cx = ULONG(w);
    h2.cy = ULONG(h);
    h2.cPlanes = 1;
    h2.cBitCount = 24;
    bm = GpiCreateBitmap(ps, &h2, 0, nullptr, nullptr);
    GpiSetBitmap(ps, bm);
    fill(0, 0, w, h, background);
  }
  ~Space() {
    GpiSetBitmap(ps, NULLHANDLE);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
  }
  void fill(LONG x0, LONG y0, LONG x1, LONG y1, LONG colour) const {
    const RECTL r{x0, y0, x1, y1};
    PSFILLINTERIOR(ps, &r, 0, colour, PATSYM_SOLID);
  }
  // Copies another space to (x, y).
  void paste(const Space &from, LONG x, LONG y) const {
    const POINTL pts[3] = {{x, y}, {x + from.width, y + from.height}, {0, 0}};
    GpiBitBlt(ps, from.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  bool save(const std::string &dir, const char *name) const {
    const std::string path = dir + "/" + name;
    const bool ok = PlatGpiSavePNG(ps, path.c_str());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
  }
};

// ---- Stand-in windows --------------------------------------------------

std::map<HWND, SIZEL> g_windows;
std::vector<RECTL> g_invalidated;
HWND g_next = 0x7E100001;

HWND window(LONG width, LONG height) {
  g_windows[g_next] = SIZEL{width, height};
  return g_next++;
}

HPS get_ps(HWND hwnd) {
  if (!g_windows.count(hwnd)) return NULLHANDLE;
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  return GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

BOOL release_ps(HPS hps) {
  const HDC dc = GpiQueryDevice(hps);
  GpiDestroyPS(hps);
  DevCloseDC(dc);
  return TRUE;
}

BOOL query_window_rect(HWND hwnd, PRECTL prcl) {
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end() || !prcl) return FALSE;
  *prcl = RECTL{0, 0, it->second.cx, it->second.cy};
  return TRUE;
}

BOOL invalidate_rect(HWND, const RECTL *prcl, BOOL) {
  if (prcl) g_invalidated.push_back(*prcl);
  return TRUE;
}

BOOL set_font_pres_param(HWND, ULONG, PCSZ) { return TRUE; }

// ---- Pieces ------------------------------------------------------------

void label(HPS ps, LONG x0, LONG y0, LONG x1, LONG y1, const char *text) {
  RECTL r{x0, y0, x1, y1};
  WinDrawText(ps, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
}

// A pressed box is drawn on a window's own space, which it erases: each
// one on a space of its own, copied into the page.
void pressed(const Space &page, LONG x, LONG y, LONG w, LONG h, LONG bevel) {
  Space button(w, h);
  const RECTL r{0, 0, w, h};
  PSDRAW3DPRESSED(button.ps, &r, bevel);
  page.paste(button, x, y);
}

bool frames_page(const std::string &dir) {
  Space page(520, 330, CLR_PALEGRAY);
  HPS ps = page.ps;
  const LONG top = 330;
  label(ps, 0, top - 24, 520, top - 4, "PSDRAW3D, bevels 1 to 4");
  for (LONG bevel = 1; bevel <= 4; ++bevel) {
    const LONG x = 20 + (bevel - 1) * 125;
    const RECTL r{x, top - 84, x + 105, top - 34};
    PSDRAW3D(ps, &r, bevel);
    char text[16];
    std::snprintf(text, sizeof text, "Bevel %ld", long(bevel));
    label(ps, r.xLeft, r.yBottom, r.xRight, r.yTop, text);
  }
  label(ps, 0, top - 114, 520, top - 94, "PSDRAW3DPRESSED, bevels 1 to 4");
  for (LONG bevel = 1; bevel <= 4; ++bevel) {
    const LONG x = 20 + (bevel - 1) * 125;
    pressed(page, x, top - 174, 105, 50, bevel);
    char text[16];
    std::snprintf(text, sizeof text, "Bevel %ld", long(bevel));
    // The text of a pressed button moves 2 pels right and 2 down.
    label(ps, x + 2, top - 176, x + 107, top - 126, text);
  }
  label(ps, 0, top - 204, 520, top - 184, "PSDRAWSOLIDBORDER and PSFILLINTERIOR");
  const LONG colours[] = {CLR_BLACK, CLR_DARKBLUE, CLR_DARKGRAY};
  for (LONG width = 1; width <= 3; ++width) {
    const LONG x = 20 + (width - 1) * 85;
    const RECTL r{x, top - 274, x + 70, top - 214};
    PSFILLINTERIOR(ps, &r, 0, CLR_WHITE, PATSYM_SOLID);
    PSDRAWSOLIDBORDER(ps, &r, width, colours[width - 1]);
  }
  const LONG patterns[] = {PATSYM_DENSE8, PATSYM_HALFTONE, PATSYM_DIAG1};
  for (int i = 0; i < 3; ++i) {
    const LONG x = 275 + i * 85;
    const RECTL r{x, top - 274, x + 70, top - 214};
    PSDRAW3D(ps, &r, 2);
    PSFILLINTERIOR(ps, &r, 3, CLR_DARKBLUE, patterns[i]);
  }
  // A row of cells as the calendar joins them.
  for (LONG i = 0; i < 12; ++i) {
    const RECTL r{20 + i * 40, 12, 60 + i * 40, 40};
    PSDRAW3D(ps, &r, 3);
  }
  return page.save(dir, "ps_frames.png");
}

// A month as the calendar control paints it, from the helpers alone.
bool calendar_page(const std::string &dir) {
  const LONG cw = 40, ch = 28;
  STYLE style{};
  const HWND control = window(7 * cw, 6 * ch + 40);
  PSINITIALIZESTYLE(control, &style, 2, PS_KIND_SYSFONT);
  style.alignment = STYLE_ALIGN_CENTER;
  const LONG height = 6 * ch + 2 * style.lineHeight;
  g_windows[control] = SIZEL{7 * cw, height};
  Space page(7 * cw, height);
  HPS ps = page.ps;
  PSCREATELOGFONT(ps, &style);
  GpiSetCharSet(ps, 2);
  PSCHARSTRINGAT(control, ps, 1, "March, 1994", &style);
  const char *names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (LONG c = 0; c < 7; ++c) {
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(ps, 3, names[c], TXTBOX_COUNT, box);
    const POINTL at{c * cw + (cw - (box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x)) / 2,
                    height - 2 * style.lineHeight + 1};
    GpiCharStringAt(ps, &at, 3, names[c]);
  }
  Space grid(7 * cw, 6 * ch);
  const RECTL cell{0, 0, cw, ch};
  PSDRAW3D(grid.ps, &cell, 3);
  for (LONG i = 1; i < 7; ++i) {
    const POINTL pts[3] = {{i * cw, 0}, {(i + 1) * cw, ch}, {0, 0}};
    GpiBitBlt(grid.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  for (LONG j = 1; j < 6; ++j) {
    const POINTL pts[3] = {{0, j * ch}, {7 * cw, (j + 1) * ch}, {0, 0}};
    GpiBitBlt(grid.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  page.paste(grid, 0, 0);
  const LONG first = 2;  // 1 March 1994 was a Tuesday
  auto cell_of = [&](LONG day) {
    const LONG i = day + first - 1;
    return RECTL{(i % 7) * cw, (5 - i / 7) * ch, (i % 7 + 1) * cw, (6 - i / 7) * ch};
  };
  // The selected day's button, raised with its yellow face; a second one
  // pressed, as while the mouse button is down on it.
  const RECTL selected = cell_of(15);
  Space button(cw, ch);
  const RECTL own{0, 0, cw, ch};
  PSDRAW3D(button.ps, &own, 2);
  PSFILLINTERIOR(button.ps, &own, 3, CLR_YELLOW, PATSYM_SOLID);
  page.paste(button, selected.xLeft, selected.yBottom);
  const RECTL held = cell_of(24);
  PSDRAW3DPRESSED(button.ps, &own, 2);
  page.paste(button, held.xLeft, held.yBottom);
  for (LONG d = 1; d <= 31; ++d) {
    RECTL r = cell_of(d);
    r.xRight -= 1;
    r.yTop -= 1;
    if (d == 24) {
      r.xLeft += 2;
      r.xRight += 2;
      r.yBottom -= 2;
      r.yTop -= 2;
    }
    char number[4];
    std::snprintf(number, sizeof number, "%ld", long(d));
    WinDrawText(ps, -1, number, &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
  }
  GpiSetCharSet(ps, LCID_DEFAULT);
  GpiDeleteSetId(ps, 2);
  return page.save(dir, "ps_calendar.png");
}

// Text at line numbers: the main window's status display, a tabbed table
// in 8-point Courier and centred lines in the other faces, each line's band
// (as PSINVALIDATELINE names it) shaded so the baselines can be checked.
bool text_page(const std::string &dir) {
  const LONG width = 520, height = 360;
  const HWND hwnd = window(width, height);
  Space page(width, height);
  HPS ps = page.ps;

  auto band = [&](LONG line, const STYLE &style, LONG x0, LONG x1) {
    g_invalidated.clear();
    PSINVALIDATELINE(hwnd, line, &style);
    const RECTL r = g_invalidated.back();
    const RECTL shade{x0, r.yBottom, x1, r.yTop};
    PSFILLINTERIOR(ps, &shade, 0, CLR_CYAN, PATSYM_DENSE8);
  };

  // The main window: half lines, centred, margins of one character.
  STYLE status{};
  PSINITIALIZESTYLE(hwnd, &status, 1, PS_KIND_SYSFONT);
  status.leftMargin = 1;
  status.rightMargin = 1;
  status.alignment = STYLE_ALIGN_CENTER;
  status.spacing = STYLE_SPACING_HALF;
  const LONG main_width = 41 * status.charWidth, main_height = 5 * status.lineHeight;
  const HWND main = window(main_width, main_height);
  Space client(main_width, main_height);
  const RECTL frame{0, 0, main_width, main_height};
  PSDRAWSOLIDBORDER(client.ps, &frame, 1, CLR_DARKGRAY);
  PSCHARSTRINGAT(main, client.ps, 3, "Tuesday, March 15, 1994", &status);
  PSCHARSTRINGAT(main, client.ps, 5, " 9:41 AM", &status);
  PSCHARSTRINGAT(main, client.ps, 8, "3 pending events", &status);
  page.paste(client, 10, height - 10 - main_height);

  // A table with tab stops, in 8-point Courier and in Helv.
  STYLE courier{};
  PSINITIALIZESTYLE(hwnd, &courier, 3, PS_KIND_COURIER8);
  courier.leftMargin = 2;
  courier.tabWidth = 12;
  STYLE helv = courier;
  std::memset(helv.faceName, 0, sizeof helv.faceName);
  std::strcpy(helv.faceName, "Helv");
  helv.pointSize = 100;
  PSQUERYFONTAVAILABLE(hwnd, &helv);
  helv.lcid = 4;
  const char *rows[] = {"Title\tType\tNext", "Backup\tProgram\t03-15 23:00", "Dentist\tMessage\t03-16 09:30",
                        "Payday\tMessage\t03-31 08:00"};
  for (LONG i = 0; i < 4; ++i) {
    const LONG line = 9 + i;
    band(line, courier, 10, 255);
    PSCREATELOGFONT(ps, &courier);
    GpiSetCharSet(ps, 3);
    PSCHARSTRINGAT(hwnd, ps, line, rows[i], &courier);
  }
  for (LONG i = 0; i < 4; ++i) {
    STYLE at = helv;
    at.leftMargin = 38;
    at.charWidth = courier.charWidth;  // the same columns as the Courier table
    PSCREATELOGFONT(ps, &helv);
    GpiSetCharSet(ps, 4);
    at.lineHeight = courier.lineHeight;
    at.descender = courier.descender;
    PSCHARSTRINGAT(hwnd, ps, 9 + i, rows[i], &at);
  }
  GpiSetCharSet(ps, LCID_DEFAULT);

  // Centred lines in each face, each in a window two lines high with
  // margins of two characters (red), its band shaded.
  const struct {
    const char *face;
    SHORT points;
  } faces[] = {{"System Proportional", 100}, {"Helv", 120}, {"Tms Rmn", 140}, {"Courier", 100}};
  LONG y = 8;
  for (const auto &f : faces) {
    STYLE style{};
    std::strcpy(style.faceName, f.face);
    style.pointSize = f.points;
    PSINITIALIZESTYLE(hwnd, &style, 5, 3);
    style.alignment = STYLE_ALIGN_CENTER;
    style.leftMargin = 2;
    style.rightMargin = 2;
    const LONG w = width - 20, h = 2 * style.lineHeight;
    const HWND line_window = window(w, h);
    Space lines(w, h);
    g_invalidated.clear();
    PSINVALIDATELINE(line_window, 1, &style);
    PSFILLINTERIOR(lines.ps, &g_invalidated.back(), 0, CLR_CYAN, PATSYM_DENSE8);
    const RECTL outline{0, 0, w, h};
    PSDRAWSOLIDBORDER(lines.ps, &outline, 1, CLR_PALEGRAY);
    GpiSetColor(lines.ps, CLR_RED);
    for (LONG x : {2 * style.charWidth, w - 2 * style.charWidth - 1}) {
      const POINTL a{x, 0}, b{x, h - 1};
      GpiMove(lines.ps, &a);
      GpiLine(lines.ps, &b);
    }
    GpiSetColor(lines.ps, CLR_BLACK);
    PSCREATELOGFONT(lines.ps, &style);
    GpiSetCharSet(lines.ps, 5);
    char text[80];
    std::snprintf(text, sizeof text, "%s %d: Posted events are shown here", f.face, f.points / 10);
    PSCHARSTRINGAT(line_window, lines.ps, 1, text, &style);
    PSCHARSTRINGAT(line_window, lines.ps, 2, "Centred between the margins", &style);
    page.paste(lines, 10, y);
    y += h + 6;
  }
  return page.save(dir, "ps_text.png");
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  const b2base::ps::PlatformCalls stand_ins = {get_ps,          release_ps,          query_window_rect,
                                               invalidate_rect, set_font_pres_param, GpiQueryFonts};
  b2base::ps::set_calls(&stand_ins);
  bool ok = frames_page(dir);
  ok = calendar_page(dir) && ok;
  ok = text_page(dir) && ok;
  b2base::ps::set_calls(nullptr);
  return ok ? 0 : 1;
}
