// The program properties dialog run for real by the dialog manager: the
// keys a user presses reach the procedure, Tab walks the fields in their
// order, Escape does nothing, Enter presses OK, Space on Run Now starts
// the program at once.  Set RECORD_SNAPSHOT_DIR to keep a picture of it.
#include "program_fixture.h"

namespace {

using uitest::driveForm;

// Each test queues a driver function, then calls WinDlgBox, which runs the dialog until it is
// dismissed. Drivers only press keys and record what they see; the test body checks the record
// afterwards.
class ProgramReal : public uitest::ProgramFixture {
 protected:
  // Queued drivers point at records local to the test body, gone by now, so the queue is reset
  // before the fixture's own teardown.
  void TearDown() override {
    PlatTestResetDlgBoxes();
    ProgramFixture::TearDown();
  }
};

// Sends one key press per character to whatever window has the focus, so callers move the focus
// first. The cast keeps bytes above 127 from being sign-extended.
void typeText(const std::string &text) {
  for (char c : text) PlatTestPressKey(0, 0, static_cast<unsigned char>(c));
}

HWND focused() { return WinQueryFocus(HWND_DESKTOP); }

// Carries the text to type into the driver and its observations back out. The flags start FALSE,
// so a driver that never ran fails the test.
struct OkRun {
  std::string program, parameters, workingDir;
  std::string snapshot;
  BOOL pathFocused = FALSE;
  BOOL titleShown = FALSE;
  BOOL visibleAfterEscape = FALSE;
  BOOL saved = FALSE;
};

// Relies on the event starting with empty fields: nothing is selected or cleared before typing.
void driveOk(HWND dialog, PVOID user) {
  auto *run = static_cast<OkRun *>(user);
  run->pathFocused = focused() == WinWindowFromID(dialog, IDC_PROGPATH);
  char title[64] = "";
  WinQueryDlgItemText(dialog, IDC_PROGTITLE, sizeof title, title);
  run->titleShown = std::strcmp(title, "Nightly backup") == 0;
  typeText(run->program);
  PlatTestPressKey(0, VK_TAB, 0);
  typeText(run->parameters);
  PlatTestPressKey(0, VK_TAB, 0);
  typeText(run->workingDir);
  if (!run->snapshot.empty()) run->saved = PlatTestSaveWindowPNG(dialog, run->snapshot.c_str());
  PlatTestPressKey(0, VK_ESC, 0);
  // Has to be read before Enter, which ends the dialog.
  run->visibleAfterEscape = WinIsWindowVisible(dialog);
  PlatTestPressKey(0, VK_NEWLINE, 0);  // OK, the default button
}

TEST_F(ProgramReal, TypedValuesAreCheckedAndStoredByEnterWhileEscapeDoesNothing) {
  makeStore();
  OkRun run;
  run.program = "tool";
  run.parameters = "--all \"my files\"";
  run.workingDir = root + "/work/sub/";
  const char *dir = std::getenv("RECORD_SNAPSHOT_DIR");
  if (dir) run.snapshot = std::string(dir) + "/dialog_programprops.png";
  PlatTestQueueDlgBoxRun(IDD_PROGRAMPROPS, driveOk, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, programPropsDialogProc, 0, IDD_PROGRAMPROPS, event);
  EXPECT_TRUE(run.pathFocused) << "the path field starts with the focus";
  EXPECT_TRUE(run.titleShown);
  EXPECT_TRUE(run.visibleAfterEscape) << "Escape must not end the dialog";
  if (dir) {
    EXPECT_TRUE(run.saved);
  }
  EXPECT_EQ(result, 0u);
  // The bare name is found through PATH; below, the trailing slash of "/work/sub/" is dropped when
  // the directory is stored.
  EXPECT_EQ(event->program, driveForm(root + "/bin/tool"));
  EXPECT_STREQ(event->parameters, "--all \"my files\"");
  EXPECT_EQ(event->workingDir, driveForm(root + "/work/sub"));
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_DEFAULT));  // the default for new events
  EXPECT_EQ(event->flags, 0u) << "changes made here do not count for the closing question";
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

struct RunNowRun {
  BOOL sessionFocused = FALSE;
  BOOL runNowFocused = FALSE;
  size_t runsWhileOpen = 0;
  // Points at the fixture's vector, a protected member that a free driver function cannot reach by
  // itself.
  std::vector<uitest::StartedRun> *runs = nullptr;
};

