// Device contexts, bitmaps and copying pels between presentation spaces.
#include <vector>

#include "platform/gpi/window_ps.h"
#include "gpi_fixture.h"

namespace gpitest {
namespace {

bool on_edge_of_cell(LONG cx, LONG cy);

// A pel colour that differs at every place, to catch any shift.
LONG marker(LONG x, LONG y) { return ((x * 37) & 0xFF) << 16 | ((y * 59) & 0xFF) << 8 | ((x + y) & 0xFF); }

// Fills a space with marker colours through 24-bit bitmap rows.
void fill_markers(MemoryPS &m) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes 32.
  const LONG row_bytes = ((m.width * 3 + 3) / 4) * 4;
  std::vector<BYTE> data(size_t(row_bytes * m.height));
  for (LONG y = 0; y < m.height; ++y)
    for (LONG x = 0; x < m.width; ++x) {
      // For (1, 2) this is 0x257603: red from x, green from y, blue from their sum. As 37 and 59
      // are odd, red and green repeat only after 256 pels.
      LONG c = marker(x, y);
      // Row 0 of the data is the bottom row, the same way up as the space's own y.
      BYTE *p = &data[size_t(y * row_bytes + x * 3)];
      // A 24-bit pel is stored as blue, green, red, so the low byte of the colour goes first.
      p[0] = BYTE(c);
      p[1] = BYTE(c >> 8);
      p[2] = BYTE(c >> 16);
    }
  BITMAPINFO2 info{};
  info.cbFix = sizeof(BITMAPINFOHEADER2);
  info.cx = ULONG(m.width);
  info.cy = ULONG(m.height);
  info.cPlanes = 1;
  info.cBitCount = 24;
  // The call returns the number of rows set. A failed ASSERT leaves this helper only; the calling
  // test runs on with the space unfilled.
  ASSERT_EQ(GpiSetBitmapBits(m.ps, 0, m.height, data.data(), &info), m.height);
}

TEST(DevOpenDC, MemoryContextsReportTheDisplaysFontResolution) {
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  ASSERT_NE(dc, NULLHANDLE);
  LONG caps[CAPS_ITEM_COUNT] = {};
  // Asking from CAPS_FAMILY, the first item, for the full count lets the array be indexed by the
  // CAPS_ constants.
  ASSERT_TRUE(DevQueryCaps(dc, CAPS_FAMILY, CAPS_ITEM_COUNT, caps));
  EXPECT_EQ(caps[CAPS_HORIZONTAL_FONT_RES], 96);
  EXPECT_EQ(caps[CAPS_VERTICAL_FONT_RES], 96);
  EXPECT_EQ(caps[CAPS_FAMILY], OD_MEMORY);
  EXPECT_EQ(caps[CAPS_COLOR_BITCOUNT], 24);
  EXPECT_GT(caps[CAPS_CHAR_HEIGHT], 0);
  // Filled with -1 so that an item the query leaves unwritten cannot pass for an answer.
  LONG two[2] = {-1, -1};
  ASSERT_TRUE(DevQueryCaps(dc, CAPS_HORIZONTAL_FONT_RES, 2, two));  // from the middle
  EXPECT_EQ(two[0], 96);
  EXPECT_EQ(two[1], 96);
  // A start below the first item is refused.
  EXPECT_FALSE(DevQueryCaps(dc, -1, 1, two));
  EXPECT_EQ(DevCloseDC(dc), DEV_OK);
  EXPECT_FALSE(DevQueryCaps(dc, 0, 1, two));  // a closed context is gone
  EXPECT_EQ(DevCloseDC(dc), DEV_ERROR);
  // An unknown device type gives no handle.
  EXPECT_EQ(DevOpenDC(0, 99, "*", 0, nullptr, NULLHANDLE), NULLHANDLE);
}

TEST(GpiQueryDeviceBitmapFormats, GivesPlanesAndBitCountPairs) {
  MemoryPS m(4, 4);
  LONG formats[4] = {};
  ASSERT_TRUE(GpiQueryDeviceBitmapFormats(m.ps, 4, formats));
  // The formats come as pairs, planes first and then bits per pel.
  EXPECT_EQ(formats[0], 1);
  EXPECT_EQ(formats[1], 24);
  // The first format makes a bitmap, as the calendar's grid does.
  BITMAPINFOHEADER2 h{};
  h.cbFix = 64;
  h.cx = 7;
  h.cy = 6;
  h.cPlanes = USHORT(formats[0]);
  h.cBitCount = USHORT(formats[1]);
  HBITMAP bm = GpiCreateBitmap(m.ps, &h, 0, nullptr, nullptr);
  ASSERT_NE(bm, NULLHANDLE);
  BITMAPINFOHEADER2 q{};
  q.cbFix = sizeof q;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bm, &q));
  EXPECT_EQ(q.cx, 7u);
  EXPECT_EQ(q.cy, 6u);
  EXPECT_EQ(q.cBitCount, 24);
  EXPECT_TRUE(GpiDeleteBitmap(bm));
}

