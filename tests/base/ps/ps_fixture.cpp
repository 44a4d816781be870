/*
 * Measures and draws text, looks up and makes up font metrics, and diverts the window and font
 * calls of b2base::ps to a FakeWindows object. Constructing that object installs static functions
 * in the call table, and destroying it puts the earlier table back. The functions reach the
 * object's windows, recorded invalidations and font list through one file-wide pointer, so one
 * object is meant to live at a time.
 */
#include "ps_fixture.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace pstest {
namespace {

FakeWindows *g_fake = nullptr;

}  // namespace

LONG draw(HPS ps, LONG x, LONG y, const std::string &text) {
  const POINTL at{x, y};
  return GpiCharStringAt(ps, &at, LONG(text.size()), text.data());
}

LONG text_width(HPS ps, const std::string &text) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(text.size()), text.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
}

// Measures to the concatenation point, where a following string would start, which can differ from
// the width of the box.
LONG text_advance(HPS ps, const std::string &text) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(text.size()), text.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_CONCAT].x;
}

std::vector<FONTMETRICS> platform_fonts(const char *face) {
  MemoryPS space(1, 1);
  LONG count = 0;
  // A count of 0 fetches nothing and returns how many fonts match, which sizes the vector for the
  // second call. An error is negative, and the clamp to 0 keeps it from becoming a huge size.
  const LONG total = GpiQueryFonts(space.ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fonts(size_t(std::max<LONG>(total, 0)));
  count = LONG(fonts.size());
  if (count > 0) GpiQueryFonts(space.ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data());
  return fonts;
}

// Points are in tenths, so 100 asks for 10 point. Without a match the test is marked failed but
// goes on with zeroed metrics.
FONTMETRICS bitmap_font(const char *face, SHORT points) {
  for (const FONTMETRICS &fm : platform_fonts(face))
    if (!(fm.fsDefn & FM_DEFN_OUTLINE) && fm.sNominalPointSize == points) return fm;
  ADD_FAILURE() << "the platform lists no bitmap " << face << " at " << points;
  return FONTMETRICS{};
}

// Derives the metrics from the size by integer division: 120 gives width 12, descender 4, baseline
// extent 24 and ascender 20, so ascender plus descender always equals the extent.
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

// The byte count as the caller passed it, not the length of the stored text.
ULONG FakeWindows::font_pres_param_length(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? 0 : it->second.font_length;
}

void FakeWindows::serve_fonts(std::vector<FONTMETRICS> fonts) {
  // The flag decides, not the list's size, so an empty list is served as no fonts at all.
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
  // The device has to be asked for while the space still exists, and is closed only after the
  // space associated with it is gone.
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
  // Reads at most cb bytes and stops at a terminator: "8.Helv" with cb 7 stores six characters and
  // a length of 7.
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
  // Noted before the list limits it, so it shows what the caller asked for.
  g_fake->largest_request_ = std::max(g_fake->largest_request_, *requested);
  std::vector<const FONTMETRICS *> found;
  for (const FONTMETRICS &fm : g_fake->fonts_)
    if (!face || !*face || strncasecmp(fm.szFacename, face, FACESIZE) == 0) found.push_back(&fm);
  const LONG total = LONG(found.size());
  const LONG give = std::min(*requested, total);
  if (give > 0 && (!metrics || length <= 0)) return GPI_ALTERROR;
  auto *out = reinterpret_cast<BYTE *>(metrics);
  // The caller's length is the stride between records; a shorter one truncates each record, and a
  // longer one leaves the remainder untouched.
  const size_t bytes = std::min<size_t>(size_t(std::max<LONG>(length, 0)), sizeof(FONTMETRICS));
  for (LONG i = 0; i < give; ++i) std::memcpy(out + size_t(i) * size_t(length), found[size_t(i)], bytes);
  *requested = give;
  // Returns the number left over: with five matches and two requested, two are copied and 3 comes
  // back.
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
