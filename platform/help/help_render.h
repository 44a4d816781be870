// Drawing a laid-out help panel onto any presentation space: the fonts of
// the help window, a TextMeasure over them, and the renderer.  Only whole
// lines are drawn, so nothing lands outside the area given.
#pragma once

#include <cstddef>

#include "help_layout.h"
#include "plat/gpi.h"

namespace plat::help {

// The logical fonts the help window defines on a space it draws in.
inline constexpr LONG kLcidBody = 11;
inline constexpr LONG kLcidBold = 12;
inline constexpr LONG kLcidTitle = 13;

// Defines the three fonts ("10.Helv", the same in bold, "12.Helv" bold).
bool create_help_fonts(HPS hps);

// Measures with the fonts of create_help_fonts on `hps`.
class GpiTextMeasure : public TextMeasure {
 public:
  explicit GpiTextMeasure(HPS hps);
  LONG width(TextStyle style, const std::string &text) const override;
  LONG line_height(TextStyle style) const override;
  LONG descender(TextStyle style) const override;

 private:
  HPS hps_;
  LONG height_[3] = {0, 0, 0};
  LONG descender_[3] = {0, 0, 0};
};

LONG lcid_of(TextStyle style);

// How many lines from `first` fit, whole, in `height` pels (0 when even the
// first does not).
size_t lines_fitting(const Layout &layout, size_t first, LONG height);

// The first line that shows the end of the document at the bottom of an
// area `height` pels high.
size_t last_page_first(const Layout &layout, LONG height);

// Draws the lines from `first` into `area` (right and top exclusive), with
// the line of `first` at the top.  The link `selected` (-1: none) is
// highlighted; links are blue and underlined.  A layout made as a list
// draws its entries as plain rows and highlights the selected entry's row
// across the area.  The area's background is
// filled first.
void draw_layout(HPS hps, const Layout &layout, const RECTL &area, size_t first, int selected);

}  // namespace plat::help
