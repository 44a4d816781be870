// The program properties dialog at the message level: what it shows of the
// event, how typed names are found and stored, the reports and questions
// that keep it open, what OK, Cancel and Run Now leave in the event, and
// the runs that reach the owner.
#include "program_fixture.h"
#include "app/io/io_thread.h"

namespace {

using uitest::driveForm;
using uitest::upper;
namespace fs = std::filesystem;

// Each test puts an event record and a dialog built from the real template in front of the dialog
// procedure, sets the field texts, sends button commands, and then reads what came of it: the
// record, the message boxes, the dismissal values and the runs at the owner. There is no dialog
// loop here, so the window outlives its dismissal and posted messages move when pump() is called.
// Expected paths follow from the fixture's tree: PATH names root/bin and the current directory is
// root/work, so "tool" is found in the first and "sub" in the second. Box answers must be queued
// before the command that raises the box.
class ProgramDialog : public uitest::ProgramFixture {};

TEST_F(ProgramDialog, ShowsTheEventWithRoomForWhatItsBuffersHold) {
  setEvent("C:\\BIN\\BACKUP.EXE", "-q /all", "C:\\DATA", IDS_SESSION_PM);
  HWND dialog = open();
  EXPECT_EQ(itemText(dialog, IDC_PROGTITLE), "Nightly backup");
  EXPECT_EQ(itemText(dialog, IDC_PROGPATH), "C:\\BIN\\BACKUP.EXE");
  EXPECT_EQ(itemText(dialog, IDC_PROGPARAMS), "-q /all");
  EXPECT_EQ(itemText(dialog, IDC_PROGWORKDIR), "C:\\DATA");
  EXPECT_EQ(itemText(dialog, IDC_PROGSESSION), "Presentation Manager");
  auto limit = [&](ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, EM_QUERYTEXTLIMIT, MPVOID, MPVOID));
  };
  // A text limit leaves out the terminating null: 259 characters fill a 260-byte buffer, 511 a
  // 512-byte one.
  EXPECT_EQ(limit(IDC_PROGPATH), 259);
  EXPECT_EQ(limit(IDC_PROGWORKDIR), 259);
  EXPECT_EQ(limit(IDC_PROGPARAMS), 511);
  // The six session types, each item's handle its string id.
  HWND list = WinWindowFromID(dialog, IDC_PROGSESSION);
  ASSERT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 6);
  const char *names[] = {"Default", "OS/2 Fullscreen", "OS/2 Window", "Presentation Manager", "DOS Fullscreen",
                         "DOS Window"};
  for (SHORT i = 0; i < 6; ++i) {
    char text[32] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, names[i]);
    // The handle is what ties a list item to a session value, so the items must stand in the order
    // of consecutive string ids: item 3, "Presentation Manager", carries IDS_SESSION_DEFAULT + 3.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), MPVOID)), IDS_SESSION_DEFAULT + i);
  }
  // Opening changes nothing of a session that is chosen.
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_PM));
  EXPECT_EQ(event->flags, 0u);
}

TEST_F(ProgramDialog, AnEventWithoutASessionTakesTheDefaultForNewEvents) {
  CONFIG block{};
  configSetDefaults(NULLHANDLE, &block);
  block.defaultSession = IDS_SESSION_DOSWINDOW;
  // The profile has to be stored before open(), because the dialog asks for the default session
  // while it handles WM_INITDLG, which open() sends.
  storeProfileBlock(block);
  HWND dialog = open();
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_DOSWINDOW));
  EXPECT_EQ(itemText(dialog, IDC_PROGSESSION), "DOS Window");
  // Asked of the owner, through the dialog.
  std::vector<msgtest::Message> asked = takeOf(owner, UM_QUERYCONFIG);
  // openOn() clears the log just before WM_INITDLG, so this one question comes from the
  // initialization itself.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(asked[0].mp1), CI_DEFSESSION);
}