TEST(GpiCreateBitmap, RefusesBadHeaders) {
  MemoryPS m(4, 4);
  // Each case spoils one property of a header that is otherwise good, so a refusal points to that
  // property. The huge one would need about 2.7 billion bytes of pels, more than a signed 32-bit
  // size can hold.
  struct Case {
    const char *name;
    ULONG cbFix, cx, cy;
    USHORT planes, bits;
  } cases[] = {{"short header", 8, 4, 4, 1, 24},    {"long header", 65, 4, 4, 1, 24},
               {"no width", 64, 0, 4, 1, 24},       {"no height", 64, 4, 0, 1, 24},
               {"huge", 64, 30000, 30000, 1, 24},   {"odd bits", 64, 4, 4, 1, 7},
               {"two planes", 64, 4, 4, 2, 24}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BITMAPINFOHEADER2 h{};
    h.cbFix = c.cbFix;
    h.cx = c.cx;
    h.cy = c.cy;
    h.cPlanes = c.planes;
    h.cBitCount = c.bits;
    EXPECT_EQ(GpiCreateBitmap(m.ps, &h, 0, nullptr, nullptr), HBITMAP(GPI_ERROR));
  }
  BITMAPINFOHEADER2 ok{};
  // Sixteen bytes reach from cbFix through cBitCount, which is all that is needed to size the
  // bitmap. The fields after them are not part of such a header.
  ok.cbFix = 16;  // the short form of the header is enough
  ok.cx = 3;
  ok.cy = 2;
  ok.cPlanes = 1;
  ok.cBitCount = 24;
  HBITMAP bm = GpiCreateBitmap(m.ps, &ok, 0, nullptr, nullptr);
  EXPECT_NE(bm, NULLHANDLE);
  // CBM_INIT promises initial pels, so it fails when neither data nor a description of it is
  // given.
  EXPECT_EQ(GpiCreateBitmap(m.ps, &ok, CBM_INIT, nullptr, nullptr), HBITMAP(GPI_ERROR));
  // A space is required even for an otherwise good header.
  EXPECT_EQ(GpiCreateBitmap(0, &ok, 0, nullptr, nullptr), HBITMAP(GPI_ERROR));
  GpiDeleteBitmap(bm);
}

TEST(GpiCreateBitmap, InitialisesFromPalettedRowsBottomUp) {
  MemoryPS m(10, 3);
  // 1 bit per pel, rows padded to four bytes, the bottom row first.
  struct {
    // The colour table must follow the header directly, because the structure is passed as a
    // BITMAPINFO2. That type declares room for one colour, and one bit per pel needs two.
    BITMAPINFOHEADER2 h;
    RGB2 colours[2];
  } info{};
  info.h.cbFix = sizeof(BITMAPINFOHEADER2);
  info.h.cx = 10;
  info.h.cy = 3;
  info.h.cPlanes = 1;
  info.h.cBitCount = 1;
  // RGB2 lists blue, green, red, so 0xFF in the first place is blue.
  info.colours[0] = RGB2{0xFF, 0x00, 0x00, 0};  // blue
  info.colours[1] = RGB2{0x00, 0xFF, 0xFF, 0};  // yellow
  // Ten pels fill two bytes with bits to spare, and padding brings each row to four. The first
  // four bytes are y = 0, and a set bit picks the second colour.
  const BYTE rows[12] = {0xFF, 0xC0, 0, 0, 0x80, 0x40, 0, 0, 0x55, 0x40, 0, 0};
  HBITMAP bm = GpiCreateBitmap(m.ps, reinterpret_cast<BITMAPINFOHEADER2 *>(&info), CBM_INIT, rows,
                               reinterpret_cast<BITMAPINFO2 *>(&info));
  ASSERT_NE(bm, NULLHANDLE);
  HBITMAP old = GpiSetBitmap(m.ps, bm);
  EXPECT_EQ(old, m.bitmap);
  EXPECT_TRUE(m.matches([](LONG x, LONG y) {
    bool set = y == 0 ? true : y == 1 ? (x == 0 || x == 9) : (x % 2 == 1 || x == 9);
    return set ? kYellow : kBlue;
  }));
  // The space gets its own bitmap back before the other is deleted, since deleting a selected
  // bitmap would leave the device empty.
  GpiSetBitmap(m.ps, old);
  GpiDeleteBitmap(bm);
}

