// Clipping with an ellipsis, flattening line breaks, mixed-case names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "b2base.h"

namespace {

struct ClipCase {
  const char *source;
  ULONG max;
  ULONG fromEnd;
  const char *text;
  ULONG result;
};

TEST(StrClip, Widths) {
  const ClipCase cases[] = {
      {"abcdefghij", 10, 0, "abcdefghij", 0},  // fits exactly
      {"abcdefghij", 11, 1, "abcdefghij", 0},
      {"abcdefghij", 8, 0, "abcde...", 1},
      {"abcdefghij", 8, 1, "...fghij", 1},
      {"abcdefghij", 4, 0, "a...", 1},
      {"abcdefghij", 4, 7, "...j", 1},         // any non-zero flag clips the front
      {"abcdefghij", 3, 0, "", 1},             // no room for anything but dots
      {"abcdefghij", 0, 1, "", 1},
      {"", 0, 0, "", 0},
      {"abc", 3, 0, "abc", 0},
  };
  for (const auto &c : cases) {
    char dest[32];
    std::memset(dest, '#', sizeof dest);
    char source[32];
    std::strcpy(source, c.source);
    SCOPED_TRACE(testing::Message() << c.source << " max " << c.max << " flag " << c.fromEnd);
    EXPECT_EQ(STRCLIP(dest, source, c.max, c.fromEnd), c.result);
    EXPECT_STREQ(dest, c.text);
    // Nothing is written past max + 1 bytes.
    EXPECT_EQ(dest[c.max + 1], '#');
    EXPECT_STREQ(source, c.source);
  }
}

TEST(StrClip, ShortenedTextIsExactlyMaxLong) {
  std::string longText(300, 'x');
  for (ULONG max = 4; max < 40; ++max) {
    char dest[64];
    for (ULONG flag : {0u, 1u}) {
      ASSERT_EQ(STRCLIP(dest, longText.data(), max, flag), 1u);
      EXPECT_EQ(std::strlen(dest), max);
    }
  }
}

struct StripCase {
  const char *input;
  const char *output;
};

TEST(StrStripCrlf, LineBreaksBecomeBlanks) {
  const StripCase cases[] = {
      {"first\r\nsecond\r\n", "first second "},
      {"one\ntwo", "one two"},
      {"\r\r\n", " "},
      {"a\rb", "ab"},
      {"no breaks", "no breaks"},
      {"", ""},
  };
  for (const auto &c : cases) {
    char text[64];
    std::strcpy(text, c.input);
    PSZ end = STRSTRIPCRLF(text);
    EXPECT_STREQ(text, c.output);
    EXPECT_EQ(end, text + std::strlen(c.output));
    EXPECT_EQ(*end, '\0');
  }
}

TEST(StrMixCaseProperName, Rules) {
  const StripCase cases[] = {
      {"macdonald", "MacDonald"},
      {"MACK", "Mack"},          // a k after Mac stays small
      {"mcintosh", "McIntosh"},
      {"o'brien", "O'Brien"},
      {"j.r. smith", "J.R. Smith"},
      {"machine", "MacHine"},    // only the first letters are looked at
      {"SMITH-JONES", "Smith-jones"},
      {"  ann   lee ", "  Ann   Lee "},
      {"mac", "Mac"},
      {"mc", "Mc"},
      {"o'", "O'"},
      {"j.", "J."},
      {"a b c", "A B C"},
      {"", ""},
  };
  for (const auto &c : cases) {
    char text[64];
    std::strcpy(text, c.input);
    PSZ end = STRMIXCASEPROPERNAME(text);
    EXPECT_STREQ(text, c.output) << "from " << c.input;
    EXPECT_EQ(end, text + std::strlen(c.input));
  }
}

// Words end at their blank: the look-ahead rules of a short word never reach
// into the next word.
TEST(StrMixCaseProperName, ShortWordsDoNotRaiseTheirNeighbours) {
  char text[] = "o' mac mc j. x";
  STRMIXCASEPROPERNAME(text);
  EXPECT_STREQ(text, "O' Mac Mc J. X");
}

}  // namespace
