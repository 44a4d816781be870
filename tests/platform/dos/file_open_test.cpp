// DosOpen's actions and modes, share conflicts, reading, writing, seeking,
// file information and stale handles.
#include <fcntl.h>

#include <cstring>
#include <ctime>

#include "dos_test_support.h"

namespace {

using dostest::DosTest;
using dostest::read_file;
using dostest::write_file;

// Exercises files by handle and by name: open actions and modes, conflicts between opens, data and
// pointer moves, dates and attributes, closed handles, and deletes, moves and directories. The
// open helper turns a scratch-relative name into a full drive name, while many direct calls rely
// on the current directory instead. Contents are often checked from the Linux side as well, so
// that an error in the Dos layer can't hide itself. An open file blocks deletes, moves and
// conflicting opens, so handles are closed before steps that need the file free.
class FileOpen : public DosTest {
 protected:
  // The action goes to a local when the caller passes none. Size and attributes are there for the
  // calls that create a file.
  APIRET open(const std::string &relative, ULONG flags, ULONG mode, HFILE *file,
              ULONG *action = nullptr, ULONG attributes = FILE_NORMAL, ULONG size = 0) {
    ULONG ignored;
    return DosOpen(name(relative).c_str(), file, action ? action : &ignored, size, attributes,
                   flags, mode, nullptr);
  }
  // The code goes back to the caller to be judged there; the byte count is checked only on
  // success.
  APIRET write(HFILE file, const std::string &text) {
    ULONG written = 0;
    APIRET rc = DosWrite(file, text.data(), static_cast<ULONG>(text.size()), &written);
    if (rc == NO_ERROR) {
      EXPECT_EQ(written, text.size());
    }
    return rc;
  }
  // The buffer is cut to the bytes really read, so a short read gives a short string and the end
  // of the file an empty one.
  std::string read(HFILE file, ULONG length) {
    std::string buffer(length, '\0');
    ULONG got = 0;
    EXPECT_EQ(DosRead(file, buffer.data(), length, &got), NO_ERROR);
    buffer.resize(got);
    return buffer;
  }
};

TEST_F(FileOpen, OpenActionsOnNewAndExistingFiles) {
  struct Case {
    bool exists;
    ULONG flags;
    APIRET rc;
    ULONG action;
    // The old content is seven bytes and the write three, so the result tells the actions apart:
    // "newfile" means the file was opened as it was and overwritten from the start, "new" that it
    // was emptied first or newly created.
    const char *after;  // content once written "new" and closed; nullptr: no file
  } cases[] = {
      {false, 0x01, ERROR_OPEN_FAILED, 0, nullptr},  // open if exists, fail if new
      {false, 0x10, NO_ERROR, FILE_CREATED, "new"},
      {false, 0x11, NO_ERROR, FILE_CREATED, "new"},
      {false, 0x12, NO_ERROR, FILE_CREATED, "new"},
      {true, 0x01, NO_ERROR, FILE_EXISTED, "newfile"},
      {true, 0x11, NO_ERROR, FILE_EXISTED, "newfile"},
      {true, 0x10, ERROR_OPEN_FAILED, 0, "oldfile"},  // fail if exists
      {true, 0x02, NO_ERROR, FILE_TRUNCATED, "new"},
      {true, 0x12, NO_ERROR, FILE_TRUNCATED, "new"},
      {true, 0x03, ERROR_INVALID_PARAMETER, 0, "oldfile"},
      {true, 0x20, ERROR_INVALID_PARAMETER, 0, "oldfile"},
      {true, 0x101, ERROR_INVALID_PARAMETER, 0, "oldfile"},
  };
  int n = 0;
  // Each case has a file name of its own, f0 to f11, so nothing carries over from one case to the
  // next. The trace prints the flags in decimal: 0x12 shows as 18.
  for (const Case &c : cases) {
    std::string file_name = "f" + std::to_string(n++);
    SCOPED_TRACE(file_name + " flags " + std::to_string(c.flags));
    if (c.exists) write_file(path(file_name), "oldfile");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(open(file_name, c.flags, OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READWRITE, &file, &action),
              c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(action, c.action);
      EXPECT_EQ(write(file, "new"), NO_ERROR);
      EXPECT_EQ(DosClose(file), NO_ERROR);
    }
    if (c.after) {
      EXPECT_EQ(read_file(path(file_name)), c.after);
    } else {
      EXPECT_FALSE(dostest::exists(path(file_name)));
    }
  }
}

TEST_F(FileOpen, ModesAndNamesThatCannotBeOpened) {
  write_file(path("file"), "x");
  mkdir(path("dir").c_str(), 0777);
  HFILE file;
  // The low bits of the mode hold the access and bits 4 to 6 the share mode, so 0x0043 is access 3
  // with share mode 4.
  EXPECT_EQ(open("file", 0x01, 0x0043, &file), ERROR_INVALID_ACCESS);  // access 3
  EXPECT_EQ(open("file", 0x01, 0x0000, &file), ERROR_INVALID_PARAMETER);  // no share mode
  EXPECT_EQ(open("file", 0x01, 0x0050, &file), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(open("dir", 0x01, 0x0040, &file), ERROR_ACCESS_DENIED);
  EXPECT_EQ(open("missing\\file", 0x11, 0x0042, &file), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(open("file\\below", 0x11, 0x0042, &file), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(open("a*b", 0x10, 0x0042, &file), ERROR_INVALID_NAME);
  EXPECT_EQ(open("a<b", 0x10, 0x0042, &file), ERROR_INVALID_NAME);
  ULONG action;
  EXPECT_EQ(DosOpen("Q:\\x", &file, &action, 0, 0, 0x11, 0x0042, nullptr), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosOpen(nullptr, &file, &action, 0, 0, 0x11, 0x0042, nullptr), ERROR_INVALID_PARAMETER);
  // The modes the program uses, with every flag bit.
  ASSERT_EQ(open("file", 0x01, 0x2120, &file), NO_ERROR);
  EXPECT_EQ(read(file, 10), "x");
  EXPECT_EQ(DosClose(file), NO_ERROR);
  ASSERT_EQ(open("file", 0x01, 0x4031 | OPEN_FLAGS_NOINHERIT, &file), NO_ERROR);
  EXPECT_EQ(write(file, "y"), NO_ERROR);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  EXPECT_EQ(read_file(path("file")), "y");
}

TEST_F(FileOpen, ShareModesHoldBetweenTheProgramsOwnOpens) {
  struct Case {
    // Both opens are held at once, and each has to allow the other: the share mode of either is
    // checked against the access of the other. For 0x2120 then 0x2121 both deny writing, and the
    // second wants to write, which the first forbids.
    ULONG first, second;
    APIRET rc;
  } cases[] = {
      {0x2120, 0x2120, NO_ERROR},                 // two readers that deny writing
      {0x2121, 0x2120, ERROR_SHARING_VIOLATION},  // a reader that denies the writer
      {0x2120, 0x2121, ERROR_SHARING_VIOLATION},  // a writer that the reader denies
      {0x0040, 0x0041, NO_ERROR},                 // deny none
      {0x0010, 0x0040, ERROR_SHARING_VIOLATION},  // deny read and write
      {0x0040, 0x0030, ERROR_SHARING_VIOLATION},  // denies a read already there
      {0x4031, 0x0041, NO_ERROR},                 // writer that denies reading, second writer
      {0x4031, 0x0040, ERROR_SHARING_VIOLATION},
      {0x0022, 0x0040, NO_ERROR},                 // deny write lets readers in
      {0x0022, 0x0042, ERROR_SHARING_VIOLATION},
  };
  write_file(path("shared"), "content");
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    HFILE first, second;
    ASSERT_EQ(open("shared", 0x01, c.first, &first), NO_ERROR);
    // The other spelling must reach the same file, or the conflicts would go unnoticed.
    EXPECT_EQ(open("SHARED", 0x01, c.second, &second), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(DosClose(second), NO_ERROR);
    }
    EXPECT_EQ(DosClose(first), NO_ERROR);
    // Once the first is closed, nothing stands in the way.
    ASSERT_EQ(open("shared", 0x01, c.second, &second), NO_ERROR);
    EXPECT_EQ(DosClose(second), NO_ERROR);
  }
}

TEST_F(FileOpen, ReadWriteAndSeek) {
  HFILE file;
  ASSERT_EQ(open("data", 0x10, 0x0042, &file), NO_ERROR);
  ASSERT_EQ(write(file, "hello world"), NO_ERROR);
  ULONG position = 99;
  EXPECT_EQ(DosSetFilePtr(file, 0, FILE_BEGIN, &position), NO_ERROR);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(read(file, 5), "hello");
  // Five bytes have been read, so one further is 6, past the space.
  EXPECT_EQ(DosSetFilePtr(file, 1, FILE_CURRENT, &position), NO_ERROR);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(read(file, 100), "world");
  EXPECT_EQ(read(file, 100), "");  // the end: no bytes, no error
  EXPECT_EQ(DosSetFilePtr(file, -5, FILE_END, &position), NO_ERROR);
  EXPECT_EQ(position, 6u);
  // Six bytes from position 6 replace "world" and lengthen the file from 11 to 12.
  EXPECT_EQ(write(file, "WORLD!"), NO_ERROR);
  // 12 - 13 is -1, before the start of the file.
  EXPECT_EQ(DosSetFilePtr(file, -13, FILE_END, &position), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(DosSetFilePtr(file, 0, 7, &position), ERROR_INVALID_FUNCTION);

  FILESTATUS3 status;
  ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbFile, 12u);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED));
  EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status - 1), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFileInfo(file, 3, &status, sizeof status), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  EXPECT_EQ(read_file(path("data")), "hello WORLD!");

