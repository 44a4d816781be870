// Laying out a help panel's text into lines for a given width: the title,
// paragraphs, headings, list items and key rows, word-wrapped, with the
// links kept as runs of their own so they can be drawn, selected with Tab
// and hit by the mouse.  Measuring is behind an interface so the layout
// is tested with exact widths and drawn with the real fonts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "help_format.h"
#include "plat/types.h"

namespace plat::help {

enum class TextStyle : unsigned char { body, bold, title };

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Advance of the text (code page 437 bytes) in pels.
  virtual LONG width(TextStyle style, const std::string &text) const = 0;
  // Height of a line and the part of it below the baseline.
  virtual LONG line_height(TextStyle style) const = 0;
  virtual LONG descender(TextStyle style) const = 0;
};

struct Run {
  LONG x = 0;      // from the left edge of the text area
  LONG width = 0;
  std::string text;
  TextStyle style = TextStyle::body;
  int link = -1;   // index into Layout::links, -1 for plain text
};

struct Line {
  LONG top = 0;     // from the top of the document, down
  LONG height = 0;
  LONG descender = 0;
  std::vector<Run> runs;
};

struct Layout {
  LONG width = 0;             // the width laid out for
  LONG height = 0;            // of the whole document
  std::vector<Line> lines;
  std::vector<USHORT> links;  // target panel of each link, in reading order
  std::vector<size_t> link_lines;  // the first line of each link
  bool list = false;               // laid out as a list (LayoutOptions::list)
};

struct LayoutOptions {
  bool bullets = true;  // list items get a bullet; the index and contents lists don't
  bool list = false;    // the index and contents: links are entries of a list, drawn as plain rows
};

// The bullet before list items (code page 437).
inline constexpr char kBullet = '\x07';

// Lays the panel out for a text area `width` pels wide (at least 1).  A
// word wider than the area is broken between characters, so nothing is
// placed beyond the width - but for a single character wider than it.
Layout layout_panel(const helpfile::Panel &panel, LONG width, const TextMeasure &measure,
                    const LayoutOptions &options = {});

}  // namespace plat::help
