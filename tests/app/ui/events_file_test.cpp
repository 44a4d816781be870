// The events file's name: what is shown, how a typed name is resolved and
// stored, the reports that keep the dialog open, the question for a file
// that exists, and what the stored name opens later on a case-sensitive
// file system.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "settings_fixture.h"
#include "b2base/io.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The drive form of a Linux path under drive C:, in upper case.
std::string driveForm(const std::string &linux) {
  std::string name = "C:" + upper(linux);
  for (char &c : name)
    if (c == '/' || c == '\\') c = '\\';
  return name;
}

// A Linux path under dir whose drive form is exactly `length` characters.
std::string nameOfLength(const std::string &dir, size_t length) {
  size_t prefix = driveForm(dir + "/").size();
  return dir + "/" + std::string(length - prefix - 4, 'n') + ".dat";
}

std::string fileText(const fs::path &path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EventsFile : public uitest::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    root = testenv::root() + "/files";
    fs::remove_all(root);
    fs::create_directories(root + "/data");
    std::ofstream(root + "/data/old.dat") << "old";
    ULONG cb = sizeof savedDir;
    ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(savedDir), &cb), NO_ERROR);
    ULONG map = 0;
    DosQueryCurrentDisk(&savedDisk, &map);
  }

  void TearDown() override {
    DosSetDefaultDisk(savedDisk);
    std::string dir = std::string("\\") + savedDir;
    DosSetCurrentDir(dir.data());
    SettingsFixture::TearDown();
  }

  HWND openNamed(const char *stored, ULONG idd = IDD_EVENTSFILE) {
    if (stored) PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, stored);
    makeStore();
    return open(idd, eventsFileDialogProc);
  }

  // Types the name and presses OK.
  void enter(HWND dialog, const std::string &name) {
    WinSetDlgItemText(dialog, IDC_EVENTSFILENAME, name.c_str());
    command(dialog, ID_SETTINGS_OK);
  }

  PLATMSGBOXCALL lastBox() {
    PLATMSGBOXCALL call{};
    ULONG count = PlatTestQueryMsgBoxCount();
    EXPECT_GT(count, 0u);
    if (count > 0) PlatTestQueryMsgBoxCall(count - 1, &call);
    return call;
  }

  std::string root;
  char savedDir[300] = "";
  ULONG savedDisk = 3;
};

TEST_F(EventsFile, ShowsTheStoredNameSelectedWithRoomForAFullPath) {
  HWND dialog = openNamed("C:\\DATA\\EVENTS.DAT");
  EXPECT_EQ(itemText(dialog, IDC_EVENTSFILENAME), "C:\\DATA\\EVENTS.DAT");
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_EVENTSFILENAME, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)), 259);
  MRESULT sel = WinSendDlgItemMsg(dialog, IDC_EVENTSFILENAME, EM_QUERYSEL, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(sel), 0);
  EXPECT_EQ(SHORT2FROMMR(sel), 18);
}

TEST_F(EventsFile, NewFilesAreStoredFullyQualifiedInUpperCaseWithoutAQuestion) {
  std::string cwd = root + "/data";
  ASSERT_EQ(DosSetCurrentDir(cwd.data()), NO_ERROR);
  struct Case {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"new.dat", driveForm(root + "/data/new.dat")},                    // relative
      {"  spaced.dat ", driveForm(root + "/data/spaced.dat")},           // blanks around are no part of it
      {root + "/data/linux.dat", driveForm(root + "/data/linux.dat")},   // a Linux path
      {"c:" + driveForm(root + "/data/drive.dat").substr(2), driveForm(root + "/data/drive.dat")},
      {nameOfLength(root + "/data", 259), driveForm(nameOfLength(root + "/data", 259))},  // the longest
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    PlatTestResetMsgBoxes();
    HWND dialog = openNamed(nullptr);
    enter(dialog, c.typed);
    EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
    EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
    EXPECT_EQ(heldEventsFile(), c.stored);
    EXPECT_EQ(profileEventsFile(), c.stored);
    WinDestroyWindow(store);
    store = NULLHANDLE;
  }
  // The current directory is the one from before.
  char now[300] = "";
  ULONG cb = sizeof now;
  ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(now), &cb), NO_ERROR);
  EXPECT_EQ(driveForm("/" + std::string(now)), driveForm(cwd));
}

