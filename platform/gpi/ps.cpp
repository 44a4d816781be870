// Presentation spaces: creation, association, attributes, saved states, and
// the spaces the windowing code puts on its surfaces.
#include <cairo.h>

#include "fonts.h"
#include "objects.h"
#include "window_ps.h"

namespace plat::gpi {
namespace {

// The bits of flOptions that hold the page units; GpiCreatePS accepts pels, arbitrary units or
// none given.
constexpr ULONG kUnitsMask = 0x00FC;

// Replaces the whole clip list. A null pointer or a count of 0 leaves it empty, which means no
// clipping.
void set_clip(PresentationSpace &ps, const RECTL *clip, size_t count) {
  ps.clip.clear();
  for (size_t i = 0; clip && i < count; ++i) {
    RECTL r = clip[i];
    // Empty rectangles are brought to one form so the check below can look at x alone; one with a
    // good width but no height would otherwise count as visible.
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) r = RECTL{0, 0, 0, 0};
    ps.clip.push_back(r);
  }
  // Only empty rectangles: keep one so "nothing visible" is not read as "all".
  bool any = false;
  for (const RECTL &r : ps.clip) any = any || r.xLeft < r.xRight;
  if (!ps.clip.empty() && !any) ps.clip.assign(1, RECTL{0, 0, 0, 0});
}

// Points the space at a part of an image and takes its own reference, so the caller keeps the one
// it has. Only ARGB32 images pass, because the rasterizer writes 32-bit pels straight into the
// memory. On failure the space is unchanged.
bool attach(PresentationSpace &ps, cairo_surface_t *surface, int origin_x, int origin_y, int width,
            int height) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || width < 0 || height < 0)
    return false;
  // The new reference comes before the old one is dropped: when a space is moved within the same
  // surface, the reverse order could free it in between.
  cairo_surface_reference(surface);
  if (ps.surface) cairo_surface_destroy(ps.surface);
  ps.surface = surface;
  ps.ox = origin_x;
  ps.oy = origin_y;
  ps.width = width;
  ps.height = height;
  return true;
}

SIZEF default_char_box() {
  // FIXED carries 16 fraction bits, so an em of 13 pels becomes 13 * 65536.
  FIXED em = MAKEFIXED(default_font().em, 0);
  return SIZEF{em, em};
}

// Returns the attributes, saved states, fonts and any open area to their start. The device
// context, surface, clip and reset background are left alone, so the space goes on drawing in the
// same place.
void reset_state(PresentationSpace &ps) {
  ps.state = PsState{};
  // Must follow the line above, whose fresh state has a character box of zero size.
  ps.state.char_box = default_char_box();
  ps.saved.clear();
  ps.fonts.clear();
  ps.area_open = false;
  ps.figures.clear();
  ps.line_phase = 0;
}

}  // namespace

HPS create_surface_ps(cairo_surface_t *surface, int origin_x, int origin_y, int width, int height,
                      const RECTL *clip, size_t clip_count, LONG reset_background) {
  Lock lock(gpi_lock());
  auto ps = std::make_shared<PresentationSpace>();
  if (!attach(*ps, surface, origin_x, origin_y, width, height)) return NULLHANDLE;
  set_clip(*ps, clip, clip_count);
  // erase_color passes whatever is stored here, other than white, to system_color, so any other
  // value is replaced by white.
  ps->reset_background = (reset_background == CLR_WHITE || is_system_color(reset_background))
                             ? reset_background
                             : CLR_WHITE;
  reset_state(*ps);
  return ps_table().insert(ps);
}

bool set_surface_ps_clip(HPS hps, const RECTL *clip, size_t clip_count) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps || !ps->surface) return false;
  set_clip(*ps, clip, clip_count);
  return true;
}

// Only for spaces made on a surface. The clip is in space coordinates and is kept as it is, so a
// caller whose visible part changes must also call set_surface_ps_clip.
bool move_surface_ps(HPS hps, cairo_surface_t *surface, int origin_x, int origin_y, int width,
                     int height) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps || !ps->surface) return false;
  return attach(*ps, surface, origin_x, origin_y, width, height);
}

// The caller owns the returned reference and gives it back with release_window_surface. A space
// attached to the surface holds another, so the pels last until both are gone.
cairo_surface_t *create_window_surface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not a null pointer, and that object has to be
  // destroyed too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t *cr = cairo_create(s);
  // A new ARGB32 image starts fully transparent; painting it makes every pel opaque white.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

void release_window_surface(cairo_surface_t *surface) {
  if (surface) cairo_surface_destroy(surface);
}

bool reset_ps(HPS hps) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return false;
  reset_state(*ps);
  return true;
}

}  // namespace plat::gpi

using namespace plat::gpi;

