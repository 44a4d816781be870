// WinMessageBox and WinDlgBox: recorded calls, scripted answers, and the
// runners behind them (modal_seam.h).
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

#include "modal_seam.h"
#include "platform/win/test_records.h"
#include "platform/win/trace.h"

namespace plat::win {
namespace {

// Both pointers are constant-initialized, so a runner set by another file's static constructor is
// not overwritten later. While one is null, the default or scripted answer stands.
std::atomic<MessageBoxRunner> g_message_box_runner{nullptr};
std::atomic<DialogBoxRunner> g_dialog_box_runner{nullptr};

// Owns copies of the strings, as the caller's buffers may be gone when a test looks. The text
// pointers inside call stay null until PlatTestQueryMsgBoxCall fills them in the caller's copy.
struct MessageBoxRecord {
  PLATMSGBOXCALL call;
  std::string text;
  std::string caption;
};

// One of three things: a fixed result, a script that computes the result, or, with run set, the
// real dialog with an optional driver.
struct DialogAnswer {
  ULONG id = 0;
  ULONG result = 0;
  PLATDLGSCRIPT script = nullptr;
  PVOID user = nullptr;
  bool run = false;  // run the real dialog, driven by `driver`
  PLATDLGDRIVER driver = nullptr;
};

struct MessageBoxAnswer {
  ULONG answer = 0;
  bool run = false;
  PLATDLGDRIVER driver = nullptr;
  PVOID user = nullptr;
};

struct Driver {
  PLATDLGDRIVER driver = nullptr;
  PVOID user = nullptr;
};

// The one mutex guards all the other members. Functions here hold it just long enough to read or
// change them, not while a script or a runner is called.
struct Scripts {
  std::mutex mutex;
  std::deque<MessageBoxAnswer> message_box_answers;
  std::deque<DialogAnswer> dialog_answers;
  std::deque<Driver> drivers;
  bool real_dialogs = false;
  ULONG idle_ends = 0;
};

// Handed from WinDlgBox / WinMessageBox to the modal loop they start.
thread_local bool t_handed_over = false;
// Per thread, so a hand-over reaches a loop started on the same thread. The separate flag is
// needed because a null driver is a valid hand-over.
thread_local Driver t_driver;

// Allocated on first use and not deleted, so it can still be used while static objects are being
// destroyed.
Scripts &TheScripts() {
  static auto *scripts = new Scripts;
  return *scripts;
}

TestRecords<MessageBoxRecord> &MessageBoxes() {
  static auto *records = new TestRecords<MessageBoxRecord>;
  return *records;
}

TestRecords<PLATDLGBOXCALL> &DialogBoxes() {
  static auto *records = new TestRecords<PLATDLGBOXCALL>;
  return *records;
}

bool TakeMessageBoxAnswer(MessageBoxAnswer *answer) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  if (scripts.message_box_answers.empty()) return false;
  *answer = scripts.message_box_answers.front();
  scripts.message_box_answers.pop_front();
  return true;
}

// The first answer queued for the template, else the first for any.
bool TakeDialogAnswer(ULONG id, DialogAnswer *answer) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  auto &answers = scripts.dialog_answers;
  // With an answer for any dialog queued first and one for dialog 5 second, dialog 5 takes the
  // second and dialog 7 the first. Among equal ids the oldest goes first.
  for (int pass = 0; pass < 2; ++pass) {
    ULONG wanted = pass == 0 ? id : PLAT_ANY_DIALOG;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
      if (it->id != wanted) continue;
      *answer = *it;
      answers.erase(it);
      return true;
    }
  }
  return false;
}

// Indexed by the low four bits of the style, so the rows must stay in the order of the MB_ values.
// A 0 marks a button the box does not have.
constexpr ULONG kButtons[][3] = {
    {MBID_OK, 0, 0},                          // MB_OK
    {MBID_OK, MBID_CANCEL, 0},                // MB_OKCANCEL
    {MBID_RETRY, MBID_CANCEL, 0},             // MB_RETRYCANCEL
    {MBID_ABORT, MBID_RETRY, MBID_IGNORE},    // MB_ABORTRETRYIGNORE
    {MBID_YES, MBID_NO, 0},                   // MB_YESNO
    {MBID_YES, MBID_NO, MBID_CANCEL},         // MB_YESNOCANCEL
    {MBID_CANCEL, 0, 0},                      // MB_CANCEL
    {MBID_ENTER, 0, 0},                       // MB_ENTER
    {MBID_ENTER, MBID_CANCEL, 0},             // MB_ENTERCANCEL
};

}  // namespace

