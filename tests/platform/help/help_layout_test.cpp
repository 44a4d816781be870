// Laying out help panels: word wrap at every width, paragraphs and their
// gaps, list items, key columns and links, measured with exact widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/help/help_layout.h"

namespace {

using plat::help::Layout;
using plat::help::Line;
using TextRun = plat::help::Run;
using plat::help::TextStyle;
using plat::helpfile::Block;
using plat::helpfile::BlockKind;
using plat::helpfile::Panel;
using plat::helpfile::Span;

// Every character is 6 pels wide in the body, 7 in bold and 8 in titles.
class FixedMeasure : public plat::help::TextMeasure {
 public:
  // Width grows by a fixed step per byte, so tests can work positions out by hand: "Ctrl+N" in
  // bold is 6 * 7 = 42 pels. No kerning or rounding blurs an edge.
  LONG width(TextStyle style, const std::string &text) const override {
    return static_cast<LONG>(text.size()) * (style == TextStyle::body ? 6 : style == TextStyle::bold ? 7 : 8);
  }
  // Half a body or bold line is 6 pels, the gap the tests expect between blocks.
  LONG line_height(TextStyle style) const override { return style == TextStyle::title ? 16 : 12; }
  LONG descender(TextStyle) const override { return 3; }
};

// Each span is a link target and its text, with target 0 for plain text. Only key rows pass `key`.
Block block(BlockKind kind, std::vector<Span> spans, std::string key = "") {
  Block b;
  b.kind = kind;
  b.spans = std::move(spans);
  b.key = std::move(key);
  return b;
}

// The tests count on what is here: one link (7), two items and two key rows, with an item and a
// paragraph long enough to wrap at the widths used. Changing a text can move the lines they look
// up.
Panel sample() {
  Panel p;
  p.id = 1;
  p.title = "The main window of the program";
  p.blocks.push_back(block(BlockKind::paragraph,
                           {{0, "Tarvo keeps a list of events and at the minute each one falls due it carries it out: "},
                            {7, "a program event"},
                            {0, " starts its program, and a message is posted."}}));
  p.blocks.push_back(block(BlockKind::heading, {{0, "Working with events"}}));
  p.blocks.push_back(block(BlockKind::item, {{0, "New opens an event window in which you describe a new event."}}));
  p.blocks.push_back(block(BlockKind::item, {{0, "Change lists the pending events."}}));
  p.blocks.push_back(block(BlockKind::key, {{0, "Opens a new event window for a new event."}}, "Ctrl+N"));
  p.blocks.push_back(block(BlockKind::key, {{0, "Ends the program."}}, "Ctrl+Q"));
  return p;
}

// The words of the text, in order.
std::vector<std::string> words(const std::string &text) {
  // Several blanks in a row give no empty word, and blanks at the end stop the loop at the `npos`
  // check.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t a = text.find_first_not_of(' ', i);
    if (a == std::string::npos) break;
    size_t b = text.find(' ', a);
    if (b == std::string::npos) b = text.size();
    out.push_back(text.substr(a, b - a));
    i = b;
  }
  return out;
}

// A blank goes between runs even where they touch on the line, so this suits searching for words
// but not checking spacing.
std::string line_text(const Line &line) {
  std::string s;
  for (const TextRun &r : line.runs) s += (s.empty() ? "" : " ") + r.text;
  return s;
}

