// DosGetMessage over files made by msgc: insertions, prefixes, lines,
// truncation and the argument errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os2plat.h"
#include "tool_runner.h"

namespace {

// The numbers leave gaps, such as 6 to 9, for the tests of missing messages. Doubled backslashes
// reach msgc as single ones, while \xc3\xa9 is the UTF-8 form of one letter.
const char kSource[] =
    "# test messages\n"
    "component TST\n"
    "\n"
    "1 E Plain error.\n"
    "2 W Watch out.\n"
    "3 I Just so you know.\n"
    "4 P Continue?\n"
    "5 H Some help.\n"
    "10 I Copy %1 to %2.\n"
    "11 I %9 and %1%1, 100%% sure\n"
    "12 E First line.\n"
    "+ Second line.\n"
    "+\n"
    "+ After a blank line.\n"
    "13 I Caf\xc3\xa9 \\x41 C:\\OS2 \\\\x41\n"
    "65535 I A high number.\n"
    "123456 E Six digits.\n";

class GetMessage : public ::testing::Test {
 protected:
  // Each test compiles its own copy of the source. A failed compile ends the test here and shows
  // what msgc printed.
  void SetUp() override {
    dir_ = msgtest::scratch_dir("getmessage");
    std::string output;
    ASSERT_EQ(msgtest::compile_messages(dir_, "TEST.MSG", kSource, &output), 0) << output;
    file_ = dir_ + "/TEST.MSG";
  }

  // The text of a message, or "<rc>" when the call fails.
  std::string get(ULONG number, std::vector<const char *> inserts = {}, ULONG size = 512) {
    // The table holds the callers' pointers, not copies, so the texts must outlive the call. The
    // cast is needed because the interface takes PCHAR.
    std::vector<PCHAR> table;
    for (const char *s : inserts) table.push_back(const_cast<PCHAR>(s));
    std::string buffer(size, '\0');
    // A value above the default size of 512 makes the length check below fail if a successful call
    // never sets the length.
    ULONG length = 12345;
    // With no insertions the call gets a null table and a count of 0, as a caller without
    // insertion texts would pass them.
    APIRET rc = DosGetMessage(table.empty() ? nullptr : table.data(), static_cast<ULONG>(table.size()),
                              buffer.data(), size, number, file_.c_str(), &length);
    if (rc != NO_ERROR) return "<" + std::to_string(rc) + ">";
    EXPECT_LE(length, size);
    return buffer.substr(0, length);
  }

