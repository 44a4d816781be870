/*
 * Measures and draws single lines of code page 437 text with Pango and cairo, and builds the Gpi
 * and Win text calls on that. Each call takes the lock, finds its presentation space, picks a font
 * from the space's state, and then measures, draws or does both. Text is turned into UTF-8 first,
 * with a table of byte offsets where single characters must be found again. Space coordinates run
 * upward and are flipped only inside draw_text. The string calls share the space's current
 * position, whereas WinDrawText works from the caller's rectangle and leaves that position alone.
 */
#include "text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/cp437.h"

namespace plat::gpi {
namespace {

// A two by two checkerboard of opaque and clear pels, built on first use and kept from then on.
// Repeating it covers any area, and the nearest filter keeps its pels from blurring into an even
// grey.
cairo_pattern_t *halftone_mask() {
  static cairo_pattern_t *mask = [] {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2);
    cairo_surface_flush(s);
    unsigned char *d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    d[0] = 0xFF;
    d[1] = 0;
    // Cairo pads image rows, so the second row begins at the stride and not at byte 2.
    d[stride] = 0;
    d[stride + 1] = 0xFF;
    cairo_surface_mark_dirty(s);
    cairo_pattern_t *p = cairo_pattern_create_for_surface(s);
    // The pattern holds its own reference to the surface, so dropping this one does not free the
    // pels.
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    return p;
  }();
  return mask;
}

void set_rgb(cairo_t *cr, Rgb rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

TextStyle current_text_style(const PresentationSpace &ps) {
  TextStyle style;
  style.font = &default_font();
  if (ps.state.charset == LCID_DEFAULT) return style;
  auto it = ps.fonts.find(ps.state.charset);
  // A character set that is unknown or has no font yet falls back to the default font, with
  // underscore and strikeout left as TextStyle sets them.
  if (it == ps.fonts.end() || !it->second.font) return style;
  const LogicalFont &lf = it->second;
  style.underscore = lf.underscore;
  style.strikeout = lf.strikeout;
  if (lf.outline) {
    // An outline font takes its size from the character box, a 16.16 fixed-point value: a cy of
    // 1310720 gives an em of 20. The sign is dropped, so a negative box height selects the same
    // size.
    const double em = std::fabs(double(ps.state.char_box.cy)) / 65536.0;
    style.font = &realise(lf.font->face, int(std::lround(em)), true, lf.bold, lf.italic);
  } else if (lf.bold || lf.italic) {
    style.font = &realise(lf.font->face, lf.font->em, false, lf.bold, lf.italic);
  } else {
    style.font = lf.font;
  }
  return style;
}

// The width is the logical advance, not the ink, so consecutive strings placed by it join up.
// Pango units are rounded to whole layout pixels before font.pels converts them.
int text_width(const Font &font, const char *text, size_t count) {
  if (count == 0) return 0;
  PangoLayout *layout = shared_layout(font, plat::cp437::glyphs_to_utf8(std::string_view(text, count)));
  PangoRectangle logical;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
  g_object_unref(layout);
  return font.pels(PANGO_PIXELS(logical.width));
}

TextExtent text_extent(const Font &font, const char *text, size_t count) {
  TextExtent e;
  if (count == 0) return e;
  PangoLayout *layout = shared_layout(font, plat::cp437::glyphs_to_utf8(std::string_view(text, count)));
  PangoRectangle ink, logical;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), &ink, &logical);
  g_object_unref(layout);
  e.advance = font.pels(PANGO_PIXELS(logical.width));
  e.left = 0;
  e.right = e.advance;
  // The box always covers the advance and grows only where ink overhangs it. Floor and ceil round
  // outward so no pel is cut: at scale 1, ink starting at -1500 Pango units (about -1.46 pels)
  // gives a left of -2.
  if (ink.width > 0) {
    const double k = font.scale / PANGO_SCALE;
    e.left = std::min(0, int(std::floor(double(ink.x) * k)));
    e.right = std::max(e.advance, int(std::ceil(double(ink.x + ink.width) * k)));
  }
  return e;
}

// Asks Pango for each character's leading edge by its byte offset. This copes with right-to-left
// runs, which the single walk in char_positions does not. The result has count + 1 entries, the
// last being the full advance.
std::vector<int> char_positions_by_lookup(const Font &font, const char *text, size_t count) {
  std::basic_string<uint32_t> offsets;
  std::string utf8 = plat::cp437::glyphs_to_utf8(std::string_view(text, count), &offsets);
  PangoLayout *layout = shared_layout(font, utf8);
  PangoLayoutLine *line = pango_layout_get_line_readonly(layout, 0);
  std::vector<int> xs(count + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    int x = 0;
    pango_layout_line_index_to_x(line, int(offsets[i]), FALSE, &x);
    xs[i] = font.pels(PANGO_PIXELS(x));
  }
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  xs[count] = font.pels(PANGO_PIXELS(logical.width));
  g_object_unref(layout);
  return xs;
}

