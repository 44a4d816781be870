// The multi-line editor's text: paragraphs, positions, the import and
// export formats, and the lines as shown with word wrap and tab stops.
#include "mle_text.h"

#include <algorithm>

namespace plat::win::controls {

// Turns import buffers into characters and keeps the editor's text as paragraphs that hold no line
// end of their own. Edits use Locate to map a position to a paragraph and column, and Touch to
// mark the changed paragraph stale. Index rebuilds the paragraph positions after an edit and
// empties the line table; LineCount lays out stale paragraphs and refills that table. Queries by
// line number or position therefore go through LineCount before they read starts or para_line_.
// Export writes a range back out in one of the formats.
ImportedText ImportBytes(std::string_view bytes, ULONG format) {
  ImportedText out;
  out.chars.reserve(bytes.size());
  out.bytes_after.reserve(bytes.size());
  const size_t n = bytes.size();
  auto push = [&](char c, size_t end) {
    out.chars += c;
    // Zero bytes skipped before this character are included: for the bytes a, 0, b the entries are
    // 1 and 3.
    out.bytes_after.push_back(static_cast<ULONG>(end));
  };
  for (size_t i = 0; i < n;) {
    char b = bytes[i];
    if (b == '\0') {  // never taken in
      ++i;
      continue;
    }
    if (format == MLFIE_NOTRANS) {
      push(b, i + 1);
      ++i;
      continue;
    }
    // This test has to come before the plain \r\n one. Otherwise the first '\r' would count as a
    // lone line end and the \r\n after it as a second.
    if (format == MLFIE_WINFMT && b == '\r' && i + 2 < n && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
      i += 3;  // where word wrap broke the line: no character
      continue;
    }
    if (b == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
      push('\n', i + 2);
      i += 2;
      continue;
    }
    push(b == '\r' ? '\n' : b, i + 1);
    ++i;
  }
  return out;
}

// ----- Positions ----------------------------------------------------------------

void MleText::Index() const {
  if (indexed_) return;
  para_pos_.resize(paras_.size());
  LONG pos = 0;
  for (size_t i = 0; i < paras_.size(); ++i) {
    para_pos_[i] = pos;
    // The 1 is the line end: paragraphs "ab" and "c" start at 0 and 3.
    pos += static_cast<LONG>(paras_[i].text.size()) + 1;
  }
  // An edit may change how many lines come before a paragraph, so the line table goes too;
  // LineCount notices by its size.
  para_line_.clear();
  indexed_ = true;
}

LONG MleText::Length() const {
  // The last paragraph has no line end, so a single empty one has length 0. paras_ is never empty:
  // the constructor makes one paragraph and Delete keeps the first one it touches.
  LONG length = static_cast<LONG>(paras_.size()) - 1;
  for (const Para &p : paras_) length += static_cast<LONG>(p.text.size());
  return length;
}

LONG MleText::ParaStart(size_t para) {
  Index();
  return para_pos_[para];
}

MleText::Where MleText::Locate(LONG pos) const {
  Index();
  pos = std::max<LONG>(pos, 0);
  // Finds the last paragraph that starts at or before pos. With "ab" and "c", position 2 is column
  // 2 of the first, its line end, and 3 is column 0 of the second.
  auto after = std::upper_bound(para_pos_.begin(), para_pos_.end(), pos);
  size_t para = static_cast<size_t>(after - para_pos_.begin()) - 1;
  Where w;
  w.para = para;
  // A position past the end of the text lands at the end of the last paragraph.
  w.col = std::min<LONG>(pos - para_pos_[para], static_cast<LONG>(paras_[para].text.size()));
  return w;
}

char MleText::CharAt(LONG pos) const {
  if (pos < 0 || pos >= Length()) return 0;
  Where w = Locate(pos);
  const std::string &text = paras_[w.para].text;
  return size_t(w.col) < text.size() ? text[size_t(w.col)] : '\n';
}

std::string MleText::Chars(LONG from, LONG to) const {
  std::string out;
  from = std::clamp<LONG>(from, 0, Length());
  to = std::clamp<LONG>(to, from, Length());
  if (from == to) return out;
  Where w = Locate(from);
  LONG left = to - from;
  for (size_t p = w.para; p < paras_.size() && left > 0; ++p) {
    const std::string &text = paras_[p].text;
    size_t col = p == w.para ? size_t(w.col) : 0;
    size_t take = std::min<size_t>(text.size() - col, size_t(left));
    out.append(text, col, take);
    left -= static_cast<LONG>(take);
    // Anything left after the paragraph's characters means that the range takes in its line end as
    // well.
    if (left > 0) {
      out += '\n';
      --left;
    }
  }
  return out;
}

// Marks a paragraph for new measuring and layout. The line table is not emptied here but by the
// next Index.
void MleText::Touch(size_t para) {
  paras_[para].measured = false;
  paras_[para].laid = false;
  indexed_ = false;
}

LONG MleText::Insert(LONG pos, std::string_view chars) {
  if (chars.empty()) return 0;
  pos = std::clamp<LONG>(pos, 0, Length());
  Where w = Locate(pos);
  Para &first = paras_[w.para];
  // The text behind the insertion point is put aside and joined to the last piece: "x\ny" inserted
  // at column 1 of "ab" gives "ax" and "yb".
  std::string tail = first.text.substr(size_t(w.col));
  first.text.resize(size_t(w.col));
  std::vector<Para> added;
  size_t start = 0;
  for (size_t i = 0;; ++i) {
    // The end of chars closes a piece just as '\n' does, so a trailing '\n' makes an empty last
    // piece that takes the tail.
    if (i < chars.size() && chars[i] != '\n') continue;
    std::string_view piece = chars.substr(start, i - start);
    // start is above 0 after the first '\n', even one at index 0, so just the first piece extends
    // the existing paragraph.
    if (start == 0) {
      first.text.append(piece);
    } else {
      Para p;
      p.text.assign(piece);
      added.push_back(std::move(p));
    }
    if (i >= chars.size()) break;
    start = i + 1;
  }
  Touch(w.para);
  // This may move the paragraphs in memory, so the reference first must not be used from here on.
  paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(w.para + 1), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  paras_[w.para + added.size()].text += tail;
  indexed_ = false;
  return static_cast<LONG>(chars.size());
}

LONG MleText::Delete(LONG pos, LONG count) {
  LONG length = Length();
  pos = std::clamp<LONG>(pos, 0, length);
  count = std::clamp<LONG>(count, 0, length - pos);
  if (count == 0) return 0;
  Where a = Locate(pos), b = Locate(pos + count);
  if (a.para == b.para) {
    paras_[a.para].text.erase(size_t(a.col), size_t(b.col - a.col));
  } else {
    // What stays of the first paragraph is joined to what stays of the last; the paragraphs after
    // the first, up to and including that last one, then go.
    paras_[a.para].text = paras_[a.para].text.substr(0, size_t(a.col)) + paras_[b.para].text.substr(size_t(b.col));
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(a.para + 1),
                 paras_.begin() + static_cast<std::ptrdiff_t>(b.para + 1));
  }
  Touch(a.para);
  return count;
}

