// Painting the parts of a frame (see frame_paint.h).
#include "frame_paint.h"

#include "platform/win/look.h"

namespace plat::win::frame {
namespace {

// A title that does not fit loses characters at the end for "...".
std::string Fitted(HPS hps, const std::string &title, LONG width) {
  // The whole title is measured first, so one that just fits is not shortened to make room for
  // dots.
  if (look::TextWidth(hps, title) <= width) return title;
  std::string cut = title;
  while (!cut.empty() && look::TextWidth(hps, cut + "...") > width) cut.pop_back();
  // If not even one character fits beside the dots, nothing is shown. Otherwise "Editor" may end
  // up as "Edi...".
  return cut.empty() ? "" : cut + "...";
}

// Titles are shown as they are: "~" is no mnemonic there.
std::string Literal(const std::string &text) {
  // The text is drawn with DT_MNEMONIC, where a single "~" would vanish and underline the next
  // letter. Doubled, it is drawn as one, so "a~b" is passed on as "a~~b".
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
  // A frame without a border has nothing to paint.
  if (width <= 0) return;
  if (border == Border::Thin) {
    look::Outline(hps, all, look::kOutline);
    return;
  }
  // Outer ring dark below and right, then a lit ring, then the grey face.
  const LONG one = look::Px(1);
  look::Outline(hps, all, look::kOutline);
  look::Raised(hps, look::Inset(all, one, one), 1);
  // The grey face between the lit ring and the inside.
  const LONG from = 2 * one;
  // The two rings use up two units; a border no wider than that has no face. A width of 4 with a
  // unit of 1 leaves strips 2 pels wide.
  if (width > from) {
    look::Fill(hps, RECTL{from, from, cx - from, from + (width - from)}, look::kFace);
    look::Fill(hps, RECTL{from, cy - width, cx - from, cy - from}, look::kFace);
    // The side strips run only between the bottom and top ones, so the corners are not filled
    // twice.
    look::Fill(hps, RECTL{from, width, width, cy - width}, look::kFace);
    look::Fill(hps, RECTL{cx - width, width, cx - from, cy - width}, look::kFace);
  }
}

void PaintTitleBar(HPS hps, LONG cx, LONG cy, const std::string &title, bool active) {
  const RECTL all = {0, 0, cx, cy};
  look::Fill(hps, all, active ? look::kActiveTitle : look::kInactiveTitle);
  // A lit line above and a shaded one below set the bar into the frame.
  const LONG one = look::Px(1);
  look::Fill(hps, RECTL{0, cy - one, cx, cy}, look::kLight);
  look::Fill(hps, RECTL{0, 0, cx, one}, look::kShadow);
  RECTL text = {look::Px(4), one, cx - look::Px(4), cy - one};
  // In a bar too small for text only the background and the edge lines are painted.
  if (look::Empty(text)) return;
  // Fitted measures the title before Literal doubles any "~", since the doubled ones take no extra
  // room on the screen.
  std::string shown = Fitted(hps, title, text.xRight - text.xLeft);
  look::Text(hps, Literal(shown), text, active ? look::kActiveTitleText : look::kInactiveTitleText,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

void PaintSysMenuButton(HPS hps, LONG cx, LONG cy, bool pressed) {
  const RECTL all = {0, 0, cx, cy};
  look::Button(hps, all, pressed);
  const LONG one = look::Px(1);
  // A pressed button's glyph moves one unit right and down; y grows upwards, so down means
  // subtracting.
  RECTL glyph = pressed ? RECTL{one, -one, cx + one, cy - one} : all;
  look::DrawGlyph(hps, glyph, look::Glyph::SystemMenu, look::kOutline);
}

void PaintMinMax(HPS hps, LONG cx, LONG cy, bool minimize, bool maximize, bool restore_glyph, int pressed) {
  const int count = (minimize ? 1 : 0) + (maximize ? 1 : 0);
  if (count == 0) return;
  const LONG width = cx / count;
  int index = 0;
  auto button = [&](look::Glyph glyph) {
    // The last button also takes the remainder of the division: a width of 41 gives one box from 0
    // to 20 and one from 20 to 41.
    RECTL box = {index * width, 0, index + 1 == count ? cx : (index + 1) * width, cy};
    bool down = pressed == index + 1;
    look::Button(hps, box, down);
    const LONG one = look::Px(1);
    if (down) box = RECTL{box.xLeft + one, box.yBottom - one, box.xRight + one, box.yTop - one};
    look::DrawGlyph(hps, box, glyph, look::kOutline);
    // Advances the shared index, so the order of the calls below sets the positions, and pressed
    // counts in that order too.
    ++index;
  };
  if (minimize) button(look::Glyph::Minimize);
  if (maximize) button(restore_glyph ? look::Glyph::Restore : look::Glyph::Maximize);
}

void PaintMinimized(HPS hps, LONG cx, LONG cy, const icon::Image &image, const std::string &title, bool active) {
  const LONG text_height = look::LineHeight(hps) + look::Px(2);
  // Centres the icon at the top of the area. A 32 pel icon in 64 by 52 is drawn at x 16, y 20.
  const LONG icon_x = (cx - icon::ScreenSide(image.width)) / 2;
  const LONG icon_y = cy - icon::ScreenSide(image.height);
  // Without an image the title is still painted.
  if (!image.argb.empty()) icon::Draw(hps, image, icon_x, icon_y, DP_NORMAL);
  // The title's height stops at the icon's lower edge, so the two do not overlap in a low window.
  RECTL text = {0, 0, cx, std::min<LONG>(text_height, icon_y)};
  if (look::Empty(text)) return;
  std::string shown = Fitted(hps, title, cx - look::Px(2));
  // Only the active frame gets a bar behind its title; otherwise the text goes straight onto the
  // existing background.
  if (active) look::Fill(hps, text, look::kActiveTitle);
  look::Text(hps, Literal(shown), text, active ? look::kActiveTitleText : SYSCLR_WINDOWTEXT,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

}  // namespace plat::win::frame
