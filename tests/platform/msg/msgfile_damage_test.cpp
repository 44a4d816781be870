// Damaged, truncated and foreign message files answer an error code; the
// reader never reads outside the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "os2plat.h"
#include "tool_runner.h"

namespace {

// Three messages make three index entries. The numbers 3 to 6 are absent, which the random test
// relies on to reach the "not found" answer.
const char kSource[] =
    "component DMG\n"
    "1 E One.\n"
    "2 I Two, which is a little longer.\n"
    "7 W Seven.\n"
    "+ And a second line.\n";

// Offsets in the file (see platform/dos/msg_format.h).
constexpr size_t kCount = 16, kIndexOffset = 20, kTextOffset = 24, kTextSize = 28, kIndex = 32;

// The low byte goes first, whatever the host's byte order: 36 is stored as 24 00 00 00.
void put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
// Reads from the high byte down. The unsigned cast keeps a byte such as 0xFF from being
// sign-extended over the bytes already collected.
uint32_t get32(const std::string &s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

class MessageFileDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = msgtest::scratch_dir("damage");
    std::string output;
    ASSERT_EQ(msgtest::compile_messages(dir_, "GOOD.MSG", kSource, &output), 0) << output;
    good_ = msgtest::read_file(dir_ + "/GOOD.MSG");
    // The header takes 32 bytes and three entries of 12 follow, 68 in all. The corruptions below
    // write at fixed places up to byte 67, so the file must reach past them.
    ASSERT_GT(good_.size(), kIndex + 3 * 12);
  }

  // The bytes go to BAD.MSG, which each call overwrites, so GOOD.MSG and good_ stay sound. The
  // file is opened by its full path and DPATH plays no part.
  APIRET get_from(const std::string &bytes, ULONG number, std::string *text = nullptr) {
    std::string path = dir_ + "/BAD.MSG";
    msgtest::write_file(path, bytes);
    char buffer[256];
    ULONG length = 0;
    APIRET rc = DosGetMessage(nullptr, 0, buffer, sizeof buffer, number, path.c_str(), &length);
    if (text) *text = std::string(buffer, length);
    return rc;
  }

  std::string dir_;
  std::string good_;
};

TEST_F(MessageFileDamage, SoundFileReadsBack) {
  std::string text;
  ASSERT_EQ(get_from(good_, 7, &text), NO_ERROR);
  EXPECT_EQ(text, "DMG0007: Seven.\r\nAnd a second line.");
}

TEST_F(MessageFileDamage, EveryTruncationIsDamaged) {
  // Length 0 is the empty file and the last round lacks just one byte. The whole file is left out
  // because it is valid.
  for (size_t length = 0; length < good_.size(); ++length)
    EXPECT_EQ(get_from(good_.substr(0, length), 1), ERROR_MR_INV_MSGF_FORMAT) << "cut at " << length;
}

TEST_F(MessageFileDamage, TableOfCorruptions) {
  // The index cases use the entry layout: number at 0, text offset at 4, text length at 8, type at
  // 10 and a reserved byte at 11. With 12 bytes an entry, kIndex + 12 and kIndex + 24 are the
  // second and third numbers.
  struct Case {
    const char *what;
    std::function<void(std::string &)> damage;
  } cases[] = {
      {"foreign magic", [](std::string &s) { s[0] = 'X'; }},
      {"text-mode copy of the magic", [](std::string &s) { s.erase(4, 1); }},
      {"future version", [](std::string &s) { s[8] = 2; }},
      {"header size", [](std::string &s) { s[10] = 40; }},
      {"component of lower case", [](std::string &s) { s[12] = 'd'; }},
      {"empty component", [](std::string &s) { s[12] = 0; }},
      {"count one too many", [](std::string &s) { put32(s, kCount, get32(s, kCount) + 1); }},
      {"count huge", [](std::string &s) { put32(s, kCount, 0xFFFFFFFFu); }},
      {"count and text offset huge together",
       [](std::string &s) {
         // 12 times 0x15555555 is 0xFFFFFFFC, and adding 32 wraps to 28 in 32 bits. The stored
         // text offset then agrees with a 32-bit sum made from the count, so a reader that
         // compares only those two would accept an index far larger than the file.
         put32(s, kCount, 0x15555555u);
         put32(s, kTextOffset, 32u + 12u * 0x15555555u);
       }},
      {"index offset", [](std::string &s) { put32(s, kIndexOffset, 36); }},
      {"text offset", [](std::string &s) { put32(s, kTextOffset, get32(s, kTextOffset) - 1); }},
      {"text size too large", [](std::string &s) { put32(s, kTextSize, get32(s, kTextSize) + 1); }},
      {"text size wraps", [](std::string &s) { put32(s, kTextSize, 0xFFFFFFFFu); }},
      {"trailing bytes", [](std::string &s) { s += "junk"; }},
      {"numbers out of order", [](std::string &s) { put32(s, kIndex + 12, 1); }},
      {"duplicate number", [](std::string &s) { put32(s, kIndex + 24, 2); }},
      {"text offset beyond the text",
       [](std::string &s) { put32(s, kIndex + 4, get32(s, kTextSize)); }},
      {"text offset wraps", [](std::string &s) { put32(s, kIndex + 4, 0xFFFFFFF0u); }},
      {"text length beyond the text", [](std::string &s) { s[kIndex + 8] = static_cast<char>(0xFF); }},
      {"unknown type", [](std::string &s) { s[kIndex + 10] = 'Q'; }},
      {"reserved byte set", [](std::string &s) { s[kIndex + 11] = 1; }},
      {"a text file", [](std::string &s) { s = "component X\n1 E text\n"; }},
      {"empty file", [](std::string &s) { s.clear(); }},
  };
  for (const Case &c : cases) {
    // Each case damages a fresh copy, so the changes don't add up.
    std::string bytes = good_;
    c.damage(bytes);
    // Every number of the file, also one that is still intact, answers the error:
    // a file with any damage is not trusted at all.
    for (ULONG number : {1u, 2u, 7u})
      EXPECT_EQ(get_from(bytes, number), ERROR_MR_INV_MSGF_FORMAT) << c.what << ", message " << number;
  }
}

TEST_F(MessageFileDamage, OversizedFileIsRefusedUnread) {
  std::string bytes = good_;
  // This is 9437184 bytes. The sound file stays at the front and only the filler follows it.
  bytes.resize(9u << 20, 'x');
  EXPECT_EQ(get_from(bytes, 1), ERROR_MR_INV_MSGF_FORMAT);
}

TEST_F(MessageFileDamage, RandomByteChangesNeverCrash) {
  // The fixed seed gives the same changes on each run, so a failing round can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good_;
    // One to four bytes change. A new value may equal the old one, so a round can leave the file
    // sound.
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    std::string text;
    // The numbers run from 1 to 8, so both present and absent messages are asked for.
    APIRET rc = get_from(bytes, 1 + random() % 8, &text);
    // Success is allowed too, since the changes may have altered nothing.
    EXPECT_TRUE(rc == NO_ERROR || rc == ERROR_MR_MID_NOT_FOUND || rc == ERROR_MR_INV_MSGF_FORMAT) << rc;
  }
}

}  // namespace
