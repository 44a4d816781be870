// The code page 437 table behind every string the display draws.
#include <gtest/gtest.h>

#include <set>

#include "gpi/cp437.h"

namespace {

using plat::gpi::cp437_from_unicode;
using plat::gpi::cp437_glyph;
using plat::gpi::cp437_to_utf8;

// Checks the code page 437 table in both directions and its conversion to UTF-8. Bytes go to
// glyphs and back, then control codes and foreign characters are tried. The last test follows byte
// offsets through characters of different encoded lengths.
TEST(Cp437, EveryByteHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> glyphs;
  // Byte 0 is left out because it shows the same blank as the space, 0x20, and would fail the
  // uniqueness check.
  for (int b = 1; b < 256; ++b) {
    const char32_t g = cp437_glyph(static_cast<unsigned char>(b));
    EXPECT_TRUE(glyphs.insert(g).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(cp437_from_unicode(g), b) << "byte " << b;
  }
  EXPECT_EQ(cp437_glyph(0), U' ');  // shown blank
  struct Known {
    unsigned char byte;
    char32_t code;
  } known[] = {{0x01, U'\u263A'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x8E, U'\u00C4'},
               {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
               {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'},
               {0xFF, U'\u00A0'}, {'A', U'A'}};
  for (const Known &k : known) EXPECT_EQ(cp437_glyph(k.byte), k.code) << int(k.byte);
}

TEST(Cp437, ControlsAreThemselvesAndForeignCharactersHaveNoByte) {
  EXPECT_EQ(cp437_from_unicode(U'\t'), 9);
  EXPECT_EQ(cp437_from_unicode(U'\n'), 10);
  EXPECT_EQ(cp437_from_unicode(0), 0);
  // 0x7F maps to itself, although its glyph U+2302 maps back to the same byte.
  EXPECT_EQ(cp437_from_unicode(0x7F), 0x7F);
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // the euro sign
  EXPECT_EQ(cp437_from_unicode(U'\u00C0'), -1);  // A grave is not in the page
  EXPECT_EQ(cp437_from_unicode(0x1F600), -1);
}

TEST(Cp437, Utf8KeepsTheOffsetOfEveryByte) {
  std::basic_string<uint32_t> offsets;
  // The characters take 1, 2, 3 and 1 bytes, giving offsets 0, 1, 3 and 6, with the total, 7, as a
  // fifth entry.
  const std::string utf8 = cp437_to_utf8("a\x8e\xc9z", 4, &offsets);
  EXPECT_EQ(utf8, "a\u00C4\u2554z");
  ASSERT_EQ(offsets.size(), 5u);
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[1], 1u);
  EXPECT_EQ(offsets[2], 3u);
  EXPECT_EQ(offsets[3], 6u);
  EXPECT_EQ(offsets[4], 7u);
}

}  // namespace
