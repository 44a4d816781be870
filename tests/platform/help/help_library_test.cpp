// Help libraries: the format's round trip, a table of damaged files (each
// an error, never a crash), finding libraries on the HELP path, and what a
// help instance does when its libraries cannot be had.
#include <cstdlib>
#include <random>

#include "platform/help/help_library.h"
#include "help_fixture.h"

namespace helptest {
namespace {

using plat::helpfile::Library;

// Low byte first: 5000 is 0x1388 and is stored as 0x88, 0x13. Both bytes must already exist, as
// the string isn't grown.
void put16(std::string &s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Low byte first as well, over four bytes that must already exist.
void put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Sets the header's body size and checksum for what the bytes now hold, so
// a corruption reaches the checks behind the checksum.
std::string fixed(std::string s) {
  // The header takes 32 bytes, with the body's size at 12 and its checksum at 16. The string must
  // hold at least the header, or the subtraction wraps round. The checksum covers only the body,
  // so the order of these two writes doesn't matter.
  put32(s, 12, static_cast<uint32_t>(s.size() - 32));
  put32(s, 16, plat::helpfile::crc32(reinterpret_cast<const unsigned char *>(s.data()) + 32, s.size() - 32));
  return s;
}

// The parsed library is dropped; callers want only the answer and, through `why`, the message.
bool parses(const std::string &bytes, std::string *why = nullptr) {
  Library lib;
  std::string error;
  bool ok = plat::helpfile::parse(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &lib, &error);
  if (why) *why = error;
  return ok;
}

// A library small enough to find its fields by offset.
Library tiny() {
  // Panel A links to panel B and the index names both, so one changed id is enough to leave a
  // reference without its panel. Texts are kept to a few characters because the offsets in the
  // damage table depend on their lengths: a longer title would shift everything behind it.
  Library lib;
  lib.title = "T";
  plat::helpfile::Panel a, b;
  a.id = 10;
  a.title = "A";
  plat::helpfile::Block block;
  block.spans.push_back({20, "to B"});
  a.blocks.push_back(block);
  b.id = 20;
  b.title = "B";
  b.blocks.push_back({plat::helpfile::BlockKind::paragraph, "", {{0, "text"}}});
  lib.panels = {a, b};
  lib.index = {{"A", 10}, {"B", 20}};
  return lib;
}

TEST(HelpLibraryFormat, RoundTripsWhatWasBuilt) {
  Library lib = sample_library();
  std::string bytes = library_bytes(lib);
  Library back;
  std::string error;
  ASSERT_TRUE(plat::helpfile::parse(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &back, &error))
      << error;
  EXPECT_EQ(back.title, lib.title);
  EXPECT_EQ(back.help_for_help, 1500);
  ASSERT_EQ(back.panels.size(), lib.panels.size());
  for (size_t i = 0; i < lib.panels.size(); ++i) {
    EXPECT_EQ(back.panels[i].id, lib.panels[i].id);
    EXPECT_EQ(back.panels[i].title, lib.panels[i].title);
    ASSERT_EQ(back.panels[i].blocks.size(), lib.panels[i].blocks.size());
    for (size_t k = 0; k < lib.panels[i].blocks.size(); ++k) {
      const auto &x = back.panels[i].blocks[k], &y = lib.panels[i].blocks[k];
      EXPECT_EQ(x.kind, y.kind);
      ASSERT_EQ(x.spans.size(), y.spans.size());
      for (size_t j = 0; j < x.spans.size(); ++j) {
        EXPECT_EQ(x.spans[j].link, y.spans[j].link);
        EXPECT_EQ(x.spans[j].text, y.spans[j].text);
      }
    }
  }
  ASSERT_EQ(back.index.size(), lib.index.size());
  for (size_t i = 0; i < lib.index.size(); ++i) EXPECT_EQ(back.index[i].text, lib.index[i].text);
  // Header 32, title 3 (a two-byte length and "T"), 20 for each panel, and two index entries of 5
  // bytes (text 3, panel id 2): 85 in all. If this sum changes, the offsets used by the damage
  // table are wrong too.
  EXPECT_EQ(library_bytes(tiny()).size(), 32u + 3u + 20u + 20u + 10u);
}

// Body of tiny(): title "T" (3 bytes) at 32; panel A at 35: id 35, title
// 37 (3), block count 40, kind 42, key 43 (2), span count 45, link 47,
// text 49 (6); panel B at 55: id 55, ... ; index at 75.
TEST(HelpLibraryFormat, DamagedFilesAreRefused) {
  const std::string good = library_bytes(tiny());
  // Without this, a library that never parsed would make each refusal below pass for the wrong
  // reason.
  ASSERT_TRUE(parses(good));
  struct Case {
    const char *what;
    std::string bytes;
  };
  // Each change is made to a fresh copy of `good`, so the cases don't add up.
  auto with = [&](auto change) {
    std::string s = good;
    change(s);
    return s;
  };
  // Damage to the body goes through fixed(), or the checksum would refuse it before the check that
  // is meant; the flipped bit is left unmended to test the checksum itself. "extended" disagrees
  // with the stated size, while "bytes after the index" has its size mended, so only the end of
  // the index gives it away. The index offsets count from the end: the last panel id is at 83 and
  // the last text, "B", at 82, where "0" sorts before "A".
  std::vector<Case> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 32)},
      {"truncated", good.substr(0, good.size() - 1)},
      {"extended", good + "x"},
      {"foreign magic", with([](std::string &s) { s[0] = 'M'; })},
      {"text-mode copy", with([](std::string &s) { s[4] = '\n'; })},
      {"version 2", with([](std::string &s) { put16(s, 8, 2); })},
      {"header size", with([](std::string &s) { put16(s, 10, 40); })},
      {"bit flipped in a text", with([](std::string &s) { s[49] ^= 0x20; })},
      {"checksum", with([](std::string &s) { s[16] ^= 1; })},
      {"reserved header byte", fixed(with([](std::string &s) { s[30] = 1; }))},
      {"more panels than there are", fixed(with([](std::string &s) { put16(s, 20, 3); }))},
      {"too many panels", fixed(with([](std::string &s) { put16(s, 20, 5000); }))},
      {"more index entries than there are", fixed(with([](std::string &s) { put16(s, 22, 3); }))},
      {"help for help not a panel", fixed(with([](std::string &s) { put16(s, 24, 99); }))},
      {"title longer than the file", fixed(with([](std::string &s) { put16(s, 32, 0xFFF0); }))},
      {"panel id 0", fixed(with([](std::string &s) { put16(s, 35, 0); }))},
      {"panel id twice", fixed(with([](std::string &s) { put16(s, 55, 10); }))},
      {"empty panel title", fixed(with([](std::string &s) { put16(s, 37, 0); }))},
      {"block kind 9", fixed(with([](std::string &s) { s[42] = 9; }))},
      {"key on a paragraph", fixed(with([](std::string &s) { s[42] = 4; }))},
      {"no spans", fixed(with([](std::string &s) { put16(s, 45, 0); }))},
      {"link to a missing panel", fixed(with([](std::string &s) { put16(s, 47, 30); }))},
      {"control byte in a text", fixed(with([](std::string &s) { s[51] = '\n'; }))},
      {"index entry for a missing panel", fixed(with([](std::string &s) { put16(s, s.size() - 2, 30); }))},
      {"index out of order", fixed(with([](std::string &s) { s[s.size() - 3] = '0'; }))},
      {"bytes after the index", fixed(good + "zz")},
  };
  for (const Case &c : cases) {
    std::string why;
    EXPECT_FALSE(parses(c.bytes, &why)) << c.what;
    // A refusal must also say why, since parse() reports the reason only through this string.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// Every single byte changed in a file fails (the checksum or the checks);
// random changes behind a mended checksum never read outside the bytes.
TEST(HelpLibraryFormat, NoChangeReadsOutsideTheFile) {
  const std::string good = library_bytes(tiny());
  for (size_t i = 0; i < good.size(); ++i) {
    std::string s = good;
    // The XOR with a value other than zero always changes the byte, so no round tests the good
    // file by accident.
    s[i] = static_cast<char>(s[i] ^ 0x41);
    EXPECT_FALSE(parses(s)) << "byte " << i;
  }
  // The fixed seed repeats the same changes on each run, so a failing round can be found again.
  std::mt19937 random(7);
  const std::string big = library_bytes(sample_library());
  for (int round = 0; round < 3000; ++round) {
    std::string s = big;
    int changes = 1 + static_cast<int>(random() % 4);
    // Offsets run from 32 to the last byte. The header is left alone here, so the damage falls on
    // the panels and the index.
    for (int k = 0; k < changes; ++k) s[32 + random() % (s.size() - 32)] = static_cast<char>(random());
    // About one round in four also cuts the file short, to between 32 bytes and one less than
    // before. The header always remains, which fixed() needs.
    if (random() % 4 == 0) s.resize(32 + random() % (s.size() - 32));
    parses(fixed(s));  // an answer either way; the sanitizers watch the reads
  }
}

// Built on HelpTest, not AssociatedHelpTest, because these tests make their own instances and
// expect some of them to fail.
class HelpLibraries : public HelpTest {};

TEST_F(HelpLibraries, FoundOnTheHelpPathInEitherFormAndByFullName) {
  std::string other = scratch_dir("other");
  // The copy's name is in capitals, so "more.hlp" in the case of two libraries is found only if
  // case is ignored.
  write_file(other + "/MORE.HLP", read_file(dir + "/test.hlp"));
  // Both lists put `other` first, where only MORE.HLP was written, so the search has to go on to
  // the second directory. The full names are tried with HELP set to "/nowhere", which shows that
  // they don't depend on the path. A name of blanks counts as a library that can't be opened.
  struct Case {
    const char *what;
    std::string help;
    std::string names;
    ULONG rc;
  } cases[] = {
      {"linux list", other + ":" + dir, "test.hlp", 0},
      {"drive list", "C:" + other + ";C:" + dir, "test.hlp", 0},
      {"name in another case", dir, "TEST.HLP", 0},
      {"full name", "/nowhere", dir + "/test.hlp", 0},
      {"drive name", "/nowhere", "C:" + dir + "\\test.hlp", 0},
      {"two libraries", dir + ":" + other, "test.hlp more.hlp", 0},
      {"not on the path", "/nowhere", "test.hlp", HMERR_OPEN_LIB_FILE},
      {"no name", dir, "  ", HMERR_OPEN_LIB_FILE},
  };
  for (const Case &c : cases) {
    // The variable is replaced for each case, before the call that has to find the library through
    // it.
    setenv("HELP", c.help.c_str(), 1);
    std::vector<plat::help::OpenLibrary> libraries;
    std::string detail;
    EXPECT_EQ(plat::help::open_libraries(c.names, &libraries, &detail), c.rc) << c.what << ": " << detail;
    // In these cases an error goes with an empty list, and success with at least one library.
    EXPECT_EQ(libraries.empty(), c.rc != 0) << c.what;
  }
}

TEST_F(HelpLibraries, AnInstanceWithoutItsLibraryAnswersErrors) {
  write_file(dir + "/bad.hlp", "not a help library at all, but long enough to have a header");
  // One byte over the limit, the smallest size that must be refused.
  write_file(dir + "/huge.hlp", std::string(plat::helpfile::kMaxFileSize + 1, 'x'));
  HWND main = make_frame(11000);
  // The two codes are separate because creation reports a library that failed even when another
  // one opened. Requests then work as long as one library serves, as the last two cases show.
  struct Case {
    const char *names;
    ULONG create_rc;
    ULONG display_rc;
  } cases[] = {
      {"missing.hlp", HMERR_OPEN_LIB_FILE, HMERR_DATABASE_NOT_OPEN},
      {"bad.hlp", HMERR_INVALID_LIB_FILE, HMERR_DATABASE_NOT_OPEN},
      {"huge.hlp", HMERR_INVALID_LIB_FILE, HMERR_DATABASE_NOT_OPEN},
      {"", HMERR_OPEN_LIB_FILE, HMERR_DATABASE_NOT_OPEN},
      {"missing.hlp test.hlp", HMERR_OPEN_LIB_FILE, 0},  // the one that opened serves
      {"test.hlp bad.hlp", HMERR_INVALID_LIB_FILE, 0},
  };
  for (const Case &c : cases) {
    ULONG rc = 0;
    HWND help = make_instance(c.names, kTable, &rc);
    // A failed library still yields an instance; the failure shows only in `rc`.
    ASSERT_NE(help, NULLHANDLE) << c.names;
    EXPECT_EQ(rc, c.create_rc) << c.names;
    WinAssociateHelpInstance(help, main);
    EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMSHORT(1501), MPFROMSHORT(HM_RESOURCEID)), c.display_rc) << c.names;
    EXPECT_EQ(send(help, HM_HELP_INDEX), c.display_rc) << c.names;
    // Help for help needs no library: the window's own text stands in.
    EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPVOID, MPVOID), 0u) << c.names;
    // Panel 0 stands for the built-in text, and 1500 is the library's own help for help.
    EXPECT_EQ(state(help).idPanel, c.display_rc ? 0 : 1500) << c.names;
    if (c.display_rc) {
      EXPECT_GT(state(help).cLines, 10u) << c.names;  // the built-in text
    }
    // Item 512 leads to panel 1510 in the table of frame 11000, so the answer turns on whether a
    // library can supply that panel.
    EXPECT_EQ(PlatHelpForWindow(main, 512), c.display_rc == 0) << c.names;
    // Each instance goes before the next is associated with the same frame.
    WinDestroyHelpInstance(help);
  }
  // A library named later serves from then on.
  HWND help = make_instance("missing.hlp");
  EXPECT_EQ(send(help, HM_SET_HELP_LIBRARY_NAME, MPFROMP("test.hlp")), 0u);
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMSHORT(1501), MPFROMSHORT(HM_RESOURCEID)), 0u);
  WinDestroyHelpInstance(help);
}