bool InTestProcess() {
  // Read once, at the first call; later changes to the environment have no effect.
  static const bool in_test = std::getenv("PLAT_TEST") != nullptr;
  return in_test;
}

bool RealDialogsEnabled() {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  return scripts.real_dialogs;
}

void HandOverDriver(PLATDLGDRIVER driver, PVOID user) {
  t_handed_over = true;
  t_driver = Driver{driver, user};
}

bool TakeHandedDriver(PLATDLGDRIVER *driver, PVOID *user) {
  if (!t_handed_over) return false;
  // Cleared on taking, so a dialog opened from inside the one being started does not get the same
  // driver.
  t_handed_over = false;
  *driver = t_driver.driver;
  *user = t_driver.user;
  return true;
}

bool TakeQueuedDriver(PLATDLGDRIVER *driver, PVOID *user) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  // The outputs are left alone when the queue is empty; callers preset them to null, which means a
  // run without a driver.
  if (scripts.drivers.empty()) return false;
  *driver = scripts.drivers.front().driver;
  *user = scripts.drivers.front().user;
  scripts.drivers.pop_front();
  return true;
}

void NoteIdleEnd() {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  ++scripts.idle_ends;
}

void SetMessageBoxRunner(MessageBoxRunner runner) { g_message_box_runner = runner; }
void SetDialogBoxRunner(DialogBoxRunner runner) { g_dialog_box_runner = runner; }

// Style 0x0105 picks row 5 and button 1, MBID_NO. Style 0x0201 picks row 1 and button 2, which is
// missing, so it answers MBID_OK. Rows 9 to 15 do not exist and give MBID_ERROR.
ULONG DefaultMessageBoxAnswer(ULONG flStyle) {
  ULONG set = flStyle & 0x000F;
  if (set >= sizeof(kButtons) / sizeof(kButtons[0])) return MBID_ERROR;
  ULONG which = (flStyle >> 8) & 0x000F;
  // A default past the last button falls back to the first.
  if (which >= 3 || kButtons[set][which] == 0) which = 0;
  return kButtons[set][which];
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle) {
  MessageBoxRecord record;
  record.text = pszText ? pszText : "";
  record.caption = pszCaption ? pszCaption : "";
  PLATMSGBOXCALL &call = record.call;
  call = PLATMSGBOXCALL{hwndParent, hwndOwner, nullptr, nullptr, idWindow, flStyle, 0, FALSE};
  ULONG answer = DefaultMessageBoxAnswer(flStyle);
  // A style with an unknown button set shows nothing and uses up no queued answer, but the call is
  // still recorded.
  if (answer != MBID_ERROR) {
    MessageBoxAnswer scripted;
    // Outside a test the box is run; inside one it is run when real dialogs are enabled. A queued
    // answer overrides either choice.
    bool run = !InTestProcess() || RealDialogsEnabled();
    if (TakeMessageBoxAnswer(&scripted)) {
      run = scripted.run;
      if (run) {
        HandOverDriver(scripted.driver, scripted.user);
      } else {
        answer = scripted.answer;
        call.fScripted = TRUE;
      }
    }
    MessageBoxRunner runner = g_message_box_runner.load();
    if (run && runner) answer = runner(hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle);
    // Drops a hand-over that no loop took, for instance when no runner is set, so that it cannot
    // drive a later box on this thread.
    t_handed_over = false;
  }
  call.ulAnswer = answer;
  if (trace::Enabled()) trace::Note("message box", hwndOwner, record.text.c_str());
  // Recorded after the runner returns, so boxes opened while this one was up come before it in the
  // records.
  MessageBoxes().Add(std::move(record));
  return answer;
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  // DID_ERROR stands as the result when the dialog is neither scripted nor run.
  PLATDLGBOXCALL call = {hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams, DID_ERROR, FALSE};
  DialogAnswer answer;
  // An unscripted dialog in a test shows nothing unless the test asked for
  // real dialogs: no test can hang on a dialog nobody answers.
  bool run = !InTestProcess() || RealDialogsEnabled();
  if (TakeDialogAnswer(idDlg, &answer)) {
    run = answer.run;
    if (run) {
      HandOverDriver(answer.driver, answer.user);
    } else {
      call.fScripted = TRUE;
      // The script sees the call with fScripted already set. The lock is free by now, so the
      // script may queue further answers or open boxes itself.
      call.ulResult = answer.script ? answer.script(&call, answer.user) : answer.result;
    }
  }
  DialogBoxRunner runner = g_dialog_box_runner.load();
  if (run && runner) call.ulResult = runner(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  t_handed_over = false;
  if (trace::Enabled()) trace::Note("dialog box", hwndOwner, std::to_string(idDlg).c_str());
  DialogBoxes().Add(call);
  return call.ulResult;
}

void PlatTestQueueMsgBoxAnswer(ULONG mbid) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.message_box_answers.push_back(MessageBoxAnswer{mbid, false, nullptr, nullptr});
}

