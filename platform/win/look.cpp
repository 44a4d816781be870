// The shared look: edges, text and glyphs (see look.h).
#include "look.h"

namespace plat::win::look {
namespace {

// Both end pels are drawn, so callers pass the last pel itself, such as xRight - 1 for an
// exclusive right edge. Equal ends give one pel and a reversed range draws nothing, which Ring
// relies on for very thin rectangles.
void HLine(HPS hps, LONG x0, LONG x1, LONG y) {
  if (x1 < x0) return;
  POINTL a = {x0, y}, b = {x1, y};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

void VLine(HPS hps, LONG x, LONG y0, LONG y1) {
  if (y1 < y0) return;
  POINTL a = {x, y0}, b = {x, y1};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

// Edges of one ring: `upper_left` for the top and left, `lower_right` for
// the bottom and right; the corners go to the lower right.
void Ring(HPS hps, const RECTL &r, LONG upper_left, LONG lower_right) {
  if (Empty(r)) return;
  // Turns the exclusive edges into the last pels inside. For a rectangle from 0 to 4 both ways,
  // right and top are 3: the lit row runs x 0 to 2 at y 3, the shaded one x 0 to 3 at y 0.
  const LONG right = r.xRight - 1, top = r.yTop - 1;
  GpiSetColor(hps, upper_left);
  // Stops short of the right column, which takes the other colour. In a ring one pel wide the
  // range is reversed and HLine skips it.
  HLine(hps, r.xLeft, right - 1, top);
  VLine(hps, r.xLeft, r.yBottom + 1, top);
  GpiSetColor(hps, lower_right);
  HLine(hps, r.xLeft, right, r.yBottom);
  VLine(hps, right, r.yBottom, top);
}

// The space belongs to the caller and may hold another mix, line type or pattern. Ring does not
// call this itself, so whoever calls Ring must do it first.
void Prepare(HPS hps) {
  GpiSetMix(hps, FM_OVERPAINT);
  GpiSetLineType(hps, LINETYPE_SOLID);
  GpiSetPattern(hps, PATSYM_SOLID);
}

}  // namespace

void Fill(HPS hps, const RECTL &rect, LONG color) {
  if (Empty(rect)) return;
  Prepare(hps);
  GpiSetColor(hps, color);
  // GpiBox includes both corners, hence the - 1: a rectangle from 10 to 20 fills pels 10 to 19.
  POINTL a = {rect.xLeft, rect.yBottom}, b = {rect.xRight - 1, rect.yTop - 1};
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
}

void Outline(HPS hps, const RECTL &rect, LONG color) {
  if (Empty(rect)) return;
  Prepare(hps);
  GpiSetColor(hps, color);
  // Thickness comes from nested one-pel boxes, each one pel further in, so the outline never grows
  // outside the rectangle. In a rectangle too small for the full thickness the loop ends early.
  for (LONG i = 0; i < Px(1); ++i) {
    const RECTL r = Inset(rect, i, i);
    if (Empty(r)) break;
    POINTL a = {r.xLeft, r.yBottom}, b = {r.xRight - 1, r.yTop - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
  }
}

void Raised(HPS hps, const RECTL &rect, int depth) {
  Prepare(hps);
  // Ring ignores an empty rectangle, so a depth larger than half the rectangle just stops painting
  // at the middle.
  for (LONG i = 0; i < Px(depth); ++i) Ring(hps, Inset(rect, i, i), kLight, kShadow);
}

void Sunken(HPS hps, const RECTL &rect, int depth) {
  Prepare(hps);
  for (LONG i = 0; i < Px(depth); ++i) Ring(hps, Inset(rect, i, i), kShadow, kLight);
}

void Groove(HPS hps, const RECTL &rect) {
  if (Empty(rect)) return;
  Prepare(hps);
  // The dark band starts at the middle and goes up, the light band ends just below it. With a
  // rectangle from 0 to 10 and a width of 2, dark covers rows 5 and 6, light rows 3 and 4.
  const LONG y = (rect.yBottom + rect.yTop) / 2, width = Px(1);
  for (LONG i = 0; i < width; ++i) {
    GpiSetColor(hps, kShadow);
    HLine(hps, rect.xLeft, rect.xRight - 1, y + i);
    GpiSetColor(hps, kLight);
    HLine(hps, rect.xLeft, rect.xRight - 1, y - width + i);
  }
}

void Button(HPS hps, const RECTL &rect, bool down) {
  if (Empty(rect)) return;
  Fill(hps, rect, kFace);
  Outline(hps, rect, kOutline);
  // The edges start inside the outline, otherwise they would paint over it.
  RECTL inner = Inset(rect, Px(1), Px(1));
  if (down)
    Sunken(hps, inner, 1);
  else
    Raised(hps, inner, 2);
}

void Text(HPS hps, const std::string &text, const RECTL &rect, LONG color, ULONG flags) {
  if (text.empty() || Empty(rect)) return;
  // WinDrawText takes a rectangle it may write to, so it gets a copy and the caller's stays as it
  // was.
  RECTL box = rect;
  GpiSetMix(hps, FM_OVERPAINT);
  GpiSetBackMix(hps, BM_LEAVEALONE);
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &box, color, CLR_DEFAULT, flags);
}

// Measures what is shown: "~File" counts as "File", "a~~b" as "a~b", and a "~" at the very end
// counts as itself.
LONG TextWidth(HPS hps, const std::string &text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~' && i + 1 < text.size() && text[i + 1] != '~') continue;
    if (text[i] == '~' && i + 1 < text.size()) ++i;
    shown.push_back(text[i]);
  }
  if (shown.empty()) return 0;
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, static_cast<LONG>(shown.size()), shown.c_str(), TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where a following string would start, so it includes the space
  // after the last character.
  return box[TXTBOX_CONCAT].x;
}

LONG LineHeight(HPS hps) {
  FONTMETRICS metrics;
  if (!GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) return 16;
  return metrics.lMaxAscender + metrics.lMaxDescender;
}

void DrawGlyph(HPS hps, const RECTL &rect, Glyph glyph, LONG color) {
  const LONG cx = (rect.xLeft + rect.xRight) / 2, cy = (rect.yBottom + rect.yTop) / 2;
  // The glyphs are drawn on the 96-dpi grid, each cell Px(1) square.
  auto at = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    // Offsets count from the centre, with y going up. Each edge is scaled by itself, so shapes
    // naming the same offset meet exactly at any scale.
    return RECTL{cx + Px(x0), cy + Px(y0), cx + Px(x1), cy + Px(y1)};
  };
  switch (glyph) {
    case Glyph::Minimize:  // a small square low in the button
      Fill(hps, at(-2, -4, 2, 0), color);
      break;
    case Glyph::Maximize:  // a large square
      Outline(hps, at(-5, -5, 5, 5), color);
      Fill(hps, at(-5, 3, 5, 5), color);
      break;
    case Glyph::Restore:  // a square pointing up over one pointing down
      Fill(hps, at(-3, 1, 4, 6), color);
      Fill(hps, at(-3, -6, 4, -1), color);
      Fill(hps, at(-1, -1, 2, 1), color);
      break;
    case Glyph::SystemMenu:  // a bar with a shadow
      // Painted before the outline, because both cover the column just left of offset 6 and the
      // outline has to win there.
      Fill(hps, at(-5, -1, 6, 2), kLight);
      Outline(hps, at(-6, -2, 6, 3), color);
      Fill(hps, at(-5, -3, 7, -2), color);
      Fill(hps, at(6, -3, 7, 2), color);
      break;
    case Glyph::SubmenuArrow:  // a small triangle pointing right
      // Four columns, each one cell shorter at both ends than the last: 7, 5, 3 and 1 cells high.
      for (LONG i = 0; i < 4; ++i) Fill(hps, at(-2 + i, -3 + i, -1 + i, 4 - i), color);
      break;
    case Glyph::Check:  // a tick
      // Squares of two cells step down to the right for the short stroke; the next loop starts at
      // the same low level and climbs five steps for the long one.
      for (LONG i = 0; i < 3; ++i) Fill(hps, at(-4 + i, -1 - i, -2 + i, 1 - i), color);
      for (LONG i = 0; i < 5; ++i) Fill(hps, at(-1 + i, -3 + i, 1 + i, -1 + i), color);
      break;
  }
}

}  // namespace plat::win::look
