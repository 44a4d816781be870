/*
 * Builds the fonts that text is measured and drawn with, using Pango, fontconfig and cairo. A
 * catalogue is made the first time a screen scale is met and lists the fixed sizes of a few faces;
 * other sizes and the bold and italic forms are added when realise is asked for them. Text is laid
 * out at 96 dpi and the results are multiplied by the scale. Metrics are measured on first
 * request, and recent layouts are kept for reuse. Even lookups may change this shared state and no
 * lock is taken here, so callers must see to it that one thread at a time comes in.
 */
#include "fonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <memory>
#include <tuple>

#include "platform/core/cp437.h"
#include "platform/core/screen_scale.h"

namespace plat::gpi {
namespace {

constexpr int kResolution = 96;
// In tenths of a point, so 80 is 8 points. Keep them rising: the nearest-size searches settle a
// tie in favour of the size listed first.
const std::vector<int> kOutlineFaceSizes = {80, 100, 120, 140, 180, 240};

// Every font is hinted fully and drawn with grey anti-aliasing, whatever
// the machine's fontconfig settings, so text is as crisp as the bitmap
// fonts it stands in for and looks the same everywhere.
void force_rendering(FcPattern *pattern, gpointer) {
  // Adding to a pattern appends a value and the first one counts, so each old value must be
  // deleted before the new one is added.
  FcPatternDel(pattern, FC_HINTING);
  FcPatternAddBool(pattern, FC_HINTING, FcTrue);
  FcPatternDel(pattern, FC_HINT_STYLE);
  FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_FULL);
  FcPatternDel(pattern, FC_AUTOHINT);
  FcPatternAddBool(pattern, FC_AUTOHINT, FcFalse);
  FcPatternDel(pattern, FC_ANTIALIAS);
  FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
  FcPatternDel(pattern, FC_RGBA);
  FcPatternAddInteger(pattern, FC_RGBA, FC_RGBA_NONE);
  FcPatternDel(pattern, FC_EMBEDDED_BITMAP);
  FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcFalse);
}

