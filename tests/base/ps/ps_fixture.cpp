#include "ps_fixture.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace pstest {
namespace {

FakeWindows *g_fake = nullptr;

}  // namespace

MemoryPS::MemoryPS(LONG w, LONG h) : width(w), height(h) {
  dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = ULONG(w);
  header.cy = ULONG(h);
  header.cPlanes = 1;
  header.cBitCount = 24;
  bitmap = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bitmap);
  GpiErase(ps);
}

MemoryPS::~MemoryPS() {
  GpiSetBitmap(ps, NULLHANDLE);
  GpiDeleteBitmap(bitmap);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
}

int MemoryPS::ink_count(LONG background) const {
  int n = 0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) n += pel(x, y) != background;
  return n;
}

RECTL MemoryPS::ink_bounds(LONG background) const {
  RECTL r{width, height, 0, 0};
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      if (pel(x, y) != background) {
        r.xLeft = std::min(r.xLeft, x);
        r.yBottom = std::min(r.yBottom, y);
        r.xRight = std::max(r.xRight, x + 1);
        r.yTop = std::max(r.yTop, y + 1);
      }
  if (r.xRight == 0) return RECTL{0, 0, 0, 0};
  return r;
}

::testing::AssertionResult MemoryPS::matches(const std::function<LONG(LONG, LONG)> &expected) const {
  std::ostringstream diff;
  int wrong = 0;
  LONG first_x = 0, first_y = 0, first_got = 0, first_want = 0;
  for (LONG y = height - 1; y >= 0; --y) {
    for (LONG x = 0; x < width; ++x) {
      const LONG got = pel(x, y), want = expected(x, y);
      if (got != want && wrong++ == 0) {
        first_x = x;
        first_y = y;
        first_got = got;
        first_want = want;
      }
      diff << (got == want ? '.' : 'X');
    }
    diff << '\n';
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pels differ, first at (" << first_x << ", " << first_y << "): 0x" << std::hex
         << first_got << " instead of 0x" << first_want << std::dec
         << "  ('X' differs, top row first)\n"
         << diff.str();
}

::testing::AssertionResult MemoryPS::same_pels_as(const MemoryPS &other) const {
  if (other.width != width || other.height != height)
    return ::testing::AssertionFailure() << "the spaces differ in size";
  return matches([&](LONG x, LONG y) { return other.pel(x, y); });
}

::testing::AssertionResult MemoryPS::shows(const std::vector<std::string> &rows,
                                           const std::map<char, LONG> &legend) const {
  if (LONG(rows.size()) != height) return ::testing::AssertionFailure() << "picture of wrong height";
  std::string got;
  bool same = true;
  for (LONG row = 0; row < height; ++row) {
    const LONG y = height - 1 - row;
    if (LONG(rows[size_t(row)].size()) != width)
      return ::testing::AssertionFailure() << "picture row " << row << " of wrong width";
    for (LONG x = 0; x < width; ++x) {
      const LONG colour = pel(x, y);
      char letter = '?';
      for (const auto &[key, value] : legend)
        if (value == colour) letter = key;
      got += letter;
      same = same && letter == rows[size_t(row)][size_t(x)];
    }
    got += '\n';
  }
  if (same) return ::testing::AssertionSuccess();
  std::string want;
  for (const std::string &row : rows) want += row + '\n';
  return ::testing::AssertionFailure() << "shows\n" << got << "instead of\n" << want;
}

POINTL MemoryPS::position() const {
  POINTL p{-99999, -99999};
  GpiQueryCurrentPosition(ps, &p);
  return p;
}

LONG draw(HPS ps, LONG x, LONG y, const std::string &text) {
  const POINTL at{x, y};
  return GpiCharStringAt(ps, &at, LONG(text.size()), text.data());
}

LONG text_width(HPS ps, const std::string &text) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(text.size()), text.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
}

LONG text_advance(HPS ps, const std::string &text) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(text.size()), text.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_CONCAT].x;
}