TEST_F(ProgramDialog, OkStoresTheCheckedValuesAndMarksTheEventEdited) {
  // The first three members are typed, the last three are what the record must hold after OK. With
  // root /t/prog the fourth row types c:\T\PROG\BIN\TOOL and "sub"; the directory is qualified
  // against /t/prog/work and stored as C:\T\PROG\WORK\SUB. The slash at the end of "/work/" is
  // dropped.
  struct Case {
    std::string program, workingDir;
    const char *session;
    std::string storedProgram, storedDir;
    ULONG storedSession;
  } cases[] = {
      // Found on PATH as typed, and only with ".EXE" appended.
      {"tool", "", "Default", driveForm(root + "/bin/tool"), "", IDS_SESSION_DEFAULT},
      {"editor", "", "OS/2 Window", driveForm(root + "/bin/editor.exe"), "", IDS_SESSION_OS2WINDOW},
      // A Linux path, and a drive path in lower case.
      {root + "/bin/tool", root + "/work/", "DOS Fullscreen", driveForm(root + "/bin/tool"),
       driveForm(root + "/work"), IDS_SESSION_DOSFULL},
      {"c:" + driveForm(root + "/bin/tool").substr(2), "sub", "Presentation Manager",
       driveForm(root + "/bin/tool"), driveForm(root + "/work/sub"), IDS_SESSION_PM},
      // Blanks around a name are no part of it; a drive root keeps its backslash.
      {"  tool ", "C:\\", "DOS Window", driveForm(root + "/bin/tool"), "C:\\", IDS_SESSION_DOSWINDOW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program + " | " + c.workingDir);
    PlatTestResetMsgBoxes();
    // No row expects IDS_SESSION_OS2FULL, so a session that OK failed to store shows up in each of
    // them.
    setEvent("", "", "", IDS_SESSION_OS2FULL);
    event->flags = 0;
    HWND dialog = open();
    type(dialog, c.program, "--now \"two words\"", c.workingDir, c.session);
    command(dialog, IDC_PROGOK);
    // OK dismisses with 0, Cancel with 1.
    EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
    EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
    EXPECT_EQ(event->program, c.storedProgram);
    EXPECT_STREQ(event->parameters, "--now \"two words\"");
    EXPECT_EQ(event->workingDir, c.storedDir);
    EXPECT_EQ(event->session, c.storedSession);
    EXPECT_EQ(event->flags, 0u) << "changes made here do not count for the closing question";
    EXPECT_STREQ(event->title, "Nightly backup");
    // open() calls makeStore() on each pass, so the store window of this row is taken down before
    // the next one is made.
    WinDestroyWindow(store);
    store = NULLHANDLE;
  }
  // The process's current directory is the one from before.
  char now[300] = "";
  ULONG cb = sizeof now;
  ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(now), &cb), NO_ERROR);
  // DosQueryCurrentDir gives the path without drive and leading backslash, so a slash is put in
  // front before both sides are brought to the same form.
  EXPECT_EQ(driveForm("/" + std::string(now)), driveForm(root + "/work"));
}

TEST_F(ProgramDialog, OkWithoutChangesLeavesTheEventUnedited) {
  std::string tool = driveForm(root + "/bin/tool");
  std::string work = driveForm(root + "/work");
  // These values are already in the form OK stores, so checking them again must give back the same
  // strings.
  setEvent(tool.c_str(), "-v", work.c_str(), IDS_SESSION_PM);
  HWND dialog = open();
  command(dialog, IDC_PROGOK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(event->program, tool);
  EXPECT_EQ(event->workingDir, work);
  EXPECT_EQ(event->flags, 0u);
}

TEST_F(ProgramDialog, WrongNamesAreReportedAndTheDialogStaysWithTheEventUntouched) {
  // Source and message name the expected report: the dialog's own numbers under MSG_SRC_BASE, an
  // OS/2 error code under MSG_SRC_SYSTEM. Blanks alone count as no program, and an existing file
  // is refused as a directory. In "/missing/deeper" the parent is missing too, which is an error;
  // a directory whose last part alone is missing leads to a question instead.
  struct Case {
    std::string program, workingDir;
    ULONG source, message;
  } cases[] = {
      {"", "", MSG_SRC_BASE, 9},
      {"     ", "", MSG_SRC_BASE, 9},
      {"tool", root + "/work/*.txt", MSG_SRC_BASE, 6},
      {"tool", root + "/work/notes.txt", MSG_SRC_BASE, 12},
      {"tool", root + "/missing/deeper", MSG_SRC_SYSTEM, ERROR_PATH_NOT_FOUND},
      {"tool", "Q:\\WORK", MSG_SRC_SYSTEM, ERROR_INVALID_DRIVE},
  };
  setEvent("C:\\KEEP.EXE", "keep", "C:\\", IDS_SESSION_PM);
  // One dialog serves all the rows, since a refused OK must leave it usable for the next try.
  HWND dialog = open();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program + " | " + c.workingDir);
    PlatTestResetMsgBoxes();
    type(dialog, c.program, "new", c.workingDir, "DOS Window");
    command(dialog, IDC_PROGOK);
    ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
    PLATMSGBOXCALL shown = box(0);
    // errorText() raises a box of its own to get the text, so the count is checked and box 0
    // fetched before it is called.
    EXPECT_EQ(std::string(shown.pszText), errorText(dialog, c.message, c.source));
    EXPECT_STREQ(shown.pszCaption, "Tarvo");
    EXPECT_EQ(shown.hwndOwner, dialog);
    EXPECT_EQ(shown.flStyle, static_cast<ULONG>(MB_OK | MB_ICONEXCLAMATION));
  }
  EXPECT_TRUE(dismissedWith(dialog).empty());
  // Cancel after refused OKs: the event is as it was.
  command(dialog, IDC_PROGCANCEL);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
  EXPECT_STREQ(event->program, "C:\\KEEP.EXE");
  EXPECT_STREQ(event->parameters, "keep");
  EXPECT_STREQ(event->workingDir, "C:\\");
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_PM));
  EXPECT_EQ(event->flags, 0u);
}