PangoLayout *layout_in(PangoContext *context, const Font &font, const std::string &utf8) {
  PangoLayout *layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Each face has a block of sixteen numbers, with sizes from slot 1 and the outline form in slot
// 15, so a face can list at most 14 sizes before the two collide. The result is never 0, which
// GpiCreateLogFont takes as no match number.
LONG match_number(int face, int slot) { return (face + 1) * 16 + slot; }
constexpr int kOutlineSlot = 15;

struct Catalogue {
  double scale = 1.0;
  PangoFontMap *map = nullptr;
  PangoContext *context = nullptr;
  // Held through unique_ptr so that a Font keeps its address while the vector grows; listed and
  // system point at these objects.
  std::vector<std::unique_ptr<Font>> storage;
  std::vector<const Font *> listed;
  // Fonts made on demand, keyed by face, em, outline, bold and italic. They are never listed, so
  // font_by_match does not find them.
  std::map<std::tuple<int, int, bool, bool, bool>, std::unique_ptr<Font>> realised;
  const Font *system = nullptr;

  explicit Catalogue(double scale);
  void measure(Font &f, LONG match, int points);
  // A listed size's em on this screen: its 96-dpi em times the scale.
  int scaled_em(int points) const { return int(std::lround(em_for_points(points) * scale)); }
  std::unique_ptr<Font> make(int face, int em, bool outline, bool bold, bool italic, LONG match,
                             int points);
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReleaseAtExit = true;
#else
constexpr bool kReleaseAtExit = false;
#endif

// Fonts are handed out by pointer, so a catalogue lives as long as the
// process, one for each scale the screen has had.  Builds that check for
// leaks release them at exit, so what is left is a real leak.
struct CatalogueHolder {
  std::map<long, Catalogue *> by_scale;  // hundredths of the scale
  ~CatalogueHolder() {
    if (!kReleaseAtExit) return;
    for (auto &[key, catalogue] : by_scale) {
      for (auto &f : catalogue->storage) pango_font_description_free(f->desc);
      for (auto &entry : catalogue->realised) pango_font_description_free(entry.second->desc);
      g_object_unref(catalogue->context);
      pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(catalogue->map));
      g_object_unref(catalogue->map);
      delete catalogue;
    }
    // fontconfig's and cairo's own caches stay: tearing them down at exit
    // asserts while any layout still holds a font.  The leak checker is told
    // about them in tests/lsan.supp.
  }
};

Catalogue &catalogue() {
  static CatalogueHolder holder;
  const double scale = plat::screen_scale();
  // The key is the scale in hundredths, so 1.25 is stored under 125. When the scale changes
  // another catalogue is used and the old one stays, so pointers handed out earlier remain valid.
  Catalogue *&slot = holder.by_scale[std::lround(scale * 100)];
  if (!slot) slot = new Catalogue(scale);
  return *slot;
}

void copy_name(char *dst, const char *src) {
  std::strncpy(dst, src, FACESIZE - 1);
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  dst[FACESIZE - 1] = 0;
}

Catalogue::Catalogue(double s) : scale(s) {
  map = pango_cairo_font_map_new();
  if (PANGO_IS_FC_FONT_MAP(map))
    pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(map), force_rendering, nullptr, nullptr);
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), kResolution);
  context = pango_font_map_create_context(map);
  // The same hinting and grey smoothing as in force_rendering, set again for cairo, which keeps
  // font options of its own.
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, kResolution);
  // Whole-pel glyph positions keep the spacing even and make advances add up to whole pels.
  pango_context_set_round_glyph_positions(context, TRUE);
  // A fixed language keeps the choice of fonts from following the user's locale.
  pango_context_set_language(context, pango_language_from_string("en"));

  const auto &all = faces();
  for (size_t i = 0; i < all.size(); ++i) {
    const Face &face = all[i];
    for (size_t k = 0; k < face.points.size(); ++k) {
      int points = face.points[k];
      // Helv is face 2 and its 10-point size has k = 1, so its match number is 3 * 16 + 2 = 50.
      storage.push_back(make(int(i), scaled_em(points), false, false, false,
                             match_number(int(i), int(k) + 1), points));
      listed.push_back(storage.back().get());
    }
    if (face.outline) {
      // Listed at 12 points; drawn at whatever the character box says.
      storage.push_back(make(int(i), scaled_em(120), true, false, false,
                             match_number(int(i), kOutlineSlot), 120));
      listed.push_back(storage.back().get());
    }
  }
  // The default font is whatever is listed first, here System Proportional at 10 points, so the
  // order of faces() matters.
  system = listed.front();
}

// Sets up a font without measuring it; Font::metrics does that when first asked. The em is in
// screen pels, while the description gets em / scale: an em of 20 at scale 1.5 is laid out at
// 13.33.
std::unique_ptr<Font> Catalogue::make(int face, int em, bool outline, bool bold, bool italic,
                                      LONG match, int points) {
  auto f = std::make_unique<Font>();
  f->face = face;
  f->em = em;
  f->scale = scale;
  f->outline = outline;
  f->bold = bold;
  f->italic = italic;
  f->desc = pango_font_description_new();
  pango_font_description_set_family(f->desc, faces()[face].pango_family);
  // Laid out at the 96-dpi size; drawing magnifies it.
  pango_font_description_set_absolute_size(f->desc, double(em) / scale * PANGO_SCALE);
  pango_font_description_set_weight(f->desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(f->desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  f->match = match;
  f->points = points;
  return f;
}

// Ink of a sample in pels above and below the baseline.
struct Ink {
  int above = 0, below = 0;
};

// Gives the reach of the ink at 96 dpi, before scaling. The sample ends at its first zero byte.
Ink ink_of(PangoContext *context, const Font &f, const char *sample) {
  std::string utf8 = plat::cp437::glyphs_to_utf8(std::string_view(sample, std::strlen(sample)));
  PangoLayout *layout = layout_in(context, f, utf8);
  PangoRectangle ink;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), &ink, nullptr);
  g_object_unref(layout);
  Ink r;
  // Pango counts y downwards from the baseline, so ink above it has a negative y. With y = -9.2
  // and height 11.5 pels, above is 10 and below is ceil(2.3) = 3. A sample without ink leaves both
  // at 0.
  if (ink.width > 0 && ink.height > 0) {
    r.above = PANGO_PIXELS_CEIL(-ink.y);
    r.below = PANGO_PIXELS_CEIL(ink.y + ink.height);
  }
  return r;
}