std::vector<int> char_positions(const Font &font, const char *text, size_t count) {
  std::basic_string<uint32_t> offsets;
  std::string utf8 = plat::cp437::glyphs_to_utf8(std::string_view(text, count), &offsets);
  PangoLayout *layout = shared_layout(font, utf8);
  PangoLayoutLine *line = pango_layout_get_line_readonly(layout, 0);
  // One walk along the glyphs, left to right: the x (in Pango units) where
  // each cluster starts, by the byte offset of its first character.  Asking
  // Pango for each index instead walks the line from its start every time.
  std::vector<int> cluster_x(utf8.size() + 1, -1);
  // Stays true while all runs read left to right; an odd bidi level ends the walk, and its partial
  // table is dropped in favour of the lookup.
  bool simple = true;
  int x = 0;
  for (GSList *l = line ? line->runs : nullptr; l && simple; l = l->next) {
    const auto *run = static_cast<const PangoGlyphItem *>(l->data);
    if (run->item->analysis.level % 2) simple = false;  // right to left: see below
    const PangoGlyphString *glyphs = run->glyphs;
    for (int g = 0; g < glyphs->num_glyphs; ++g) {
      // A glyph's cluster index counts bytes from the start of its run, so the run's own offset is
      // added to index the whole string.
      const size_t at = size_t(run->item->offset + glyphs->log_clusters[g]);
      // Several glyphs may belong to one cluster; only the first sets its start, while each of
      // them moves x onward.
      if (at < cluster_x.size() && cluster_x[at] < 0) cluster_x[at] = x;
      x += glyphs->glyphs[g].geometry.width;
    }
  }
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  g_object_unref(layout);
  if (!simple) return char_positions_by_lookup(font, text, count);

  std::vector<int> xs(count + 1, 0);
  xs[count] = font.pels(PANGO_PIXELS(logical.width));
  // Characters inside a cluster (a ligature) share its width evenly, as
  // Pango places the caret within one.
  size_t i = 0;
  while (i < count) {
    // Entries still at -1 are characters that start no cluster. Only the very first can get here
    // that way, since the loop below stops j on a character with a known start.
    const int start = cluster_x[offsets[i]] >= 0 ? cluster_x[offsets[i]] : 0;
    size_t j = i + 1;
    while (j < count && cluster_x[offsets[j]] < 0) ++j;
    // A cluster ends where the next begins, or at the line's full width. Two characters sharing a
    // cluster from 0 to 10240 units land at 0 and 5120, or 0 and 5 layout pixels.
    const int end = j < count ? cluster_x[offsets[j]] : logical.width;
    const size_t n = j - i;
    for (size_t k = 0; k < n; ++k)
      xs[i + k] = font.pels(PANGO_PIXELS(start + int((int64_t(end - start) * int64_t(k)) / int64_t(n))));
    i = j;
  }
  return xs;
}

