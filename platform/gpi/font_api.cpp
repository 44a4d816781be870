// The font calls: listing fonts, logical fonts, character sets and boxes.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fonts.h"
#include "text.h"
#include "window_ps.h"

using namespace plat::gpi;

namespace {

// Font::metrics fills its values on first use without a lock of its own, so the lock held here
// while f runs also keeps these calls from measuring the same font at once.
template <typename R, typename F>
R with_ps(HPS hps, R fail, F f) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return fail;
  return f(*ps);
}

// A null or empty name accepts every face. An unknown name gives -1 from find_face, which equals
// no listed face, so nothing is accepted.
bool face_wanted(const Font &f, const char *name) {
  if (!name || !*name) return true;
  return find_face(name) == f.face;
}

// A listed bitmap size of the face for the asked sizes: the exact height
// (and width when given), else the nearest height.
const Font *bitmap_for(int face, LONG height, LONG width, bool *exact) {
  const Font *best = nullptr;
  LONG best_distance = 0;
  *exact = false;
  for (const Font *f : listed_fonts()) {
    if (f->face != face || f->outline) continue;
    if (f->metrics().lMaxBaselineExt == height && (width <= 0 || f->metrics().lAveCharWidth == width)) {
      *exact = true;
      return f;
    }
    // Width plays no part in the distance. A size of the right height but the wrong width has
    // distance 0 and is chosen, yet exact stays false. On a tie the size listed first is kept.
    LONG distance = std::abs(f->metrics().lMaxBaselineExt - height);
    if (!best || distance < best_distance) {
      best = f;
      best_distance = distance;
    }
  }
  return best;
}

// Null when the face has no outline form, as with the two System faces.
const Font *outline_of(int face) {
  for (const Font *f : listed_fonts())
    if (f->face == face && f->outline) return f;
  return nullptr;
}

// The face's usual size: 10 points when listed, else its first size.
const Font *usual_size(int face) {
  // Sizes are in tenths of a point, so 100 is 10 points.
  if (const Font *f = listed_font(face, 100)) return f;
  for (const Font *f : listed_fonts())
    if (f->face == face && !f->outline) return f;
  return outline_of(face);
}

}  // namespace

namespace plat::gpi {

// Reads a string such as "10.Helv": whole points, a full stop, then the face name. On failure out
// is left untouched.
bool font_attrs_from_name_size(const char *name_size, FATTRS *out) {
  if (!name_size || !out) return false;
  char *end = nullptr;
  long points = std::strtol(name_size, &end, 10);
  if (end == name_size || *end != '.' || points <= 0 || points > 720) return false;
  const char *name = end + 1;
  int face = find_face(name, std::strlen(name));
  if (face < 0) return false;
  // Listed sizes are kept in tenths, so 10 points is looked up as 100.
  const Font *chosen = listed_font(face, int(points * 10));
  if (!chosen) {
    // The nearest listed size of the face; of two as near, the smaller.
    for (const Font *f : listed_fonts()) {
      if (f->face != face || f->outline) continue;
      // For "11.Helv" the target is 110, which is ten away from both 100 and 120. Sizes are listed
      // in rising order and the test is strict, so 100 stays chosen.
      if (!chosen || std::abs(f->points - points * 10) <
                         std::abs(chosen->points - points * 10))
        chosen = f;
    }
  }
  if (!chosen) chosen = outline_of(face);
  if (!chosen) return false;
  std::memset(out, 0, sizeof *out);
  out->usRecordLength = sizeof(FATTRS);
  // GpiCreateLogFont tries lMatch first, so these attributes lead it back to the same font while
  // the screen scale is unchanged.
  out->lMatch = chosen->match;
  // The memset above leaves a zero in the last byte, which this copy never reaches, so the name is
  // always terminated.
  std::strncpy(out->szFacename, faces()[face].face, FACESIZE - 1);
  out->lMaxBaselineExt = chosen->outline ? 0 : chosen->metrics().lMaxBaselineExt;
  out->lAveCharWidth = chosen->outline ? 0 : chosen->metrics().lAveCharWidth;
  return true;
}

}  // namespace plat::gpi