void driveRunNow(HWND dialog, PVOID user) {
  auto *run = static_cast<RunNowRun *>(user);
  PlatTestPressKey(0, VK_END, 0);  // select the old name and type over it
  PlatTestPressKey(KC_SHIFT, VK_HOME, 0);
  typeText("editor");
  // Three stops: parameters, working directory, session.
  for (int i = 0; i < 3; ++i) PlatTestPressKey(0, VK_TAB, 0);
  run->sessionFocused = focused() == WinWindowFromID(dialog, IDC_PROGSESSION);
  PlatTestPressKey(0, VK_DOWN, 0);  // the next session type: OS/2 Fullscreen
  for (int i = 0; i < 3; ++i) PlatTestPressKey(0, VK_TAB, 0);
  run->runNowFocused = focused() == WinWindowFromID(dialog, IDC_PROGRUNNOW);
  PlatTestPressKey(0, VK_SPACE, 0);
  // Counted before Cancel, because a run still queued when the dialog ends is handed on anyway; a
  // count taken after WinDlgBox returns would not show that the program started while it was open.
  run->runsWhileOpen = run->runs->size();
  PlatTestPressKey(0, VK_BACKTAB, 0);  // Cancel
  PlatTestPressKey(0, VK_SPACE, 0);
}

TEST_F(ProgramReal, RunNowByKeysStartsTheProgramAndCancelLeavesTheEvent) {
  makeStore();
  setEvent("C:\\OLD.EXE", "", "", IDS_SESSION_DEFAULT);
  RunNowRun run;
  run.runs = &runs;
  PlatTestQueueDlgBoxRun(IDD_PROGRAMPROPS, driveRunNow, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, programPropsDialogProc, 0, IDD_PROGRAMPROPS, event);
  EXPECT_TRUE(run.sessionFocused);
  EXPECT_TRUE(run.runNowFocused);
  EXPECT_EQ(run.runsWhileOpen, 1u) << "the program starts while the dialog stays open";
  EXPECT_EQ(result, 1u);
  ASSERT_EQ(runs.size(), 1u);
  // "editor" matches only once ".EXE" is appended, so the run carries the full name while the
  // event keeps its old one.
  EXPECT_EQ(runs[0].program, driveForm(root + "/bin/editor.exe"));
  EXPECT_EQ(runs[0].session, static_cast<ULONG>(IDS_SESSION_OS2FULL));
  EXPECT_STREQ(event->program, "C:\\OLD.EXE");
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_DEFAULT));
  EXPECT_EQ(event->flags, 0u);
}

}  // namespace

// The session types, dropped, show whole items: the last one is not cut.
struct DroppedRun {
  LONG listHeight = 0, itemHeight = 0, items = 0;
  std::string snapshot;
};

// The font's maximum ascender plus descender, which the test takes as the height of one list item.
LONG lineHeightOf(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  return fm.lMaxBaselineExt;
}

void driveDropped(HWND dialog, PVOID user) {
  auto *run = static_cast<DroppedRun *>(user);
  HWND box = WinWindowFromID(dialog, IDC_PROGSESSION);
  // The list is dropped first so that its open size is what gets measured.
  WinSendMsg(box, CBM_SHOWLIST, MPFROMLONG(TRUE), MPVOID);
  PlatTestPumpMessages(0);  // painted, for the picture
  HWND list = WinWindowFromID(box, CBID_LIST);
  SWP listPos{};
  WinQueryWindowPos(list, &listPos);
  run->listHeight = listPos.cy;
  run->itemHeight = lineHeightOf(list);
  run->items = LONGFROMMR(WinSendMsg(box, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  if (!run->snapshot.empty()) PlatTestSaveWindowPNG(dialog, run->snapshot.c_str());
  // Dismissed directly, since the dialog ignores a DID_CANCEL command.
  WinDismissDlg(dialog, DID_CANCEL);
}

TEST_F(ProgramReal, TheDroppedSessionTypesShowWholeItemsOnly) {
  makeStore();
  DroppedRun run;
  if (const char *dir = std::getenv("RECORD_SNAPSHOT_DIR")) run.snapshot = std::string(dir) + "/dialog_session_types.png";
  PlatTestQueueDlgBoxRun(IDD_PROGRAMPROPS, driveDropped, &run);
  WinDlgBox(HWND_DESKTOP, owner, programPropsDialogProc, 0, IDD_PROGRAMPROPS, event);
  // Guards the remainder below against division by zero. With items of 16 pels, a list of 82
  // leaves 80, five whole items; a list of 90 leaves 88, and the remainder 8 means a cut item.
  ASSERT_GT(run.itemHeight, 0);
  ASSERT_GT(run.items, 1);
  // The list's edge is a pel each side; the rest is whole items.
  EXPECT_EQ((run.listHeight - 2) % run.itemHeight, 0) << "list " << run.listHeight << ", items of " << run.itemHeight;
  // An empty list of height 2 would also leave remainder 0, so at least one item must fit.
  EXPECT_GE(run.listHeight - 2, run.itemHeight);
}