TEST_F(HelpLibraries, ABadHelpinitMakesNoInstance) {
  // With no structure there is nowhere to put a return code, so only the handle is checked.
  EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), NULLHANDLE);
  HELPINIT init{};
  // Four bytes short of the structure, so the size is what gets refused.
  init.cb = sizeof init - 4;
  init.pszHelpLibraryName = const_cast<PSZ>("test.hlp");
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_INVALID_INIT));
  // The size is right from here on, so the failures that follow come from the help table. The same
  // structure is reused, and each call must write its own return code.
  init.cb = sizeof init;
  init.phtHelpTable = PLAT_HELPTABLE_FROM_RESOURCE(4321);  // the program has no such table
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_HELPTABLE_UNDEFINE));
  init.hmodHelpTableModule = 0x7777;  // no such module
  init.phtHelpTable = PLAT_HELPTABLE_FROM_RESOURCE(2000);
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_HELPTABLE_UNDEFINE));
  // The first word of a subtable gives the number of words in each entry. An entry needs two, the
  // item and its panel, so 1 leaves no room for the panel.
  USHORT bad_size[] = {1, 512, 0};
  HELPTABLE table[] = {{11000, bad_size, 1501}, {0, nullptr, 0}};
  // The module is still 0x7777 from the step before, yet the code expected is the one for a
  // malformed table, not for a table that can't be found.
  init.phtHelpTable = table;
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_INVALID_HELPTABLE));
}

}  // namespace
}  // namespace helptest