std::vector<FONTMETRICS> platform_fonts(const char *face) {
  MemoryPS space(1, 1);
  LONG count = 0;
  const LONG total = GpiQueryFonts(space.ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fonts(size_t(std::max<LONG>(total, 0)));
  count = LONG(fonts.size());
  if (count > 0) GpiQueryFonts(space.ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data());
  return fonts;
}

FONTMETRICS bitmap_font(const char *face, SHORT points) {
  for (const FONTMETRICS &fm : platform_fonts(face))
    if (!(fm.fsDefn & FM_DEFN_OUTLINE) && fm.sNominalPointSize == points) return fm;
  ADD_FAILURE() << "the platform lists no bitmap " << face << " at " << points;
  return FONTMETRICS{};
}

FONTMETRICS fake_font(const char *face, SHORT points, LONG match, bool outline, SHORT x_res,
                      SHORT y_res) {
  FONTMETRICS fm{};
  std::strncpy(fm.szFamilyname, face, FACESIZE - 1);
  std::strncpy(fm.szFacename, face, FACESIZE - 1);
  fm.sNominalPointSize = points;
  fm.lAveCharWidth = points / 10;
  fm.lMaxDescender = points / 40 + 1;
  fm.lMaxBaselineExt = points / 6 + fm.lMaxDescender;
  fm.lMaxAscender = fm.lMaxBaselineExt - fm.lMaxDescender;
  fm.sXDeviceRes = x_res;
  fm.sYDeviceRes = y_res;
  fm.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
  fm.lMatch = match;
  return fm;
}

FakeWindows::FakeWindows() {
  g_fake = this;
  const b2base::ps::PlatformCalls fake = {get_ps,          release_ps,          query_window_rect,
                                          invalidate_rect, set_font_pres_param, query_fonts};
  previous_ = b2base::ps::set_calls(&fake);
}

FakeWindows::~FakeWindows() {
  b2base::ps::set_calls(&previous_);
  g_fake = nullptr;
}

HWND FakeWindows::add(LONG width, LONG height) {
  const HWND hwnd = next_++;
  windows_[hwnd] = Window{width, height, {}, 0};
  return hwnd;
}

std::string FakeWindows::font_pres_param(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? std::string() : it->second.font;
}

ULONG FakeWindows::font_pres_param_length(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? 0 : it->second.font_length;
}

void FakeWindows::serve_fonts(std::vector<FONTMETRICS> fonts) {
  serving_fonts_ = true;
  fonts_ = std::move(fonts);
}

// A space of its own for every request, without a bitmap: what a window's
// space answers about fonts.
HPS FakeWindows::get_ps(HWND hwnd) {
  if (!g_fake || !g_fake->windows_.count(hwnd)) return NULLHANDLE;
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  const HPS ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (ps != NULLHANDLE) ++g_fake->open_spaces_;
  return ps;
}

BOOL FakeWindows::release_ps(HPS hps) {
  const HDC dc = GpiQueryDevice(hps);
  if (!GpiDestroyPS(hps)) return FALSE;
  DevCloseDC(dc);
  if (g_fake) --g_fake->open_spaces_;
  return TRUE;
}

BOOL FakeWindows::query_window_rect(HWND hwnd, PRECTL prcl) {
  if (!g_fake || !prcl) return FALSE;
  auto it = g_fake->windows_.find(hwnd);
  if (it == g_fake->windows_.end()) return FALSE;
  *prcl = RECTL{0, 0, it->second.width, it->second.height};
  return TRUE;
}

BOOL FakeWindows::invalidate_rect(HWND hwnd, const RECTL *prcl, BOOL children) {
  if (!g_fake || !prcl || !g_fake->windows_.count(hwnd)) return FALSE;
  g_fake->invalidations_.push_back({hwnd, *prcl, children});
  return TRUE;
}

BOOL FakeWindows::set_font_pres_param(HWND hwnd, ULONG cb, PCSZ name_size) {
  if (!g_fake || !name_size) return FALSE;
  auto it = g_fake->windows_.find(hwnd);
  if (it == g_fake->windows_.end()) return FALSE;
  it->second.font = std::string(name_size, strnlen(name_size, cb));
  it->second.font_length = cb;
  return TRUE;
}

// The platform's answers, or those of the served list: fonts of the face
// (case ignored), count 0 asking how many there are.
LONG FakeWindows::query_fonts(HPS hps, ULONG options, PCSZ face, PLONG requested, LONG length,
                              PFONTMETRICS metrics) {
  if (!g_fake || !g_fake->serving_fonts_)
    return GpiQueryFonts(hps, options, face, requested, length, metrics);
  if (!requested || *requested < 0) return GPI_ALTERROR;
  g_fake->largest_request_ = std::max(g_fake->largest_request_, *requested);
  std::vector<const FONTMETRICS *> found;
  for (const FONTMETRICS &fm : g_fake->fonts_)
    if (!face || !*face || strncasecmp(fm.szFacename, face, FACESIZE) == 0) found.push_back(&fm);
  const LONG total = LONG(found.size());
  const LONG give = std::min(*requested, total);
  if (give > 0 && (!metrics || length <= 0)) return GPI_ALTERROR;
  auto *out = reinterpret_cast<BYTE *>(metrics);
  const size_t bytes = std::min<size_t>(size_t(std::max<LONG>(length, 0)), sizeof(FONTMETRICS));
  for (LONG i = 0; i < give; ++i) std::memcpy(out + size_t(i) * size_t(length), found[size_t(i)], bytes);
  *requested = give;
  return total - give;
}

STYLE layout_style() {
  STYLE style{};
  std::strcpy(style.faceName, "System Proportional");
  style.pointSize = 100;
  style.spacing = STYLE_SPACING_SINGLE;
  style.alignment = STYLE_ALIGN_LEFT;
  style.tabWidth = 5;
  style.charWidth = 7;
  style.lineHeight = 16;
  style.descender = 4;
  style.lcid = 1;
  return style;
}

}  // namespace pstest