void draw_text(const Target &t, const Font &font, int x, int y, const char *text, size_t count,
               const TextDraw &how) {
  if (!t.valid() || count == 0) return;
  const Canvas &c = t.canvas;
  cairo_t *cr = cairo_create(t.surface);
  // This affects the clip and the filled boxes, giving them hard pel edges; cairo takes glyph
  // smoothing from the font options instead.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Space coordinates to image pels: the baseline lies between pel row y
  // (the lowest row above it) and row y - 1.
  auto dev_x = [&](double px) { return c.ox + px; };
  // With oy 0 and height 100, y = 10 maps to 90, the edge between image row 89 (space row 10) and
  // image row 90 (space row 9).
  auto dev_y = [&](double py) { return c.oy + c.height - py; };
  cairo_new_path(cr);
  for (const RECTL &r : c.clip) {
    RECTL v = r;
    if (how.bound) {
      v.xLeft = std::max(v.xLeft, how.bound->xLeft);
      v.yBottom = std::max(v.yBottom, how.bound->yBottom);
      v.xRight = std::min(v.xRight, how.bound->xRight);
      v.yTop = std::min(v.yTop, how.bound->yTop);
    }
    if (v.xLeft < v.xRight && v.yBottom < v.yTop)
      cairo_rectangle(cr, dev_x(v.xLeft), dev_y(v.yTop), v.xRight - v.xLeft, v.yTop - v.yBottom);
  }
  // If no rectangle survived, the path is empty and the clip shuts out all drawing, so fully
  // hidden text needs no case of its own.
  cairo_clip(cr);

  std::basic_string<uint32_t> offsets;
  std::string utf8 = plat::cp437::glyphs_to_utf8(std::string_view(text, count), &offsets);
  const bool mnemonic = how.mnemonic >= 0 && size_t(how.mnemonic) < count;
  PangoLayout *layout;
  // Attributes alter the layout they are set on, so decorated text gets one from make_layout and
  // the one from shared_layout stays plain.
  if (how.underscore || how.strikeout || mnemonic) {
    layout = make_layout(font, utf8);
    PangoAttrList *attrs = pango_attr_list_new();
    if (how.underscore) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (how.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (mnemonic) {
      PangoAttribute *a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      a->start_index = offsets[size_t(how.mnemonic)];
      // A character may take several UTF-8 bytes, so the underline ends at the next character's
      // offset. For the last character this reads the entry one past it.
      a->end_index = offsets[size_t(how.mnemonic) + 1];
      pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  } else {
    layout = shared_layout(font, utf8);
  }
  PangoLayoutLine *line = pango_layout_get_line_readonly(layout, 0);

  if (how.fill_background) {
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    set_rgb(cr, how.background);
    // The box is as wide as the advance and as tall as the font's full line, whatever the
    // characters. It must be filled before the glyphs, or it would cover them.
    cairo_rectangle(cr, dev_x(x), dev_y(y + font.metrics().lMaxAscender), font.pels(PANGO_PIXELS(logical.width)),
                    font.metrics().lMaxBaselineExt);
    cairo_fill(cr);
  }
  set_rgb(cr, how.color);
  // The line is laid out at its 96-dpi size: magnified about its origin,
  // its glyphs are rendered at the screen's size and stay sharp.
  auto show_line = [&] {
    if (font.scale == 1.0) {
      cairo_move_to(cr, dev_x(x), dev_y(y));
      pango_cairo_show_layout_line(cr, line);
      return;
    }
    cairo_save(cr);
    cairo_translate(cr, dev_x(x), dev_y(y));
    cairo_scale(cr, font.scale, font.scale);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout_line(cr, line);
    cairo_restore(cr);
  };
  if (how.halftone) {
    // The glyphs are drawn into a group of their own so the checkerboard thins only them, leaving
    // the background already filled beneath solid. The mask is anchored to the image's origin, not
    // the text's.
    cairo_push_group(cr);
    set_rgb(cr, how.color);
    show_line();
    cairo_pattern_t *drawn = cairo_pop_group(cr);
    cairo_set_source(cr, drawn);
    cairo_mask(cr, halftone_mask());
    cairo_pattern_destroy(drawn);
  } else {
    show_line();
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  // Other drawing code writes pels straight into the image memory, so cairo's pending work has to
  // reach it first.
  cairo_surface_flush(t.surface);
}

}  // namespace plat::gpi

using namespace plat::gpi;

namespace {

// Holds the lock for the whole of f, so the space cannot be used by another locked call meanwhile.
// A handle with no space returns fail without running f.
template <typename R, typename F>
R with_ps(HPS hps, R fail, F f) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return fail;
  return f(*ps);
}

// Text drawn with the space's own attributes at a point.
void char_string(PresentationSpace &ps, POINTL at, const char *text, size_t count) {
  TextStyle style = current_text_style(ps);
  Target t = target_of(ps);
  const LONG mix = ps.state.mix;
  if (t.valid() && mix != FM_LEAVEALONE) {
    TextDraw how;
    how.color = ps.resolve(ps.state.color, true);
    how.underscore = style.underscore;
    how.strikeout = style.strikeout;
    how.fill_background = ps.state.back_mix == BM_OVERPAINT;
    how.background = ps.resolve(ps.state.back_color, false);
    draw_text(t, *style.font, at.x, at.y, text, count, how);
  }
  // The position moves even when nothing could be drawn or the mix leaves pels alone. Text 35 pels
  // wide at x = 100 leaves it at 135, and the line-type pattern then starts afresh.
  ps.state.position = POINTL{at.x + text_width(*style.font, text, count), at.y};
  ps.line_phase = 0;
}

// A line of WinDrawText: the characters shown, each with its place in the
// caller's text, and the one to underline.
struct ShownLine {
  std::string chars;
  std::vector<size_t> source;  // chars.size() + 1 entries
  long mnemonic = -1;
};

// With mnemonics on, "~Open" gives "Open", mnemonic 0 and sources 1, 2, 3, 4, 5. A doubled marker
// shows one tilde: "A~~B" gives "A~B". Only the first marked character is kept as the mnemonic.
ShownLine shown_line(const char *text, size_t length, bool mnemonics) {
  ShownLine line;
  for (size_t i = 0; i < length; ++i) {
    if (mnemonics && text[i] == '~') {
      if (i + 1 >= length) continue;  // a lone marker at the end shows nothing
      if (text[i + 1] != '~' && line.mnemonic < 0) line.mnemonic = long(line.chars.size());
      ++i;
    }
    line.source.push_back(i);
    line.chars += text[i];
  }
  // The extra entry lets a caller look up where the text ends, even when all the characters are
  // shown.
  line.source.push_back(length);
  return line;
}

}  // namespace

extern "C" {

LONG GpiCharStringAt(HPS hps, const POINTL *pptlPoint, LONG lCount, PCCH pchString) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (!pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return LONG(GPI_ERROR);
    char_string(ps, *pptlPoint, pchString, size_t(lCount));
    return LONG(GPI_OK);
  });
}

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (lCount < 0 || (lCount > 0 && !pchString)) return LONG(GPI_ERROR);
    char_string(ps, ps.state.position, pchString, size_t(lCount));
    return LONG(GPI_OK);
  });
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
        (lCount2 > 0 && !aptlPoints))
      return BOOL(FALSE);
    const Font &font = *current_text_style(ps).font;
    const TextExtent e = text_extent(font, pchString, size_t(lCount1));
    const LONG up = font.metrics().lMaxAscender, down = -font.metrics().lMaxDescender;
    // Points are relative to the start of the baseline: top left, bottom left, top right, bottom
    // right, then where the next string would start. A caller asking for fewer gets the first
    // ones.
    const POINTL box[TXTBOX_COUNT] = {{e.left, up}, {e.left, down}, {e.right, up}, {e.right, down}, {e.advance, 0}};
    for (LONG i = 0; i < lCount2; ++i) aptlPoints[i] = box[i];
    return BOOL(TRUE);
  });
}

