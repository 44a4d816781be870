// The help compiler: a source with every construct compiles to the library
// it describes; unsound sources are refused with their line, and nothing
// is written then.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/help/help_format.h"
#include "tools_fixture.h"

namespace {

using plat::helpfile::BlockKind;
using plat::helpfile::Library;

// Answers helpc's exit status. *lib is filled only when that status is 0 and lib is not null, so
// the refusal cases pass nullptr and look at *output alone.
int compile(const std::string &source, Library *lib, std::string *output, const std::string &name = "out.hlp") {
  std::string dir = tooltest::scratch_dir("helpc");
  std::string out = dir + "/" + name;
  // The exists() check after a refusal means something only if no file of this name is left from
  // an earlier compile.
  std::filesystem::remove(out);
  tooltest::write_file(dir + "/source.txt", source);
  int rc = tooltest::run_tool("helpc", {dir + "/source.txt", out}, output);
  if (rc == 0 && lib) {
    std::string bytes = tooltest::read_file(out);
    std::string error;
    EXPECT_TRUE(plat::helpfile::parse(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), lib, &error))
        << error;
  }
  // This check runs for every caller that gets a non-zero status, so each refusal case also proves
  // that no partial library was left behind.
  if (rc != 0) {
    EXPECT_FALSE(std::filesystem::exists(out)) << "written although refused";
  }
  return rc;
}

// Panel 20 holds one of each construct and links forward to panel 30, which links back. The
// title's literal is split after \x9c because the b and e of "ber" are hex digits and would
// otherwise be read as part of the escape.
const char kSource[] =
    "# A comment line.\n"
    ".title Test Help\n"
    "\n"
    ".panel 20 \xc3\x9c" "ber die Hilfe\n"  // "Über": code page 437 0x9A
    ".helpforhelp\n"
    ".index Help, using\n"
    "A paragraph that runs\n"
    "   over   two lines, with a [link to B](30).\n"
    "\n"
    "## A heading\n"
    "* First item,\n"
    "  continued.\n"
    "* Second item.\n"
    "After the list \\[not a link\\] and a \\\\ backslash.\n"
    "\\* A line that starts with a star.\n"
    "\n"
    ".keys\n"
    "Ctrl+N | New [event](30).\n"
    "A \\| B | Either.\r\n"
    ".end\n"
    ".panel 30 B\n"
    "Back to [the start](20).\n";

// Follows kSource through compiler and parser. The numbers expected here belong to that text, so a
// construct added there shifts the block positions below.
TEST(HelpCompiler, CompilesEveryConstructOfASource) {
  Library lib;
  std::string output;
  ASSERT_EQ(compile(kSource, &lib, &output), 0) << output;
  EXPECT_EQ(lib.title, "Test Help");
  EXPECT_EQ(lib.help_for_help, 20);
  ASSERT_EQ(lib.panels.size(), 2u);
  const auto &p = lib.panels[0];
  EXPECT_EQ(p.id, 20);
  EXPECT_EQ(p.title, "\x9a" "ber die Hilfe");
  // In source order: paragraph, heading, two items, the paragraph after the list, two key rows.
  // The .keys and .end lines make no blocks of their own.
  ASSERT_EQ(p.blocks.size(), 7u);

  EXPECT_EQ(p.blocks[0].kind, BlockKind::paragraph);
  ASSERT_EQ(p.blocks[0].spans.size(), 3u);
  // A line break and a run of spaces each shrink to one space, so "runs", a newline and "   over
  // two" become "runs over two". The space before the link stays with the text in front of it.
  EXPECT_EQ(p.blocks[0].spans[0].text, "A paragraph that runs over two lines, with a ");
  EXPECT_EQ(p.blocks[0].spans[1].text, "link to B");
  EXPECT_EQ(p.blocks[0].spans[1].link, 30);
  EXPECT_EQ(p.blocks[0].spans[2].text, ".");

  EXPECT_EQ(p.blocks[1].kind, BlockKind::heading);
  EXPECT_EQ(p.blocks[1].spans[0].text, "A heading");
  EXPECT_EQ(p.blocks[2].kind, BlockKind::item);
  EXPECT_EQ(p.blocks[2].spans[0].text, "First item, continued.");
  EXPECT_EQ(p.blocks[3].kind, BlockKind::item);
  EXPECT_EQ(p.blocks[4].kind, BlockKind::paragraph);
  // The escaped star does not open a third item: its line joins the paragraph before it. The two
  // backslashes in the source come out as one.
  EXPECT_EQ(p.blocks[4].spans[0].text,
            "After the list [not a link] and a \\ backslash. * A line that starts with a star.");
  EXPECT_EQ(p.blocks[5].kind, BlockKind::key);
  EXPECT_EQ(p.blocks[5].key, "Ctrl+N");
  ASSERT_EQ(p.blocks[5].spans.size(), 3u);
  EXPECT_EQ(p.blocks[5].spans[1].link, 30);
  // Only the bar without a backslash parts key from text, so this row's key keeps its own bar. The
  // row ends in \r\n, and the text compared below shows that the carriage return is dropped.
  EXPECT_EQ(p.blocks[6].key, "A | B");
  EXPECT_EQ(p.blocks[6].spans[0].text, "Either.");

  // The index: every title and every .index entry, sorted without regard to case.
  ASSERT_EQ(lib.index.size(), 3u);
  // Two titles and one .index entry make the three. The title starting with byte 0x9A comes last,
  // behind the ASCII letters.
  EXPECT_EQ(lib.index[0].text, "B");
  EXPECT_EQ(lib.index[1].text, "Help, using");
  EXPECT_EQ(lib.index[1].panel, 20);
  EXPECT_EQ(lib.index[2].text, "\x9a" "ber die Hilfe");
}

