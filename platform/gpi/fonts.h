// The layer's font list: the face names the program asks for, mapped to
// installed fontconfig fonts in fixed point sizes, with their metrics as
// the device reports them, and the pango machinery that draws them.
//
// Every listed size behaves as a "bitmap" font of the 96-dpi display (fixed
// size, not FM_DEFN_OUTLINE).  The faces backed by scalable fonts are also
// listed once as outline fonts, sized by the character box.  All calls here
// need the drawing lock.
//
// On a scaled screen every font is laid out at its 96-dpi size and drawn
// magnified by the scale: its glyphs are rendered at the magnified size
// (sharp), while its metrics and advances are the 96-dpi ones times the
// scale, so text takes the same share of a window at any resolution.
#pragma once

#include <string>
#include <vector>

#include "plat/gpi.h"

// Pango stays out of the header: its glib headers define TRUE and FALSE
// too, and must come after the layer's own definitions.
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace plat::gpi {

struct Face {
  const char *face;          // the name programs use
  const char *pango_family;  // the installed font behind it
  bool fixed;                // every character as wide as the next
  bool outline;              // also offered as a scalable outline font
  std::vector<int> points;   // listed sizes, in tenths of a point
};

// A font at one size and weight, ready to draw.
struct Font {
  int face = 0;
  int em = 0;  // em height in pels of the screen
  double scale = 1.0;  // the screen's scale the font was made for
  // The pels of a 96-dpi layout of this font on the screen.
  int pels(int base) const;
  bool outline = false;
  bool bold = false, italic = false;
  FONTMETRICS fm{};
  PangoFontDescription *desc = nullptr;
};

const std::vector<Face> &faces();
// Index into faces() of a face name (case ignored), or -1.
int find_face(const char *name, size_t max_length = FACESIZE);

// Everything below answers for the screen's scale in force.

// The fonts GpiQueryFonts lists, in its order.
const std::vector<const Font *> &listed_fonts();
const Font *font_by_match(LONG match);
// "10.System Proportional", every space's font until it selects another.
const Font &default_font();
// The listed font of a face and size, or nullptr.
const Font *listed_font(int face, int points);
// A font of the face at an em height, in the weight and slant asked for.
const Font &realise(int face, int em, bool outline, bool bold, bool italic);

// Pels of em height for a size in tenths of a point at 96 dpi.
int em_for_points(int points);
// The resolution fonts are sized for: 96 dpi times the screen's scale.
int font_resolution();

PangoContext *pango_context();
// A one-line layout of UTF-8 text in the font, new, for the caller to change.
PangoLayout *make_layout(const Font &font, const std::string &utf8);
// The same from a cache of recent layouts, so a repaint does not shape its
// texts anew; not to be changed.  Both are released with g_object_unref.
PangoLayout *shared_layout(const Font &font, const std::string &utf8);

}  // namespace plat::gpi
