// DosFindFirst / DosFindNext / DosFindClose: patterns, attribute filters,
// packed results and search handles.
#include <fcntl.h>

#include <cstring>

#include "dos_test_support.h"

namespace {

using dostest::DosTest;
using dostest::write_file;

// Fills the test directory with names of mixed case, a hidden file, a read-only file, a
// subdirectory and a pipe, then checks what searches report about them. The table test collects
// whole result sets through find_all, which asks for many entries in one call and walks the packed
// buffer. The other tests call the API directly with a count of one, to follow sizes, dates,
// overflow and the life of a handle. A handle is good from a successful DosFindFirst until
// DosFindClose, and later calls on it are refused.
class FindFirst : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    // Ten bytes, the size that the one-by-one test expects in cbFile.
    write_file(path("EVENTS.DAT"), "0123456789");
    write_file(path("events.bak"), "");
    write_file(path("Notes"), "");
    write_file(path(".hidden"), "");
    write_file(path("ro.txt"), "");
    // Taking away the write bits is what makes this the one match for MUST_HAVE_READONLY.
    chmod(path("ro.txt").c_str(), 0444);
    mkdir(path("SubDir").c_str(), 0777);
    // A pipe is neither a plain file nor a directory; the table expects it under FILE_SYSTEM and
    // not under FILE_NORMAL.
    mkfifo(path("pipe").c_str(), 0600);
  }

  // Every name that one DosFindFirst call returns, following the entry links.
  std::vector<std::string> find_all(const std::string &spec, ULONG attributes, APIRET *rc) {
    // Space and count are far above what the test directory yields, so one call returns everything
    // and no DosFindNext is needed.
    std::vector<char> buffer(64 * 1024);
    HDIR dir = HDIR_CREATE;
    ULONG count = 1000;
    *rc = DosFindFirst(spec.c_str(), &dir, attributes, buffer.data(),
                       static_cast<ULONG>(buffer.size()), &count, FIL_STANDARD);
    std::vector<std::string> names;
    // After a failure the buffer is not read, and there is no handle to close.
    if (*rc) return names;
    size_t offset = 0;
    for (ULONG i = 0; i < count; ++i) {
      FILEFINDBUF3 entry;
      // The copy takes a full structure even where a packed entry may be shorter; the large buffer
      // keeps that read in bounds, and copying avoids using the bytes in place.
      memcpy(&entry, buffer.data() + offset, sizeof entry);
      EXPECT_EQ(entry.cchName, strlen(entry.achName));
      names.push_back(entry.achName);
      // The links drive this walk: each step must be a nonzero multiple of 4, and the last must be
      // zero. A zero in the middle would read the same entry again.
      if (i + 1 < count) {
        EXPECT_NE(entry.oNextEntryOffset, 0u);
        EXPECT_EQ(entry.oNextEntryOffset % 4, 0u);
      } else {
        EXPECT_EQ(entry.oNextEntryOffset, 0u);
      }
      offset += entry.oNextEntryOffset;
    }
    EXPECT_EQ(DosFindClose(dir), NO_ERROR);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(FindFirst, PatternsAndAttributeFilters) {
  // Plain attributes widen a search and MUST_HAVE ones narrow it: FILE_HIDDEN adds .hidden to the
  // normal files, while MUST_HAVE_READONLY leaves ro.txt alone. Names are compared in order, which
  // ignores case, so events.bak stands before EVENTS.DAT.
  struct Case {
    const char *spec;
    ULONG attributes;
    APIRET rc;
    Names names;
  } cases[] = {
      {"*", FILE_NORMAL, NO_ERROR, {"events.bak", "EVENTS.DAT", "Notes", "ro.txt"}},
      {"*", FILE_ARCHIVED, NO_ERROR, {"events.bak", "EVENTS.DAT", "Notes", "ro.txt"}},
      {"*.*", FILE_DIRECTORY, NO_ERROR,
       {".", "..", "events.bak", "EVENTS.DAT", "Notes", "ro.txt", "SubDir"}},
      {"*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY, NO_ERROR, {".", "..", "SubDir"}},
      {"*", MUST_HAVE_DIRECTORY, NO_ERROR, {".", "..", "SubDir"}},
      {"*", FILE_HIDDEN, NO_ERROR, {".hidden", "events.bak", "EVENTS.DAT", "Notes", "ro.txt"}},
      {"*", FILE_SYSTEM, NO_ERROR, {"events.bak", "EVENTS.DAT", "Notes", "pipe", "ro.txt"}},
      {"*", MUST_HAVE_READONLY, NO_ERROR, {"ro.txt"}},
      {"*.dat", FILE_NORMAL, NO_ERROR, {"EVENTS.DAT"}},
      {"EVENTS.*", FILE_NORMAL, NO_ERROR, {"events.bak", "EVENTS.DAT"}},
      {"e?ents.b*", FILE_NORMAL, NO_ERROR, {"events.bak"}},
      {"notes", FILE_ARCHIVED, NO_ERROR, {"Notes"}},
      {"SubDir", FILE_ARCHIVED, ERROR_NO_MORE_FILES, {}},
      {"nothing*", FILE_NORMAL, ERROR_NO_MORE_FILES, {}},
      {"missing\\*", FILE_NORMAL, ERROR_PATH_NOT_FOUND, {}},
      {"SUBDIR\\*", FILE_DIRECTORY, NO_ERROR, {".", ".."}},
      {"SUBDIR\\", FILE_DIRECTORY, ERROR_NO_MORE_FILES, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " " + std::to_string(c.attributes));
    APIRET rc;
    EXPECT_EQ(find_all(c.spec, c.attributes, &rc), c.names);
    EXPECT_EQ(rc, c.rc);
  }
  // The root of a drive has no "." or "..".
  APIRET rc;
  // C: is the Linux root here, whose contents differ between machines, so single names are counted
  // instead of comparing the whole list.
  Names at_root = find_all("C:\\*", MUST_HAVE_DIRECTORY, &rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(std::count(at_root.begin(), at_root.end(), ".."), 0);
  EXPECT_EQ(std::count(at_root.begin(), at_root.end(), "tmp"), 1);
}

TEST_F(FindFirst, EntriesComeOneByOneWithSizesAndDates) {
  // This moment lies in mid-November 2023, far enough from New Year that the year is the same in
  // every time zone.
  struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("EVENTS.DAT").c_str(), times, 0), 0);
  FILEFINDBUF3 entry;
  HDIR dir = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst(name("*").c_str(), &dir, FILE_NORMAL, &entry, sizeof entry, &count,
                         FIL_STANDARD),
            NO_ERROR);
  ASSERT_NE(dir, HDIR_CREATE);
  ASSERT_NE(dir, HDIR_SYSTEM);
  EXPECT_EQ(count, 1u);
  Names names{entry.achName};
  // The count goes in as well as out, and stays 1 so that it can be passed again unchanged.
  while (DosFindNext(dir, &entry, sizeof entry, &count) == NO_ERROR) {
    EXPECT_EQ(count, 1u);
    names.push_back(entry.achName);
    // EVENTS.DAT sorts second, so it is reached through DosFindNext and the checks below do run.
    if (names.back() != "EVENTS.DAT") continue;
    EXPECT_EQ(entry.cbFile, 10u);
    EXPECT_EQ(entry.attrFile, static_cast<ULONG>(FILE_ARCHIVED));
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("EVENTS.DAT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    // Four bytes cover the two-byte date and the two-byte time that follows it.
    EXPECT_EQ(memcmp(&entry.fdateLastWrite, &status.fdateLastWrite, 4), 0);
    // The field counts years from 1980, so 43 is expected; the unary plus turns the bit field into
    // a plain int.
    EXPECT_EQ(+entry.fdateLastWrite.year, 2023 - 1980);
  }
  EXPECT_EQ(names, (Names{"events.bak", "EVENTS.DAT", "Notes", "ro.txt"}));
  // Running out of names does not end the handle: it keeps giving this answer until it is closed.
  EXPECT_EQ(DosFindNext(dir, &entry, sizeof entry, &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindClose(dir), NO_ERROR);
  EXPECT_EQ(DosFindNext(dir, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFindClose(dir), ERROR_INVALID_HANDLE);
  // No handle is made for a search that finds nothing.
  HDIR none = HDIR_CREATE;
  count = 1;
  EXPECT_EQ(DosFindFirst("nothing", &none, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_NO_MORE_FILES);
  EXPECT_EQ(none, HDIR_CREATE);
  // The pattern would match, so the refusal comes from the level alone.
  EXPECT_EQ(DosFindFirst("*", &none, FILE_NORMAL, &entry, sizeof entry, &count, 2),
            ERROR_INVALID_LEVEL);
}

TEST_F(FindFirst, ABufferTooSmallForTheNameOverflows) {
  // The program asks with 280 bytes: room for names up to 250 characters.
  // (So long a name is found by a pattern; it is too long to be qualified.)
  std::string long_name(252, 'L');
  write_file(path(long_name), "");
  // A 250-character name and its zero leave 29 bytes for the fields before it: 29 + 250 + 1 = 280.
  // The 252 characters used here would need 282.
  alignas(4) char small[280];
  HDIR dir = HDIR_SYSTEM;
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("LLL*", &dir, FILE_ARCHIVED, small, sizeof small, &count,
                         FIL_STANDARD),
            ERROR_BUFFER_OVERFLOW);
  // The same handle and buffer work again after the overflow, as this name is short.
  EXPECT_EQ(DosFindFirst("Notes", &dir, FILE_ARCHIVED, small, sizeof small, &count, FIL_STANDARD),
            NO_ERROR);
  FILEFINDBUF3 big;
  EXPECT_EQ(DosFindFirst("LLL*", &dir, FILE_ARCHIVED, &big, sizeof big, &count,
                         FIL_STANDARD),
            NO_ERROR);
  EXPECT_EQ(big.cchName, 252);
}

// HDIR_SYSTEM can be searched with again and again; each DosFindFirst drops the former search and
// starts from its own first match.
TEST_F(FindFirst, TheSystemHandleIsReusedWithoutClosing) {
  FILEFINDBUF3 entry;
  HDIR dir = HDIR_SYSTEM;
  ULONG count = 1;
  // As a file-exists check: never closed, asked again.
  ASSERT_EQ(DosFindFirst("*.dat", &dir, FILE_ARCHIVED, &entry, sizeof entry, &count, FIL_STANDARD),
            NO_ERROR);
  ASSERT_EQ(DosFindFirst("*", &dir, FILE_ARCHIVED, &entry, sizeof entry, &count, FIL_STANDARD),
            NO_ERROR);
  EXPECT_EQ(dir, HDIR_SYSTEM);
  EXPECT_STREQ(entry.achName, "events.bak");
  ASSERT_EQ(DosFindNext(HDIR_SYSTEM, &entry, sizeof entry, &count), NO_ERROR);
  EXPECT_STREQ(entry.achName, "EVENTS.DAT");  // the second search goes on
  EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);
  EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);

  // A handle made by the program may start a new search too.
  HDIR own = HDIR_CREATE;
  ASSERT_EQ(DosFindFirst("Notes", &own, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD),
            NO_ERROR);
  // A copy is passed so that the comparison below can show that the call left the handle's value
  // alone.
  HDIR again = own;
  ASSERT_EQ(DosFindFirst("ro.*", &again, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD),
            NO_ERROR);
  EXPECT_EQ(again, own);
  EXPECT_STREQ(entry.achName, "ro.txt");
  EXPECT_EQ(DosFindClose(own), NO_ERROR);
  // A closed handle is not quietly replaced by a new one, even though the pattern has matches.
  HDIR stale = own;
  EXPECT_EQ(DosFindFirst("*", &stale, FILE_NORMAL, &entry, sizeof entry, &count, FIL_STANDARD),
            ERROR_INVALID_HANDLE);
}

}  // namespace