  // Access is kept to what the open asked for.
  char byte;
  ULONG count;
  ASSERT_EQ(open("data", 0x01, 0x0040, &file), NO_ERROR);
  EXPECT_EQ(DosWrite(file, "x", 1, &count), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  ASSERT_EQ(open("data", 0x01, 0x0041, &file), NO_ERROR);
  EXPECT_EQ(DosRead(file, &byte, 1, &count), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  EXPECT_EQ(read_file(path("data")), "hello WORLD!");
}

TEST_F(FileOpen, PathInformationDatesAndAttributes) {
  write_file(path("dated"), "12345");
  struct tm tm = {};
  // struct tm counts years from 1900 and months from 0, so tm_mon 2 is March; the file date counts
  // years from 1980, which gives 44, and months from 1.
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 22;
  tm.tm_sec = 37;
  // mktime works in local time, and -1 leaves it to find out whether summer time applied, so the
  // hour read back is the 14 set here.
  tm.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("dated").c_str(), times, 0), 0);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("DATED", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbFile, 5u);
  EXPECT_EQ(+status.fdateLastWrite.year, 2024 - 1980);
  EXPECT_EQ(+status.fdateLastWrite.month, 3);
  EXPECT_EQ(+status.fdateLastWrite.day, 5);
  EXPECT_EQ(+status.ftimeLastWrite.hours, 14);
  EXPECT_EQ(+status.ftimeLastWrite.minutes, 22);
  // Seconds are kept in units of two: 37 / 2 is 18, and the odd second is lost.
  EXPECT_EQ(+status.ftimeLastWrite.twosecs, 18);