namespace {

// Runs f on the space of a handle under the lock; `fail` for a bad handle.
template <typename R, typename F>
R with_ps(HPS hps, R fail, F f) {
  Lock lock(gpi_lock());
  // This shared pointer keeps the space alive while f runs. It is declared after the lock and so
  // released before it, which keeps a final destruction under the lock.
  auto ps = ps_of(hps);
  if (!ps) return fail;
  return f(*ps);
}

// The value 3 lies inside the range but is refused.
bool valid_mix(LONG mix) { return mix >= FM_DEFAULT && mix <= FM_ONE && mix != 3; }
bool valid_back_mix(LONG mix) {
  return mix == BM_DEFAULT || mix == BM_OR || mix == BM_OVERPAINT || mix == BM_XOR || mix == BM_LEAVEALONE;
}

// One attribute of the space's state: set when `valid` takes the value,
// read back as it was set.
template <typename Valid>
BOOL set_attribute(HPS hps, LONG value, LONG PsState::*field, Valid valid) {
  // A refused value leaves the attribute as it was. The check receives the space because whether a
  // colour is valid depends on its colour mode.
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (!valid(ps, value)) return BOOL(FALSE);
    ps.state.*field = value;
    return BOOL(TRUE);
  });
}

// Gives the stored number, so an attribute set to its default reads back as the default and not as
// what that stands for.
LONG query_attribute(HPS hps, LONG PsState::*field, LONG fail) {
  return with_ps(hps, fail, [&](PresentationSpace &ps) { return ps.state.*field; });
}

bool any_color(PresentationSpace &ps, LONG value) { return ps.valid_color(value); }

}  // namespace

extern "C" {

// The size argument is ignored. With GPIA_ASSOC the device context must exist and have no space
// yet; without it the handle is not looked at and the space starts with nowhere to draw.
HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
  Lock lock(gpi_lock());
  ULONG units = flOptions & kUnitsMask;
  if (units != PU_PELS && units != PU_ARBITRARY && units != 0) return NULLHANDLE;
  std::shared_ptr<DeviceContext> dc;
  if (flOptions & GPIA_ASSOC) {
    dc = dc_table().get(hdc);
    if (!dc || dc->ps) return NULLHANDLE;
  }
  auto ps = std::make_shared<PresentationSpace>();
  reset_state(*ps);
  HPS hps = ps_table().insert(ps);
  // The two handles refer to each other and are set together, only after the space has a handle of
  // its own.
  if (hps && dc) {
    ps->dc = hdc;
    dc->ps = hps;
  }
  return hps;
}

BOOL GpiDestroyPS(HPS hps) {
  Lock lock(gpi_lock());
  auto ps = ps_table().remove(hps);
  if (!ps) return FALSE;
  // Clearing the back link lets the device context take another space; GpiCreatePS refuses one
  // whose ps is still set.
  if (ps->dc)
    if (auto dc = dc_table().get(ps->dc)) dc->ps = NULLHANDLE;  // its bitmap stays selected
  return TRUE;
}

// A space on a surface cannot be associated. A null hdc undoes the link, and succeeds even if
// there was none.
BOOL GpiAssociate(HPS hps, HDC hdc) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps || ps->surface) return FALSE;
  if (hdc == NULLHANDLE) {
    if (ps->dc)
      if (auto dc = dc_table().get(ps->dc)) dc->ps = NULLHANDLE;
    ps->dc = NULLHANDLE;
    return TRUE;
  }
  auto dc = dc_table().get(hdc);
  // Each side may be linked only to the other. Repeating an existing link succeeds, but moving to
  // a different device context needs a call with a null hdc first.
  if (!dc || (dc->ps && dc->ps != hps) || (ps->dc && ps->dc != hdc)) return FALSE;
  dc->ps = hps;
  ps->dc = hdc;
  return TRUE;
}

HDC GpiQueryDevice(HPS hps) {
  return with_ps(hps, HDC(HDC_ERROR), [](PresentationSpace &ps) { return ps.dc; });
}


BOOL GpiSetColor(HPS hps, LONG lColor) { return set_attribute(hps, lColor, &PsState::color, any_color); }
LONG GpiQueryColor(HPS hps) { return query_attribute(hps, &PsState::color, CLR_ERROR); }

BOOL GpiSetBackColor(HPS hps, LONG lColor) { return set_attribute(hps, lColor, &PsState::back_color, any_color); }
LONG GpiQueryBackColor(HPS hps) { return query_attribute(hps, &PsState::back_color, CLR_ERROR); }

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
  return set_attribute(hps, lMixMode, &PsState::mix, [](PresentationSpace &, LONG v) { return valid_mix(v); });
}
LONG GpiQueryMix(HPS hps) { return query_attribute(hps, &PsState::mix, GPI_ALTERROR); }

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  return set_attribute(hps, lMixMode, &PsState::back_mix,
                       [](PresentationSpace &, LONG v) { return valid_back_mix(v); });
}
LONG GpiQueryBackMix(HPS hps) { return query_attribute(hps, &PsState::back_mix, GPI_ALTERROR); }

BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol) {
  return set_attribute(hps, lPatternSymbol, &PsState::pattern,
                       [](PresentationSpace &, LONG v) { return pattern_for(v) != nullptr; });
}
LONG GpiQueryPattern(HPS hps) { return query_attribute(hps, &PsState::pattern, GPI_ALTERROR); }

