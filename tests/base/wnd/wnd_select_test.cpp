// Preparing file and directory selections: the start directory made
// current, the fallback to the root of C:, and the caller's buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "b2base/wnd.h"
#include "os2plat.h"
#include "plat/wintest.h"

namespace {

// Checks how the directory and file selections prepare their start directory, and that the library
// holds their dialog templates. The selection tests pass a path, expect the answer 0, then compare
// the process's current directory and the caller's buffers. The helper here joins drive and path,
// because the system reports them apart: disk 3 with an empty path becomes "C:\". The current
// directory belongs to the whole process and carries over from one test to the next.
std::string currentDirectory() {
  char dir[300] = "";
  ULONG size = sizeof dir;
  ULONG disk = 0, drives = 0;
  DosQueryCurrentDisk(&disk, &drives);
  DosQueryCurrentDir(0, dir, &size);
  return std::string(1, static_cast<char>('A' + disk - 1)) + ":\\" + dir;
}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    // The tests expect a message box count of 0, so boxes left from earlier tests must not count.
    PlatTestResetMsgBoxes();
    // A directory that exists, in the drive form.
    const char *root = std::getenv("PLAT_TEST_ROOT");
    ASSERT_NE(root, nullptr);
    char parsed[300];
    // strncpy does not end a text that fills the buffer, so the last byte is set by hand.
    std::strncpy(parsed, root, sizeof parsed - 1);
    parsed[sizeof parsed - 1] = '\0';
    existing = parsed;
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  HAB hab;
  HMQ hmq;
  std::string existing;
};

TEST_F(Selection, AnExistingStartDirectoryBecomesCurrentAndComesBack) {
  char path[300];
  std::strcpy(path, existing.c_str());
  ASSERT_EQ(WNDOBTAINDIRECTORY(HWND_DESKTOP, nullptr, nullptr, path), 0u);
  EXPECT_STREQ(path, existing.c_str());
  char query[300];
  // Sets the same directory directly, so that the second call can be compared with the system's
  // own spelling of it.
  std::strcpy(query, existing.c_str());
  EXPECT_EQ(DosSetCurrentDir(query), 0u);
  std::string now = currentDirectory();
  ASSERT_EQ(WNDOBTAINDIRECTORY(HWND_DESKTOP, nullptr, nullptr, path), 0u);
  EXPECT_EQ(currentDirectory(), now);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

TEST_F(Selection, AMissingStartDirectoryFallsBackToTheRootOfC) {
  char path[300];
  // The parent exists but the rest does not, so the start directory cannot be made current.
  std::snprintf(path, sizeof path, "%s/no/such/place", existing.c_str());
  ASSERT_EQ(WNDOBTAINDIRECTORY(HWND_DESKTOP, nullptr, nullptr, path), 0u);
  // The directory selection writes the fallback into the caller's buffer, so the caller sees where
  // it ended up, and no message box is shown.
  EXPECT_STREQ(path, "C:\\");
  EXPECT_EQ(currentDirectory(), "C:\\");
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

TEST_F(Selection, FileSelectionLeavesTheCallersBuffersAsTheyWere) {
  char name[300] = "events.dat";
  char dir[300];
  std::snprintf(dir, sizeof dir, "%s/missing", existing.c_str());
  std::string before = dir;
  // Unlike the directory selection, this one keeps the fallback to itself: the current directory
  // changes, but dir still names the missing place.
  ASSERT_EQ(WNDOBTAINFILENAME(HWND_DESKTOP, nullptr, nullptr, name, dir, nullptr), 0u);
  EXPECT_STREQ(name, "events.dat");
  EXPECT_EQ(before, dir);
  EXPECT_EQ(currentDirectory(), "C:\\");  // the fallback was made current
}

}  // namespace

namespace {

// The library carries the two selection dialogs with their controls.
TEST_F(Selection, TheLibraryHoldsBothSelectionTemplates) {
  HMODULE library = NULLHANDLE;
  // Finds a module that is already loaded and does not load one, so it relies on the test program
  // being linked with the library.
  ASSERT_EQ(DosQueryModuleHandle("B2BASE", &library), 0u);
  struct Case {
    ULONG id;
    const char *title;
    std::vector<ULONG> controls;
  } cases[] = {
      {300, "File Selection", {310, 320, 330, 340, 350, 360, 370}},
      {380, "Directory Selection", {310, 320, 330, 340, 360, 370}},
  };
  for (const Case &c : cases) {
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, library, c.id, nullptr);
    ASSERT_NE(dialog, NULLHANDLE) << c.id;
    char title[64] = "";
    WinQueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, c.title);
    for (ULONG control : c.controls) EXPECT_NE(WinWindowFromID(dialog, control), NULLHANDLE) << c.id << " " << control;
    // Control 350 is what sets the two templates apart: the file dialog has it, and the directory
    // dialog must not.
    EXPECT_EQ(WinWindowFromID(dialog, 350) != NULLHANDLE, c.id == 300);
    WinDestroyWindow(dialog);
  }
}

}  // namespace