TEST(GpiSetBitmap, ABitmapIsInOneDeviceAtATime) {
  MemoryPS a(4, 4), b(4, 4);
  // The refusal changes neither space: the calls below still find each bitmap where it was.
  EXPECT_EQ(GpiSetBitmap(b.ps, a.bitmap), HBM_ERROR);  // still in a's device
  // Selecting NULLHANDLE takes the bitmap out of the device and returns it.
  EXPECT_EQ(GpiSetBitmap(a.ps, NULLHANDLE), a.bitmap);
  EXPECT_EQ(GpiSetBitmap(b.ps, a.bitmap), b.bitmap);  // now free to move
  GpiSetColor(b.ps, CLR_RED);
  // Drawn through b's space but into a's bitmap, which is why a shows red at the end and b is
  // still white.
  box(b.ps, DRO_FILL, 0, 0, 3, 3);
  EXPECT_EQ(GpiSetBitmap(b.ps, b.bitmap), a.bitmap);
  // The result is NULLHANDLE because a's device has been empty since its bitmap was taken out.
  EXPECT_EQ(GpiSetBitmap(a.ps, a.bitmap), NULLHANDLE);
  EXPECT_EQ(a.pel(2, 2), kRed);
  EXPECT_EQ(b.pel(2, 2), kWhite);
}

TEST(GpiDeleteBitmap, DeletingASelectedBitmapLeavesTheDeviceEmpty) {
  MemoryPS m(4, 4);
  HBITMAP bm = m.bitmap;
  EXPECT_TRUE(GpiDeleteBitmap(bm));
  EXPECT_FALSE(GpiDeleteBitmap(bm));  // stale
  EXPECT_EQ(m.pel(0, 0), -1);         // nothing to draw on
  // Drawing with no bitmap in the device is accepted and does nothing, so callers get no error
  // from it.
  EXPECT_EQ(box(m.ps, DRO_FILL, 0, 0, 3, 3), GPI_OK);
  EXPECT_EQ(GpiSetBitmap(m.ps, NULLHANDLE), NULLHANDLE);
  // The bitmap is gone, so the helper must not keep its stale handle.
  m.bitmap = NULLHANDLE;
}

// Clean-up in the order of the calendar control: space, device, bitmap.
TEST(DevCloseDC, ClosingTheDeviceLetsGoOfItsBitmap) {
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  HPS ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(ps, NULLHANDLE);
  EXPECT_EQ(GpiQueryDevice(ps), dc);
  // The device already has ps, so a second associated space is refused.
  EXPECT_EQ(GpiCreatePS(0, dc, &size, PU_PELS | GPIA_ASSOC), NULLHANDLE);  // one space per device
  BITMAPINFOHEADER2 h{};
  h.cbFix = 64;
  h.cx = h.cy = 4;
  h.cPlanes = 1;
  h.cBitCount = 24;
  HBITMAP bm = GpiCreateBitmap(ps, &h, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bm);
  // The space is destroyed with the bitmap still selected. Closing the device is what releases the
  // bitmap, and bm itself lives on.
  EXPECT_TRUE(GpiDestroyPS(ps));
  EXPECT_EQ(DevCloseDC(dc), DEV_OK);
  MemoryPS other(4, 4);
  EXPECT_EQ(GpiSetBitmap(other.ps, bm), other.bitmap);  // free again
  // Puts the helper's own bitmap back, which also frees bm to be deleted.
  GpiSetBitmap(other.ps, other.bitmap);
  EXPECT_TRUE(GpiDeleteBitmap(bm));
}