TEST_F(EventsFile, NamesThatCannotHoldTheEventsAreReportedAndTheDialogStays) {
  struct Case {
    std::string typed;
    ULONG source;  // of the text shown
    ULONG message;
  } cases[] = {
      {"", MSG_SRC_BASE, 9},
      {"    ", MSG_SRC_BASE, 9},
      {root + "/data", MSG_SRC_SYSTEM, 5},                     // a directory
      {root + "/missing/events.dat", MSG_SRC_SYSTEM, 3},       // no such directory
      {root + "/data/*.dat", MSG_SRC_BASE, 6},                 // wildcards
      {"Q:\\EVENTS.DAT", MSG_SRC_SYSTEM, ERROR_INVALID_DRIVE},  // no such drive
      {root + "/data/" + std::string(250, 'x') + ".dat", MSG_SRC_SYSTEM, ERROR_FILENAME_EXCED_RANGE},
      {nameOfLength(root + "/data", 260), MSG_SRC_SYSTEM, ERROR_FILENAME_EXCED_RANGE},  // one too long
  };
  HWND dialog = openNamed("C:\\KEEP\\EVENTS.DAT");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    PlatTestResetMsgBoxes();
    enter(dialog, c.typed);
    ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
    PLATMSGBOXCALL box = lastBox();
    // The text the error reporter shows for that message.
    WNDERROR(dialog, const_cast<PSZ>("Tarvo"), nullptr, 0, c.message, c.source);
    PLATMSGBOXCALL expected = lastBox();
    EXPECT_STREQ(box.pszText, expected.pszText);
    EXPECT_STRNE(box.pszText, "");
    EXPECT_STREQ(box.pszCaption, "Tarvo");
    EXPECT_EQ(box.hwndOwner, dialog);
    EXPECT_EQ(box.flStyle, static_cast<ULONG>(MB_OK | MB_ICONEXCLAMATION));
  }
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_TRUE(takeOf(owner, UM_SETCONFIG).empty());
  EXPECT_EQ(heldEventsFile(), "C:\\KEEP\\EVENTS.DAT");
  // Blanks and all, the dialog still takes a good name afterwards.
  enter(dialog, root + "/data/fine.dat");
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(heldEventsFile(), driveForm(root + "/data/fine.dat"));
}

TEST_F(EventsFile, AnExistingFileAsksAndOnlyOkTakesIt) {
  HWND dialog = openNamed("C:\\KEEP\\EVENTS.DAT");
  PlatTestQueueMsgBoxAnswer(MBID_CANCEL);
  enter(dialog, root + "/data/old.dat");
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL box = lastBox();
  EXPECT_STREQ(box.pszText,
               "File already exists. Press OK to read the file anyway or CANCEL to re-enter the file name.");
  EXPECT_STREQ(box.pszCaption, "Tarvo");
  EXPECT_EQ(box.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(box.hwndOwner, dialog);
  EXPECT_EQ(box.flStyle, static_cast<ULONG>(MB_OKCANCEL | MB_QUERY));
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_EQ(heldEventsFile(), "C:\\KEEP\\EVENTS.DAT");

  PlatTestQueueMsgBoxAnswer(MBID_OK);
  enter(dialog, root + "/data/old.dat");
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(heldEventsFile(), driveForm(root + "/data/old.dat"));
  EXPECT_EQ(fileText(root + "/data/old.dat"), "old");  // only named, never touched
}

TEST_F(EventsFile, CancelKeepsTheStoredName) {
  for (ULONG idd : {IDD_EVENTSFILE, IDD_EVENTSFILEREQUIRED}) {
    HWND dialog = openNamed("C:\\KEEP\\EVENTS.DAT", idd);
    WinSetDlgItemText(dialog, IDC_EVENTSFILENAME, (root + "/data/other.dat").c_str());
    command(dialog, ID_SETTINGS_CANCEL);
    EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
    EXPECT_EQ(heldEventsFile(), "C:\\KEEP\\EVENTS.DAT");
    EXPECT_EQ(profileEventsFile(), "C:\\KEEP\\EVENTS.DAT");
    WinDestroyWindow(store);
    store = NULLHANDLE;
  }
}

TEST_F(EventsFile, TheStartUpDialogStoresTheFirstName) {
  HWND dialog = openNamed(nullptr, IDD_EVENTSFILEREQUIRED);
  EXPECT_EQ(itemText(dialog, IDC_EVENTSFILENAME), "");
  enter(dialog, root + "/data/first.dat");
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(profileEventsFile(), driveForm(root + "/data/first.dat"));
}

// The name is stored in upper case, but Linux file names are case
// sensitive: what the stored name opens must be the file the user named.
class EventsFileCase : public EventsFile {
 protected:
  void SetUp() override {
    EventsFile::SetUp();
    fs::create_directories(root + "/Mixed/Case");
  }

  std::string storedFor(const std::string &typed, ULONG answer = MBID_OK) {
    HWND dialog = openNamed(nullptr);
    PlatTestQueueMsgBoxAnswer(answer);
    enter(dialog, typed);
    EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
    return heldEventsFile();
  }

  // Writes the file the way the events writer does: aside, then over the
  // old one.
  APIRET rewrite(const std::string &name, const std::string &text) {
    HFILE file = 0;
    ULONG action = 0;
    APIRET rc = DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                        OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr);
    if (rc != NO_ERROR) return rc;
    ULONG written = 0;
    rc = DosWrite(file, text.data(), static_cast<ULONG>(text.size()), &written);
    APIRET closed = DosClose(file);
    return rc != NO_ERROR ? rc : closed;
  }

  std::string readBack(const std::string &name) {
    HFILE file = 0;
    ULONG action = 0;
    if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR)
      return "(cannot open)";
    char text[64] = "";
    ULONG got = 0;
    DosRead(file, text, sizeof text - 1, &got);
    DosClose(file);
    return std::string(text, got);
  }

  std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(EventsFileCase, ANewFileIsCreatedInTheExistingDirectoriesAndFoundAgain) {
  std::string stored = storedFor(root + "/mixed/case/events.dat");
  EXPECT_EQ(stored, driveForm(root + "/mixed/case/events.dat"));
  ASSERT_EQ(rewrite(stored, "first"), NO_ERROR);
  // Created in the directories that were there, under the stored case.
  EXPECT_EQ(entries(root), std::vector<std::string>({"Mixed", "data"}));
  EXPECT_EQ(entries(root + "/Mixed/Case"), std::vector<std::string>{"EVENTS.DAT"});
  EXPECT_EQ(readBack(stored), "first");
  ASSERT_EQ(rewrite(stored, "second"), NO_ERROR);
  EXPECT_EQ(entries(root + "/Mixed/Case"), std::vector<std::string>{"EVENTS.DAT"});
  EXPECT_EQ(readBack(stored), "second");
  // The hourly backup goes beside it and is found by its name too.
  ASSERT_EQ(IOBACKUPFILE(const_cast<PSZ>(stored.c_str())), NO_ERROR);
  EXPECT_EQ(entries(root + "/Mixed/Case"), std::vector<std::string>({"EVENTS.BAK", "EVENTS.DAT"}));
  EXPECT_EQ(readBack(driveForm(root + "/Mixed/Case/EVENTS.BAK")), "second");
}

