// Text on presentation spaces: the current font, measuring and drawing.
#pragma once

#include <string>

#include "fonts.h"
#include "objects.h"

namespace plat::gpi {

struct TextStyle {
  const Font *font = nullptr;
  bool underscore = false, strikeout = false;
};

// The font the space draws with: its character set, sized by the character
// box when that is an outline font.
TextStyle current_text_style(const PresentationSpace &ps);

// The advance of code page 437 text in pels.
int text_width(const Font &font, const char *text, size_t count);

// Where text drawn from x = 0 puts ink and where the next text goes: the
// box from left to right holds every pel of its ink (glyphs may overhang
// their advance by a pel), advance is where the following text starts.
struct TextExtent {
  int left = 0, right = 0, advance = 0;
  int width() const { return right - left; }
};
TextExtent text_extent(const Font &font, const char *text, size_t count);

// The x offset of the start of every character and of the end (count + 1),
// in one walk along the shaped line.
std::vector<int> char_positions(const Font &font, const char *text, size_t count);
// The same by asking the shaper about each character in turn: slow on long
// text (each question walks the line from its start), used for text that
// runs right to left, and the yardstick of the fast one in tests.
std::vector<int> char_positions_by_lookup(const Font &font, const char *text, size_t count);

struct TextDraw {
  Rgb color = 0;
  bool underscore = false, strikeout = false, halftone = false;
  long mnemonic = -1;             // index of a character to underline
  const RECTL *bound = nullptr;   // further clip, space coordinates
  bool fill_background = false;   // the text box in `background` first
  Rgb background = 0xFFFFFF;
};

// Draws with the baseline of the text at y, its start at x.
void draw_text(const Target &t, const Font &font, int x, int y, const char *text, size_t count,
               const TextDraw &how);

}  // namespace plat::gpi