TEST(GpiAssociate, MovesASpaceBetweenDevices) {
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  // Without GPIA_ASSOC the space starts with no device, whatever handle is passed.
  HPS ps = GpiCreatePS(0, NULLHANDLE, &size, PU_PELS | GPIT_MICRO);
  ASSERT_NE(ps, NULLHANDLE);
  EXPECT_EQ(GpiQueryDevice(ps), NULLHANDLE);
  EXPECT_EQ(GpiSetBitmap(ps, NULLHANDLE), HBM_ERROR);  // no device yet
  EXPECT_TRUE(GpiAssociate(ps, dc));
  EXPECT_EQ(GpiQueryDevice(ps), dc);
  EXPECT_TRUE(GpiAssociate(ps, NULLHANDLE));
  EXPECT_EQ(GpiQueryDevice(ps), NULLHANDLE);
  // The device is free again by now, so this refusal comes from the units and not from the rule of
  // one space per device.
  EXPECT_EQ(GpiCreatePS(0, dc, &size, PU_PELS | 0x10 | GPIA_ASSOC), NULLHANDLE);  // other units
  GpiDestroyPS(ps);
  DevCloseDC(dc);
}

// The target's high corner is exclusive. The source has no high corner of its own, as its size
// follows from the target's.
struct BlitCase {
  const char *name;
  POINTL target_low, target_high, source_low;
};

