// A style's font: the style record filled from the window's system font or
// from a bitmap font of the display's list, the logical font made from it,
// and the font presentation parameter that names it.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "b2base/ps.h"
#include "ps_platform.h"

using b2base::ps::calls;

namespace {

constexpr ULONG kDefaultTabWidth = 5;
constexpr char kCourier[] = "Courier";
constexpr SHORT kCourierPoints = 80;

// A face name that always ends in a zero: a record read from a file, or a
// metrics record, need not.
struct FaceName {
  char text[STYLE_FACESIZE];
};

FaceName bounded_face(const char *name, size_t size) {
  FaceName face{};
  std::memcpy(face.text, name, strnlen(name, std::min(size, sizeof face.text - 1)));
  return face;
}

FaceName face_of(const STYLE &style) { return bounded_face(style.faceName, STYLE_FACESIZE); }

// The whole field is written, zeros after the name, so a style stored in a
// file carries no stale bytes.
void set_face(STYLE &style, const char *name) {
  std::memset(style.faceName, 0, sizeof style.faceName);
  std::memcpy(style.faceName, name, strnlen(name, sizeof style.faceName - 1));
}

void take_metrics(STYLE &style, const FONTMETRICS &fm) {
  style.charWidth = fm.lAveCharWidth;
  style.lineHeight = fm.lMaxBaselineExt;
  style.descender = fm.lMaxDescender;
  style.match = fm.lMatch;
}

// A space of the window for the length of one query.
class WindowSpace {
 public:
  explicit WindowSpace(HWND hwnd) : hps_(calls().get_ps(hwnd)) {}
  ~WindowSpace() {
    if (hps_ != NULLHANDLE) calls().release_ps(hps_);
  }
  WindowSpace(const WindowSpace &) = delete;
  WindowSpace &operator=(const WindowSpace &) = delete;
  HPS get() const { return hps_; }

 private:
  HPS hps_;
};

// The font resolution of the space's device.  A space without a device
// context of its own is asked about the display, whose fonts it shows.
bool font_resolution(HAB hab, HPS hps, LONG res[2]) {
  const HDC hdc = GpiQueryDevice(hps);
  if (hdc != NULLHANDLE && hdc != HDC_ERROR && DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, res))
    return true;
  const HDC info = DevOpenDC(hab, OD_INFO, "*", 0, nullptr, NULLHANDLE);
  if (info == NULLHANDLE) return false;
  const bool ok = DevQueryCaps(info, CAPS_HORIZONTAL_FONT_RES, 2, res);
  DevCloseDC(info);
  return ok;
}

// A font that can stand for the style: its face, made for the device's
// resolution, and a bitmap font, whose sizes are those it was drawn for.
bool fits(const FONTMETRICS &fm, const char *face, const LONG res[2]) {
  return strncasecmp(fm.szFacename, face, FACESIZE) == 0 && fm.sXDeviceRes == res[0] &&
         fm.sYDeviceRes == res[1] && !(fm.fsDefn & FM_DEFN_OUTLINE);
}

struct Choice {
  ULONG answer = PS_FONT_NONE;
  const FONTMETRICS *font = nullptr;
};

// The style's size if there is one; else the smallest larger size; else the
// largest smaller size.  Among fonts of one size the first is the exact
// choice, while the nearest larger or smaller size goes to the last listed.
Choice choose(const FONTMETRICS *fonts, LONG count, const char *face, SHORT points,
              const LONG res[2]) {
  Choice choice;
  for (LONG i = 0; i < count; ++i)
    if (fits(fonts[i], face, res) && fonts[i].sNominalPointSize == points)
      return {PS_FONT_EXACT, &fonts[i]};
  for (LONG i = 0; i < count; ++i) {
    const SHORT size = fonts[i].sNominalPointSize;
    if (fits(fonts[i], face, res) && size > points &&
        (!choice.font || size <= choice.font->sNominalPointSize))
      choice = {PS_FONT_LARGER, &fonts[i]};
  }
  if (choice.font) return choice;
  for (LONG i = 0; i < count; ++i) {
    const SHORT size = fonts[i].sNominalPointSize;
    if (fits(fonts[i], face, res) && size < points &&
        (!choice.font || size >= choice.font->sNominalPointSize))
      choice = {PS_FONT_SMALLER, &fonts[i]};
  }
  return choice;
}

}  // namespace

