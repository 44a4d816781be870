/*
 * Turns a panel's title and blocks into positioned lines of text runs for one width. The spans of
 * a block are split into words, which also enters their links in the layout; a Wrapper packs the
 * words into lines with x positions, and the Builder stacks those lines downwards. Links are
 * numbered while splitting, but the line each one lands on is known only after wrapping, so a last
 * pass over the finished lines fills that in.
 */
#include "help_layout.h"

#include <algorithm>
#include <limits>

namespace plat::help {

namespace {

using helpfile::Block;
using helpfile::BlockKind;
using helpfile::Span;

// Part of a word with one style and one link. A line may end between words but not between the
// pieces of one, unless the word alone is wider than the line.
struct Piece {
  std::string text;
  int link = -1;
  TextStyle style = TextStyle::body;
};
using Word = std::vector<Piece>;

// The words of a block's spans.  A word may be made of pieces of several
// spans ("[Keys](1502)." is the link "Keys" and a plain "."); every span
// with a target becomes one link of the layout.
std::vector<Word> words_of(const std::vector<Span> &spans, TextStyle style, Layout *layout) {
  std::vector<Word> words;
  bool open = false;  // the last word may go on
  for (const Span &span : spans) {
    int link = -1;
    // A target of 0 marks plain text. links and link_lines grow together so that one index serves
    // both; the largest size_t stands for "no line yet" until layout_panel ends.
    if (span.link != 0) {
      link = static_cast<int>(layout->links.size());
      layout->links.push_back(span.link);
      layout->link_lines.push_back(std::numeric_limits<size_t>::max());
    }
    size_t i = 0;
    while (i < span.text.size()) {
      if (span.text[i] == ' ') {
        open = false;
        ++i;
        continue;
      }
      size_t end = span.text.find(' ', i);
      if (end == std::string::npos) end = span.text.size();
      Piece piece{span.text.substr(i, end - i), link, style};
      // open survives the change of span, so text that follows without a blank joins the last word
      // and cannot be parted from it at a line end.
      if (open && !words.empty())
        words.back().push_back(std::move(piece));
      else
        words.push_back({std::move(piece)});
      open = true;
      i = end;
    }
  }
  return words;
}

// Fills lines greedily: add() takes the words in order, then finish() is called once, as it moves
// the lines out. x_ is the right end of what current_ holds, and both are reset together.
class Wrapper {
 public:
  Wrapper(const TextMeasure &m, LONG width) : m_(m), width_(std::max<LONG>(width, 1)) {}

  void add(const Word &word) {
    LONG w = word_width(word);
    if (!current_.empty() && x_ + space(word.front().style) + w > width_) end_line();
    // A word wider than the line gets here with current_ empty, because the test above has just
    // ended any line begun.
    if (current_.empty() && w > width_) {
      break_word(word);
      return;
    }
    place(word, !current_.empty());
  }

  std::vector<std::vector<Run>> finish() {
    if (!current_.empty()) end_line();
    return std::move(lines_);
  }

 private:
  LONG space(TextStyle style) const { return m_.width(style, " "); }

  LONG word_width(const Word &word) const {
    LONG w = 0;
    for (const Piece &p : word) w += m_.width(p.style, p.text);
    return w;
  }

  void end_line() {
    lines_.push_back(std::move(current_));
    current_.clear();
    x_ = 0;
  }

  void place(const Word &word, bool leading_space) {
    for (size_t i = 0; i < word.size(); ++i) {
      const Piece &p = word[i];
      bool gap = i == 0 && leading_space;
      Run *last = current_.empty() ? nullptr : &current_.back();
      // The joined text is measured afresh, since its width need not be the sum of the parts. A
      // link of several words thus becomes one run on a line, blanks included; two neighbouring
      // links stay apart because their indices differ.
      if (last && last->link == p.link && last->style == p.style) {
        last->text += gap ? " " + p.text : p.text;
        last->width = m_.width(last->style, last->text);
        x_ = last->x + last->width;
        continue;
      }
      // Between runs that cannot be joined the blank is just a step in x and belongs to neither.
      if (gap) x_ += space(p.style);
      Run run;
      run.x = x_;
      run.text = p.text;
      run.style = p.style;
      run.link = p.link;
      run.width = m_.width(p.style, p.text);
      x_ += run.width;
      current_.push_back(std::move(run));
    }
  }