// ----- Export ---------------------------------------------------------------------

std::string MleText::Export(LONG from, LONG to, ULONG format, size_t budget, LONG *used) {
  std::string out;
  LONG length = Length();
  from = std::clamp<LONG>(from, 0, length);
  to = std::clamp<LONG>(to, from, length);
  LONG pos = from;
  Where w = Locate(from);
  for (size_t p = w.para; p < paras_.size() && pos < to; ++p) {
    Para &para = paras_[p];
    if (format == MLFIE_WINFMT) LayOut(para);
    // starts[0] is the paragraph's own beginning and gets no mark, so breaks count from 1.
    size_t next_break = 1;
    for (size_t col = p == w.para ? size_t(w.col) : 0; col <= para.text.size() && pos < to; ++col) {
      std::string_view piece;
      char c = 0;
      if (col == para.text.size()) {
        piece = format == MLFIE_NOTRANS ? "\n" : "\r\n";
      } else {
        c = para.text[col];
        piece = std::string_view(&c, 1);
      }
      std::string bytes;
      if (format == MLFIE_WINFMT) {
        while (next_break < para.starts.size() && size_t(para.starts[next_break]) < col) ++next_break;
        // The mark goes out with the character that begins the shown line. An export that stops at
        // the budget before a break leaves the mark to the next export, which starts at that
        // character.
        if (next_break < para.starts.size() && size_t(para.starts[next_break]) == col) bytes = "\r\r\n";
      }
      bytes.append(piece);
      // A mark and its character go in together or not at all, so used counts exactly the
      // characters whose bytes are in out.
      if (out.size() + bytes.size() > budget) {
        if (used) *used = pos - from;
        return out;
      }
      out += bytes;
      ++pos;
    }
  }
  if (used) *used = pos - from;
  return out;
}