// Works in 96-dpi pels until the block of f.pels calls, and in screen pels after it. A value added
// before that block must be converted there, and one taken later from ink_of needs its own f.pels.
void Catalogue::measure(Font &f, LONG match, int points) {
  const Face &face = faces()[f.face];
  FONTMETRICS &m = f.fm_;
  std::memset(&m, 0, sizeof m);
  copy_name(m.szFamilyname, face.face);
  copy_name(m.szFacename, face.face);
  m.usCodePage = 437;

  PangoFont *font = pango_font_map_load_font(map, context, f.desc);
  PangoFontMetrics *pm = font ? pango_font_get_metrics(font, nullptr) : nullptr;
  const int em = std::max(1, int(std::lround(f.em / f.scale)));  // as laid out
  int ascent = em * 4 / 5, descent = em / 5, avg = em / 2, height = em;
  int underline_pos = -1, underline_size = 1, strike_pos = em / 3, strike_size = 1;
  if (pm) {
    ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(pm));
    descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(pm));
    avg = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(pm));
    height = PANGO_PIXELS(pango_font_metrics_get_height(pm));
    underline_pos = PANGO_PIXELS(pango_font_metrics_get_underline_position(pm));
    underline_size = std::max(1, PANGO_PIXELS(pango_font_metrics_get_underline_thickness(pm)));
    strike_pos = PANGO_PIXELS(pango_font_metrics_get_strikethrough_position(pm));
    strike_size = std::max(1, PANGO_PIXELS(pango_font_metrics_get_strikethrough_thickness(pm)));
    pango_font_metrics_unref(pm);
  }
  if (font) g_object_unref(font);

  // Every character of the code page must fit between the ascender and
  // descender lines, so a text box holds all the ink drawn in it.
  std::string all;
  // Starts at 1 because ink_of takes a C string, which a zero byte would cut short.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  Ink page = ink_of(context, f, all.c_str());
  ascent = std::max(ascent, page.above);
  descent = std::max(descent, page.below);

  // Widths: the advance of every character, and the average.
  std::string utf8 = plat::cp437::glyphs_to_utf8(std::string_view(all.data(), all.size()));
  PangoLayout *layout = layout_in(context, f, utf8);
  int max_inc = 0;
  PangoLayoutIter *it = pango_layout_get_iter(layout);
  // Walks the one line cluster by cluster to find the widest advance.
  do {
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
    max_inc = std::max(max_inc, PANGO_PIXELS(logical.width));
  } while (pango_layout_iter_next_cluster(it));
  pango_layout_iter_free(it);
  g_object_unref(layout);
  // In a fixed-pitch face the advance of one letter is the cell width, so it replaces Pango's
  // approximate average.
  if (face.fixed) {
    std::string m_char = "M";
    PangoLayout *one = layout_in(context, f, m_char);
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(one, 0), nullptr, &logical);
    g_object_unref(one);
    avg = PANGO_PIXELS(logical.width);
  }

  // The 96-dpi layout's pels, on this screen.
  ascent = f.pels(ascent);
  descent = f.pels(descent);
  avg = f.pels(avg);
  height = f.pels(height);
  max_inc = f.pels(max_inc);
  underline_pos = f.pels(underline_pos);
  underline_size = f.pels(underline_size);
  strike_pos = f.pels(strike_pos);
  strike_size = f.pels(strike_size);
  m.lEmHeight = f.em;
  m.lMaxAscender = ascent;
  m.lMaxDescender = descent;
  m.lMaxBaselineExt = ascent + descent;
  // f.em is already in screen pels, so this subtraction must come after the scaling. Both leadings
  // stop at zero.
  m.lInternalLeading = std::max(0, ascent + descent - f.em);
  m.lExternalLeading = std::max(0, height - (ascent + descent));
  m.lXHeight = f.pels(ink_of(context, f, "x").above);
  m.lLowerCaseAscent = f.pels(ink_of(context, f, "d").above);
  m.lLowerCaseDescent = f.pels(ink_of(context, f, "p").below);
  m.lAveCharWidth = std::max(1, avg);
  // Kept from falling below the average width, which itself is at least 1.
  m.lMaxCharInc = std::max(max_inc, m.lAveCharWidth);
  m.lEmInc = f.em;
  m.usWeightClass = f.bold ? 7 : 5;
  m.usWidthClass = 5;
  m.sXDeviceRes = static_cast<SHORT>(std::lround(kResolution * scale));
  m.sYDeviceRes = m.sXDeviceRes;
  m.sFirstChar = 1;
  m.sLastChar = 254;      // characters after the first
  // Like sLastChar, counted from sFirstChar, which is 1: '?' is code 63 and is stored as 62.
  m.sDefaultChar = '?' - 1;
  m.sBreakChar = ' ' - 1;
  m.sNominalPointSize = static_cast<SHORT>(points);
  // In tenths of a point: an outline font covers 1 to 720 points, a bitmap font just its own size.
  m.sMinimumPointSize = f.outline ? 10 : static_cast<SHORT>(points);
  m.sMaximumPointSize = f.outline ? 7200 : static_cast<SHORT>(points);
  m.fsType = face.fixed ? FM_TYPE_FIXED : 0;
  m.fsDefn = f.outline ? FM_DEFN_OUTLINE : 0;
  m.fsSelection = static_cast<USHORT>((f.bold ? FM_SEL_BOLD : 0) | (f.italic ? FM_SEL_ITALIC : 0));
  m.lSubscriptXSize = m.lSuperscriptXSize = f.em * 3 / 5;
  m.lSubscriptYSize = m.lSuperscriptYSize = f.em * 3 / 5;
  m.lSubscriptYOffset = f.em / 5;
  m.lSuperscriptYOffset = f.em * 2 / 5;
  m.lUnderscoreSize = underline_size;
  // Pango gives a negative position for a line below the baseline, whereas this field holds the
  // distance downwards. So -2 becomes 2, and the line sits at least one pel below the baseline.
  m.lUnderscorePosition = std::max(1, -underline_pos);
  m.lStrikeoutSize = strike_size;
  m.lStrikeoutPosition = strike_pos;
  m.lMatch = match;
}

}  // namespace

