// Damaged profile files are read as far as they are sound; nothing that
// was there is lost when the file is next written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "os2plat.h"
#include "platform/prf/prf_format.h"
#include "tests/support/test_env.h"

namespace {

// Replaces the whole file. The stream closes on return, so the bytes are on disk before the next
// profile call looks at them.
void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that can't be opened gives an empty string, so comparing the result with known non-empty
// bytes also proves that the file is there.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `length` goes in as the room in the buffer and comes back as the bytes copied. A stored text
// comes back with its terminating zero, which is why callers compare with std::string("ok\0", 3)
// and not with "ok".
std::string query(const char *app, const char *key) {
  char buffer[256];
  ULONG length = sizeof buffer;
  if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, buffer, &length)) return "<missing>";
  return std::string(buffer, length);
}

// Leaves application A open, so damaged lines put after it count as A's own keys.
const std::string kSoundStart = "[\"A\"]\n\"before\" = \"ok\"\n";
// The leading newline ends whatever line the damage left open, so the header of Z starts on a line
// of its own.
const std::string kSoundEnd = "\n[\"Z\"]\n\"after\" = hex 01 02\n";

TEST(ProfileDamage, TableOfDamagedInputs) {
  struct Case {
    const char *what;
    std::string damage;
    // Keys of the damaged part that must still read (app, key, value); the
    // sound parts before and after must always read.
    std::vector<std::vector<std::string>> kept;
    // Pairs of application and key that must answer "<missing>". Where both lists are empty, as
    // for the binary garbage, only the sound parts around the damage are checked.
    std::vector<std::vector<std::string>> gone;
  } cases[] = {
      {"unclosed quote", "\"bad = \"x\"\n\"good\" = \"y\"\n", {{"A", "good", std::string("y\0", 2)}}, {}},
      {"value without quotes", "\"bad\" = text\n", {}, {{"A", "bad"}}},
      {"odd hex digits", "\"bad\" = hex 01 0\n", {}, {{"A", "bad"}}},
      {"not hex", "\"bad\" = hex zz\n", {}, {{"A", "bad"}}},
      {"damaged continuation drops the value", "\"bad\" = hex 01\n    02 xx\n", {}, {{"A", "bad"}}},
      {"bad escape", "\"bad\" = \"\\q\"\n", {}, {{"A", "bad"}}},
      {"escaped zero inside a text", "\"bad\" = \"a\\x00b\"\n", {}, {{"A", "bad"}}},
      {"text after the value", "\"bad\" = \"x\" y\n", {}, {{"A", "bad"}}},
      {"no equals sign", "\"bad\" \"x\"\n", {}, {{"A", "bad"}}},
      {"empty key", "\"\" = \"x\"\n", {}, {}},
      {"zero byte in a line", std::string("\"bad\" = \"a\0b\"\n", 15), {}, {{"A", "bad"}}},
      {"control character", "\"bad\" = \"a\x01" "b\"\n", {}, {{"A", "bad"}}},
      // A damaged header hides its keys: they must not land in the application above.
      {"damaged header", "[\"B\"\n\"inB\" = \"x\"\n", {}, {{"A", "inB"}, {"B", "inB"}}},
      {"header with junk", "[\"B\"] junk\n\"inB\" = \"x\"\n", {}, {{"A", "inB"}, {"B", "inB"}}},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x00\x01", 12), {}, {}},
      {"very long line", std::string(1 << 20, 'x') + "\n", {}, {}},
      {"name too long", "\"" + std::string(2000, 'k') + "\" = \"x\"\n", {}, {}},
      {"value too long", "\"bad\" = hex" + std::string(70000, ' ') + [] {
         // Gives 70,000 bytes as hex pairs, above the 65,535 that a write accepts, so the reader
         // must drop the value and still find Z behind it.
         std::string s;
         for (int i = 0; i < 70000; ++i) s += " 00";
         return s;
       }() + "\n",
       {},
       {{"A", "bad"}}},
  };
  // All cases use the same path in one process, so each round also relies on the queries seeing
  // the file's new contents.
  for (const Case &c : cases) {
    write_file(getenv("USER_INI"), kSoundStart + c.damage + kSoundEnd);
    EXPECT_EQ(query("A", "before"), std::string("ok\0", 3)) << c.what;
    EXPECT_EQ(query("Z", "after"), "\1\2") << c.what;
    for (const auto &k : c.kept) EXPECT_EQ(query(k[0].c_str(), k[1].c_str()), k[2]) << c.what;
    // Entries here have two elements only; there is no expected value at index 2.
    for (const auto &g : c.gone) EXPECT_EQ(query(g[0].c_str(), g[1].c_str()), "<missing>") << c.what;
  }
}

