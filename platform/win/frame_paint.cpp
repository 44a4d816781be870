// Painting the parts of a frame (see frame_paint.h).
#include "win/frame_paint.h"

#include "win/look.h"

namespace plat::win::frame {
namespace {

// A title that does not fit loses characters at the end for "...".
std::string Fitted(HPS hps, const std::string &title, LONG width) {
  if (look::TextWidth(hps, title) <= width) return title;
  // The dots are counted in each measurement, so the result fits with them and not just the
  // letters before them.
  std::string cut = title;
  while (!cut.empty() && look::TextWidth(hps, cut + "...") > width) cut.pop_back();
  // When not even one character fits beside the dots, nothing is shown rather than dots alone.
  return cut.empty() ? "" : cut + "...";
}

// Titles are shown as they are: "~" is no mnemonic there.
std::string Literal(const std::string &text) {
  // The text is drawn with DT_MNEMONIC, which would take a single "~" as a mark; doubled it comes
  // out as one, so "A~B" becomes "A~~B". Callers do this after Fitted, so the width is measured on
  // the title itself.
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '~') out.push_back('~');
  }
  return out;
}

}  // namespace

void PaintBorder(HPS hps, Border border, LONG cx, LONG cy) {
  const RECTL all = {0, 0, cx, cy};
  const LONG width = BorderWidth(border);
  if (width <= 0) return;
  if (border == Border::Thin) {
    look::Outline(hps, all, look::kOutline);
    return;
  }
  // Outer ring dark below and right, then a lit ring, then the grey face.
  look::Outline(hps, all, look::kOutline);
  look::Raised(hps, look::Inset(all, 1, 1), 1);
  // The two rings above take the outer 2 pels, so a border 4 wide gets face rings at insets 2 and
  // 3.
  for (LONG i = 2; i < width; ++i) look::Outline(hps, look::Inset(all, i, i), look::kFace);
}

void PaintTitleBar(HPS hps, LONG cx, LONG cy, const std::string &title, bool active) {
  const RECTL all = {0, 0, cx, cy};
  look::Fill(hps, all, active ? look::kActiveTitle : look::kInactiveTitle);
  // A lit line above and a shaded one below set the bar into the frame.
  look::Fill(hps, RECTL{0, cy - 1, cx, cy}, look::kLight);
  look::Fill(hps, RECTL{0, 0, cx, 1}, look::kShadow);
  RECTL text = {4, 1, cx - 4, cy - 1};
  if (look::Empty(text)) return;
  std::string shown = Fitted(hps, title, text.xRight - text.xLeft);
  look::Text(hps, Literal(shown), text, active ? look::kActiveTitleText : look::kInactiveTitleText,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

void PaintSysMenuButton(HPS hps, LONG cx, LONG cy, bool pressed) {
  const RECTL all = {0, 0, cx, cy};
  look::Button(hps, all, pressed);
  // y grows upwards, so 1 more in x and 1 less in y move the glyph right and down with the pressed
  // button.
  RECTL glyph = pressed ? RECTL{1, -1, cx + 1, cy - 1} : all;
  look::DrawGlyph(hps, glyph, look::Glyph::SystemMenu, look::kOutline);
}

void PaintMinMax(HPS hps, LONG cx, LONG cy, bool minimize, bool maximize, bool restore_glyph, int pressed) {
  const int count = (minimize ? 1 : 0) + (maximize ? 1 : 0);
  if (count == 0) return;
  const LONG width = cx / count;
  int index = 0;
  auto button = [&](look::Glyph glyph) {
    // The last button runs to cx and takes the remainder: 41 pels for two buttons give 0 to 20 and
    // 20 to 41.
    RECTL box = {index * width, 0, index + 1 == count ? cx : (index + 1) * width, cy};
    bool down = pressed == index + 1;
    look::Button(hps, box, down);
    if (down) box = RECTL{box.xLeft + 1, box.yBottom - 1, box.xRight + 1, box.yTop - 1};
    look::DrawGlyph(hps, box, glyph, look::kOutline);
    ++index;
  };
  if (minimize) button(look::Glyph::Minimize);
  if (maximize) button(restore_glyph ? look::Glyph::Restore : look::Glyph::Maximize);
}

void PaintMinimized(HPS hps, LONG cx, LONG cy, const icon::Image &image, const std::string &title, bool active) {
  const LONG text_height = look::LineHeight(hps) + 2;
  const LONG icon_x = (cx - image.width) / 2;
  const LONG icon_y = cy - image.height;
  if (!image.argb.empty()) icon::Draw(hps, image, icon_x, icon_y, DP_NORMAL);
  // The title gets what the icon leaves: a window 52 high with a 32 pel icon has at most 20 rows
  // for it. An icon as tall as the window leaves no title.
  RECTL text = {0, 0, cx, std::min<LONG>(text_height, icon_y)};
  if (look::Empty(text)) return;
  std::string shown = Fitted(hps, title, cx - 2);
  if (active) look::Fill(hps, text, look::kActiveTitle);
  look::Text(hps, Literal(shown), text, active ? look::kActiveTitleText : SYSCLR_WINDOWTEXT,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

}  // namespace plat::win::frame