// Measuring is put off until someone asks, since it lays out the whole code page. The const_cast
// lets the shared const Font fill in its own values. measure must not call metrics() on the same
// font, as measured_ is still false while it runs.
const FONTMETRICS &Font::metrics() const {
  if (!measured_) {
    catalogue().measure(const_cast<Font &>(*this), match, points);
    measured_ = true;
  }
  return fm_;
}

// A face's index here is its face number and is built into the match numbers, so inserting or
// reordering entries changes them; add new faces at the end.
const std::vector<Face> &faces() {
  static const std::vector<Face> all = {
      {"System Proportional", "DejaVu Sans", false, false, {100}},
      {"System Monospaced", "DejaVu Sans Mono", true, false, {100}},
      {"Helv", "Liberation Sans", false, true, kOutlineFaceSizes},
      {"Tms Rmn", "Liberation Serif", false, true, kOutlineFaceSizes},
      {"Courier", "Liberation Mono", true, true, kOutlineFaceSizes},
  };
  return all;
}

int find_face(const char *name, size_t max_length) {
  if (!name) return -1;
  // The length is bounded so that a fixed-size name field without a terminator can be passed. The
  // whole name must agree, ignoring case: "helv" finds Helv, "Hel" finds nothing.
  size_t n = strnlen(name, max_length);
  const auto &all = faces();
  for (size_t i = 0; i < all.size(); ++i)
    if (std::strlen(all[i].face) == n && strncasecmp(all[i].face, name, n) == 0) return int(i);
  return -1;
}

// Takes tenths of a point and rounds to the nearest pel at 96 dpi, never below 1: 100 gives 9960 /
// 720 = 13, and 120 gives 11880 / 720 = 16.
int em_for_points(int points) { return std::max(1, (points * kResolution + 360) / 720); }

int font_resolution() { return int(std::lround(kResolution * plat::screen_scale())); }

// Halves round away from zero, so at scale 1.5 a base of 13 gives 20 and an underline position of
// -1 gives -2.
int Font::pels(int base) const { return scale == 1.0 ? base : int(std::lround(base * scale)); }

const std::vector<const Font *> &listed_fonts() { return catalogue().listed; }

const Font *font_by_match(LONG match) {
  for (const Font *f : catalogue().listed)
    if (f->match == match) return f;
  return nullptr;
}

const Font &default_font() { return *catalogue().system; }