TEST_F(ProgramDialog, AProgramNotFoundIsAskedAboutAndOkStoresItInUpperCase) {
  HWND dialog = open();
  type(dialog, "nosuch");
  // The box comes up while the command is being handled, so its answer must already be waiting.
  PlatTestQueueMsgBoxAnswer(MBID_CANCEL);
  command(dialog, IDC_PROGOK);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL asked = box(0);
  EXPECT_STREQ(asked.pszText, "Program not found. Press OK to use it anyway.");
  EXPECT_STREQ(asked.pszCaption, "Tarvo");
  EXPECT_EQ(asked.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(asked.hwndOwner, dialog);
  EXPECT_EQ(asked.flStyle, static_cast<ULONG>(MB_OKCANCEL | MB_QUERY));
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_STREQ(event->program, "");

  PlatTestQueueMsgBoxAnswer(MBID_OK);
  command(dialog, IDC_PROGOK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  // With no file found there is no directory to add: the bare name is stored, only raised to upper
  // case.
  EXPECT_STREQ(event->program, "NOSUCH");

  // Typed with its directory, it stays as typed, in upper case.
  HWND again = openOn(event);
  type(again, root + "/bin/later.exe");
  PlatTestQueueMsgBoxAnswer(MBID_OK);
  command(again, IDC_PROGOK);
  EXPECT_EQ(dismissedWith(again), std::vector<ULONG>{0});
  // The comparison uses upper() and not driveForm(): a name that was not found keeps its slashes
  // and gets no drive, so /t/prog/bin/later.exe becomes /T/PROG/BIN/LATER.EXE.
  EXPECT_EQ(event->program, upper(root + "/bin/later.exe"));
}

// A loaded or copied event holds its texts at their length: OK and Run Now
// give the longer values room, in the event and in the copy they check.
TEST_F(ProgramDialog, AnEventHeldAtItsLengthTakesLongerValues) {
  PEVENT held = eventClone(event);
  eventFree(event);
  event = held;
  ASSERT_EQ(event->cbHeld[EVS_PROGRAM], 1u);
  std::string parameters(EVENT_CB_PARAMETERS - 1, 'p');
  HWND dialog = open();
  type(dialog, root + "/bin/tool", parameters, root + "/work", "Default");
  command(dialog, IDC_PROGRUNNOW);
  pump();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, driveForm(root + "/bin/tool"));
  EXPECT_EQ(runs[0].parameters, parameters);
  command(dialog, IDC_PROGOK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(event->program, driveForm(root + "/bin/tool"));
  EXPECT_EQ(event->parameters, parameters);
  EXPECT_EQ(event->workingDir, driveForm(root + "/work"));
  EXPECT_EQ(event->cbHeld[EVS_PARAMETERS], static_cast<ULONG>(EVENT_CB_PARAMETERS));
}

TEST_F(ProgramDialog, AWorkingDirectoryNotFoundIsAskedAboutAndOkStoresItQualified) {
  HWND dialog = open();
  // Relative to root/work, where only the last part is missing; that makes it a question and not a
  // report.
  type(dialog, "tool", "", "later/");
  PlatTestQueueMsgBoxAnswer(MBID_CANCEL);
  command(dialog, IDC_PROGOK);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  PLATMSGBOXCALL asked = box(0);
  EXPECT_STREQ(asked.pszText,
               "The working directory entered was not found.\n\nPress 'OK' to schedule anyway or 'Cancel' to "
               "re-enter the directory name.");
  EXPECT_STREQ(asked.pszCaption, "Tarvo");
  EXPECT_EQ(asked.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(asked.hwndOwner, dialog);
  EXPECT_EQ(asked.flStyle, static_cast<ULONG>(MB_OKCANCEL | MB_WARNING));
  EXPECT_TRUE(dismissedWith(dialog).empty());
  // "tool" had been found by then, yet it is not stored: the record stays as it was until the
  // directory is accepted too.
  EXPECT_STREQ(event->program, "");

  PlatTestQueueMsgBoxAnswer(MBID_OK);
  command(dialog, IDC_PROGOK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(event->workingDir, driveForm(root + "/work/later"));
}

TEST_F(ProgramDialog, ASessionTextOutsideTheTableIsReportedToTheOwner) {
  HWND dialog = open();
  // The program can be found and the directory is blank, which leaves the session text as the only
  // thing to refuse.
  type(dialog, "tool", "", "", "default");  // case counts
  command(dialog, IDC_PROGOK);
  pump();
  std::vector<ULONG> errors = errorsAtClient();
  EXPECT_EQ(errors, std::vector<ULONG>{0x0001000D});
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_STREQ(event->program, "");
}

TEST_F(ProgramDialog, OnlyOkAndCancelEndTheDialog) {
  HWND dialog = open();
  // PM sends DID_CANCEL for Escape, so ignoring that id is what keeps Escape from closing the
  // dialog.
  for (USHORT id : {USHORT(DID_CANCEL), USHORT(DID_OK), USHORT(1), USHORT(IDC_PROGTITLE)}) command(dialog, id);
  EXPECT_TRUE(dismissedWith(dialog).empty());
  command(dialog, IDC_PROGCANCEL);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
}

TEST_F(ProgramDialog, RunNowStartsTheValuesShownAndLeavesDialogAndEventAlone) {
  setEvent("C:\\OLD.EXE", "old", "", IDS_SESSION_PM);
  HWND dialog = open();
  type(dialog, "editor", "-x 'a b'", "sub", "OS/2 Fullscreen");
  command(dialog, IDC_PROGRUNNOW);
  EXPECT_TRUE(runs.empty()) << "posted to the dialog first";
  pump();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].title, "Nightly backup");
  // Run Now resolves names as OK does, here by appending ".EXE", but the results travel in a
  // separate record that the owner frees.
  EXPECT_EQ(runs[0].program, driveForm(root + "/bin/editor.exe"));
  EXPECT_EQ(runs[0].parameters, "-x 'a b'");
  EXPECT_EQ(runs[0].workingDir, driveForm(root + "/work/sub"));
  EXPECT_EQ(runs[0].session, static_cast<ULONG>(IDS_SESSION_OS2FULL));
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_STREQ(event->program, "C:\\OLD.EXE");
  EXPECT_STREQ(event->parameters, "old");
  EXPECT_EQ(event->session, static_cast<ULONG>(IDS_SESSION_PM));
  EXPECT_EQ(event->flags, 0u);
}

TEST_F(ProgramDialog, RunNowWithoutAProgramReportsAndStartsNothing) {
  HWND dialog = open();
  type(dialog, "");
  command(dialog, IDC_PROGRUNNOW);
  pump();
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_EQ(std::string(box(0).pszText), errorText(dialog, 9, MSG_SRC_BASE));
  EXPECT_TRUE(runs.empty());
  // The fixture skips a null record when it fills runs, so the message itself is looked for as
  // well.
  EXPECT_TRUE(takeOf(owner, UM_RUNPROGRAM).empty());
}

TEST_F(ProgramDialog, ARunStillQueuedWhenTheDialogEndsIsHandedOn) {
  HWND dialog = open();
  type(dialog, "tool");
  command(dialog, IDC_PROGRUNNOW);
  command(dialog, IDC_PROGCANCEL);
  // The run is still in the dialog's queue here. Destroying the window would lose the message and
  // the record it carries unless the procedure hands the run on first.
  WinDestroyWindow(dialog);
  dialogs.clear();
  // Checked before pump(), so the run must have reached the owner during the destruction; the pump
  // afterwards shows that it does not arrive a second time.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, driveForm(root + "/bin/tool"));
  pump();
  EXPECT_EQ(runs.size(), 1u);
}

// Stored names are in upper case and found whatever their case; beside a
// name that differs only in case the one the user meant is kept.
TEST_F(ProgramDialog, BesideANameThatDiffersOnlyInCaseTheNamedOneIsKept) {
  fs::create_directories(root + "/pair/run");
  fs::create_directories(root + "/pair/RUN");
  executable(root + "/pair/tool");
  executable(root + "/pair/TOOL");
  HWND dialog = open();
  type(dialog, root + "/pair/tool", "", root + "/pair/run");
  command(dialog, IDC_PROGOK);
  ASSERT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(upper(event->program), driveForm(root + "/pair/tool"));
  EXPECT_EQ(upper(event->workingDir), driveForm(root + "/pair/run"));
  char real[300] = "";
  // Both twins have the same upper-case form, so the comparisons above pass for either. The full
  // name shows the case on disk of the file the stored name leads to: "\tool" for the right one,
  // "\TOOL" for its twin.
  ASSERT_EQ(DosQueryPathInfo(event->program, FIL_QUERYFULLNAME, real, sizeof real), NO_ERROR);
  EXPECT_EQ(std::string(real).substr(std::string(real).size() - 5), "\\tool");
  ASSERT_EQ(DosQueryPathInfo(event->workingDir, FIL_QUERYFULLNAME, real, sizeof real), NO_ERROR);
  EXPECT_EQ(std::string(real).substr(std::string(real).size() - 4), "\\run");
  // Without a twin the upper-case name is stored.
  HWND plain = openOn(event);
  type(plain, root + "/bin/tool");
  command(plain, IDC_PROGOK);
  EXPECT_EQ(event->program, driveForm(root + "/bin/tool"));
}

TEST_F(ProgramDialog, ErrorsAndQuestionsOfTheDialogReachTheOwner) {
  HWND dialog = open();
  log.Clear();  // the question for the default session at opening
  for (ULONG msg : {ULONG(UM_ERROR), ULONG(UM_FATALERROR), ULONG(UM_QUERYMSGFILE)})
    WinSendMsg(dialog, msg, MPFROMLONG(0x00010002), MPFROMHWND(dialog));
  // Exactly three messages in the order sent: the dialog passes each on once and adds none of its
  // own.
  std::vector<msgtest::Message> seen = takeFor(owner);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].msg, static_cast<ULONG>(UM_ERROR));
  EXPECT_EQ(seen[1].msg, static_cast<ULONG>(UM_FATALERROR));
  EXPECT_EQ(seen[2].msg, static_cast<ULONG>(UM_QUERYMSGFILE));
  EXPECT_EQ(LONGFROMMP(seen[0].mp1), 0x00010002);
}