size_t MleText::FormattedLength(LONG from, LONG to, ULONG format) {
  LONG used = 0;
  // The largest size_t stands for no limit; the bytes are built in full just to be counted.
  return Export(from, to, format, static_cast<size_t>(-1), &used).size();
}

// ----- Layout --------------------------------------------------------------------

void MleText::SetMeasure(const TextMeasure *measure) {
  measure_ = measure;
  FontChanged();
}

void MleText::FontChanged() {
  for (Para &p : paras_) p.measured = p.laid = false;
  para_line_.clear();
}

void MleText::SetWrapWidth(LONG width) {
  width = std::max<LONG>(width, 0);
  if (width == wrap_width_) return;
  wrap_width_ = width;
  // Advances do not depend on the width and stay valid; only the breaks are worked out again.
  for (Para &p : paras_) p.laid = false;
  para_line_.clear();
}

void MleText::SetTabStop(LONG pels) {
  // At least 1, because TabAfter divides by it.
  pels = std::max<LONG>(pels, 1);
  if (pels == tab_) return;
  tab_ = pels;
  for (Para &p : paras_) p.laid = false;
  para_line_.clear();
}

// The stop is strictly after x, so a tab that begins on a stop still moves: with stops 64 apart,
// 63 gives 64 and 64 gives 128.
LONG MleText::TabAfter(LONG x) const { return (x / tab_ + 1) * tab_; }

LONG MleText::Advance(const Para &p, LONG col, LONG x) const {
  if (p.text[size_t(col)] == '\t') return TabAfter(x) - x;
  return p.advance[size_t(col)];
}

void MleText::Measure(Para &p) {
  if (p.measured) return;
  const size_t n = p.text.size();
  p.advance.assign(n, 8);
  if (measure_) {
    // Tab-free runs are measured as they are drawn, in one piece.
    std::vector<LONG> xs;
    for (size_t start = 0; start < n;) {
      size_t end = p.text.find('\t', start);
      if (end == std::string::npos) end = n;
      measure_->Positions(p.text.data() + start, end - start, &xs);
      // xs holds running positions, one more than the run has characters; the difference of two
      // neighbours is one advance.
      for (size_t i = start; i < end; ++i) p.advance[i] = xs[i - start + 1] - xs[i - start];
      if (end < n) p.advance[end] = 0;
      start = end + 1;
    }
  }
  p.measured = true;
  p.laid = false;
}

void MleText::LayOut(Para &p) {
  if (p.laid) return;
  Measure(p);
  p.starts.assign(1, 0);
  p.widest = 0;
  const LONG n = static_cast<LONG>(p.text.size());
  LONG start = 0;
  for (;;) {
    // cut stays -1 when the rest of the paragraph fits, and that ends the outer loop.
    LONG x = 0, last_blank = -1, cut = -1;
    for (LONG i = start; i < n; ++i) {
      LONG w = Advance(p, i, x);
      char c = p.text[size_t(i)];
      // Blanks hang past the edge; anything else that does not fit goes
      // to the next line, from the last blank on when there is one.
      if (wrap_width_ > 0 && x + w > wrap_width_ && i > start && c != ' ') {
        cut = last_blank > start ? last_blank : i;
        break;
      }
      x += w;
      if (c == ' ' || c == '\t') last_blank = i + 1;
    }
    p.widest = std::max(p.widest, x);
    if (cut < 0) break;
    p.starts.push_back(cut);
    start = cut;
  }
  p.laid = true;
}