TEST(HelpLayout, WrapsWithinEveryWidthKeepingEveryWordInOrder) {
  FixedMeasure m;
  Panel p;
  p.title = "T";
  p.blocks.push_back(block(BlockKind::paragraph, {{0, "one two three four five six seven eight nine ten eleven twelve"}}));
  // 36 pels just holds "eleven" or "twelve" (6 * 6), so no word has to be broken. 61 is one pel
  // more than ten characters, and at 2000 the whole text (62 characters, 372 pels) fits on one
  // line.
  for (LONG width : {36, 48, 60, 61, 100, 250, 2000}) {  // the longest word is 36 wide {
    Layout layout = plat::help::layout_panel(p, width, m);
    std::vector<std::string> seen;
    for (size_t i = 1; i < layout.lines.size(); ++i) {
      const Line &line = layout.lines[i];
      ASSERT_FALSE(line.runs.empty());
      for (const TextRun &r : line.runs) {
        EXPECT_GE(r.x, 0) << width;
        EXPECT_LE(r.x + r.width, width) << width << ": " << r.text;
        EXPECT_EQ(r.width, m.width(r.style, r.text));
      }
      for (const std::string &w : words(line_text(line))) seen.push_back(w);
      // Greedy: the next line's first word did not fit on this one.
      if (i + 1 < layout.lines.size()) {
        const Line &next = layout.lines[i + 1];
        const TextRun &last = line.runs.back();
        std::string first = words(next.runs.front().text).front();
        // The 6 is the blank that would join the two words. At width 36, "one" ends at 18, and 18
        // + 6 + 18 for "two" makes 42, so the break was needed.
        EXPECT_GT(last.x + last.width + 6 + m.width(TextStyle::body, first), width) << width;
      }
    }
    // Comparing the whole list catches a word lost, doubled or moved at a line break.
    EXPECT_EQ(seen, words(p.blocks[0].spans[0].text)) << width;
  }
}

TEST(HelpLayout, BreaksAWordWiderThanTheLineBetweenCharacters) {
  FixedMeasure m;
  Panel p;
  p.title = "T";
  const std::string word(100, 'x');
  p.blocks.push_back(block(BlockKind::paragraph, {{0, word + " end"}}));
  Layout layout = plat::help::layout_panel(p, 60, m);  // 10 characters a line
  std::string joined;
  for (size_t i = 1; i < layout.lines.size(); ++i)
    for (const TextRun &r : layout.lines[i].runs) {
      EXPECT_LE(r.x + r.width, 60);
      joined += r.text;
    }
  // The runs are joined without blanks, so this also shows that the blank before "end" is dropped
  // at the break and not kept in a run.
  EXPECT_EQ(joined, word + "end");
  // The title, ten lines of ten characters, and "end" on a line of its own.
  EXPECT_EQ(layout.lines.size(), 1u + 10u + 1u);
  // A width of one pel still gives one character a line, and ends.
  Layout narrow = plat::help::layout_panel(p, 1, m);
  // One line for the title, 100 for the long word and 3 for the letters of "end". A layout that
  // waited for a character to fit would never finish here.
  EXPECT_EQ(narrow.lines.size(), 1u + 100u + 3u);
}

TEST(HelpLayout, LinesStackWithoutOverlapAndBlocksAreSeparated) {
  FixedMeasure m;
  Layout layout = plat::help::layout_panel(sample(), 260, m);  // the title fits one line
  ASSERT_GT(layout.lines.size(), 6u);
  EXPECT_EQ(layout.lines[0].height, 16);  // the title
  EXPECT_EQ(layout.lines[0].runs[0].style, TextStyle::title);
  for (size_t i = 1; i < layout.lines.size(); ++i)
    EXPECT_GE(layout.lines[i].top, layout.lines[i - 1].top + layout.lines[i - 1].height) << i;
  // The height stops at the bottom of the last line, with no block gap added after it.
  EXPECT_EQ(layout.height, layout.lines.back().top + layout.lines.back().height);

  // A paragraph's own lines touch; a new block starts half a line further.
  auto first_line_of = [&](const std::string &start) -> size_t {
    // The text looked for must lie within one line, so callers pass only the first words of a
    // block.
    for (size_t i = 0; i < layout.lines.size(); ++i)
      if (line_text(layout.lines[i]).find(start) != std::string::npos) return i;
    ADD_FAILURE() << start;
    return 0;
  };
  size_t heading = first_line_of("Working with");
  EXPECT_EQ(layout.lines[heading].runs[0].style, TextStyle::bold);
  // 12 is the height of the paragraph's last line and 6 the gap between blocks, so the heading's
  // top is 18 pels below that line's top.
  EXPECT_EQ(layout.lines[heading].top, layout.lines[heading - 1].top + 12 + 6);
  EXPECT_EQ(layout.lines[2].top, layout.lines[1].top + 12);
}

