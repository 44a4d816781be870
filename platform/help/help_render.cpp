/*
 * Measures text with the real fonts for the layout and draws a range of laid-out lines into a
 * presentation space. create_help_fonts has to run on the space first, because both GpiTextMeasure
 * and draw_layout select the fonts by the ids it defines. Scrolling goes by whole lines:
 * lines_fitting tells how many show from a given first line, and last_page_first how far down that
 * first line need go. The layout counts y downwards from the top of the document, the space
 * upwards, and draw_layout converts between them.
 */
#include "help_render.h"

#include <cstring>

#include "platform/gpi/window_ps.h"

namespace plat::help {

namespace {

int index_of(TextStyle style) { return static_cast<int>(style); }

// Any result but GPI_ERROR will do, so a default font that the system picks for lack of a match is
// accepted.
bool define_font(HPS hps, LONG lcid, const char *name_size, bool bold) {
  FATTRS attrs{};
  if (!gpi::font_attrs_from_name_size(name_size, &attrs)) return false;
  if (bold) attrs.fsSelection |= FATTR_SEL_BOLD;
  return GpiCreateLogFont(hps, nullptr, lcid, &attrs) != GPI_ERROR;
}

// x1 and y1 lie just outside the area while GpiBox includes its corner, hence the 1 taken off: 0
// to 10 paints pels 0 to 9. An empty area paints nothing.
void fill(HPS hps, LONG color, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (x1 <= x0 || y1 <= y0) return;
  GpiSetColor(hps, color);
  GpiSetPattern(hps, PATSYM_SOLID);
  POINTL a{x0, y0}, b{x1 - 1, y1 - 1};
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
}

}  // namespace

LONG lcid_of(TextStyle style) {
  switch (style) {
    case TextStyle::bold: return kLcidBold;
    case TextStyle::title: return kLcidTitle;
    default: return kLcidBody;
  }
}

bool create_help_fonts(HPS hps) {
  return define_font(hps, kLcidBody, "10.Helv", false) && define_font(hps, kLcidBold, "10.Helv", true) &&
         define_font(hps, kLcidTitle, "12.Helv", true);
}

// Heights and descenders are read once here; widths are asked for text by text. Both put the
// default character set back when done.
GpiTextMeasure::GpiTextMeasure(HPS hps) : hps_(hps) {
  for (TextStyle s : {TextStyle::body, TextStyle::bold, TextStyle::title}) {
    FONTMETRICS fm{};
    GpiSetCharSet(hps_, lcid_of(s));
    if (GpiQueryFontMetrics(hps_, sizeof fm, &fm)) {
      height_[index_of(s)] = fm.lMaxBaselineExt;
      descender_[index_of(s)] = fm.lMaxDescender;
    }
  }
  GpiSetCharSet(hps_, LCID_DEFAULT);
}

LONG GpiTextMeasure::width(TextStyle style, const std::string &text) const {
  if (text.empty()) return 0;
  GpiSetCharSet(hps_, lcid_of(style));
  POINTL box[TXTBOX_COUNT] = {};
  // The concatenation point is where a following string would start, that is, the advance.
  LONG w = GpiQueryTextBox(hps_, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box)
               ? box[TXTBOX_CONCAT].x
               : 0;
  // The ink may overhang the advance by a pel; the wider of the two keeps
  // every pel of a run inside the area laid out.
  if (box[TXTBOX_TOPRIGHT].x > w) w = box[TXTBOX_TOPRIGHT].x;
  GpiSetCharSet(hps_, LCID_DEFAULT);
  return w;
}

LONG GpiTextMeasure::line_height(TextStyle style) const { return height_[index_of(style)]; }
LONG GpiTextMeasure::descender(TextStyle style) const { return descender_[index_of(style)]; }

// Counts whole lines, gaps between them included. With tops 0, 20 and 50, heights of 20 and an
// area of 60, the third line would end at 70, so the result is 2.
size_t lines_fitting(const Layout &layout, size_t first, LONG height) {
  if (first >= layout.lines.size()) return 0;
  LONG top = layout.lines[first].top;
  size_t n = 0;
  for (size_t i = first; i < layout.lines.size(); ++i) {
    const Line &line = layout.lines[i];
    if (line.top + line.height - top > height) break;
    ++n;
  }
  return n;
}

size_t last_page_first(const Layout &layout, LONG height) {
  if (layout.lines.empty()) return 0;
  const Line &last = layout.lines.back();
  LONG bottom = last.top + last.height;
  size_t first = layout.lines.size() - 1;
  while (first > 0 && bottom - layout.lines[first - 1].top <= height) --first;
  return first;
}

void draw_layout(HPS hps, const Layout &layout, const RECTL &area, size_t first, int selected) {
  GpiSavePS(hps);
  fill(hps, SYSCLR_HELPBACKGROUND, area.xLeft, area.yBottom, area.xRight, area.yTop);
  const LONG height = area.yTop - area.yBottom;
  const size_t count = lines_fitting(layout, first, height);
  // The first line shown sits at the very top of the area, without the gap that precedes it in the
  // document.
  const LONG origin = first < layout.lines.size() ? layout.lines[first].top : 0;
  for (size_t i = first; i < first + count; ++i) {
    const Line &line = layout.lines[i];
    // With yTop 200, origin 100 and a line at 130, 20 high with a descender of 4, top is 170,
    // bottom 150 and the baseline 154.
    const LONG top = area.yTop - (line.top - origin);
    const LONG bottom = top - line.height;
    const LONG baseline = bottom + line.descender;
    // A list highlights the whole row of its selected entry.
    bool row_selected = false;
    if (layout.list && selected >= 0)
      for (const Run &run : line.runs) row_selected = row_selected || run.link == selected;
    if (row_selected) fill(hps, SYSCLR_HILITEBACKGROUND, area.xLeft, bottom, area.xRight, top);
    for (const Run &run : line.runs) {
      const LONG x = area.xLeft + run.x;
      if (x + run.width > area.xRight) continue;  // never past the area, whatever the layout says
      // Plain runs carry link -1, so without the first test a selected of -1 would highlight them
      // all.
      const bool is_selected = run.link >= 0 && run.link == selected;
      LONG color = SYSCLR_HELPTEXT;
      if (is_selected) {
        if (!layout.list) fill(hps, SYSCLR_HILITEBACKGROUND, x, bottom, x + run.width, top);
        color = SYSCLR_HILITEFOREGROUND;
      } else if (run.link >= 0 && !layout.list) {
        color = CLR_BLUE;
      }
      GpiSetColor(hps, color);
      GpiSetCharSet(hps, lcid_of(run.style));
      POINTL at{x, baseline};
      GpiCharStringAt(hps, &at, static_cast<LONG>(run.text.size()), run.text.data());
      // The underline is drawn only where the descender has room for it, so it cannot stray into
      // the line below.
      if (run.link >= 0 && !layout.list && baseline - 2 >= bottom) {
        POINTL a{x, baseline - 2}, b{x + run.width - 1, baseline - 2};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
      }
    }
  }
  GpiSetCharSet(hps, LCID_DEFAULT);
  // -1 goes back to the state saved last, undoing the colours, pattern and position set on the
  // way.
  GpiRestorePS(hps, -1);
}

}  // namespace plat::help