  mkdir(path("dir").c_str(), 0777);
  ASSERT_EQ(DosQueryPathInfo("dir", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_DIRECTORY));
  write_file(path(".hidden"), "");
  ASSERT_EQ(DosQueryPathInfo(".hidden", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED | FILE_HIDDEN));

  HFILE file;
  // Read-only applies to later use: this open still gets its write handle while creating the file.
  // Nothing is written, so the 100 bytes found below come from the size argument alone.
  ASSERT_EQ(open("ro", 0x10, 0x0041, &file, nullptr, FILE_READONLY, 100), NO_ERROR);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  ASSERT_EQ(DosQueryPathInfo("ro", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED | FILE_READONLY));
  EXPECT_EQ(status.cbFile, 100u);  // the size asked for at creation
  EXPECT_EQ(DosDelete("ro"), ERROR_ACCESS_DENIED);

  EXPECT_EQ(DosQueryPathInfo("nothing", FIL_STANDARD, &status, sizeof status), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosQueryPathInfo("no\\thing", FIL_STANDARD, &status, sizeof status),
            ERROR_PATH_NOT_FOUND);
  char full[CCHMAXPATH];
  // This level only works out the name: "DIR\.." cancels out, and the missing "no" directory is
  // not an error as it is for FIL_STANDARD above.
  ASSERT_EQ(DosQueryPathInfo("DIR\\..\\no\\thing", FIL_QUERYFULLNAME, full, sizeof full), NO_ERROR);
  EXPECT_EQ(std::string(full), name("no\\thing"));
  EXPECT_EQ(DosQueryPathInfo("dir", FIL_QUERYFULLNAME, full, 5), ERROR_BUFFER_OVERFLOW);
}

