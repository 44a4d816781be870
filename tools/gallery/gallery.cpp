// Renders sample drawings of the drawing layer to PNG files: every font,
// boxes and lines, the patterns, a month grid and WinDrawText's placements.
// A quick visual check that text is crisp and edges land on whole pels.
//
//   gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os2plat.h"
#include "plat/gpitest.h"

namespace {

// An off-screen canvas: a memory device context, a presentation space on it and a 24-bit bitmap to
// draw in. It owns all three handles and frees them in the destructor, so a Space must not be
// copied; helpers take its ps instead.
struct Space {
  HDC dc = NULLHANDLE;
  HPS ps = NULLHANDLE;
  HBITMAP bm = NULLHANDLE;
  Space(LONG w, LONG h) {
    dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    // A zero size asks for the device's default page size; with PU_PELS one unit is one pel.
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
    // The bitmap is created without initial data, so it is cleared before the first drawing.
    GpiErase(ps);
  }
  ~Space() {
    // The order matters: a bitmap cannot be deleted while it is set in a presentation space, and
    // the space must go before the device context it is associated with.
    GpiSetBitmap(ps, NULLHANDLE);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
  }
  bool save(const std::string &dir, const char *name) const {
    std::string path = dir + "/" + name;
    bool ok = PlatGpiSavePNG(ps, path.c_str());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
  }
};

void move(HPS ps, LONG x, LONG y) {
  POINTL p{x, y};
  GpiMove(ps, &p);
}

// Both corners belong to the box, so x0 = 10 and x1 = 49 give a box 40 pels wide. round is used
// for both axes of the corner ellipse; 0 gives square corners.
void box(HPS ps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1, LONG round = 0) {
  move(ps, x0, y0);
  POINTL c{x1, y1};
  GpiBox(ps, control, &c, round, round);
}

// (x, y) is the start of the baseline, not the lower left corner of the text cell, so callers add
// the font's descender.
void text(HPS ps, LONG x, LONG y, const std::string &s) {
  POINTL p{x, y};
  GpiCharStringAt(ps, &p, LONG(s.size()), s.data());
}

// Fills a polygon in the current colour and pattern, without an outline. The first point is the
// start and the rest go to GpiPolyLine, so pts must not be empty. Callers repeat the first point
// to close the figure.
void area(HPS ps, const std::vector<POINTL> &pts) {
  move(ps, pts[0].x, pts[0].y);
  GpiBeginArea(ps, BA_NOBOUNDARY);
  GpiPolyLine(ps, LONG(pts.size() - 1), pts.data() + 1);
  GpiEndArea(ps);
}

// A raised frame of the look every control shares: dark outline, pale
// face, shadow on the bottom and right, highlight on the left and top.
void raised(HPS ps, RECTL r, LONG bevel) {
  // d is how far the inner edge of a bevel is moved in: 0 for bevel 1, 2 for bevel 3. Zero or
  // negative bevels give 0 too.
  const LONG l = r.xLeft, b = r.yBottom, rr = r.xRight, t = r.yTop, d = bevel > 0 ? bevel - 1 : 0;
  GpiSavePS(ps);
  GpiSetColor(ps, CLR_DARKGRAY);
  box(ps, DRO_OUTLINE, l, b, rr - 1, t - 1);
  GpiSetPattern(ps, PATSYM_SOLID);
  GpiSetColor(ps, CLR_PALEGRAY);
  box(ps, DRO_FILL, l + 1, b + 1, rr - 2, t - 2);
  // One L-shaped polygon: along the bottom and up the right side, then back along the inner edge
  // moved in by d. The highlight below mirrors it for the left and top, starting one pel higher to
  // leave the shadow's corner alone.
  GpiSetColor(ps, CLR_DARKGRAY);
  area(ps, {{l + 1, b + 1}, {rr - 1, b + 1}, {rr - 1, t - 1}, {rr - 1 - d, t - 1 - d}, {rr - 1 - d, b + 1 + d},
            {l + 1 + d, b + 1 + d}, {l + 1, b + 1}});
  GpiSetColor(ps, CLR_WHITE);
  area(ps, {{l + 1, b + 2}, {l + 1, t - 2}, {rr - 2, t - 2}, {rr - 2 - d, t - 2 - d}, {l + 1 + d, t - 2 - d},
            {l + 1 + d, b + 2 + d}, {l + 1, b + 2}});
  // Puts back the colour, pattern and position saved at the start, so callers need not set them
  // again after a frame.
  GpiRestorePS(ps, -1);
}

// Selects a listed font as logical font 1.
void use_font(HPS ps, const FONTMETRICS &fm) {
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  fa.lMatch = fm.lMatch;
  // Copies at most FACESIZE - 1 characters; the last byte stays zero from the initialiser, so the
  // name is terminated.
  std::strncpy(fa.szFacename, fm.szFacename, FACESIZE - 1);
  // A font id in use cannot be deleted, so the default set is selected before id 1 is freed and
  // created again.
  GpiSetCharSet(ps, LCID_DEFAULT);
  GpiDeleteSetId(ps, 1);
  GpiCreateLogFont(ps, nullptr, 1, &fa);
  GpiSetCharSet(ps, 1);
}

std::vector<FONTMETRICS> all_fonts(HPS ps) {
  LONG count = 0;
  // Asking with a count of 0 returns the number of fonts that were not delivered, which is all of
  // them. The second call then fetches that many. An error returns a negative number, which ends
  // as an empty list.
  LONG total = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fonts(size_t(total > 0 ? total : 0));
  count = total;
  if (total > 0) GpiQueryFonts(ps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), fonts.data());
  return fonts;
}