TEST(HelpLayout, ListItemsGetABulletAndAHangingIndent) {
  FixedMeasure m;
  Layout layout = plat::help::layout_panel(sample(), 200, m);
  int bullets = 0;
  for (const Line &line : layout.lines) {
    // The bullet is a run of its own at the start of the line, which makes `runs[1]` the item's
    // text.
    if (!line.runs.empty() && line.runs[0].text == std::string(1, plat::help::kBullet)) {
      ++bullets;
      EXPECT_LT(line.runs[0].x, line.runs[1].x);
    }
  }
  EXPECT_EQ(bullets, 2);
  // The item's second line starts where its first line's text does.
  for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
    if (line_text(layout.lines[i]).find("New opens") == std::string::npos) continue;
    // The item has 60 characters, 360 pels, so at width 200 it must wrap and the next line is
    // still its own.
    EXPECT_EQ(layout.lines[i + 1].runs[0].x, layout.lines[i].runs[1].x);
  }

  plat::help::LayoutOptions plain;
  // The same panel is laid out again, so the option alone accounts for the missing bullets.
  plain.bullets = false;
  Layout index = plat::help::layout_panel(sample(), 200, m, plain);
  for (const Line &line : index.lines)
    for (const TextRun &r : line.runs) EXPECT_NE(r.text, std::string(1, plat::help::kBullet));
}

TEST(HelpLayout, KeyRowsLineUpInTwoColumns) {
  FixedMeasure m;
  Layout layout = plat::help::layout_panel(sample(), 200, m);
  LONG column = -1;
  int rows = 0;
  for (const Line &line : layout.lines) {
    // The heading is bold too, so the style alone doesn't mark a key row; `rfind` from position 0
    // tests for the prefix "Ctrl".
    if (line.runs.empty() || line.runs[0].style != TextStyle::bold || line.runs[0].text.rfind("Ctrl", 0) != 0) continue;
    ++rows;
    ASSERT_GE(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].x, 0);
    // The first row found sets the column and the later one must match it. It can't be less than
    // 42, the width of the key, or the two texts would overlap.
    if (column < 0) column = line.runs[1].x;
    EXPECT_EQ(line.runs[1].x, column);
    EXPECT_GE(column, m.width(TextStyle::bold, "Ctrl+N"));
  }
  EXPECT_EQ(rows, 2);
}

TEST(HelpLayout, LinksAreRunsOfTheirOwnAcrossLines) {
  FixedMeasure m;
  Panel p = sample();
  // Narrow enough that "a program event" wraps inside the link.
  Layout layout = plat::help::layout_panel(p, 100, m);
  ASSERT_EQ(layout.links.size(), 1u);
  // `links` holds the targets, while a run's `link` is an index into it. So 0 in a run means the
  // first link, although 0 in a span means none.
  EXPECT_EQ(layout.links[0], 7);
  std::string link_text;
  std::vector<size_t> lines;
  for (size_t i = 0; i < layout.lines.size(); ++i)
    for (const TextRun &r : layout.lines[i].runs)
      if (r.link == 0) {
        // Words split over lines get their blank back here, so the result reads the same however
        // many lines the link takes.
        link_text += (link_text.empty() ? "" : " ") + r.text;
        lines.push_back(i);
      }
  EXPECT_EQ(link_text, "a program event");
  ASSERT_FALSE(lines.empty());
  // A link is placed by the line on which it begins.
  EXPECT_EQ(layout.link_lines[0], lines.front());
  // Punctuation glued to a link stays on its line as plain text.
  Panel glued;
  glued.title = "T";
  glued.blocks.push_back(block(BlockKind::paragraph, {{0, "See "}, {3, "keys"}, {0, ". Done"}}));
  Layout g = plat::help::layout_panel(glued, 1000, m);
  // At 1000 pels nothing wraps, which leaves the title and one line of text.
  ASSERT_EQ(g.lines.size(), 2u);
  const auto &runs = g.lines[1].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, "keys");
  EXPECT_EQ(runs[1].link, 0);
  EXPECT_EQ(runs[2].text, ". Done");
  // "keys" is 24 pels wide, so ". Done" starts exactly 24 pels after it; a blank put between them
  // would make that 30.
  EXPECT_EQ(runs[2].x, runs[1].x + runs[1].width);  // no blank between "keys" and "."
}

}  // namespace