TEST_F(FileOpen, StaleHandlesAreRefused) {
  HFILE file;
  ASSERT_EQ(open("a", 0x10, 0x0042, &file), NO_ERROR);
  ASSERT_EQ(DosClose(file), NO_ERROR);
  HFILE next;
  ASSERT_EQ(open("b", 0x10, 0x0042, &next), NO_ERROR);
  // If b got the number of the closed a, the stale handle below would reach b's file.
  EXPECT_NE(next, file);
  char buffer[4];
  // count starts at 7 so that the 0 expected after the first refused read shows that the call
  // clears it.
  ULONG count = 7, position;
  FILESTATUS3 status;
  for (HFILE stale : {file, HFILE(0), HFILE(0xDEADBEEF)}) {
    EXPECT_EQ(DosRead(stale, buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DosWrite(stale, "x", 1, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosSetFilePtr(stale, 0, FILE_BEGIN, &position), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryFileInfo(stale, FIL_STANDARD, &status, sizeof status), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(stale), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(write(next, "still"), NO_ERROR);  // the live handle is untouched
  EXPECT_EQ(DosClose(next), NO_ERROR);
  EXPECT_EQ(read_file(path("b")), "still");
  EXPECT_EQ(read_file(path("a")), "");
}

TEST_F(FileOpen, DeleteMoveAndDirectories) {
  write_file(path("file"), "f");
  mkdir(path("dir").c_str(), 0777);
  write_file(path("dir/inside"), "i");
  EXPECT_EQ(DosDelete("nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosDelete("no\\thing"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosDelete("dir"), ERROR_ACCESS_DENIED);
  HFILE file;
  // Even an open that denies nothing to others blocks deleting and moving the file until it is
  // closed.
  ASSERT_EQ(open("file", 0x01, 0x0040, &file), NO_ERROR);
  EXPECT_EQ(DosDelete("FILE"), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosMove("file", "other"), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosClose(file), NO_ERROR);

  EXPECT_EQ(DosMove("file", "dir\\inside"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosMove("file", "missing\\x"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosMove("nothing", "x"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosMove("file", "bad?name"), ERROR_INVALID_NAME);
  ASSERT_EQ(DosMove("FILE", "dir\\Moved"), NO_ERROR);
  EXPECT_EQ(read_file(path("dir/Moved")), "f");
  ASSERT_EQ(DosMove("dir\\moved", "dir\\MOVED"), NO_ERROR);  // a change of case only
  // Sorting is by byte value, so the capitals of "MOVED" come before "inside".
  EXPECT_EQ(dostest::list_dir(path("dir")), (std::vector<std::string>{"MOVED", "inside"}));

  EXPECT_EQ(DosCreateDir("dir", nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCreateDir("no\\dir", nullptr), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosCreateDir("a|b", nullptr), ERROR_INVALID_NAME);
  EXPECT_EQ(DosDeleteDir("dir"), ERROR_ACCESS_DENIED);  // not empty
  // For a directory the missing last part is already a path error, where DosDelete reports a
  // missing file.
  EXPECT_EQ(DosDeleteDir("nothing"), ERROR_PATH_NOT_FOUND);
  ASSERT_EQ(DosCreateDir("Empty", nullptr), NO_ERROR);
  // The current directory can't be removed, so the test steps out with ".." before the removal
  // that has to succeed.
  ASSERT_EQ(DosSetCurrentDir("empty"), NO_ERROR);
  EXPECT_EQ(DosDeleteDir(name("Empty").c_str()), ERROR_CURRENT_DIRECTORY);
  ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
  EXPECT_EQ(DosDeleteDir("EMPTY"), NO_ERROR);
  EXPECT_FALSE(dostest::exists(path("Empty")));
  EXPECT_EQ(DosDelete("dir\\inside"), NO_ERROR);
  EXPECT_FALSE(dostest::exists(path("dir/inside")));
}

}  // namespace