  // The first `count` characters of the word as pieces.
  static Word prefix(const Word &word, size_t count) {
    Word out;
    for (const Piece &p : word) {
      if (count == 0) break;
      size_t n = std::min(count, p.text.size());
      out.push_back({p.text.substr(0, n), p.link, p.style});
      count -= n;
    }
    return out;
  }

  // The counterpart of prefix(): what is left after the first `skip` characters. Pieces used up
  // are dropped, so a word cut to its end comes back empty.
  static Word suffix(const Word &word, size_t skip) {
    Word out;
    for (const Piece &p : word) {
      size_t n = std::min(skip, p.text.size());
      skip -= n;
      if (n < p.text.size()) out.push_back({p.text.substr(n), p.link, p.style});
    }
    return out;
  }

  static size_t length(const Word &word) {
    size_t n = 0;
    for (const Piece &p : word) n += p.text.size();
    return n;
  }

  // A word wider than the line, cut into the longest pieces that fit (at
  // least one character each), found by halving.
  void break_word(Word word) {
    while (!word.empty() && word_width(word) > width_) {
      // Starting at 1 makes each round use up a character, so the loop ends even when one
      // character is too wide. Rounding mid up keeps the search from stalling at high == low + 1.
      // With ten characters of 10 pels and a width of 35, mid is 6 (too wide), 3 (fits), 4 (too
      // wide), which leaves 3.
      size_t low = 1, high = length(word);
      while (low < high) {
        size_t mid = (low + high + 1) / 2;
        if (word_width(prefix(word, mid)) <= width_)
          low = mid;
        else
          high = mid - 1;
      }
      place(prefix(word, low), false);
      end_line();
      word = suffix(word, low);
    }
    // The rest stays in the current line, so the next word can follow it.
    if (!word.empty()) place(word, false);
  }

  const TextMeasure &m_;
  LONG width_;
  LONG x_ = 0;
  std::vector<Run> current_;
  std::vector<std::vector<Run>> lines_;
};

std::vector<std::vector<Run>> wrap(const std::vector<Word> &words, LONG width, const TextMeasure &m) {
  Wrapper w(m, width);
  for (const Word &word : words) w.add(word);
  return w.finish();
}

void shift(std::vector<Run> *runs, LONG dx) {
  for (Run &r : *runs) r.x += dx;
}

// y_ is the top of the next line and, after the last one, the height of the document, gaps
// included.
class Builder {
 public:
  Builder(Layout *layout, const TextMeasure &m) : layout_(layout), m_(m) {}

  void gap(LONG pels) { y_ += pels; }

  // The line takes the largest height and descender among its runs, so that mixed styles can share
  // one baseline.
  void add_line(std::vector<Run> runs) {
    Line line;
    line.top = y_;
    for (const Run &r : runs) {
      line.height = std::max(line.height, m_.line_height(r.style));
      line.descender = std::max(line.descender, m_.descender(r.style));
    }
    line.runs = std::move(runs);
    y_ += line.height;
    layout_->lines.push_back(std::move(line));
  }

  LONG y() const { return y_; }