// Finds an exact size in tenths of a point among the bitmap sizes; null means the caller must
// choose a substitute.
const Font *listed_font(int face, int points) {
  for (const Font *f : catalogue().listed)
    if (f->face == face && !f->outline && f->points == points) return f;
  return nullptr;
}

// Returns the one shared Font for this combination, making it on first use. The em is in screen
// pels and is clamped to 1..1000 before the lookup, so oversized requests share an entry.
const Font &realise(int face, int em, bool outline, bool bold, bool italic) {
  Catalogue &c = catalogue();
  em = std::clamp(em, 1, 1000);
  // A listed size in its plain form is the listed font itself.
  if (!bold && !italic) {
    for (const Font *f : c.listed)
      if (f->face == face && f->em == em && f->outline == outline) return *f;
  }
  auto key = std::make_tuple(face, em, outline, bold, italic);
  auto it = c.realised.find(key);
  if (it != c.realised.end()) return *it->second;
  LONG match = 0;
  const int resolution = int(std::lround(kResolution * c.scale));
  // The reverse of em_for_points, in tenths of a point. An em of 13 at 96 dpi gives 9408 / 96 =
  // 98, not the 100 it came from, so the loop below takes the listed size's own figure when a
  // bitmap size has this em.
  int points = (em * 720 + resolution / 2) / resolution;
  for (const Font *f : c.listed)
    if (f->face == face && f->outline == outline && (outline || f->em == em)) {
      // A bold or italic form carries the match number of its plain listed font. It stays 0 when
      // no listed size fits.
      match = f->match;
      if (!outline) points = f->points;
    }
  auto font = c.make(face, em, outline, bold, italic, match, points);
  const Font &ref = *font;
  // Moving the unique_ptr into the map leaves the Font where it is, so ref stays good.
  c.realised.emplace(key, std::move(font));
  return ref;
}

PangoContext *pango_context() { return catalogue().context; }

// Makes a new layout that the caller must unref. Use it instead of shared_layout when the layout
// is going to be altered.
PangoLayout *make_layout(const Font &font, const std::string &utf8) {
  return layout_in(catalogue().context, font, utf8);
}

namespace {

// The most recently used layouts, newest first.
struct LayoutCache {
  static constexpr size_t kEntries = 256;
  struct Entry {
    const Font *font;
    std::string text;
    PangoLayout *layout;
  };
  // List iterators survive both splicing and the removal of other entries, so the index can hold
  // them without being updated on every hit.
  std::list<Entry> entries;
  std::unordered_map<std::string, std::list<Entry>::iterator> index;

  static std::string key(const Font &font, const std::string &utf8) {
    // The key is the font's address in raw bytes followed by the text. The address has a fixed
    // length, so two different pairs cannot give the same key, and fonts are not freed while the
    // process runs, so an address is not reused.
    const Font *p = &font;
    return std::string(reinterpret_cast<const char *>(&p), sizeof p) + utf8;
  }
  ~LayoutCache() {
    for (Entry &e : entries) g_object_unref(e.layout);
  }
};

LayoutCache &layout_cache() {
  static LayoutCache cache;
  return cache;
}

}  // namespace

// The caller gets a reference of its own and must unref it. The layout itself is shared with the
// cache and other callers, so it must not be changed.
PangoLayout *shared_layout(const Font &font, const std::string &utf8) {
  LayoutCache &cache = layout_cache();
  const std::string key = LayoutCache::key(font, utf8);
  auto it = cache.index.find(key);
  if (it != cache.index.end()) {
    // Moves the entry to the front without copying, which keeps the least recently used one at the
    // back.
    cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
    return PANGO_LAYOUT(g_object_ref(it->second->layout));
  }
  PangoLayout *layout = make_layout(font, utf8);
  cache.entries.push_front({&font, utf8, layout});
  cache.index[key] = cache.entries.begin();
  if (cache.entries.size() > LayoutCache::kEntries) {
    LayoutCache::Entry &old = cache.entries.back();
    // The index entry goes first, because its key is built from the list entry that pop_back
    // destroys. The unref gives up the cache's reference alone, so a caller still holding the
    // layout can go on using it.
    cache.index.erase(LayoutCache::key(*old.font, old.text));
    g_object_unref(old.layout);
    cache.entries.pop_back();
  }
  return PANGO_LAYOUT(g_object_ref(layout));
}

}  // namespace plat::gpi
