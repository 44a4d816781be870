/*
 * Checks the conversions between code page 437 and Unicode, UTF-8 and Latin-1. Single characters
 * come first: each byte has its own character and converts back, while a character without a byte
 * gives -1. The string conversions follow, where losses are counted: decoding into the code page
 * leaves a character out, encoding to Latin-1 puts a question mark in its place. Text conversion
 * and the pictures used for drawing are kept apart, so bytes below 0x20 stay controls in text.
 */
#include "platform/core/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace plat;

TEST(Cp437, EveryByteIsADistinctCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t c = cp437::to_unicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares U+" << std::hex << uint32_t(c);
    // The result has to be wider than a byte, since -1 stands for no such character and 0 to 255
    // are all valid answers.
    EXPECT_EQ(cp437::from_unicode(c), b) << "byte " << b;
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, KnownCharactersOfTheUpperHalf) {
  struct Case {
    uint8_t byte;
    char32_t c;
  } cases[] = {{0x80, U'Ç'}, {0x82, U'é'}, {0x9E, U'₧'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'},
               {0xE1, U'ß'}, {0xE3, U'π'}, {0xEA, U'Ω'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, 0x00A0}};
  for (const auto &c : cases) {
    EXPECT_EQ(cp437::to_unicode(c.byte), c.c) << std::hex << int(c.byte);
    EXPECT_EQ(cp437::from_unicode(c.c), c.byte) << std::hex << int(c.byte);
  }
}

// The arrow, the smiley, the bullet and the circle are pictures the code page draws for control
// bytes, yet as text they are refused like the euro sign. The last value lies just past the end of
// Unicode.
TEST(Cp437, CharactersOutsideTheCodePageAreRefused) {
  for (char32_t c : {U'€', U'ā', U'Ж', U'“', U'→', U'☺', U'•', U'○', char32_t(0xFFFF), char32_t(0x1F600),
                     char32_t(0x110000)})
    EXPECT_EQ(cp437::from_unicode(c), -1) << "U+" << std::hex << uint32_t(c);
}

// These go one way only: β is accepted as 0xE1, but that byte reads back as ß, so such a character
// does not survive a round trip.
TEST(Cp437, UnicodeTwinsMapToTheirLetter) {
  EXPECT_EQ(cp437::from_unicode(U'β'), 0xE1);
  EXPECT_EQ(cp437::from_unicode(U'μ'), 0xE6);
  EXPECT_EQ(cp437::from_unicode(U'Ω'), 0xEA);  // ohm sign U+2126
  EXPECT_EQ(cp437::from_unicode(U'∈'), 0xEE);
}

TEST(Cp437, ControlGlyphsAreForDrawingOnly) {
  // Text keeps controls; the pictures are distinct but never read back as
  // controls (a pasted bullet must not become a bell, a circle a tab).
  std::set<char32_t> glyphs;
  for (int b = 1; b < 256; ++b) glyphs.insert(cp437::glyph(static_cast<uint8_t>(b)));
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(cp437::glyph(0x00), U' ') << "NUL draws as a blank";
  EXPECT_EQ(cp437::to_unicode(0x09), U'\t');
  EXPECT_EQ(cp437::glyph(0x07), U'•');
  EXPECT_EQ(cp437::glyph(0x7F), U'⌂');
  EXPECT_EQ(cp437::glyph(0x82), U'é');
  for (int b = 1; b < 0x20; ++b) EXPECT_EQ(cp437::from_unicode(cp437::glyph(static_cast<uint8_t>(b))), -1) << b;
}

TEST(Cp437, Utf8RoundTripOfAllBytes) {
  std::string all;
  // Appended byte by byte because the text contains a NUL, at which a C string would end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp437::to_utf8(all);
  EXPECT_EQ(cp437::to_utf8("Z\x81rich \xC4 1\xAB"), "Zürich ─ 1½");
  cp437::Decoded back = cp437::from_utf8(utf8);
  EXPECT_EQ(back.bytes, all);
  EXPECT_EQ(back.refused, 0u);
}

// The count is per bad sequence, not per byte: a truncated E2 94 counts once and the y after it is
// kept. C0 can never lead a sequence, so it and the AF behind it count as two.
TEST(Cp437, Utf8CharactersItCannotHoldAndBadSequencesAreLeftOutAndCounted) {
  struct Case {
    const char *utf8;
    const char *bytes;
    size_t refused;
  } cases[] = {
      {"a€b", "ab", 1},
      {"\xC3\xA9t\xC3\xA9", "\x82t\x82", 0},  // été
      {"x\xC0\xAFy", "xy", 2},                  // overlong: bad lead, stray continuation
      {"x\xE2\x94y", "xy", 1},                  // truncated: y survives
      {"x\xED\xA0\x80y", "xy", 1},              // an encoded surrogate
      {"x\xF4\x90\x80\x80y", "xy", 1},          // beyond U+10FFFF
      {"\x80\x80", "", 2},                      // continuation bytes alone
      {"\xE2\x82", "", 1},                      // cut at the end
  };
  for (const auto &c : cases) {
    cp437::Decoded d = cp437::from_utf8(c.utf8);
    EXPECT_EQ(d.bytes, c.bytes) << c.utf8;
    EXPECT_EQ(d.refused, c.refused) << c.utf8;
  }
}

TEST(Cp437, Latin1BothWays) {
  size_t replaced = 0;
  // The line and the π have no place in Latin-1; each becomes a question mark, so the length stays
  // the same and `replaced` is 2.
  EXPECT_EQ(cp437::to_latin1("caf\x82 \xC4\xE3", &replaced), "caf\xE9 ??");
  EXPECT_EQ(replaced, 2u);
  cp437::Decoded d = cp437::from_latin1("caf\xE9 \xA4");  // ¤ is not in CP437
  EXPECT_EQ(d.bytes, "caf\x82 ");
  EXPECT_EQ(d.refused, 1u);
}

}  // namespace
