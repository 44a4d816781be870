// Shared pieces of the events-file and I/O tests: a scratch directory per
// test, raw file contents, entries built byte by byte (independently of the
// code under test), sample records and record comparison.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/core_services.h"
#include "app/io/events_file.h"
#include "os2plat.h"
#include "tests/support/test_env.h"
#include "tarvo/event.h"

namespace iotest {

using Bytes = std::vector<uint8_t>;

// Truncating makes each call replace the file whole, so a test can write several contents to one
// path in turn.
inline void writeFile(const std::string &path, const Bytes &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
}

// A file that cannot be opened gives an empty result, the same as an empty file; use exists() to
// tell the two apart.
inline Bytes readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  return Bytes(text.begin(), text.end());
}

inline bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A directory of its own for the running test.
inline std::string testDir() {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain slashes, which would otherwise turn into nested
  // directories.
  std::replace(leaf.begin(), leaf.end(), '/', '_');
  std::string dir = testenv::root() + "/" + leaf;
  std::error_code ignored;
  // Files left by an earlier run, such as an old EVENTS.BAD, would change the outcome. The error
  // code is ignored because there is often nothing to remove, while a failure to create the
  // directory throws.
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  return dir;
}

// ---- Building entries by hand ---------------------------------------------

inline void put(Bytes &out, const void *data, size_t n) {
  // The bytes are copied as they are, so a string's NUL is written only if n counts it.
  const uint8_t *p = static_cast<const uint8_t *>(data);
  out.insert(out.end(), p, p + n);
}
// The low byte goes first whatever the host's order: 12345 is 0x3039 and becomes 39 30 00 00.
inline void put32(Bytes &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void put16(Bytes &out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// The text must be 21 characters and a NUL, because 22 bytes are read from it whatever its length.
inline void putHeader(Bytes &out, const char *text) { put(out, text, 22); }

// at() numbers the strings 0 to 4 in the order the file stores them, and the loops over lengths,
// texts and checksum all rely on it. It returns a reference into this object, which must outlive
// its use.
struct Texts {
  std::string title = "Title";
  std::string program = "C:\\BIN\\PROG.EXE";
  std::string parameters = "-a b";
  std::string workingDir = "C:\\WORK";
  std::string message = "Hello";
  const std::string &at(int i) const {
    const std::string *all[] = {&title, &program, &parameters, &workingDir, &message};
    return *all[i];
  }
};

// The checksum as the file defines it: the fixed part with its checksum
// field as 0, then every string byte.
inline uint32_t sumOf(const uint8_t *fixed, const Texts &t) {
  uint32_t sum = 0;
  // Bytes 140 to 143 hold the checksum and count as 0, so the result does not depend on what they
  // contain.
  for (int i = 0; i < 144; ++i) sum += (i >= 140) ? 0 : fixed[i];
  for (int s = 0; s < 5; ++s)
    for (unsigned char c : t.at(s)) sum += c;
  // The characters were added as unsigned char, so bytes above 0x7F do not count as negative.
  // "Hello" adds 500. The NULs and the length fields are not part of the sum.
  return sum;
}

// A 301 entry of the fixed part and texts, with the right checksum unless
// a checksum is given.
inline Bytes entry301(const EVENT &fixedPart, const Texts &t, const uint32_t *checksum = nullptr) {
  uint8_t fixed[144];
  std::memcpy(fixed, &fixedPart, 144);
  uint32_t sum = checksum ? *checksum : sumOf(fixed, t);
  // This must follow the call of sumOf, and it overwrites whatever checksum the given fixed part
  // had.
  std::memcpy(fixed + 140, &sum, 4);
  Bytes out;
  put(out, fixed, 144);
  // All five lengths come before the first string, and each counts the NUL: "Title" is stored as
  // 6.
  for (int s = 0; s < 5; ++s) put32(out, static_cast<uint32_t>(t.at(s).size() + 1));
  for (int s = 0; s < 5; ++s) put(out, t.at(s).c_str(), t.at(s).size() + 1);
  return out;
}

// A fixed part with something in every field.
inline EVENT sampleFixed(uint32_t key) {
  EVENT e;
  // Clearing the whole structure also clears padding, so that checksums and byte comparisons come
  // out the same each time. The pointers stay null, so this serves as a source for the fixed part
  // and not as a complete record.
  std::memset(&e, 0, sizeof e);
  e.count = 3;
  e.frequency = IDS_FREQ_DAYS;
  e.nextTime = {10, 30, 5, 7, 12, 6, 2001, -60, 2, 0x5A};
  e.created = {9, 1, 2, 3, 1, 1, 1999, -60, 5, 0};
  e.lastFired = {8, 0, 0, 0, 11, 6, 2001, -60, 1, 0};
  e.session = IDS_SESSION_PM;
  e.type = IDS_TYPE_PROGRAM;
  e.flags = EVF_POSTED;
  e.key = key;
  std::strcpy(e.style.faceName, "Helv");
  e.style.spacing = 1;
  e.style.pointSize = 100;
  e.style.selection = 0x20;
  e.style.reserved = 0xDEADBEEF;
  e.style.rightMargin = -2;
  e.style.leftMargin = 3;
  e.style.alignment = 1;
  e.style.tabWidth = 5;
  e.style.charWidth = 7;
  e.style.lineHeight = 16;
  e.style.descender = 4;
  e.style.lcid = 2;
  e.style.match = 99;
  return e;
}

// A heap record with the fixed part and texts.
inline PEVENT makeEvent(const EVENT &fixed, const Texts &t) {
  PEVENT e = eventCreate();
  if (!e) return nullptr;
  // Only the fixed part is copied, so the strings are filled in separately. Each of the four
  // copied with strcpy must fit its array in the record. The caller owns the result and releases
  // it with eventFree.
  std::memcpy(e, &fixed, EVENT_FIXED_SIZE);
  std::strcpy(e->title, t.title.c_str());
  std::strcpy(e->program, t.program.c_str());
  std::strcpy(e->parameters, t.parameters.c_str());
  std::strcpy(e->workingDir, t.workingDir.c_str());
  // The message is a separate heap block. The one from eventCreate is released first, or it would
  // leak when the pointer is replaced.
  std::free(e->message);
  e->message = strdup(t.message.c_str());
  return e;
}

inline ::testing::AssertionResult sameRecord(const EVENT *got, const EVENT *want) {
  if (!got || !want) return ::testing::AssertionFailure() << "a record is missing";
  // Raw bytes are compared, so reserved fields and padding count as well. The first difference
  // ends the comparison and is reported by its offset.
  for (size_t i = 0; i < EVENT_FIXED_SIZE; ++i) {
    uint8_t g = reinterpret_cast<const uint8_t *>(got)[i];
    uint8_t w = reinterpret_cast<const uint8_t *>(want)[i];
    if (g != w)
      return ::testing::AssertionFailure() << "fixed part differs at byte " << i << ": " << int(g)
                                           << " instead of " << int(w);
  }
  const char *g[] = {got->title, got->program, got->parameters, got->workingDir, eventMessage(got)};
  const char *w[] = {want->title, want->program, want->parameters, want->workingDir,
                     eventMessage(want)};
  for (int s = 0; s < 5; ++s)
    if (std::strcmp(g[s], w[s]) != 0)
      return ::testing::AssertionFailure() << "string " << s << " is \"" << g[s] << "\" instead of \""
                                           << w[s] << "\"";
  return ::testing::AssertionSuccess();
}

// ---- Opening files --------------------------------------------------------

inline HFILE openForReading(const std::string &path) {
  // The caller closes the handle. While it is open, the deny-write sharing keeps others from
  // opening the file for writing.
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  APIRET rc = DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE |
                          OPEN_ACCESS_READONLY,
                      nullptr);
  return rc == NO_ERROR ? file : NULLHANDLE;
}

// Every record of a file, read with its own version; *result the answer
// that ended reading (EVENTS_EOF when it ran to the end).
inline std::vector<PEVENT> readAll(const std::string &path, ULONG *version, ULONG *result) {
  std::vector<PEVENT> records;
  *version = EVENTS_VERSION_NONE;
  *result = 0;
  HFILE file = openForReading(path);
  // A file that does not open and one with an unknown header look alike to the caller: no records,
  // EVENTS_VERSION_NONE and a result of 0.
  if (!file) return records;
  *version = eventsFileReadVersion(file);
  if (*version != EVENTS_VERSION_NONE) {
    for (;;) {
      PEVENT e = eventCreate();
      // Entries are read from the current file position, so the version must have been read first
      // to move past the header.
      ULONG rc = eventsFileReadEntry(file, e, *version);
      if (rc != 0) {
        *result = rc;
        break;
      }
      // Ownership passes to the caller with the vector; freeAll releases the records.
      records.push_back(e);
    }
  }
  DosClose(file);
  return records;
}

// The same reading through the buffered source, into records made like
// one new record that hold their strings at their length: each in its own
// allocation, or, as the reader thread reads, made in blocks, with every
// entry that lies whole in the buffer taken from there in one piece.
inline std::vector<PEVENT> readAllBuffered(const std::string &path, ULONG *version, ULONG *result,
                                           bool inBlocks = false) {
  std::vector<PEVENT> records;
  *version = EVENTS_VERSION_NONE;
  *result = 0;
  HFILE file = openForReading(path);
  if (!file) return records;
  EVENTSSOURCE source;
  eventsSourceOpen(&source, file);
  *version = eventsSourceReadVersion(&source);
  PEVENT blank = eventCreate();
  EVENTBLOCKS blocks;
  eventBlocksBegin(&blocks, 64 * 1024, 64 * 1024);
  if (*version != EVENTS_VERSION_NONE) {
    for (;;) {
      PEVENT e = nullptr;
      ULONG rc = !blank    ? ERROR_NOT_ENOUGH_MEMORY
                 : inBlocks ? eventsSourceReadMade(&source, &blocks, blank, *version, &e)
                            : eventsSourceReadNew(&source, blank, *version, &e);
      if (rc != 0) {
        *result = rc;
        break;
      }
      records.push_back(e);
    }
  }
  eventBlocksEnd(&blocks);
  eventFree(blank);
  eventsSourceClose(&source);
  DosClose(file);
  return records;
}

inline void freeAll(std::vector<PEVENT> &records) {
  for (PEVENT e : records) eventFree(e);
  records.clear();
}

}  // namespace iotest