TEST(GpiBitBlt, CopiesExactlyTheTargetRectangle) {
  const BlitCase cases[] = {
      {"whole", {0, 0}, {24, 16}, {0, 0}},
      {"part to another place", {3, 2}, {11, 9}, {10, 5}},
      {"target partly outside", {-4, 10}, {6, 20}, {0, 0}},
      {"source partly outside", {0, 0}, {8, 8}, {20, 12}},
  };
  for (const BlitCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh spaces for each case, so the target is white wherever the copy did not reach.
    MemoryPS source(24, 16), target(24, 16);
    fill_markers(source);
    // Three points mean a copy without stretching: target low, target high, source low.
    const POINTL pts[3] = {c.target_low, c.target_high, c.source_low};
    EXPECT_EQ(GpiBitBlt(target.ps, source.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_TRUE(target.matches([&](LONG x, LONG y) {
      if (x < c.target_low.x || x >= c.target_high.x || y < c.target_low.y || y >= c.target_high.y) return kWhite;
      // Follows a target pel back to its source. In the second case (3, 2) comes from (10, 5); in
      // the third the part left of the space is lost, so (0, 10) comes from (4, 0).
      LONG sx = c.source_low.x + x - c.target_low.x, sy = c.source_low.y + y - c.target_low.y;
      // In the last case the source begins at (20, 12), so from x = 4 or y = 4 on the target keeps
      // its white.
      if (sx >= 24 || sy >= 16) return kWhite;  // nothing to copy from
      return marker(sx, sy);
    }));
  }
}

// A cell is 9 x 7 pels, so its last column is 8 and its last row 6.
bool on_edge_of_cell(LONG cx, LONG cy) { return cx == 0 || cy == 0 || cx == 8 || cy == 6; }

// The calendar builds its grid by copying one cell within the same bitmap:
// six times to the right, then the row five times upward.
TEST(GpiBitBlt, CopiesWithinOneBitmapAsThoughReadFirst) {
  const LONG cw = 9, ch = 7;
  MemoryPS m(7 * cw, 6 * ch);
  GpiSetColor(m.ps, CLR_DARKGRAY);
  // Box corners are inclusive, hence the 1 taken off. The high corners given to GpiBitBlt below
  // are exclusive and use the full cell size.
  box(m.ps, DRO_OUTLINE, 0, 0, cw - 1, ch - 1);
  GpiSetColor(m.ps, CLR_YELLOW);
  box(m.ps, DRO_FILL, 2, 2, 4, 3);
  // The source is the cell at (0, 0) every time. For i = 1 the target runs from x 9 up to 18.
  for (LONG i = 1; i < 7; ++i) {
    const POINTL pts[3] = {{i * cw, 0}, {(i + 1) * cw, ch}, {0, 0}};
    ASSERT_EQ(GpiBitBlt(m.ps, m.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  }
  // The bottom row must be complete before this loop, because the whole width of 63 pels is copied
  // upward.
  for (LONG j = 1; j < 6; ++j) {
    const POINTL pts[3] = {{0, j * ch}, {7 * cw, (j + 1) * ch}, {0, 0}};
    ASSERT_EQ(GpiBitBlt(m.ps, m.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  }
  EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
    // The remainders fold every pel back onto the first cell, so one description checks all 42
    // cells.
    LONG cx = x % cw, cy = y % ch;
    if (on_edge_of_cell(cx, cy)) return kDarkGray;
    return (cx >= 2 && cx <= 4 && cy >= 2 && cy <= 3) ? kYellow : kWhite;
  }));
}

TEST(GpiBitBlt, OverlappingShiftWithinOneSpace) {
  MemoryPS m(20, 6);
  fill_markers(m);
  // Source and target overlap by 14 columns. A plain copy from left to right would read pels it
  // had already written: x = 6 would show column 0 instead of column 3.
  const POINTL pts[3] = {{3, 0}, {20, 6}, {0, 0}};  // everything three pels right
  ASSERT_EQ(GpiBitBlt(m.ps, m.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_TRUE(m.matches([](LONG x, LONG y) { return x < 3 ? marker(x, y) : marker(x - 3, y); }));
}

TEST(GpiBitBlt, RasterOperationsCombinePatternSourceAndTarget) {
  MemoryPS source(8, 8), target(8, 8);
  GpiSetColor(source.ps, CLR_BLUE);
  box(source.ps, DRO_FILL, 0, 0, 7, 3);
  GpiSetColor(target.ps, CLR_RED);
  box(target.ps, DRO_FILL, 0, 0, 3, 7);
  const POINTL pts[3] = {{0, 0}, {8, 8}, {0, 0}};
  ASSERT_EQ(GpiBitBlt(target.ps, source.ps, 3, pts, ROP_SRCAND, BBO_IGNORE), GPI_OK);
  EXPECT_TRUE(target.matches([](LONG x, LONG y) {
    // The blue band and the red band cross in the lower left 4 x 4 pels, where red and blue share
    // no bits and the result is black. White keeps the other operand as it is.
    LONG s = y <= 3 ? kBlue : kWhite, d = x <= 3 ? kRed : kWhite;
    return s & d;
  }));
  // A pattern copy needs no source: the space's pattern in its colours.
  MemoryPS p(8, 8);
  GpiSetColor(p.ps, CLR_GREEN);
  GpiSetBackColor(p.ps, CLR_BLACK);
  GpiSetPattern(p.ps, PATSYM_DENSE8);
  // Two points are enough without a source, so the third in pts is not read.
  ASSERT_EQ(GpiBitBlt(p.ps, NULLHANDLE, 2, pts, ROP_PATCOPY, BBO_IGNORE), GPI_OK);
  // This pattern sets one pel in sixteen to the foreground; the others take the back colour.
  EXPECT_TRUE(p.matches([](LONG x, LONG y) { return x % 4 == 0 && y % 4 == 0 ? kGreen : kBlack; }));
  // The same empty source is an error once the operation needs one.
  EXPECT_EQ(GpiBitBlt(p.ps, NULLHANDLE, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  // Raster operations are one byte, so 0x100 is out of range.
  EXPECT_EQ(GpiBitBlt(p.ps, source.ps, 3, pts, 0x100, BBO_IGNORE), GPI_ERROR);
}

TEST(GpiBitBlt, FourPointsStretch) {
  MemoryPS source(4, 4), target(8, 8);
  fill_markers(source);
  // The fourth point is the source's exclusive high corner. Four pels spread over eight, so the
  // target pel (5, 2) comes from the source pel (2, 1).
  const POINTL pts[4] = {{0, 0}, {8, 8}, {0, 0}, {4, 4}};
  ASSERT_EQ(GpiBitBlt(target.ps, source.ps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_TRUE(target.matches([](LONG x, LONG y) { return marker(x / 2, y / 2); }));
}

// ---- spaces on a window's surface ------------------------------------------

class SurfaceSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = plat::gpi::create_window_surface(50, 40);
    ASSERT_NE(surface, nullptr);
    // Reads the whole surface, pel (x, y) from its top left corner.
    whole = plat::gpi::create_surface_ps(surface, 0, 0, 50, 40, nullptr, 0, CLR_WHITE);
  }
  void TearDown() override {
    // The space draws on the surface, so it is destroyed before the surface is released.
    GpiDestroyPS(whole);
    plat::gpi::release_window_surface(surface);
  }
  // Spaces count y from the bottom and these tests from the top: on a surface 40 high, row 0 from
  // the top is 39 in the space.
  LONG at(LONG x, LONG y_from_top) { return PlatGpiQueryPelRGB(whole, x, 39 - y_from_top); }

  cairo_surface_t *surface = nullptr;
  HPS whole = NULLHANDLE;
};

TEST_F(SurfaceSpace, AWindowSpaceDrawsAtItsOriginWithinItsClip) {
  // A 20 x 10 window whose top left is at (10, 5), visible only in its left half.
  const RECTL clip{0, 0, 10, 10};
  // The origin is measured from the surface's top left, while the clip is in the window's own
  // coordinates. The last number is the count of clip rectangles.
  HPS ps = plat::gpi::create_surface_ps(surface, 10, 5, 20, 10, &clip, 1);
  ASSERT_NE(ps, NULLHANDLE);
  GpiSetColor(ps, CLR_RED);
  // The box goes far beyond the window on all sides, so what stops the paint is the window's edge
  // and its clip.
  box(ps, DRO_FILL, -100, -100, 100, 100);
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 50; ++x) {
      bool in = x >= 10 && x < 20 && y >= 5 && y < 15;
      ASSERT_EQ(at(x, y), in ? kRed : kWhite) << x << "," << y;
    }
  // The space's lower left pel is the window's bottom row.
  EXPECT_EQ(PlatGpiQueryPelRGB(ps, 0, 0), kRed);
  GpiSetColor(ps, CLR_BLUE);
  POINTL p{0, 0};
  GpiSetPel(ps, &p);
  // The window covers rows 5 to 14 from the top, so its pel (0, 0) is row 14 of the surface.
  EXPECT_EQ(at(10, 14), kBlue);
  GpiDestroyPS(ps);
}

TEST_F(SurfaceSpace, EraseGivesTheWindowColourAndNewClipsApply) {
  HPS ps = plat::gpi::create_surface_ps(surface, 0, 0, 50, 40, nullptr, 0);
  const LONG window = GpiQueryRGBColor(ps, 0, SYSCLR_WINDOW);
  GpiSetColor(ps, CLR_BLACK);
  box(ps, DRO_FILL, 0, 0, 49, 39);
  const RECTL parts[2] = {{0, 0, 5, 5}, {3, 3, 8, 8}};  // overlapping parts are painted once
  ASSERT_TRUE(plat::gpi::set_surface_ps_clip(ps, parts, 2));
  // Inverting shows double painting: black turns white once and would turn black again the second
  // time. The pel (4, 4) lies in both rectangles.
  GpiSetMix(ps, FM_INVERT);
  box(ps, DRO_FILL, 0, 0, 49, 39);
  EXPECT_EQ(PlatGpiQueryPelRGB(ps, 4, 4), kWhite);  // inverted once, not twice
  EXPECT_EQ(PlatGpiQueryPelRGB(ps, 9, 9), kBlack);
  // No rectangles at all means no clipping, so the erase reaches the whole space.
  ASSERT_TRUE(plat::gpi::set_surface_ps_clip(ps, nullptr, 0));
  GpiErase(ps);
  EXPECT_EQ(PlatGpiQueryPelRGB(ps, 30, 30), window);
  // One empty rectangle is the opposite of none: it lets no pel through, and the black fill below
  // leaves the window colour in place.
  const RECTL nothing{0, 0, 0, 0};
  plat::gpi::set_surface_ps_clip(ps, &nothing, 1);
  GpiSetMix(ps, FM_OVERPAINT);
  box(ps, DRO_FILL, 0, 0, 49, 39);
  EXPECT_EQ(PlatGpiQueryPelRGB(ps, 30, 30), window);
  GpiDestroyPS(ps);
}

TEST_F(SurfaceSpace, PatternsLineUpAcrossWindowsOfOneSurface) {
  // Two windows side by side at odd places show one continuous pattern.
  HPS left = plat::gpi::create_surface_ps(surface, 3, 5, 10, 10, nullptr, 0);
  HPS right = plat::gpi::create_surface_ps(surface, 13, 5, 10, 10, nullptr, 0);
  for (HPS ps : {left, right}) {
    GpiSetPattern(ps, PATSYM_DENSE8);
    box(ps, DRO_FILL, 0, 0, 9, 9);
  }
  for (LONG y = 5; y < 15; ++y)
    for (LONG x = 3; x < 23; ++x) {
      // The pattern is anchored to the surface's lower left corner. The pel (12, 7) is 32 rows up
      // and must be black, though it is in the left window; (16, 7) in the right one continues the
      // same grid.
      const LONG from_bottom = 39 - y;
      EXPECT_EQ(at(x, y), (x % 4 == 0 && from_bottom % 4 == 0) ? kBlack : kWhite) << x << "," << y;
    }
  GpiDestroyPS(left);
  GpiDestroyPS(right);
}

}  // namespace
}  // namespace gpitest
