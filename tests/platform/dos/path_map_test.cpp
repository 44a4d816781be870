// Drive names over Linux paths: mapping, case, separators, relative names,
// lengths and the way back.
#include <atomic>
#include <thread>

#include "platform/dos/path_codepage.h"
#include "dos_test_support.h"

namespace {

using dostest::dos;
using dostest::DosTest;

class PathMap : public DosTest {};

// In rows that expect an error the two expected names stay empty, as nothing is compared after the
// return code.
struct MapCase {
  const char *name;     // as the program gives it; {R} stands for the test directory's Linux path
  APIRET rc;
  const char *host;     // expected Linux path, {R} as above
  const char *qualified;  // expected program name; {D} stands for dos({R})
};

// Each search starts again from the front, so the text put in must not hold its own marker or the
// loop would not end. With root /t/a, "{D}\dx" becomes "C:\t\a\dx".
std::string fill(std::string text, const std::string &root) {
  for (size_t at; (at = text.find("{R}")) != std::string::npos;) text.replace(at, 3, root);
  for (size_t at; (at = text.find("{D}")) != std::string::npos;) text.replace(at, 3, dos(root));
  return text;
}

TEST_F(PathMap, DriveTableMapsNamesBothWays) {
  mkdir(path("d").c_str(), 0777);
  mkdir(path("d/Sub").c_str(), 0777);
  mkdir(path("e").c_str(), 0777);
  mkdir(path("dx").c_str(), 0777);  // D: is {R}/d, a text prefix of this one
  // The first two entries are accepted, with or without a colon after the letter, in either case
  // and with a slash at the end. The last three define no drive: a relative path, a digit for a
  // letter, and a letter without a path.
  std::string drives = "D=" + path("d") + ";e:=" + path("e") + "/; X=relative;7=/x;Q";
  setenv("PLAT_DRIVES", drives.c_str(), 1);
  // Changing the variable is not enough, the drive table has to be read again. TearDown does the
  // same after removing the variable, so the next test does not inherit these drives.
  plat::reload_drives();

  const MapCase cases[] = {
      {"D:\\Sub", NO_ERROR, "{R}/d/Sub", "D:\\Sub"},
      {"d:/sub", NO_ERROR, "{R}/d/Sub", "D:\\Sub"},
      {"D:\\SUB\\New.Txt", NO_ERROR, "{R}/d/Sub/New.Txt", "D:\\Sub\\New.Txt"},
      {"E:\\", NO_ERROR, "{R}/e", "E:\\"},
      {"E:", NO_ERROR, "{R}/e", "E:\\"},
      // A Linux path is named on the drive that holds it most closely.
      {"{R}/d/Sub", NO_ERROR, "{R}/d/Sub", "D:\\Sub"},
      {"{R}/e", NO_ERROR, "{R}/e", "E:\\"},
      {"{R}/dx/Notes", NO_ERROR, "{R}/dx/Notes", "{D}\\dx\\Notes"},
      {"{D}\\d\\SUB", NO_ERROR, "{R}/d/Sub", "{D}\\d\\Sub"},
      {"/", NO_ERROR, "/", "C:\\"},
      {"c:\\", NO_ERROR, "/", "C:\\"},
      {"D:\\..\\..", NO_ERROR, "{R}/d", "D:\\"},  // ".." stops at the drive's root
      {"X:\\a", ERROR_INVALID_DRIVE, "", ""},
      {"Q:\\a", ERROR_INVALID_DRIVE, "", ""},
      {"1:\\a", ERROR_INVALID_DRIVE, "", ""},
      {"", ERROR_FILE_NOT_FOUND, "", ""},
      {"D:\\Missing\\File", ERROR_PATH_NOT_FOUND, "", ""},
  };
  for (const MapCase &c : cases) {
    std::string name = fill(c.name, root_);
    SCOPED_TRACE(name);
    plat::ResolvedName resolved;
    ASSERT_EQ(plat::resolve_name(name, &resolved), c.rc);
    if (c.rc) continue;
    EXPECT_EQ(resolved.host, fill(c.host, root_));
    EXPECT_EQ(resolved.name, fill(c.qualified, root_));
  }
  // Bit 0 stands for A:, so C:, D: and E: are bits 2, 3 and 4, 0x1C together. C: is there although
  // the setting does not name it.
  EXPECT_EQ(plat::drive_map(), (1u << 2) | (1u << 3) | (1u << 4));
}

TEST_F(PathMap, LinuxPathsNameBackToTheirDrive) {
  std::string name;
  // The path is tidied as text: "home/.." cancels out, and the doubled slash and the "." go.
  EXPECT_EQ(plat::host_to_name("/home/../etc//x/./y", &name), NO_ERROR);
  EXPECT_EQ(name, "C:\\etc\\x\\y");
  EXPECT_EQ(plat::host_to_name("/tmp/caf\xC3\xA9", &name), NO_ERROR);
  EXPECT_EQ(name, "C:\\tmp\\caf\x82");
  // This character is valid UTF-8 but has no place in code page 437. The next name is not UTF-8 at
  // all, and the one after holds a backslash, which would read as a separator in a drive name.
  EXPECT_EQ(plat::host_to_name("/tmp/\xE6\x97\xA5", &name), ERROR_INVALID_NAME);
  EXPECT_EQ(plat::host_to_name("/tmp/bad\xFF", &name), ERROR_INVALID_NAME);
  EXPECT_EQ(plat::host_to_name("/tmp/a\\b", &name), ERROR_INVALID_NAME);
  EXPECT_EQ(plat::host_to_name("relative", &name), ERROR_PATH_NOT_FOUND);

  // Both drives hold /srv/www, and the longer root wins, so it is named on C:. Once D: is gone, no
  // drive holds /etc and it has no name.
  setenv("PLAT_DRIVES", "C=/srv;D=/", 1);
  plat::reload_drives();
  EXPECT_EQ(plat::host_to_name("/srv/www", &name), NO_ERROR);
  EXPECT_EQ(name, "C:\\www");
  EXPECT_EQ(plat::host_to_name("/etc", &name), NO_ERROR);
  EXPECT_EQ(name, "D:\\etc");
  setenv("PLAT_DRIVES", "C=/srv", 1);
  plat::reload_drives();
  EXPECT_EQ(plat::host_to_name("/etc", &name), ERROR_PATH_NOT_FOUND);

  // A drive's root is a whole directory, not a text prefix: /srv/database
  // is not on the drive of /srv/data.
  setenv("PLAT_DRIVES", "D=/srv/data", 1);
  plat::reload_drives();
  struct Case {
    const char *host, *name;
  } cases[] = {
      {"/srv/database/x", "C:\\srv\\database\\x"},
      {"/srv/database", "C:\\srv\\database"},
      {"/srv/data/x", "D:\\x"},
      {"/srv/data", "D:\\"},
      {"/srv/data2", "C:\\srv\\data2"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(plat::host_to_name(c.host, &name), NO_ERROR) << c.host;
    EXPECT_EQ(name, c.name) << c.host;
  }
}

// Every part of a path is looked up this way, directories too, and the resolved name carries the
// case found on disk, not the case given. DATA.TXT sorts before Data.txt because "A" is 0x41 and
// "a" is 0x61.
TEST_F(PathMap, LookupIgnoresCaseButPrefersTheExactCase) {
  dostest::write_file(path("DATA.TXT"), "upper");
  dostest::write_file(path("Data.txt"), "mixed");
  dostest::write_file(path("Notes.md"), "notes");
  mkdir(path("SubDir").c_str(), 0777);
  dostest::write_file(path("SubDir/Inner.Dat"), "inner");

  struct Case {
    const char *given, *found;
  } cases[] = {
      {"DATA.TXT", "DATA.TXT"},
      {"Data.txt", "Data.txt"},
      {"data.txt", "DATA.TXT"},  // neither is exact: the first in byte order
      {"NOTES.MD", "Notes.md"},
      {"notes.md", "Notes.md"},
      {"SUBDIR\\INNER.DAT", "SubDir/Inner.Dat"},
      {"subdir/inner.dat", "SubDir/Inner.Dat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.given);
    plat::ResolvedName resolved;
    ASSERT_EQ(plat::resolve_name(c.given, &resolved), NO_ERROR);
    EXPECT_TRUE(resolved.exists);
    EXPECT_EQ(resolved.host, path(c.found));
    std::string expected = name(c.found);
    EXPECT_EQ(resolved.name, expected);
  }
}

TEST_F(PathMap, NewNamesKeepTheirCaseAndMeetExistingOnesCaseBlind) {
  HFILE file;
  ULONG action;
  ASSERT_EQ(DosCreateDir(name("MyDir").c_str(), nullptr), NO_ERROR);
  // The directory is found as MyDir whatever the case given, while the new file takes its case
  // from this call.
  ASSERT_EQ(DosOpen("mydir\\NewFile.Txt", &file, &action, 0, FILE_NORMAL, 0x10, 0x0041, nullptr),
            NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_CREATED));
  DosClose(file);
  EXPECT_EQ(dostest::list_dir(path("MyDir")), std::vector<std::string>{"NewFile.Txt"});

  ASSERT_EQ(DosOpen("MYDIR\\NEWFILE.TXT", &file, &action, 0, FILE_NORMAL, 0x11, 0x0042, nullptr),
            NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_EXISTED));
  DosClose(file);
  // Linux itself would allow MYDIR beside MyDir. The refusal and the listing below show that no
  // second directory is made.
  EXPECT_EQ(DosCreateDir("MYDIR", nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dostest::list_dir(root_), std::vector<std::string>{"MyDir"});
}

// SetUp has made the test directory the current one. "C:b" and a bare "C:" start from there, while
// "\tmp" starts at the root of the drive. "a\..\b" resolves although there is no directory a.
TEST_F(PathMap, RelativeNamesFollowTheCurrentDirectory) {
  mkdir(path("b").c_str(), 0777);
  mkdir(path("b/c").c_str(), 0777);
  const MapCase cases[] = {
      {"a\\..\\b\\.\\c", NO_ERROR, "{R}/b/c", "{D}\\b\\c"},
      {"b/c\\x.dat", NO_ERROR, "{R}/b/c/x.dat", "{D}\\b\\c\\x.dat"},
      {"C:b", NO_ERROR, "{R}/b", "{D}\\b"},
      {".", NO_ERROR, "{R}", "{D}"},
      {"C:", NO_ERROR, "{R}", "{D}"},
      {"\\tmp", NO_ERROR, "/tmp", "C:\\tmp"},
      {"b\\\\c//", NO_ERROR, "{R}/b/c", "{D}\\b\\c"},
  };
  for (const MapCase &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ResolvedName resolved;
    ASSERT_EQ(plat::resolve_name(c.name, &resolved), c.rc);
    EXPECT_EQ(resolved.host, fill(c.host, root_));
    EXPECT_EQ(resolved.name, fill(c.qualified, root_));
  }
  // The change of directory is case-blind as well, and the next relative name starts from b/c, so
  // "..\x" is b/x.
  ASSERT_EQ(DosSetCurrentDir("B\\C"), NO_ERROR);
  plat::ResolvedName resolved;
  ASSERT_EQ(plat::resolve_name("..\\x", &resolved), NO_ERROR);
  EXPECT_EQ(resolved.host, path("b/x"));
}

TEST_F(PathMap, NamesLongerThanTheMaximumPathAreRefused) {
  ULONG max = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &max, sizeof max), NO_ERROR);
  ASSERT_EQ(max, 260u);
  std::string prefix = name("");  // ends with a backslash
  char full[300];
  // The qualified name may hold 259 characters and its zero.
  std::string fits = prefix + std::string(259 - prefix.size(), 'f');
  // The file does not exist; asking for the full name needs only a valid one. With a prefix of 40
  // characters, 219 more make 259.
  EXPECT_EQ(DosQueryPathInfo(fits.c_str(), FIL_QUERYFULLNAME, full, sizeof full), NO_ERROR);
  EXPECT_EQ(std::string(full), fits);
  std::string too_long = fits + "g";
  EXPECT_EQ(DosQueryPathInfo(too_long.c_str(), FIL_QUERYFULLNAME, full, sizeof full),
            ERROR_FILENAME_EXCED_RANGE);
  // Short as given, too long once qualified against the current directory.
  std::string relative(259 - prefix.size() + 1, 'r');
  // With the same prefix this is 220 characters, well under the limit as given, but 260 once
  // qualified.
  EXPECT_EQ(DosQueryPathInfo(relative.c_str(), FIL_QUERYFULLNAME, full, sizeof full),
            ERROR_FILENAME_EXCED_RANGE);
  HFILE file;
  ULONG action;
  EXPECT_EQ(DosOpen(too_long.c_str(), &file, &action, 0, 0, 0x10, 0x0042, nullptr),
            ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(DosOpen(std::string(300, 'x').c_str(), &file, &action, 0, 0, 0x10, 0x0042, nullptr),
            ERROR_FILENAME_EXCED_RANGE);
  // The whole name is 3 + 256 = 259 characters and would fit. It is refused for its single
  // component, as Linux names hold at most 255 bytes.
  std::string component = "C:\\" + std::string(256, 'c');
  EXPECT_EQ(DosQueryPathInfo(component.c_str(), FIL_QUERYFULLNAME, full, sizeof full),
            ERROR_FILENAME_EXCED_RANGE);
  // The refused opens must not have created a file, not even under a shortened name.
  EXPECT_EQ(dostest::list_dir(root_), std::vector<std::string>{});
}

TEST_F(PathMap, NamesCrossBetweenCodePage437AndUtf8) {
  HFILE file;
  ULONG action;
  // Byte 0x82 is é in code page 437, and the file on disk gets its UTF-8 form, C3 A9.
  ASSERT_EQ(DosOpen("caf\x82.txt", &file, &action, 0, 0, 0x10, 0x0041, nullptr), NO_ERROR);
  DosClose(file);
  EXPECT_TRUE(dostest::exists(path("caf\xC3\xA9.txt")));
  // Upper case of the accented letter finds it too.
  FILESTATUS3 status;
  EXPECT_EQ(DosQueryPathInfo("CAF\x90.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  // A name the code page cannot hold is not listed; one it can is, in code page 437.
  dostest::write_file(path("\xE6\x97\xA5.txt"), "x");
  FILEFINDBUF3 found;
  HDIR dir = HDIR_CREATE;
  ULONG count = 1;
  // Two files now end in .txt, but the search yields one and then reports the end; the other is
  // passed over without an error.
  ASSERT_EQ(DosFindFirst("*.txt", &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD),
            NO_ERROR);
  EXPECT_STREQ(found.achName, "caf\x82.txt");
  EXPECT_EQ(DosFindNext(dir, &found, sizeof found, &count), ERROR_NO_MORE_FILES);
  DosFindClose(dir);

  // Each upper byte must come back unchanged, which fails if two of them share one character.
  for (int c = 0x80; c <= 0xFF; ++c) {
    std::string one(1, static_cast<char>(c)), back;
    ASSERT_TRUE(plat::utf8_to_cp437(plat::cp437_to_utf8(one), &back)) << c;
    EXPECT_EQ(back, one) << c;
  }
  std::string out;
  // These two bytes would spell 0x29, a plain ")", which UTF-8 allows only as a single byte.
  EXPECT_FALSE(plat::utf8_to_cp437("\xC0\xA9", &out));  // overlong
  EXPECT_FALSE(plat::utf8_to_cp437("\xC3", &out));      // cut off
}

// A relative name must be resolved against one current directory from start to end, never a mix of
// two. The test directory itself is a third valid answer, for calls made before the first move.
TEST_F(PathMap, ResolvingStaysWholeWhileAnotherThreadMovesTheCurrentDirectory) {
  mkdir(path("one").c_str(), 0777);
  mkdir(path("two").c_str(), 0777);
  std::atomic<bool> stop{false};
  std::thread mover([&] {
    // The names are absolute, since a relative "two" would not be found from inside "one".
    for (int i = 0; !stop; ++i) DosSetCurrentDir(name(i % 2 ? "one" : "two").c_str());
  });
  for (int i = 0; i < 2000; ++i) {
    plat::ResolvedName resolved;
    ASSERT_EQ(plat::resolve_name("x.dat", &resolved), NO_ERROR);
    ASSERT_TRUE(resolved.host == path("one/x.dat") || resolved.host == path("two/x.dat") ||
                resolved.host == path("x.dat"))
        << resolved.host;
  }
  // The flag has to be set before the join, as the thread loops until it sees it.
  stop = true;
  mover.join();
}

}  // namespace
