// Text at line numbers counted from the top of a window, the bands of those
// lines, and text units turned into pels.
//
// A style may come from a file, so its heights and margins can hold any
// value: positions are worked out in 64 bits and cut to a LONG's range
// rather than overflowing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "b2base/ps.h"
#include "ps_platform.h"

using b2base::ps::calls;

namespace {

constexpr int64_t kLongMin = std::numeric_limits<LONG>::min();
constexpr int64_t kLongMax = std::numeric_limits<LONG>::max();
// Far beyond any pel and any LONG, yet small enough that sums and small
// multiples of such values cannot overflow.
constexpr int64_t kFar = int64_t(1) << 40;

LONG to_long(int64_t v) { return LONG(std::clamp(v, kLongMin, kLongMax)); }
int64_t bounded(int64_t v) { return std::clamp(v, -kFar, kFar); }

// a * b, exact up to kFar and cut there beyond.
int64_t times(int64_t a, LONG b) {
  a = bounded(a);
  const int64_t magnitude = b < 0 ? -int64_t(b) : int64_t(b);
  if (magnitude != 0 && (a > kFar / magnitude || a < -kFar / magnitude))
    return (a < 0) != (b < 0) ? -kFar : kFar;
  return a * b;
}

// How far below the top edge line n lies, by the style's spacing.  Codes
// no caller stores count as single spacing.
int64_t line_offset(LONG line, const STYLE &style) {
  const int64_t n_lh = times(line, style.lineHeight);
  switch (style.spacing) {
    case STYLE_SPACING_HALF: return n_lh / 2;
    case STYLE_SPACING_ONEANDHALF: return 3 * n_lh / 2;
    case STYLE_SPACING_DOUBLE: return 2 * n_lh;
    case STYLE_SPACING_TRIPLE: return 3 * n_lh;
    default: return n_lh;
  }
}

struct WindowSize {
  int64_t width = 0, height = 0;
};

bool window_size(HWND hwnd, WindowSize *size) {
  RECTL rect;
  if (!calls().query_window_rect(hwnd, &rect)) return false;
  size->width = int64_t(rect.xRight) - rect.xLeft;
  size->height = int64_t(rect.yTop) - rect.yBottom;
  return true;
}

LONG baseline(const WindowSize &size, LONG line, const STYLE &style) {
  return to_long(size.height + style.descender - line_offset(line, style));
}

LONG text_length(PCSZ text) { return LONG(strnlen(text, size_t(kLongMax))); }

// Text is drawn no further out than this, so the space can add the text's
// width to the place without overflowing; that is far off any window.
constexpr int64_t kDrawLimit = int64_t(1) << 20;

LONG draw_at(HPS hps, int64_t x, int64_t y, PCSZ text, LONG count) {
  const POINTL at{LONG(std::clamp(x, -kDrawLimit, kDrawLimit)),
                  LONG(std::clamp(y, -kDrawLimit, kDrawLimit))};
  return GpiCharStringAt(hps, &at, count, text);
}

// The first tab stop after a column: a column on a stop goes on to the next.
int64_t next_tab_stop(int64_t column, ULONG tab_width) {
  const int64_t width = tab_width ? int64_t(tab_width) : 1;  // no stops of width 0
  int64_t stops = column / width;
  if (column % width != 0 && column < 0) --stops;  // round toward the left
  return bounded((stops + 1) * width);
}

}  // namespace

extern "C" {

LONG PSCHARSTRINGCENTEREDAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle) {
  if (!text || !pStyle) return GPI_ERROR;
  WindowSize size;
  if (!window_size(hwnd, &size)) return GPI_ERROR;
  const LONG count = text_length(text);
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, count, text, TXTBOX_COUNT, box)) return GPI_ERROR;
  const int64_t left = times(pStyle->leftMargin, pStyle->charWidth);
  const int64_t margins = times(int64_t(pStyle->leftMargin) + pStyle->rightMargin, pStyle->charWidth);
  const int64_t room = std::max<int64_t>(0, size.width - margins);
  const int64_t width = int64_t(box[TXTBOX_BOTTOMRIGHT].x) - box[TXTBOX_BOTTOMLEFT].x;
  // A text wider than the room starts left of the margin.
  return draw_at(hps, (room - width) / 2 + left, baseline(size, line, *pStyle), text, count);
}

LONG PSCHARSTRINGLEFTAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle) {
  if (!text || !pStyle) return GPI_ERROR;
  WindowSize size;
  if (!window_size(hwnd, &size)) return GPI_ERROR;
  const LONG y = baseline(size, line, *pStyle);
  // Columns count characters of the average width, also in proportional
  // fonts, so tab stops line up from line to line.
  int64_t column = pStyle->leftMargin;
  bool ok = true;
  PCSZ rest = text;
  while (PCSZ tab = std::strchr(rest, '\t')) {
    const LONG count = LONG(tab - rest);
    if (count > 0) ok = draw_at(hps, times(column, pStyle->charWidth), y, rest, count) != GPI_ERROR && ok;
    column = next_tab_stop(column + count, pStyle->tabWidth);
    rest = tab + 1;
  }
  // The rest is drawn even when empty, so the position ends after the text.
  ok = draw_at(hps, times(column, pStyle->charWidth), y, rest, text_length(rest)) != GPI_ERROR && ok;
  return ok ? GPI_OK : GPI_ERROR;
}

LONG PSCHARSTRINGAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle) {
  if (!pStyle) return GPI_ERROR;
  switch (pStyle->alignment) {
    case STYLE_ALIGN_LEFT: return PSCHARSTRINGLEFTAT(hwnd, hps, line, text, pStyle);
    case STYLE_ALIGN_CENTER: return PSCHARSTRINGCENTEREDAT(hwnd, hps, line, text, pStyle);
    default: return LONG(pStyle->alignment);
  }
}

BOOL PSINVALIDATELINE(HWND hwnd, LONG line, const STYLE *pStyle) {
  if (!pStyle) return FALSE;
  WindowSize size;
  if (!window_size(hwnd, &size)) return FALSE;
  const int64_t bottom = size.height - line_offset(line, *pStyle);
  const RECTL band{0, to_long(bottom), to_long(size.width), to_long(bottom + pStyle->lineHeight)};
  return calls().invalidate_rect(hwnd, &band, FALSE);
}

BOOL PSTEXTUNITSTOPIXELS(HWND hwnd, PLONG px, PLONG py, LONG xUnits, LONG yUnits,
                         const STYLE *pStyle) {
  if (!px || !py || !pStyle) return FALSE;
  WindowSize size;
  if (!window_size(hwnd, &size)) return FALSE;
  *px = to_long(times(xUnits, pStyle->charWidth) / 2 + times(pStyle->leftMargin, pStyle->charWidth));
  *py = to_long(size.height - times(yUnits, pStyle->lineHeight) / 4);
  return TRUE;
}

}  // extern "C"