extern "C" {

// Returns how many matching fonts did not fit. With 23 fonts found and 5 asked for, *plReqFonts
// stays 5 and the result is 18; asking for 0 returns the full count, which a caller can use to
// size its buffer.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics) {
  return with_ps(hps, GPI_ALTERROR, [&](PresentationSpace &) {
    if (!plReqFonts || *plReqFonts < 0 || lMetricsLength < 0) return GPI_ALTERROR;
    if (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics) return GPI_ALTERROR;
    std::vector<const Font *> found;
    if (flOptions & QF_PUBLIC)
      for (const Font *f : listed_fonts())
        if (face_wanted(*f, pszFacename)) found.push_back(f);
    const LONG total = LONG(found.size());
    const LONG give = std::min(*plReqFonts, total);
    // lMetricsLength is both the distance between records and the limit on what is copied. A
    // shorter record gets the leading fields, and a longer one keeps its tail unwritten.
    const size_t bytes = std::min<size_t>(size_t(lMetricsLength), sizeof(FONTMETRICS));
    auto *out = reinterpret_cast<BYTE *>(afmMetrics);
    for (LONG i = 0; i < give && bytes > 0; ++i)
      std::memcpy(out + size_t(i) * size_t(lMetricsLength), &found[size_t(i)]->metrics(), bytes);
    *plReqFonts = give;
    return total - give;
  });
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (lMetricsLength < 0 || (lMetricsLength > 0 && !pfmMetrics)) return BOOL(FALSE);
    const TextStyle style = current_text_style(ps);
    // A copy, because the font is shared and underscore and strikeout belong to the current style,
    // not to the font's own metrics.
    FONTMETRICS fm = style.font->metrics();
    if (style.underscore) fm.fsSelection |= FM_SEL_UNDERSCORE;
    if (style.strikeout) fm.fsSelection |= FM_SEL_STRIKEOUT;
    std::memcpy(pfmMetrics, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
    return BOOL(TRUE);
  });
}

// Picks a font in falling order of precision: match number, outline on request, bitmap height,
// then the face's usual size. An unknown face without a usable match number gets the default font.
LONG GpiCreateLogFont(HPS hps, PSTR8, LONG lLcid, const FATTRS *pfatAttrs) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (!pfatAttrs || lLcid < 1 || lLcid > 254) return LONG(GPI_ERROR);
    const FATTRS &a = *pfatAttrs;
    const int face = find_face(a.szFacename);
    LogicalFont lf;
    LONG result = FONT_MATCH;
    const Font *by_match = a.lMatch > 0 ? font_by_match(a.lMatch) : nullptr;
    // A match number wins unless the name belongs to a different known face; with an unknown name
    // the number alone decides.
    if (by_match && (face < 0 || by_match->face == face)) {
      lf.font = by_match;
      lf.outline = by_match->outline;
    } else if (face < 0) {
      lf.font = &default_font();
      result = FONT_DEFAULT;
    } else if ((a.fsFontUse & FATTR_FONTUSE_OUTLINE) && outline_of(face)) {
      lf.font = outline_of(face);
      lf.outline = true;
    } else if (a.lMaxBaselineExt > 0) {
      bool exact = false;
      lf.font = bitmap_for(face, a.lMaxBaselineExt, a.lAveCharWidth, &exact);
      if (!lf.font) lf.font = outline_of(face);
      lf.outline = lf.font && lf.font->outline;
      // A near size is still used, but the caller is told FONT_DEFAULT rather than FONT_MATCH.
      if (!exact) result = FONT_DEFAULT;
    } else {
      lf.font = usual_size(face);
      lf.outline = lf.font && lf.font->outline;
    }
    if (!lf.font) {
      lf.font = &default_font();
      result = FONT_DEFAULT;
    }
    // lf.font is a plain listed font at this point; the styles are kept beside it as flags.
    lf.bold = a.fsSelection & FATTR_SEL_BOLD;
    lf.italic = a.fsSelection & FATTR_SEL_ITALIC;
    lf.underscore = a.fsSelection & FATTR_SEL_UNDERSCORE;
    lf.strikeout = a.fsSelection & FATTR_SEL_STRIKEOUT;
    // An lcid in use is defined anew rather than refused, so a paint that
    // missed its GpiDeleteSetId does not lose its font the next time.
    ps.fonts[lLcid] = lf;
    return result;
  });
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    // An lcid must have been defined by GpiCreateLogFont before it can be selected; the default
    // needs no definition.
    if (llcid != LCID_DEFAULT && !ps.fonts.count(llcid)) return BOOL(FALSE);
    ps.state.charset = llcid;
    return BOOL(TRUE);
  });
}

LONG GpiQueryCharSet(HPS hps) {
  return with_ps(hps, GPI_ALTERROR, [](PresentationSpace &ps) { return ps.state.charset; });
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (lLcid == LCID_ALL) {
      ps.fonts.clear();
      ps.state.charset = LCID_DEFAULT;
      return BOOL(TRUE);
    }
    // Deleting an lcid that was never defined fails and leaves the selection as it was.
    if (!ps.fonts.erase(lLcid)) return BOOL(FALSE);
    // The selected font going away leaves the default font selected.
    if (ps.state.charset == lLcid) ps.state.charset = LCID_DEFAULT;
    return BOOL(TRUE);
  });
}

BOOL GpiSetCharBox(HPS hps, const SIZEF *psizfxBox) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (!psizfxBox) return BOOL(FALSE);
    ps.state.char_box = *psizfxBox;
    return BOOL(TRUE);
  });
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (!psizfxSize) return BOOL(FALSE);
    *psizfxSize = ps.state.char_box;
    return BOOL(TRUE);
  });
}

}  // extern "C"