 private:
  Layout *layout_;
  const TextMeasure &m_;
  LONG y_ = 0;
};

bool is_row(BlockKind k) { return k == BlockKind::item || k == BlockKind::key; }

}  // namespace

Layout layout_panel(const helpfile::Panel &panel, LONG width, const TextMeasure &m, const LayoutOptions &options) {
  Layout layout;
  layout.width = std::max<LONG>(width, 1);
  const LONG w = layout.width;
  Builder out(&layout, m);
  const LONG body = m.line_height(TextStyle::body);
  const LONG space = m.width(TextStyle::body, " ");

  for (auto &runs : wrap(words_of({Span{0, panel.title}}, TextStyle::title, &layout), w, m)) out.add_line(runs);

  // The key column: as wide as the widest key and two blanks, at most a
  // third of the width.
  LONG key_column = 0;
  for (const Block &b : panel.blocks)
    if (b.kind == BlockKind::key) key_column = std::max(key_column, m.width(TextStyle::bold, b.key) + 2 * space);
  // With w 300 and blanks of 5, a widest key of 60 gives a column of 70; one of 120 would need 130
  // and is held to 100, and the key then wraps.
  key_column = std::min(key_column, w / 3);

  layout.list = options.list;
  // List entries stand a little in from the edge of their highlighted row.
  const LONG indent = options.bullets ? m.width(TextStyle::body, std::string(1, kBullet)) + 2 * space
                      : options.list  ? space
                                      : 0;
  BlockKind previous = BlockKind::paragraph;
  bool first = true;
  for (const Block &b : panel.blocks) {
    bool tight = !first && is_row(b.kind) && b.kind == previous;
    // For a body height of 16 the gap is 12 under the title, 8 between blocks in general, and
    // between rows of the same kind 4 with bullets or 0 without.
    out.gap(first ? body * 3 / 4 : tight ? (options.bullets ? body / 4 : 0) : body / 2);
    first = false;
    previous = b.kind;
    TextStyle style = b.kind == BlockKind::heading ? TextStyle::bold : TextStyle::body;
    std::vector<Word> words = words_of(b.spans, style, &layout);
    if (b.kind == BlockKind::item) {
      auto lines = wrap(words, std::max<LONG>(w - indent, 1), m);
      for (size_t i = 0; i < lines.size(); ++i) {
        shift(&lines[i], indent);
        // The bullet goes in after the shift, so it keeps its own x within the indent: a blank,
        // the bullet, a blank, then the text. Continuation lines get the indent alone.
        if (i == 0 && options.bullets) {
          Run bullet;
          bullet.x = space;
          bullet.text = std::string(1, kBullet);
          bullet.width = m.width(TextStyle::body, bullet.text);
          lines[i].insert(lines[i].begin(), bullet);
        }
        out.add_line(std::move(lines[i]));
      }
    } else if (b.kind == BlockKind::key) {
      std::vector<Word> key_words = words_of({Span{0, b.key}}, TextStyle::bold, &layout);
      // One blank less than the column, so that even a wrapped key keeps clear of the text beside
      // it.
      auto keys = wrap(key_words, std::max<LONG>(key_column - space, 1), m);
      auto text = wrap(words, std::max<LONG>(w - key_column, 1), m);
      // Key and text are wrapped apart and joined row by row. A key of one line beside a text of
      // three gives three rows, the last two holding text alone.
      for (size_t i = 0; i < std::max(keys.size(), text.size()); ++i) {
        std::vector<Run> runs = i < keys.size() ? keys[i] : std::vector<Run>{};
        if (i < text.size()) {
          shift(&text[i], key_column);
          runs.insert(runs.end(), text[i].begin(), text[i].end());
        }
        out.add_line(std::move(runs));
      }
    } else {
      for (auto &runs : wrap(words, w, m)) out.add_line(std::move(runs));
    }
  }
  layout.height = out.y();
  // Lines are visited from the top and a link already noted is left alone, so one that wraps keeps
  // its first line. A link that produced no run keeps the "no line" value.
  for (size_t i = 0; i < layout.lines.size(); ++i)
    for (const Run &r : layout.lines[i].runs)
      if (r.link >= 0 && layout.link_lines[static_cast<size_t>(r.link)] == std::numeric_limits<size_t>::max())
        layout.link_lines[static_cast<size_t>(r.link)] = i;
  return layout;
}

}  // namespace plat::help