  std::string dir_;
  std::string file_;
};

TEST_F(GetMessage, ErrorsAndWarningsCarryTheirIdentifier) {
  EXPECT_EQ(get(1), "TST0001: Plain error.");
  EXPECT_EQ(get(2), "TST0002: Watch out.");
  EXPECT_EQ(get(3), "Just so you know.");
  EXPECT_EQ(get(4), "Continue?");
  EXPECT_EQ(get(5), "Some help.");
  // The number keeps all its digits when it has more than four.
  EXPECT_EQ(get(123456), "TST123456: Six digits.");
  EXPECT_EQ(get(65535), "A high number.");
}

TEST_F(GetMessage, InsertionTexts) {
  // A placeholder may be used twice or out of order: in message 11, %9 takes the ninth text "i"
  // and %1%1 gives "aa". A doubled percent sign comes back doubled.
  struct Case {
    ULONG number;
    std::vector<const char *> inserts;
    std::string expected;
  } cases[] = {
      {10, {"A.TXT", "B.TXT"}, "Copy A.TXT to B.TXT."},
      {10, {"A.TXT"}, "Copy A.TXT to %2."},           // a missing insertion stays as written
      {10, {}, "Copy %1 to %2."},
      {10, {"%2", "X"}, "Copy %2 to X."},             // insertions are not expanded again
      {10, {"", ""}, "Copy  to ."},
      {11, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "i and aa, 100%% sure"},
  };
  for (const Case &c : cases) EXPECT_EQ(get(c.number, c.inserts), c.expected) << "message " << c.number;
}

TEST_F(GetMessage, NullInsertionTextStaysAsWritten) {
  // The count covers both slots, so this differs from a table that is too short: the second slot
  // exists but holds null.
  PCHAR table[2] = {const_cast<PCHAR>("A"), nullptr};
  char buffer[64];
  ULONG length = 0;
  ASSERT_EQ(DosGetMessage(table, 2, buffer, sizeof buffer, 10, file_.c_str(), &length), NO_ERROR);
  EXPECT_EQ(std::string(buffer, length), "Copy A to %2.");
}

TEST_F(GetMessage, LinesAreSeparatedByCrLfWithoutAFinalLineEnd) {
  // The lone "+" in the source makes an empty line, hence two line ends in a row. The identifier
  // stands only before the first line.
  EXPECT_EQ(get(12), "TST0012: First line.\r\nSecond line.\r\n\r\nAfter a blank line.");
}

TEST_F(GetMessage, SourceTextBecomesCodePage437) {
  // é is 0x82 in code page 437; \x41 is a byte; a lone backslash is itself.
  EXPECT_EQ(get(13), "Caf\x82 A C:\\OS2 \\x41");
}

TEST_F(GetMessage, LongTextIsCutAtTheBufferAndNotTerminated) {
  const std::string full = "TST0012: First line.\r\nSecond line.\r\n\r\nAfter a blank line.";
  // The full text has 57 characters. Size 9 ends right after the prefix "TST0012: ", 10 takes one
  // letter more, 56 loses the final period and 57 fits exactly.
  for (ULONG size : {1u, 5u, 9u, 10u, static_cast<ULONG>(full.size() - 1), static_cast<ULONG>(full.size())}) {
    // The four extra bytes are guards: they must still be '#' after the call, which also shows
    // that no terminator was added.
    std::string buffer(size + 4, '#');
    ULONG length = 0;
    ASSERT_EQ(DosGetMessage(nullptr, 0, buffer.data(), size, 12, file_.c_str(), &length), NO_ERROR) << size;
    EXPECT_EQ(length, size);
    EXPECT_EQ(buffer.substr(0, size), full.substr(0, size));
    EXPECT_EQ(buffer.substr(size), "####") << "wrote beyond the buffer of " << size;
  }
  // Cut inside an insertion text.
  EXPECT_EQ(get(10, {"LONGNAME.TXT", "B"}, 9), "Copy LONG");
}

TEST_F(GetMessage, TextThatFitsIsNotTerminatedEither) {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  ULONG length = 0;
  ASSERT_EQ(DosGetMessage(nullptr, 0, buffer, sizeof buffer, 3, file_.c_str(), &length), NO_ERROR);
  ASSERT_EQ(length, 17u);
  EXPECT_EQ(buffer[17], '#');
}

TEST_F(GetMessage, MissingNumberAndMissingFile) {
  // The three numbers lie in a gap of the file, below its first message and above its last.
  EXPECT_EQ(get(6), "<317>");
  EXPECT_EQ(get(0), "<317>");
  EXPECT_EQ(get(0xFFFFFFFFu), "<317>");
  file_ = dir_ + "/NOSUCH.MSG";
  EXPECT_EQ(get(1), "<318>");
  file_ = dir_;  // a directory is not a message file
  EXPECT_EQ(get(1), "<318>");
}

TEST_F(GetMessage, ArgumentErrors) {
  char buffer[64];
  // The length starts at 7 so that the check for 0 proves the call cleared it although it failed.
  ULONG length = 7;
  // Ten slots are one more than the placeholders %1 to %9 can name.
  PCHAR ten[10] = {};
  EXPECT_EQ(DosGetMessage(ten, 10, buffer, sizeof buffer, 1, file_.c_str(), &length), ERROR_MR_INV_IVCOUNT);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(DosGetMessage(nullptr, 2, buffer, sizeof buffer, 1, file_.c_str(), &length), ERROR_MR_INV_IVCOUNT);
  // A buffer of size 0 is an error, not a text cut to nothing.
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 0, 1, file_.c_str(), &length), ERROR_MR_MSG_TOO_LONG);
  EXPECT_EQ(DosGetMessage(nullptr, 0, nullptr, 64, 1, file_.c_str(), &length), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 64, 1, nullptr, &length), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 64, 1, file_.c_str(), nullptr), ERROR_INVALID_PARAMETER);
  // An empty name answers a different error from a null one: it counts as a file that can't be
  // reached.
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 64, 1, "", &length), ERROR_MR_UN_ACC_MSGF);
}

}  // namespace