LONG MleText::LineCount() {
  Index();
  if (para_line_.size() != paras_.size()) {
    para_line_.resize(paras_.size());
    LONG line = 0;
    for (size_t i = 0; i < paras_.size(); ++i) {
      LayOut(paras_[i]);
      para_line_[i] = line;
      line += static_cast<LONG>(paras_[i].starts.size());
    }
    line_count_ = line;
  }
  return line_count_;
}

MleText::Line MleText::LineAt(LONG line) {
  LONG count = LineCount();
  line = std::clamp<LONG>(line, 0, count - 1);
  // Each paragraph has at least one line, so the entries rise strictly and one paragraph owns the
  // line.
  auto after = std::upper_bound(para_line_.begin(), para_line_.end(), line);
  size_t para = static_cast<size_t>(after - para_line_.begin()) - 1;
  const Para &p = paras_[para];
  size_t k = size_t(line - para_line_[para]);
  Line out;
  out.para = para;
  out.start = p.starts[k];
  out.last = k + 1 == p.starts.size();
  out.end = out.last ? static_cast<LONG>(p.text.size()) : p.starts[k + 1];
  return out;
}

LONG MleText::LineOf(LONG pos) {
  LineCount();
  Where w = Locate(std::clamp<LONG>(pos, 0, Length()));
  const Para &p = paras_[w.para];
  // A position at a break belongs to the line it begins: with starts 0 and 4, column 4 is on the
  // second line.
  auto after = std::upper_bound(p.starts.begin(), p.starts.end(), w.col);
  return para_line_[w.para] + static_cast<LONG>(after - p.starts.begin()) - 1;
}

LONG MleText::LineStart(LONG line) {
  Line l = LineAt(line);
  return ParaStart(l.para) + l.start;
}

LONG MleText::LineEnd(LONG line) {
  Line l = LineAt(line);
  LONG end = l.end;
  // A wrapped line ends before the blank it broke at, so the cursor shows
  // on this line and not at the start of the next.
  if (!l.last && end > l.start) --end;
  return ParaStart(l.para) + end;
}

LONG MleText::XOfColumn(const Line &line, LONG col) {
  Para &p = paras_[line.para];
  LayOut(p);
  LONG x = 0;
  // x counts from the start of the shown line, so tabs come out as wide here as in LayOut.
  for (LONG i = line.start; i < col && i < static_cast<LONG>(p.text.size()); ++i) x += Advance(p, i, x);
  return x;
}

std::vector<LONG> MleText::LineXs(const Line &line) {
  Para &p = paras_[line.para];
  LayOut(p);
  std::vector<LONG> xs(size_t(line.end - line.start) + 1, 0);
  LONG x = 0;
  for (LONG i = line.start; i < line.end; ++i) {
    x += Advance(p, i, x);
    xs[size_t(i - line.start + 1)] = x;
  }
  return xs;
}

LONG MleText::XOf(LONG pos) {
  Line l = LineAt(LineOf(pos));
  return XOfColumn(l, pos - ParaStart(l.para));
}

LONG MleText::PosAt(LONG line, LONG x) {
  Line l = LineAt(line);
  Para &p = paras_[l.para];
  LayOut(p);
  LONG cx = 0;
  for (LONG i = l.start; i < l.end; ++i) {
    LONG w = Advance(p, i, cx);
    // The middle of a character decides: with an advance of 8, offsets 0 to 3 give the position
    // before it and 4 and up the one after.
    if (x < cx + (w + 1) / 2) return ParaStart(l.para) + i;
    cx += w;
  }
  return LineEnd(LineOf(ParaStart(l.para) + l.start));
}

LONG MleText::Widest() {
  LineCount();
  LONG widest = 0;
  for (const Para &p : paras_) widest = std::max(widest, p.widest);
  return widest;
}

}  // namespace plat::win::controls