TEST(HelpCompiler, UnsoundSourcesAreRefusedWithTheirLine) {
  struct Case {
    const char *what;
    std::string source;
    std::string message;
  } cases[] = {
      {"no panels", "# nothing\n", ":1: error: no panels"},
      {"text before a panel", "Hello.\n", ":1: error: text before the first .panel"},
      {"bad panel number", ".panel 0 Zero\nText.\n", ":1: error: expected .panel"},
      {"panel number too large", ".panel 65536 Big\nText.\n", ":1: error: expected .panel"},
      {"panel without title", ".panel 5\nText.\n", ":1: error: the panel title is empty"},
      {"panel twice", ".panel 5 A\nText.\n.panel 5 B\nText.\n", ":3: error: panel 5 already given on line 1"},
      {"panel without text", ".panel 5 A\n.panel 6 B\nText.\n", ":1: error: panel 5 has no text"},
      {"link to nowhere", ".panel 5 A\nSee [this](6).\n", ":2: error: link to panel 6"},
      {"link without number", ".panel 5 A\nSee [this](x).\n", ":2: error: a link reads"},
      {"link without text", ".panel 5 A\nSee [ ](5).\n", ":2: error: a link without text"},
      {"link not closed", ".panel 5 A\nSee [this\n\n", ":2: error: link not closed"},
      {"nested link", ".panel 5 A\nSee [a [b](5)](5).\n", ":2: error: a link inside a link"},
      {"lonely bracket", ".panel 5 A\nSee this].\n", ":2: error: ']' without '['"},
      {"unknown escape", ".panel 5 A\nA \\q.\n", ":2: error: unknown escape"},
      {"not in code page 437", ".panel 5 A\nPrice \xe2\x82\xac 5.\n", ":2: error: character at column"},
      {"malformed UTF-8", ".panel 5 A\nBad \xc3.\n", ":2: error: character at column"},
      {"control character", ".panel 5 A\nBell \x07.\n", ":2: error: control character"},
      {"unknown directive", ".panel 5 A\n.section x\nText.\n", ":2: error: unknown directive .section"},
      {"index outside a panel", ".index Early\n.panel 5 A\nText.\n", ":1: error: .index before the first .panel"},
      {"title after a panel", ".panel 5 A\nText.\n.title Late\n", ":3: error: .title goes before"},
      {"help for help twice", ".panel 5 A\n.helpforhelp\nT.\n.panel 6 B\n.helpforhelp\nT.\n",
       ":5: error: the help-for-help panel is already 5"},
      {"keys not closed", ".panel 5 A\n.keys\nF1 | Help.\n", ":2: error: .keys not closed"},
      {"key row without bar", ".panel 5 A\n.keys\nF1 Help.\n.end\n", ":3: error: a key row reads"},
      {"empty key", ".panel 5 A\n.keys\n | Help.\n.end\n", ":3: error: the key is empty"},
      {"end without keys", ".panel 5 A\nText.\n.end\n", ":3: error: .end without .keys"},
      {"title too long", ".panel 5 " + std::string(300, 'x') + "\nText.\n", ":1: error: the panel title is longer"},
  };
  for (const Case &c : cases) {
    std::string output;
    EXPECT_EQ(compile(c.source, nullptr, &output), 1) << c.what;
    // A message is matched by a part of it, so its tail may be reworded freely, but its line
    // number and opening words are fixed here.
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
  }
}

TEST(HelpCompiler, ReportsEveryErrorOfASourceAtOnce) {
  std::string output;
  EXPECT_EQ(compile(".panel 5 A\nSee [x](9).\n.bogus\nMore [y](8).\n", nullptr, &output), 1);
  EXPECT_NE(output.find(":3: error: unknown directive"), std::string::npos) << output;
  EXPECT_NE(output.find(":2: error: link to panel 9"), std::string::npos) << output;
  EXPECT_NE(output.find(":4: error: link to panel 8"), std::string::npos) << output;
}

TEST(HelpCompiler, UsageAndUnreadableSources) {
  std::string output;
  // Wrong usage answers 2, while a source that cannot be read or is unsound answers 1.
  EXPECT_EQ(tooltest::run_tool("helpc", {}, &output), 2);
  EXPECT_NE(output.find("usage"), std::string::npos);
  EXPECT_EQ(tooltest::run_tool("helpc", {"/nonexistent/source.txt", "/tmp/x.hlp"}, &output), 1);
  EXPECT_NE(output.find("cannot open"), std::string::npos);
}

}  // namespace