TEST_F(EventsFileCase, AnExistingLowerCaseFileIsTheOneReadAndRewritten) {
  std::ofstream(root + "/Mixed/Case/events.dat") << "kept";
  std::string stored = storedFor(root + "/Mixed/Case/events.dat");
  EXPECT_EQ(stored, driveForm(root + "/mixed/case/events.dat"));
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);  // the question: it exists
  EXPECT_EQ(readBack(stored), "kept");
  ASSERT_EQ(rewrite(stored, "rewritten"), NO_ERROR);
  // Rewritten in place, not beside it under the upper-case name.
  EXPECT_EQ(entries(root + "/Mixed/Case"), std::vector<std::string>{"events.dat"});
  EXPECT_EQ(fileText(root + "/Mixed/Case/events.dat"), "rewritten");
}

// Names that differ only in case side by side: the upper-case name would
// open the other one, so the typed name is kept in its real case.
TEST_F(EventsFileCase, BesideANameThatDiffersOnlyInCaseTheNamedFileIsKept) {
  fs::create_directories(root + "/pair");
  std::ofstream(root + "/pair/events.dat") << "named";
  std::ofstream(root + "/pair/EVENTS.DAT") << "other";
  std::string stored = storedFor(root + "/pair/events.dat");
  EXPECT_EQ(upper(stored), driveForm(root + "/pair/events.dat"));
  EXPECT_EQ(readBack(stored), "named");
  ASSERT_EQ(rewrite(stored, "rewritten"), NO_ERROR);
  EXPECT_EQ(fileText(root + "/pair/events.dat"), "rewritten");
  EXPECT_EQ(fileText(root + "/pair/EVENTS.DAT"), "other");
}

TEST_F(EventsFileCase, ANewFileGoesIntoTheDirectoryNamedBesideItsUpperCaseTwin) {
  fs::create_directories(root + "/Twin");
  fs::create_directories(root + "/TWIN");
  std::string stored = storedFor(root + "/Twin/new.dat");
  EXPECT_EQ(upper(stored), driveForm(root + "/twin/new.dat"));
  ASSERT_EQ(rewrite(stored, "new"), NO_ERROR);
  EXPECT_EQ(entries(root + "/Twin").size(), 1u);
  EXPECT_TRUE(entries(root + "/TWIN").empty());
  EXPECT_EQ(readBack(stored), "new");
}

}  // namespace
