// The message files the build makes: every number that is reported has a
// text, and the texts read as this system's messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "os2plat.h"

namespace {

// The text is cut to the returned length because DosGetMessage puts no terminator after it.
// Starting length at 0 gives an empty text if the call leaves it alone.
APIRET get(const char *file, ULONG number, std::string *text) {
  char buffer[1024];
  ULONG length = 0;
  APIRET rc = DosGetMessage(nullptr, 0, buffer, sizeof buffer, number, file, &length);
  *text = std::string(buffer, length);
  return rc;
}

// Every value defined in plat/errors.h.
std::set<ULONG> platform_error_codes() {
  // A file that can't be opened raises no error here: the loop reads nothing and the set stays
  // empty, which the caller has to notice.
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../platform/include/plat/errors.h");
  std::set<ULONG> codes;
  // The whole line must match, so a define whose value is not plain decimal, or that has a comment
  // behind it, is skipped.
  std::regex define(R"(^#define\s+(ERROR_\w+|NO_ERROR)\s+(\d+)\s*$)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, define)) codes.insert(static_cast<ULONG>(std::stoul(m[2])));
  return codes;
}

TEST(MessageDataFiles, EverySystemErrorCodeHasAText) {
  std::set<ULONG> codes = platform_error_codes();
  // Without this check an empty set would let the loop below pass with nothing tested.
  ASSERT_GT(codes.size(), 40u) << "errors.h not read";
  for (ULONG code : codes) {
    std::string text;
    EXPECT_EQ(get("OSO001.MSG", code, &text), NO_ERROR)
        << "no text for error code " << code << " in platform/res/oso001.txt";
  }
}

TEST(MessageDataFiles, CodesTheProgramReportsHaveErrorTexts) {
  for (ULONG code : {2u, 3u, 5u, 6u, 8u, 13u, 18u, 19u, 21u, 29u, 30u, 31u, 32u, 39u, 87u, 109u, 110u, 112u,
                     123u, 206u, 230u, 231u, 232u, 640u}) {
    std::string text;
    ASSERT_EQ(get("OSO001.MSG", code, &text), NO_ERROR) << code;
    char prefix[16];
    // The number is padded to four digits: 2 gives "OSO0002: " and 640 gives "OSO0640: ".
    std::snprintf(prefix, sizeof prefix, "OSO%04u: ", code);
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    // At least 11 characters must follow the prefix.
    EXPECT_GT(text.size(), std::strlen(prefix) + 10) << text;
    // WNDERROR passes no insertion texts: a text must not ask for one.
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
  }
}

TEST(MessageDataFiles, ApplicationAndLibraryMessages) {
  // The program's own messages are shown with two insertion texts, the
  // events file's name (%1) and its BAD copy's (%2); the others with none.
  struct File {
    const char *name;
    const char *component;
    std::vector<ULONG> numbers;
    char lastInsert;  // the highest %n a text may ask for; '0': none
  } files[] = {
      {"TARVO.MSG", "TRV", {1, 2, 3, 4, 5, 6, 8, 9, 10, 20}, '2'},
      {"B2BASE.MSG", "B2B", {6, 9, 12, 15, 18, 19, 20, 22, 27, 29, 37, 38}, '0'},
      {"HLLAPI.MSG", "HLL", {1, 2}, '0'},
  };
  for (const File &f : files) {
    for (ULONG n : f.numbers) {
      std::string text;
      ASSERT_EQ(get(f.name, n, &text), NO_ERROR) << f.name << " " << n;
      EXPECT_EQ(text.rfind(f.component, 0), 0u) << text;
      for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        EXPECT_TRUE(at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= f.lastInsert) << text;
    }
  }
}

}  // namespace