TEST(ProfileDamage, CutFileKeepsWhatCameBefore) {
  std::string full = kSoundStart + "\"second\" = hex 0a 0b 0c\n" + kSoundEnd;
  // Runs from the empty file up to and including the full length, where nothing is cut.
  for (size_t length = 0; length <= full.size(); ++length) {
    write_file(getenv("USER_INI"), full.substr(0, length));
    std::string before = query("A", "before");
    // One byte less and the line of "before" lacks its newline; for such cuts nothing is demanded
    // of this key.
    if (length >= kSoundStart.size()) {
      EXPECT_EQ(before, std::string("ok\0", 3)) << length;
    }
    // A cut never makes up a wrong value: a key is either whole or missing,
    // except a hex value cut at a byte boundary, which reads shorter.
    std::string second = query("A", "second");
    // rfind at position 0 asks whether `second` is a beginning of the three bytes. A cut after
    // "hex 0a 0b" may give two bytes, and an empty value passes too, but 0a 0c would fail.
    EXPECT_TRUE(second == "<missing>" || std::string("\x0a\x0b\x0c").rfind(second, 0) == 0) << length;
  }
}

// A write puts back only what could be read, so the broken line would vanish from the profile. The
// copy named .bad must hold the old file byte for byte, while the sound keys move on into the new
// one.
TEST(ProfileDamage, WritingADamagedFileKeepsTheOldOne) {
  std::string path = getenv("USER_INI");
  std::string damaged = kSoundStart + "\"lost?\" = broken\n" + kSoundEnd;
  write_file(path, damaged);
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "new", "value"));
  EXPECT_EQ(read_file(path + ".bad"), damaged);
  EXPECT_EQ(query("A", "before"), std::string("ok\0", 3));
  EXPECT_EQ(query("A", "new"), std::string("value\0", 6));
  EXPECT_EQ(query("Z", "after"), "\1\2");
  // The rewritten file is sound: the next write makes no new copy.
  std::filesystem::remove(path + ".bad");
  // The value differs from the stored one, so the file really has to be written and the absence of
  // a copy means something.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "new", "again"));
  EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

// If the old keys can't be read, writing only the new one would lose them, so the write must fail
// and leave the file as it was.
TEST(ProfileDamage, UnreadableFileIsNeverReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string path = getenv("USER_INI");
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "precious"));
  std::string before = read_file(path);
  // Only the file is closed off. Its directory stays writable, so putting a new file in its place
  // would still be possible, and the refusal must come from the failed read.
  chmod(path.c_str(), 0);
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k2", "v"));
  // The mode must be restored before the comparison, or read_file could not open the file and
  // would give an empty string.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(read_file(path), before);
}

// The query treats the path like a profile without entries, but the write has no file it could
// replace and must answer false.
TEST(ProfileDamage, ProfileThatIsADirectoryReadsEmpty) {
  std::string dir = testenv::root() + "/dir.ini";
  std::filesystem::create_directories(dir);
  setenv("USER_INI", dir.c_str(), 1);
  EXPECT_EQ(query("A", "k"), "<missing>");
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "v"));
}

TEST(ProfileDamage, RandomBytesNeverCrashTheReader) {
  // The fixed seed gives the same changes on every run, so a failing round can be repeated.
  std::mt19937 random(99);
  // Starts from sound text with binary data, a text with its zero and a longer run of bytes. A few
  // changed bytes then get further into the parser than pure noise would.
  std::string base = plat::prf::serialize([] {
    plat::prf::Contents c;
    c.set("Tarvo", "Version", std::string("\x2d\x01\0\0", 4));
    c.set("Tarvo", "EventsDemo", std::string("C:\\X.DAT\0", 9));
    c.set("Other", "Bin", std::string(40, '\x7f'));
    return c;
  }());
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = base;
    int changes = 1 + static_cast<int>(random() % 6);
    // Positions may repeat and a byte may be replaced by itself, so up to six changes are made,
    // and sometimes none that shows.
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    plat::prf::Contents contents;
    // The answer is ignored because damage is expected here; `contents` keeps whatever could be
    // read.
    plat::prf::parse(bytes.data(), bytes.size(), &contents);
    // What was read writes out and reads back the same.
    plat::prf::Contents again;
    std::string text = plat::prf::serialize(contents);
    EXPECT_TRUE(plat::prf::parse(text.data(), text.size(), &again));
    // Compares the written texts: serializing what was just read must reproduce the text exactly.
    // ASSERT stops at the first round that differs.
    ASSERT_EQ(plat::prf::serialize(again), text);
  }
}

}  // namespace
