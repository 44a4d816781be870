// Current drive and directories, per drive and per process; system values.
#include <climits>
#include <cstring>

#include "dos_test_support.h"

namespace {

using dostest::DosTest;

// Checks how the current drive and the directory of each drive are read, set and refused, and how
// the Linux working directory follows the default drive. The drive tests build directories under
// the scratch root that the base fixture has made current, go through the Dos calls and compare
// the answers with Linux paths. Order matters in them, since each successful set call changes the
// state that later queries read. The system value test stands apart and needs no scratch files.
class CurrentDir : public DosTest {
 protected:
  // Without rc the call has to succeed; with rc the caller judges the code itself, as for a drive
  // that isn't there. The buffer starts as "garbage" so that a call which reports success but
  // writes nothing shows up in the comparison.
  std::string query(ULONG drive, APIRET *rc = nullptr) {
    char buffer[CCHMAXPATH] = "garbage";
    ULONG size = sizeof buffer;
    APIRET result = DosQueryCurrentDir(drive, buffer, &size);
    if (rc)
      *rc = result;
    else
      EXPECT_EQ(result, NO_ERROR);
    return buffer;
  }
  static std::string linux_cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
  }
};

TEST_F(CurrentDir, StartsWhereTheProcessStandsWithoutALeadingBackslash) {
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  EXPECT_EQ(disk, 3u);
  EXPECT_EQ(map, 1u << 2);
  // name("") ends in a backslash because root_ gets a "/" appended, so the last character is cut
  // off. The query gives neither drive nor leading backslash, hence the "C:\" in front.
  EXPECT_EQ("C:\\" + query(0), name("").substr(0, name("").size() - 1));
  EXPECT_EQ(query(0), query(3));
  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  EXPECT_EQ(query(0), "");
  EXPECT_EQ(linux_cwd(), "/");
}

TEST_F(CurrentDir, EachDriveKeepsItsOwnDirectory) {
  mkdir(path("d").c_str(), 0777);
  mkdir(path("d/Work").c_str(), 0777);
  mkdir(path("Here").c_str(), 0777);
  std::string drives = "D=" + path("d");
  setenv("PLAT_DRIVES", drives.c_str(), 1);
  plat::reload_drives();

  ASSERT_EQ(DosSetCurrentDir("HERE"), NO_ERROR);
  std::string c_dir = query(3);
  // Setting D:'s directory leaves the default drive where it is.
  ASSERT_EQ(DosSetCurrentDir("d:\\work"), NO_ERROR);
  EXPECT_EQ(query(4), "Work");
  EXPECT_EQ(query(0), c_dir);
  EXPECT_EQ(linux_cwd(), path("Here"));

  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  ULONG disk, map;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  EXPECT_EQ(disk, 4u);
  EXPECT_EQ(map, (1u << 2) | (1u << 3));
  EXPECT_EQ(query(0), "Work");
  EXPECT_EQ(linux_cwd(), path("d/Work"));  // started programs inherit it
  plat::ResolvedName resolved;
  ASSERT_EQ(plat::resolve_name("file", &resolved), NO_ERROR);
  EXPECT_EQ(resolved.name, "D:\\Work\\file");

  // The saved-path round trip of the file helpers.
  std::string saved = std::string(1, static_cast<char>('A' + disk - 1)) + ":\\" + query(0);
  ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  // 'D' is 68, so subtracting 64 gives drive 4, undoing the 'A' + disk - 1 above. The disk needs
  // its own call because setting a directory on D: leaves the default drive alone.
  ASSERT_EQ(DosSetDefaultDisk(saved[0] - 64), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir(saved.c_str()), NO_ERROR);
  EXPECT_EQ(query(0), "Work");
  EXPECT_EQ(query(3), "");

  EXPECT_EQ(DosSetDefaultDisk(26), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
  APIRET rc;
  query(1, &rc);
  EXPECT_EQ(rc, ERROR_INVALID_DRIVE);
}

TEST_F(CurrentDir, OnlyExistingDirectoriesBecomeCurrent) {
  dostest::write_file(path("file"), "");
  mkdir(path("Data").c_str(), 0777);
  std::string before = query(0);
  EXPECT_EQ(DosSetCurrentDir("missing"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("file"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("missing\\deeper"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir(name("Data\\*.DAT").c_str()), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("Q:\\"), ERROR_INVALID_DRIVE);
  EXPECT_EQ(query(0), before);
  // The real case of the directory is kept.
  ASSERT_EQ(DosSetCurrentDir("DATA"), NO_ERROR);
  EXPECT_EQ(query(0), before + "\\Data");
}

TEST_F(CurrentDir, ShortBufferIsToldTheSizeItNeeds) {
  std::string dir = query(0);
  char buffer[4];
  ULONG size = sizeof buffer;
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), ERROR_BUFFER_OVERFLOW);
  // The size counts the terminating null, so a directory of 20 characters asks for 21.
  EXPECT_EQ(size, dir.size() + 1);
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(SystemValues, MaximumPathAndFriends) {
  ULONG values[QSV_MAX] = {};
  ASSERT_EQ(DosQuerySysInfo(1, QSV_MAX, values, sizeof values), NO_ERROR);
  // The query starts at index 1, so the value for index n lands in values[n - 1].
  EXPECT_EQ(values[QSV_MAX_PATH_LENGTH - 1], 260u);
  EXPECT_EQ(values[QSV_BOOT_DRIVE - 1], 3u);
  EXPECT_EQ(values[QSV_MAX_COMP_LENGTH - 1], 255u);
  EXPECT_GT(values[QSV_TOTPHYSMEM - 1], 0u);
  ULONG one = 0;
  EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_PAGE_SIZE, &one, sizeof one), NO_ERROR);
  EXPECT_EQ(one, static_cast<ULONG>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(DosQuerySysInfo(1, 2, values, 4), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(0, 1, values, sizeof values), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(2, 1, values, sizeof values), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(1, QSV_MAX + 1, values, sizeof values), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
}

}  // namespace
