// DosEditName patterns and the wildcard matching of searches.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/find_match.h"
#include "os2plat.h"

namespace {

TEST(EditName, PatternsGiveTheNamesTheCallersExpect) {
  struct Case {
    const char *source, *edit, *result;
  } cases[] = {
      {"EVENTS.DAT", "*.BAK", "EVENTS.BAK"},
      {"EVENTS", "*.BAK", "EVENTS.BAK"},
      {"events.dat", "*.BAK", "events.BAK"},
      {"A.B.C", "*.BAK", "A.B.BAK"},  // only the last extension goes
      {".profile", "*.BAK", ".profile.BAK"},
      {"EVENTS.DAT", "*.*", "EVENTS.DAT"},
      {"EVENTS", "*.*", "EVENTS"},
      {"EVENTS.DAT", "*", "EVENTS.DAT"},
      {"EVENTS.DAT", "NEW.*", "NEW.DAT"},
      {"EVENTS.DAT", "??????.OLD", "EVENTS.OLD"},
      {"EVENTS.DAT", "???.*", "EVE.DAT"},
      {"EVENTS.DAT", "X?????.*", "XVENTS.DAT"},
      {"EVENTS.DAT", "*S.TXT", "EVENTS.TXT"},
      {"EVENTS.DAT", "COPY", "COPY"},
      {"AB", "????X", "ABX"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.source) + " with " + c.edit);
    // The filler makes a call that reports success without writing its result fail the comparison.
    char target[CCHMAXPATH] = "garbage";
    ASSERT_EQ(DosEditName(1, c.source, c.edit, target, sizeof target), NO_ERROR);
    EXPECT_STREQ(target, c.result);
  }
}

TEST(EditName, RefusesOtherLevelsAndShortBuffers) {
  char target[16];
  EXPECT_EQ(DosEditName(2, "A.B", "*.C", target, sizeof target), ERROR_INVALID_PARAMETER);
  // EVENTS.BAK has 10 characters and needs an eleventh byte for its zero, so 10 is refused and 11
  // just fits.
  EXPECT_EQ(DosEditName(1, "EVENTS.DAT", "*.BAK", target, 10), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosEditName(1, "EVENTS.DAT", "*.BAK", target, 11), NO_ERROR);
  EXPECT_EQ(DosEditName(1, nullptr, "*.BAK", target, 11), ERROR_INVALID_PARAMETER);
}

// A dot in the pattern may match the end of a name without an extension, but only if the rest can
// match nothing: "EVENTS.*" takes EVENTS, "*.DAT" does not.
TEST(WildcardMatch, StarsQuestionMarksAndDots) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*", "EVENTS.DAT", true},
      {"*.*", "EVENTS", true},
      {"*.*", "EVENTS.DAT", true},
      {"*.DAT", "events.dat", true},
      {"*.DAT", "EVENTS", false},
      {"*.DAT", "EVENTS.DATA", false},
      {"EVENTS.*", "EVENTS", true},
      {"E?ENTS.DAT", "EVENTS.DAT", true},
      {"E?ENTS.DAT", "EENTS.DAT", false},
      {"EVENTS.D??", "EVENTS.D", true},  // "?" takes nothing at the end
      {"A?.B", "A.B", true},             // nor at a dot
      {"A?B", "A.B", false},
      {"*S*", "EVENTS.DAT", true},
      {"*X*", "EVENTS.DAT", false},
      {"EVENTS.DAT", "events.dat", true},
      {"caf\x82", "CAF\x90", true},  // accented letters of code page 437
      {"", "A", false},
      {"**************************b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  // The last row, 26 stars before a letter the name lacks, would hardly end in a matcher that
  // retries each star against every split of the name.
  for (const Case &c : cases)
    EXPECT_EQ(plat::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