BOOL GpiSetLineType(HPS hps, LONG lLineType) {
  return set_attribute(hps, lLineType, &PsState::line_type, [](PresentationSpace &, LONG v) {
    return v >= LINETYPE_DEFAULT && v <= LINETYPE_ALTERNATE;
  });
}
LONG GpiQueryLineType(HPS hps) { return query_attribute(hps, &PsState::line_type, GPI_ALTERROR); }

// The table is part of PsState, so GpiSavePS and GpiRestorePS carry it along. Colours already set
// are not checked again when it changes; resolve answers black for one that no longer fits.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG *alTable) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    ColorTable &ct = ps.state.colors;
    if (lCount < 0 || (lCount > 0 && !alTable)) return BOOL(FALSE);
    if (flOptions & LCOL_RESET) ct = ColorTable{};
    switch (lFormat) {
      case LCOLF_DEFAULT: ct = ColorTable{}; return BOOL(TRUE);
      case LCOLF_RGB: ct.rgb = true; ct.table.clear(); return BOOL(TRUE);
      case LCOLF_CONSECRGB:
      case LCOLF_INDRGB: {
        // The sum is made in 64 bits so a huge start cannot wrap. Start 250 with 6 entries just
        // fits; with 7 it makes 257 and is refused.
        if (lFormat == LCOLF_CONSECRGB && (lStart < 0 || int64_t(lStart) + lCount > 256)) return BOOL(FALSE);
        // The array holds index and colour in turn, so an odd count would leave an index without
        // its colour.
        if (lFormat == LCOLF_INDRGB && lCount % 2) return BOOL(FALSE);
        ct.rgb = false;
        // The first load starts from the 16 classic colours, so indices the caller leaves out keep
        // them. Loading only index 20 grows the table to 21 entries, with 16 to 19 black.
        if (ct.table.empty())
          for (LONG i = 0; i < 16; ++i) ct.table.push_back(classic_color(i));
        auto put = [&](LONG index, LONG rgb) {
          if (index < 0 || index > 255) return false;
          if (size_t(index) >= ct.table.size()) ct.table.resize(size_t(index) + 1, 0);
          ct.table[size_t(index)] = Rgb(rgb) & 0xFFFFFF;
          return true;
        };
        if (lFormat == LCOLF_CONSECRGB) {
          // The result of put can be ignored, since the range was checked above.
          for (LONG i = 0; i < lCount; ++i) put(lStart + i, alTable[i]);
        } else {
          for (LONG i = 0; i + 1 < lCount; i += 2)
            if (!put(alTable[i], alTable[i + 1])) return BOOL(FALSE);
        }
        return BOOL(TRUE);
      }
      default: return BOOL(FALSE);
    }
  });
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
  return with_ps(hps, GPI_ALTERROR, [&](PresentationSpace &ps) {
    if (!ps.valid_color(lColorIndex)) return GPI_ALTERROR;
    // Resolved as a foreground, so CLR_DEFAULT gives the default drawing colour and not the
    // background.
    return LONG(ps.resolve(lColorIndex, true));
  });
}

LONG GpiQueryColorIndex(HPS hps, ULONG, LONG lRgbColor) {
  return with_ps(hps, GPI_ALTERROR, [&](PresentationSpace &ps) {
    if (lRgbColor < 0 || lRgbColor > 0xFFFFFF) return GPI_ALTERROR;
    const ColorTable &ct = ps.state.colors;
    if (ct.rgb) return lRgbColor;
    if (!ct.table.empty()) {
      // The lowest index wins when several entries hold the same colour.
      for (size_t i = 0; i < ct.table.size(); ++i)
        if (ct.table[i] == Rgb(lRgbColor)) return LONG(i);
    }
    return nearest_classic_index(Rgb(lRgbColor));
  });
}

LONG GpiSavePS(HPS hps) {
  return with_ps(hps, LONG(GPI_ERROR), [](PresentationSpace &ps) {
    // The result is the new depth, so the first save returns 1. The logical fonts are outside
    // PsState and are not saved.
    ps.saved.push_back(ps.state);
    return LONG(ps.saved.size());
  });
}

BOOL GpiRestorePS(HPS hps, LONG lPSid) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    const int64_t depth = int64_t(ps.saved.size());
    // A positive id is an absolute level, a negative one counts back from the latest. At depth 3,
    // -1 means level 3 and -3 means level 1.
    const int64_t level = lPSid > 0 ? lPSid : depth + lPSid + 1;
    if (lPSid == 0 || level < 1 || level > depth) return BOOL(FALSE);
    // Copied out before the resize destroys it. The restored level goes as well as those above it:
    // restoring level 2 of 3 leaves one saved state.
    ps.state = ps.saved[size_t(level - 1)];
    ps.saved.resize(size_t(level - 1));
    ps.line_phase = 0;
    return BOOL(TRUE);
  });
}

}  // extern "C"