ULONG PlatTestQueryMsgBoxCount(void) { return MessageBoxes().Count(); }

BOOL PlatTestQueryMsgBoxCall(ULONG index, PPLATMSGBOXCALL pCall) {
  if (!pCall) return FALSE;
  return MessageBoxes().At(index,
                           [pCall](const MessageBoxRecord &record) {
                             *pCall = record.call;
                             // These pointers lead into the stored record, not to copies, so they
                             // hold only as long as that record stays in place.
                             pCall->pszText = record.text.c_str();
                             pCall->pszCaption = record.caption.c_str();
                           })
             ? TRUE
             : FALSE;
}

// Leaves queued drivers and the real-dialogs switch as they are; PlatTestResetDlgBoxes resets
// those.
void PlatTestResetMsgBoxes(void) {
  MessageBoxes().Clear();
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.message_box_answers.clear();
}

void PlatTestQueueDlgBoxAnswer(ULONG idDlg, ULONG ulResult) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.push_back(DialogAnswer{idDlg, ulResult, nullptr, nullptr});
}

void PlatTestQueueDlgBoxScript(ULONG idDlg, PLATDLGSCRIPT pfnScript, PVOID pUser) {
  // A null script is refused because the entry would otherwise count as a fixed result of 0.
  if (!pfnScript) return;
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.push_back(DialogAnswer{idDlg, 0, pfnScript, pUser, false, nullptr});
}

// pfnDriver may be null: the dialog then runs without a driver, and since the null is handed over,
// RunDialogBox takes none from the queue either.
void PlatTestQueueDlgBoxRun(ULONG idDlg, PLATDLGDRIVER pfnDriver, PVOID pUser) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.push_back(DialogAnswer{idDlg, 0, nullptr, pUser, true, pfnDriver});
}

void PlatTestQueueMsgBoxRun(PLATDLGDRIVER pfnDriver, PVOID pUser) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.message_box_answers.push_back(MessageBoxAnswer{0, true, pfnDriver, pUser});
}

// Serves loops that were handed no driver: WinProcessDlg, and a WinDlgBox run without a queued
// answer. Each such loop takes the oldest one.
void PlatTestQueueDlgDriver(PLATDLGDRIVER pfnDriver, PVOID pUser) {
  if (!pfnDriver) return;
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.drivers.push_back(Driver{pfnDriver, pUser});
}

// Answers the previous setting, so a test can put it back.
BOOL PlatTestEnableRealDialogs(BOOL fEnable) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  bool previous = scripts.real_dialogs;
  scripts.real_dialogs = fEnable != FALSE;
  return previous ? TRUE : FALSE;
}

ULONG PlatTestQueryDlgIdleEnds(void) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  return scripts.idle_ends;
}

ULONG PlatTestQueryDlgBoxCount(void) { return DialogBoxes().Count(); }

BOOL PlatTestQueryDlgBoxCall(ULONG index, PPLATDLGBOXCALL pCall) {
  if (!pCall) return FALSE;
  return DialogBoxes().At(index, [pCall](const PLATDLGBOXCALL &call) { *pCall = call; }) ? TRUE : FALSE;
}

// Also turns real dialogs off, which affects message boxes too, and sets the count of idle ends
// back to 0.
void PlatTestResetDlgBoxes(void) {
  DialogBoxes().Clear();
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.clear();
  scripts.drivers.clear();
  scripts.real_dialogs = false;
  scripts.idle_ends = 0;
}

}  // extern "C"