// What the program run by the launch wrote, once it has written it; the
// wait is only a safety net for a loaded machine.
std::string waitForFile(const std::string &path) {
  // The marker is awaited and not the file, which exists from the moment the shell opens it and
  // may still be empty. The wait ends after 1000 rounds of 10 ms, about ten seconds; a file that
  // is missing then reads as an empty string and fails the comparison.
  for (int i = 0; i < 1000 && !fs::exists(path + ".done"); ++i) DosSleep(10);
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names the dialog stores are in upper case and in drive form; the
// launch must still find the program the user named on a case-sensitive
// file system, start it in the working directory and hand it the
// parameters as its arguments, with no shell between.
TEST_F(ProgramDialog, WhatOkStoresStartsTheNamedProgramInItsDirectory) {
  fs::create_directories(root + "/Mixed Case/Out");
  std::string script = root + "/Mixed Case/report.sh";
  // The output names are relative, so the files land in the directory the program was started in.
  // The marker is written last, when args.txt and where.txt are both complete.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\npwd > where.txt\n: > args.txt.done\n";
  chmod(script.c_str(), 0755);
  HWND dialog = open();
  // A shell would expand $HOME, the backquotes and the star and split at the semicolon. Here only
  // the double quotes count: they join two words into one argument and are removed, which makes
  // five arguments.
  type(dialog, script, "one \"two words\" $HOME;x `id` *", root + "/Mixed Case/Out/", "Default");
  command(dialog, IDC_PROGOK);
  ASSERT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(event->program, driveForm(script));
  EXPECT_EQ(event->workingDir, driveForm(root + "/Mixed Case/Out"));
  ASSERT_EQ(ioLaunch(owner, event), NO_ERROR);
  std::string out = root + "/Mixed Case/Out/";
  // This wait also covers where.txt, so it has to come before that file is opened.
  EXPECT_EQ(waitForFile(out + "args.txt"), "one\ntwo words\n$HOME;x\n`id`\n*\n");
  std::ifstream where(out + "where.txt");
  std::string cwd;
  std::getline(where, cwd);
  // canonical() resolves symbolic links in the expected path, and the comparison respects case,
  // unlike the stored upper-case name.
  EXPECT_EQ(fs::path(cwd), fs::canonical(root + "/Mixed Case/Out"));
}

}  // namespace