bool fonts_page(const std::string &dir) {
  Space s(760, 640);
  std::vector<FONTMETRICS> fonts = all_fonts(s.ps);
  LONG top = 636;
  for (const FONTMETRICS &fm : fonts) {
    // Outline fonts are left out, so the page lists bitmap fonts only.
    if (fm.fsDefn & FM_DEFN_OUTLINE) continue;
    use_font(s.ps, fm);
    // top is the lower edge of the current line's band. It moves down by the full height of each
    // font, so lines of different sizes do not overlap.
    top -= fm.lMaxBaselineExt;
    char line[160];
    // sNominalPointSize counts tenths of a point, so 100 prints as 10.
    std::snprintf(line, sizeof line, "%s %d: The quick brown fox 0123 \x8e\x99\x9a \x84\x94\x81\xe1 \xf1\xf2\xf6 \xc9\xcd\xcb\xbb \xb0\xb1\xb2\xdb",
                  fm.szFacename, fm.sNominalPointSize / 10);
    // The line's band in pale blue, so the baseline and extents show.
    GpiSetColor(s.ps, CLR_CYAN);
    GpiSetPattern(s.ps, PATSYM_DENSE8);
    box(s.ps, DRO_FILL, 0, top, 3, top + fm.lMaxBaselineExt - 1);
    GpiSetPattern(s.ps, PATSYM_SOLID);
    GpiSetColor(s.ps, CLR_BLACK);
    // Raising the baseline by the descender keeps the lowest strokes inside the band that starts
    // at top.
    text(s.ps, 6, top + fm.lMaxDescender, line);
  }
  return s.save(dir, "fonts.png");
}