extern "C" {

BOOL PSINITIALIZESTYLESYSFONT(HWND hwnd, PSTYLE pStyle) {
  if (!pStyle) return FALSE;
  WindowSpace space(hwnd);
  if (space.get() == NULLHANDLE) return FALSE;
  FONTMETRICS fm;
  if (!GpiQueryFontMetrics(space.get(), sizeof fm, &fm)) return FALSE;
  set_face(*pStyle, bounded_face(fm.szFacename, sizeof fm.szFacename).text);
  pStyle->pointSize = fm.sNominalPointSize;
  take_metrics(*pStyle, fm);
  return TRUE;
}

ULONG PSQUERYFONTAVAILABLE(HWND hwnd, PSTYLE pStyle) {
  if (!pStyle) return PS_FONT_NONE;
  WindowSpace space(hwnd);
  if (space.get() == NULLHANDLE) return PS_FONT_NONE;
  LONG res[2] = {0, 0};
  if (!font_resolution(WinQueryAnchorBlock(hwnd), space.get(), res)) return PS_FONT_NONE;

  const FaceName face = face_of(*pStyle);
  LONG none = 0;
  LONG count = calls().query_fonts(space.get(), QF_PUBLIC, face.text, &none, sizeof(FONTMETRICS),
                                   nullptr);
  if (count <= 0) return PS_FONT_NONE;
  count = std::min<LONG>(count, PS_MAX_FONT_RECORDS);
  std::unique_ptr<FONTMETRICS[]> records(new (std::nothrow) FONTMETRICS[size_t(count)]);
  if (!records) return PS_FONT_NOMEMORY;
  LONG fetched = count;
  if (calls().query_fonts(space.get(), QF_PUBLIC, face.text, &fetched, sizeof(FONTMETRICS),
                          records.get()) == GPI_ALTERROR)
    return PS_FONT_NONE;
  fetched = std::clamp<LONG>(fetched, 0, count);

  const Choice choice = choose(records.get(), fetched, face.text, pStyle->pointSize, res);
  if (choice.font) take_metrics(*pStyle, *choice.font);
  return choice.answer;
}

ULONG PSINITIALIZESTYLE(HWND hwnd, PSTYLE pStyle, LONG lcid, ULONG kind) {
  if (!pStyle) return 0;
  pStyle->spacing = STYLE_SPACING_SINGLE;
  pStyle->selection = 0;
  pStyle->rightMargin = 0;
  pStyle->leftMargin = 0;
  pStyle->alignment = STYLE_ALIGN_LEFT;
  pStyle->tabWidth = kDefaultTabWidth;
  pStyle->lcid = lcid;
  if (kind == PS_KIND_SYSFONT || kind == PS_KIND_SYSFONT_ALT)
    return PSINITIALIZESTYLESYSFONT(hwnd, pStyle) ? 1 : 0;
  if (kind == PS_KIND_COURIER8) {
    set_face(*pStyle, kCourier);
    pStyle->pointSize = kCourierPoints;
  }
  // Any answer but "none" keeps the wanted face and size; with too little
  // memory to look, the metrics stay as they were.
  if (PSQUERYFONTAVAILABLE(hwnd, pStyle) != PS_FONT_NONE) return 1;
  PSINITIALIZESTYLESYSFONT(hwnd, pStyle);
  return 0;
}

LONG PSCREATELOGFONT(HPS hps, const STYLE *pStyle) {
  if (!pStyle) return GPI_ERROR;
  // A record of each call's own: calls from several threads must not share one.
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.fsSelection = pStyle->selection;
  attrs.lMatch = pStyle->match;
  const FaceName face = face_of(*pStyle);
  std::memcpy(attrs.szFacename, face.text, sizeof attrs.szFacename);
  return GpiCreateLogFont(hps, nullptr, pStyle->lcid, &attrs);
}

BOOL PSSETPRESPARAMFONT(HWND hwnd, const STYLE *pStyle) {
  if (!pStyle) return FALSE;
  // Room for "-3276." and a face name of 31 characters.
  char name_size[8 + STYLE_FACESIZE];
  const int length = std::snprintf(name_size, sizeof name_size, "%d.%s", pStyle->pointSize / 10,
                                   face_of(*pStyle).text);
  if (length < 0 || size_t(length) >= sizeof name_size) return FALSE;
  return calls().set_font_pres_param(hwnd, ULONG(length + 1), name_size);
}

}  // extern "C"