// Writes lCount + 1 points, so the caller's array must hold one more than the string. The current
// position is read but not moved.
BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCCH pchString,
                           const LONG *alXincrements, PPOINTL aptlPositions) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (lCount < 0 || (lCount > 0 && !pchString) || !aptlPositions) return BOOL(FALSE);
    if ((flOptions & CHS_VECTOR) && lCount > 0 && !alXincrements) return BOOL(FALSE);
    const POINTL at = ps.state.position;
    // The caller's increments replace the font's widths here: from x = 100, increments 5 and 7
    // give 100, 105 and 112.
    if (flOptions & CHS_VECTOR) {
      LONG x = at.x;
      for (LONG i = 0; i < lCount; ++i) {
        aptlPositions[i] = {x, at.y};
        x += alXincrements[i];
      }
      aptlPositions[lCount] = {x, at.y};
      return BOOL(TRUE);
    }
    std::vector<int> xs = char_positions(*current_text_style(ps).font, pchString, size_t(lCount));
    for (LONG i = 0; i <= lCount; ++i) aptlPositions[i] = {at.x + xs[size_t(i)], at.y};
    return BOOL(TRUE);
  });
}

// Handles one line per call and returns how many characters of the caller's text it used up,
// markers and line end included, so a caller can loop by advancing that far. Bad arguments return
// 0.
LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  return with_ps(hps, LONG(0), [&](PresentationSpace &ps) {
    if (!lpchText || !prcl || cchText < -1) return LONG(0);
    const size_t n = cchText == -1 ? std::strlen(lpchText) : size_t(cchText);
    const TextStyle style = current_text_style(ps);
    const Font &font = *style.font;

    // One line: up to a line end, which is used up with it.
    size_t end = 0;
    while (end < n && lpchText[end] != '\r' && lpchText[end] != '\n') ++end;
    size_t line_break = 0;
    // A carriage return and line feed together count as one line end of two characters; either
    // alone counts as one.
    if (end < n) line_break = (lpchText[end] == '\r' && end + 1 < n && lpchText[end + 1] == '\n') ? 2 : 1;

    ShownLine line = shown_line(lpchText, end, flCmd & DT_MNEMONIC);
    const LONG room = prcl->xRight - prcl->xLeft;
    size_t shown = line.chars.size();
    size_t used = end + line_break;
    if ((flCmd & DT_WORDBREAK) && text_extent(font, line.chars.data(), shown).width() > room) {
      // The words that fit; the first word at least, so a caller's loop
      // always moves on.
      size_t fit = 0, first_word = shown;
      for (size_t i = 1; i < shown; ++i) {
        // Only the end of a word, a space after a non-space, is a place to break. For "one two
        // three" these are 3 and 7; if "one two" fits, shown is 7 and used becomes 8 after the
        // space.
        if (line.chars[i] != ' ' || line.chars[i - 1] == ' ') continue;
        if (first_word == shown) first_word = i;
        if (text_extent(font, line.chars.data(), i).width() > room) break;
        fit = i;
      }
      shown = fit ? fit : first_word;
      // Counts in the shown text differ from the caller's where markers were dropped, so the
      // source table converts back.
      used = line.source[shown];
      while (used < end && lpchText[used] == ' ') ++used;
      // When only spaces were left, the line end goes too; otherwise the next call would give an
      // empty line.
      if (used == end) used += line_break;
    }
    // The ink's box is placed, so centred text looks centred.
    const TextExtent extent = text_extent(font, line.chars.data(), shown);
    const LONG width = extent.width();

    const LONG asc = font.metrics().lMaxAscender, desc = font.metrics().lMaxDescender;
    LONG baseline;
    if (flCmd & DT_BOTTOM) {
      baseline = prcl->yBottom + desc;
    } else if (flCmd & DT_VCENTER) {
      // With yBottom 0, yTop 20, ascender 12 and descender 3, the 5 spare pels give 2 below and a
      // baseline of 5. Floor division rounds the same way when the text is taller than the
      // rectangle and the spare is negative.
      baseline = prcl->yBottom + LONG(floor_div(int64_t(prcl->yTop) - prcl->yBottom - (asc + desc), 2)) + desc;
    } else {
      baseline = prcl->yTop - asc - ((flCmd & DT_EXTERNALLEADING) ? font.metrics().lExternalLeading : 0);
    }
    LONG box_left = prcl->xLeft;
    if (flCmd & DT_RIGHT) {
      box_left = prcl->xRight - width;
    } else if (flCmd & DT_CENTER) {
      box_left = prcl->xLeft + LONG(floor_div(int64_t(room) - width, 2));
    }
    // The left extent is zero or negative, so ink overhanging by 2 pels moves the origin 2 to the
    // right and begins at the box's edge.
    const LONG x = box_left - extent.left;

    // A query overwrites the caller's rectangle with the text's box and returns before any
    // painting, erasing included.
    if (flCmd & DT_QUERYEXTENT) {
      *prcl = RECTL{box_left, baseline - desc, box_left + width, baseline + asc};
      return LONG(used);
    }
    const bool own = flCmd & DT_TEXTATTRS;
    // Colours the space does not accept fall back to its own, just as DT_TEXTATTRS asks for.
    const LONG fore = (own || !ps.valid_color(clrFore)) ? ps.state.color : clrFore;
    const LONG back = (own || !ps.valid_color(clrBack)) ? ps.state.back_color : clrBack;
    Target t = target_of(ps);
    if (t.valid()) {
      if (flCmd & DT_ERASERECT) {
        Paint p;
        p.fg = ps.resolve(back, false);
        Rasterizer r(t.canvas);
        // Clamping the rows to the canvas keeps a huge rectangle from looping over rows that
        // cannot show.
        const LONG y0 = std::max<LONG>(prcl->yBottom, 0), y1 = std::min<LONG>(prcl->yTop, t.canvas.height);
        for (LONG y = y0; y < y1; ++y) r.span(y, prcl->xLeft, prcl->xRight - 1, p);
        // The spans wrote to the pels directly, so cairo has to be told before draw_text uses the
        // surface.
        mark_dirty(t);
      }
      TextDraw how;
      how.color = ps.resolve(fore, true);
      how.background = ps.resolve(back, false);
      how.fill_background = ps.state.back_mix == BM_OVERPAINT;
      how.underscore = style.underscore || (flCmd & DT_UNDERSCORE);
      how.strikeout = style.strikeout || (flCmd & DT_STRIKEOUT);
      how.halftone = flCmd & DT_HALFTONE;
      // A mnemonic that falls beyond the word break is not on this line, so its underline is
      // dropped.
      how.mnemonic = line.mnemonic >= 0 && size_t(line.mnemonic) < shown ? line.mnemonic : -1;
      how.bound = prcl;
      draw_text(t, font, x, baseline, line.chars.data(), shown, how);
    }
    return LONG(used);
  });
}

}  // extern "C"