bool shapes_page(const std::string &dir) {
  Space s(420, 300);
  HPS ps = s.ps;
  // Boxes: outline, fill, both, rounded.
  const LONG colours[] = {CLR_BLUE, CLR_RED, CLR_DARKGREEN, CLR_DARKPINK};
  for (int i = 0; i < 4; ++i) {
    GpiSetColor(ps, colours[i]);
    LONG x = 10 + i * 50;
    // In order: outline, solid fill, outline with fill, and an outline whose corners are rounded
    // with 16.
    box(ps, i == 1 ? DRO_FILL : i == 2 ? DRO_OUTLINEFILL : DRO_OUTLINE, x, 250, x + 39, 289, i == 3 ? 16 : 0);
  }
  GpiSetColor(ps, CLR_BROWN);
  GpiSetPattern(ps, PATSYM_DIAG1);
  box(ps, DRO_OUTLINEFILL, 210, 250, 249, 289, 12);
  GpiSetPattern(ps, PATSYM_SOLID);
  // A fan of lines.
  GpiSetColor(ps, CLR_BLACK);
  for (int i = 0; i <= 8; ++i) {
    move(ps, 270, 250);
    // The end point slides along a straight line from (310, 250) at i = 0 through (290, 270) at i
    // = 4 to (270, 290) at i = 8.
    POINTL end{270 + 40 * (8 - i) / 8, 250 + 40 * i / 8};
    GpiLine(ps, &end);
  }
  // Line types.
  for (LONG type = LINETYPE_DOT; type <= LINETYPE_SOLID; ++type) {
    GpiSetLineType(ps, type);
    // Each line type gets its own height, 6 pels below the one before.
    move(ps, 330, 292 - 6 * type);
    POINTL end{410, 292 - 6 * type};
    GpiLine(ps, &end);
  }
  GpiSetLineType(ps, LINETYPE_SOLID);
  // Raised frames with bevels 1 to 4, and a face in yellow.
  for (LONG bevel = 1; bevel <= 4; ++bevel) raised(ps, RECTL{10 + (bevel - 1) * 60, 170, 60 + (bevel - 1) * 60, 230}, bevel);
  raised(ps, RECTL{250, 170, 300, 230}, 2);
  GpiSetColor(ps, CLR_YELLOW);
  box(ps, DRO_FILL, 253, 173, 296, 226);
  // A pressed frame: shadow along the top and left, the face moved.
  {
    const LONG l = 320, b = 170, r = 370, t = 230, v = 2;
    GpiSetColor(ps, CLR_DARKGRAY);
    box(ps, DRO_OUTLINE, l, b, r - 1, t - 1);
    area(ps, {{l + 1, b + 1}, {l + 1, t - 1}, {r - 2, t - 1}, {r - 2, t - v - 2}, {l + v, t - v - 2},
              {l + v, b + 1}, {l + 1, b + 1}});
    GpiSetColor(ps, CLR_PALEGRAY);
    box(ps, DRO_FILL, l + v + 1, b + 1, r - 2, t - v - 3);
  }
  // The desktop's look: a yellow border and a sparse dot pattern.
  GpiSetColor(ps, CLR_YELLOW);
  GpiSetPattern(ps, PATSYM_DENSE8);
  // The pattern applies only to the interior; the border is drawn as a solid line.
  box(ps, DRO_OUTLINEFILL, 10, 10, 409, 150);
  GpiSetPattern(ps, PATSYM_SOLID);
  // The text rectangle's right and top edges are exclusive, so 410 and 151 match the box's
  // inclusive corner at 409, 150.
  RECTL label{10, 10, 410, 151};
  // Without DT_ERASERECT the rectangle is not filled first, so the dot pattern stays visible
  // around the text.
  WinDrawText(ps, -1, "Posted Events", &label, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
  return s.save(dir, "shapes.png");
}

bool patterns_page(const std::string &dir) {
  Space s(490, 216);
  struct {
    LONG symbol;
    const char *name;
  } patterns[] = {{PATSYM_DENSE1, "DENSE1"}, {PATSYM_DENSE2, "DENSE2"}, {PATSYM_DENSE3, "DENSE3"},
                  {PATSYM_DENSE4, "DENSE4"}, {PATSYM_DENSE5, "DENSE5"}, {PATSYM_DENSE6, "DENSE6"},
                  {PATSYM_DENSE7, "DENSE7"}, {PATSYM_DENSE8, "DENSE8"}, {PATSYM_VERT, "VERT"},
                  {PATSYM_HORIZ, "HORIZ"},   {PATSYM_DIAG1, "DIAG1"},   {PATSYM_DIAG2, "DIAG2"},
                  {PATSYM_DIAG3, "DIAG3"},   {PATSYM_DIAG4, "DIAG4"},   {PATSYM_HALFTONE, "HALFTONE"},
                  {PATSYM_HATCH, "HATCH"},   {PATSYM_DIAGHATCH, "DIAGHATCH"}, {PATSYM_SOLID, "SOLID"}};
  int i = 0;
  for (auto &p : patterns) {
    // Six swatches to a row, from the top down. For i = 7, x = 16 + 80 = 96 and y = 144 - 68 = 76.
    LONG x = 16 + (i % 6) * 80, y = 144 - (i / 6) * 68;
    GpiSetColor(s.ps, CLR_DARKBLUE);
    GpiSetPattern(s.ps, p.symbol);
    box(s.ps, DRO_OUTLINEFILL, x, y + 16, x + 47, y + 55);
    GpiSetPattern(s.ps, PATSYM_SOLID);
    // The label is 80 pels wide, 16 more on each side than the 48-pel swatch, so that longer names
    // fit and stay centred under it.
    RECTL r{x - 16, y, x + 64, y + 15};
    WinDrawText(s.ps, -1, p.name, &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_BOTTOM);
    ++i;
  }
  return s.save(dir, "patterns.png");
}

// A month like the calendar control shows it: title, day names, a grid of
// raised cells built by copying one cell, and centred day numbers.
bool calendar_page(const std::string &dir) {
  const LONG cw = 40, ch = 28;
  // Seven columns by six rows of cells, 280 by 168, plus 40 pels above them for the title and the
  // day names.
  Space s(7 * cw, 6 * ch + 40);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(s.ps, sizeof fm, &fm);
  const LONG top = 6 * ch + 40, line = fm.lMaxBaselineExt;
  Space grid(7 * cw, 6 * ch);
  raised(grid.ps, RECTL{0, 0, cw, ch}, 3);
  for (LONG i = 1; i < 7; ++i) {
    // The first two points are the target's corners and the third the lower left corner of the
    // source. With three points the copy keeps its size, here one cell.
    const POINTL pts[3] = {{i * cw, 0}, {(i + 1) * cw, ch}, {0, 0}};
    GpiBitBlt(grid.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  // Copies the whole bottom row upwards, so this loop must run after the first one has completed
  // that row.
  for (LONG j = 1; j < 6; ++j) {
    const POINTL pts[3] = {{0, j * ch}, {7 * cw, (j + 1) * ch}, {0, 0}};
    GpiBitBlt(grid.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  }
  const std::string title = "March, 1994";
  POINTL tb[TXTBOX_COUNT];
  GpiQueryTextBox(s.ps, LONG(title.size()), title.data(), TXTBOX_COUNT, tb);
  // The text box gives the width of the title, and half of what is left over goes in front of it
  // to centre it. The day names below are centred in their columns the same way.
  text(s.ps, (7 * cw - (tb[TXTBOX_BOTTOMRIGHT].x - tb[TXTBOX_BOTTOMLEFT].x)) / 2, top - line + fm.lMaxDescender, title);
  const char *names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (LONG c = 0; c < 7; ++c) {
    GpiQueryTextBox(s.ps, 3, names[c], TXTBOX_COUNT, tb);
    text(s.ps, c * cw + (cw - (tb[TXTBOX_BOTTOMRIGHT].x - tb[TXTBOX_BOTTOMLEFT].x)) / 2, top - 2 * line + 1, names[c]);
  }
  const POINTL pts[3] = {{0, 0}, {7 * cw, 6 * ch}, {0, 0}};
  // The finished grid goes to the bottom of the page, below the title and the names drawn already.
  // Day numbers must come after this copy, which would cover them.
  GpiBitBlt(s.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
  const LONG first = 2;  // 1 March 1994 was a Tuesday
  // The selected day's button: raised, yellow face.
  const LONG selected = 14, index = selected + first - 1;
  // Rows are counted from the top but y grows upwards, hence 5 - index / 7. Row 2 has its lower
  // edge at 3 * 28 = 84.
  const RECTL button{(index % 7) * cw, (5 - index / 7) * ch, (index % 7 + 1) * cw, (6 - index / 7) * ch};
  raised(s.ps, button, 2);
  GpiSetColor(s.ps, CLR_YELLOW);
  box(s.ps, DRO_FILL, button.xLeft + 3, button.yBottom + 3, button.xRight - 4, button.yTop - 4);
  for (LONG d = 1; d <= 31; ++d) {
    const LONG i = d + first - 1;
    // The same index rule as for the button, so number 14 lands on the yellow face. Day 31 has
    // index 32 and lies in column 4 of row 4; the top row is row 0.
    RECTL r{(i % 7) * cw, (5 - i / 7) * ch, (i % 7) * cw + cw - 1, (5 - i / 7) * ch + ch - 1};
    char number[4];
    std::snprintf(number, sizeof number, "%ld", long(d));
    WinDrawText(s.ps, -1, number, &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
  }
  return s.save(dir, "calendar.png");
}

bool text_page(const std::string &dir) {
  Space s(480, 260);
  HPS ps = s.ps;
  const ULONG places[] = {DT_LEFT | DT_TOP,      DT_CENTER | DT_TOP,      DT_RIGHT | DT_TOP,
                          DT_LEFT | DT_VCENTER,  DT_CENTER | DT_VCENTER,  DT_RIGHT | DT_VCENTER,
                          DT_LEFT | DT_BOTTOM,   DT_CENTER | DT_BOTTOM,   DT_RIGHT | DT_BOTTOM};
  for (int i = 0; i < 9; ++i) {
    // Cells of 90 by 40 pels, three to a row, 100 apart across and 50 apart down. For i = 5 the
    // rectangle is 210, 150, 300, 190.
    RECTL r{10 + (i % 3) * 100, 200 - (i / 3) * 50, 100 + (i % 3) * 100, 240 - (i / 3) * 50};
    GpiSetColor(ps, CLR_PALEGRAY);
    // The outline lies just outside the text rectangle: one pel below and left, and on the
    // exclusive right and top edges.
    box(ps, DRO_OUTLINE, r.xLeft - 1, r.yBottom - 1, r.xRight, r.yTop);
    WinDrawText(ps, -1, "~Schedule", &r, CLR_BLACK, CLR_WHITE, places[i] | DT_MNEMONIC);
  }
  RECTL dim{10, 30, 100, 60};
  // DT_HALFTONE gives the greyed look of a disabled control's text.
  WinDrawText(ps, -1, "Disabled", &dim, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_HALFTONE);
  RECTL erased{110, 30, 200, 60};
  // Unlike the calls above, DT_ERASERECT fills the rectangle with the background colour first,
  // which makes the selection bar.
  WinDrawText(ps, -1, "Selected", &erased, SYSCLR_HILITEFOREGROUND, SYSCLR_HILITEBACKGROUND,
              DT_CENTER | DT_VCENTER | DT_ERASERECT);
  // A paragraph broken into lines as a static text control does.
  const char *paragraph =
      "The following events were found to be past due.  If you want to let them execute, leave them "
      "alone.  If you want to update them to reschedule to a later time, select the event and press "
      "the reschedule button.";
  LONG top = 250;
  const LONG left = 320, right = 470;
  GpiSetColor(ps, CLR_PALEGRAY);
  box(ps, DRO_OUTLINE, left - 1, 9, right, 251);
  for (const char *p = paragraph; *p;) {
    // The rectangle is 16 pels high, enough for one line, so each call draws a single line of the
    // paragraph.
    RECTL r{left, top - 16, right, top};
    LONG used = WinDrawText(ps, -1, p, &r, SYSCLR_WINDOWSTATICTEXT, CLR_WHITE, DT_LEFT | DT_TOP | DT_WORDBREAK);
    // With DT_WORDBREAK the result is the number of characters that were used, and p moves on by
    // it. A result of 0 or less would leave p where it is and the loop without an end.
    if (used <= 0) break;
    p += used;
    top -= 16;
  }
  return s.save(dir, "text.png");
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  // No WinInitialize or message queue is needed here, because the pages draw into memory bitmaps
  // and create no windows.
  bool ok = fonts_page(dir);
  // Each page is called to the left of && ok, so every page is rendered even if one before it
  // failed.
  ok = shapes_page(dir) && ok;
  ok = patterns_page(dir) && ok;
  ok = calendar_page(dir) && ok;
  ok = text_page(dir) && ok;
  return ok ? 0 : 1;
}
