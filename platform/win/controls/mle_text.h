// The text of a multi-line editor and its lines as shown.
//
// The text is a list of paragraphs (the lines between line ends).  A
// position counts characters from the start, each line end one character.
// Inside the editor a line end is '\n'; the import and export formats
// translate it.  Each paragraph keeps the advances of its characters in the
// editor's font and, with word wrap, where it breaks into shown lines; both
// are worked out again only for paragraphs that changed, or for all of them
// when the width, the tab stops or the font change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ctl_lists.h"

namespace plat::win::controls {

// Bytes of an import buffer as the editor's characters ('\n' line ends).
struct ImportedText {
  std::string chars;
  std::vector<ULONG> bytes_after;  // bytes of the buffer used up by chars[0..i]
};
ImportedText ImportBytes(std::string_view bytes, ULONG format);

class MleText {
 public:
  struct Line {
    size_t para = 0;
    LONG start = 0, end = 0;  // columns of the paragraph shown on this line
    bool last = true;         // the paragraph's last line (it ends in a line end or the text's end)
  };

  MleText() : paras_(1) {}

  LONG Length() const;
  // The characters from..to ('\n' line ends).
  std::string Chars(LONG from, LONG to) const;
  // '\n' at a line end, 0 past the end.
  char CharAt(LONG pos) const;
  // Inserts characters ('\n' ends a line) at pos; answers how many.
  LONG Insert(LONG pos, std::string_view chars);
  // Deletes count characters from pos; answers how many.
  LONG Delete(LONG pos, LONG count);

  // The bytes of from..to in a format, at most budget bytes (a line end is
  // never split); *used gets the characters they hold.
  std::string Export(LONG from, LONG to, ULONG format, size_t budget, LONG *used);
  size_t FormattedLength(LONG from, LONG to, ULONG format);

  // Layout: the font (advances), the width lines wrap at (0: no wrap) and
  // the distance between tab stops.
  void SetMeasure(const TextMeasure *measure);
  void SetWrapWidth(LONG width);
  void SetTabStop(LONG pels);
  void FontChanged();

  LONG LineCount();
  Line LineAt(LONG line);
  LONG LineOf(LONG pos);
  LONG LineStart(LONG line);
  // Where End takes the cursor on that line.
  LONG LineEnd(LONG line);
  // x of a position within its line, and the position nearest to x.
  LONG XOf(LONG pos);
  LONG PosAt(LONG line, LONG x);
  // x of a column of a shown line (tabs expanded).
  LONG XOfColumn(const Line &line, LONG col);
  // x of every column of a shown line from its start to its end (one more
  // than its characters).
  std::vector<LONG> LineXs(const Line &line);
  // The widest shown line, in pels.
  LONG Widest();
  const std::string &ParaText(size_t para) const { return paras_[para].text; }
  LONG ParaStart(size_t para);

 private:
  struct Para {
    std::string text;
    std::vector<LONG> advance;  // pels per character; tabs 0 (they depend on x)
    std::vector<LONG> starts;   // first column of each shown line; starts[0] is 0
    LONG widest = 0;
    bool measured = false, laid = false;
  };
  struct Where {
    size_t para = 0;
    LONG col = 0;
  };

  Where Locate(LONG pos) const;
  void Touch(size_t para);
  void Measure(Para &p);
  void LayOut(Para &p);
  void Index() const;
  LONG TabAfter(LONG x) const;
  LONG Advance(const Para &p, LONG col, LONG x) const;

  std::vector<Para> paras_;
  const TextMeasure *measure_ = nullptr;
  LONG wrap_width_ = 0;
  LONG tab_ = 64;
  // Paragraph starts in positions and in shown lines, worked out on demand.
  mutable std::vector<LONG> para_pos_;
  mutable bool indexed_ = false;
  mutable std::vector<LONG> para_line_;  // emptied whenever it goes stale
  LONG line_count_ = 1;
};

}  // namespace plat::win::controls
