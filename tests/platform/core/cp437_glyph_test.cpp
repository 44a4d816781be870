// The pictures code page 437 shows when drawn, and their UTF-8 offsets.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/cp437.h"

namespace {

using plat::cp437::from_unicode;
using plat::cp437::glyph;
using plat::cp437::glyphs_to_utf8;

// The loop starts at 1 because byte 0 is drawn as a blank, the same picture as the space at 0x20,
// and would count as shared.
TEST(Cp437Glyphs, EveryByteHasItsOwnGlyph) {
  std::set<char32_t> glyphs;
  for (int b = 1; b < 256; ++b) {
    const char32_t g = glyph(static_cast<unsigned char>(b));
    EXPECT_TRUE(glyphs.insert(g).second) << "byte " << b << " shares its glyph";
  }
  EXPECT_EQ(glyph(0), U' ');  // shown blank
  struct Known {
    unsigned char byte;
    char32_t code;
  } known[] = {{0x01, U'\u263A'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x8E, U'\u00C4'},
               {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
               {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'},
               {0xFF, U'\u00A0'}, {'A', U'A'}};
  for (const Known &k : known) EXPECT_EQ(glyph(k.byte), k.code) << int(k.byte);
}

TEST(Cp437Glyphs, Utf8KeepsTheOffsetOfEveryByte) {
  std::basic_string<uint32_t> offsets;
  // The offsets hold one entry per byte plus the end of the text. Here the characters take 1, 2, 3
  // and 1 bytes of UTF-8, so they start at 0, 1, 3 and 6, and the last entry, 7, is the whole
  // length.
  const std::string utf8 = glyphs_to_utf8(std::string_view("a\x8e\xc9z", 4), &offsets);
  EXPECT_EQ(utf8, "a\u00C4\u2554z");
  ASSERT_EQ(offsets.size(), 5u);
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[1], 1u);
  EXPECT_EQ(offsets[2], 3u);
  EXPECT_EQ(offsets[3], 6u);
  EXPECT_EQ(offsets[4], 7u);
}

}  // namespace
