// WinMessageBox and WinDlgBox: recorded calls, scripted answers, and the
// runners behind them (modal_seam.h).
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "win/modal_seam.h"
#include "win/test_records.h"
#include "win/trace.h"

namespace plat::win {
namespace {

// Constant-initialised to null, so a runner stored by a static initialiser elsewhere, as
// msgbox.cpp does, is not overwritten by this file's own initialisation. Atomic because a call on
// one thread may load it while another thread installs or removes a runner.
std::atomic<MessageBoxRunner> g_message_box_runner{nullptr};
std::atomic<DialogBoxRunner> g_dialog_box_runner{nullptr};

// Owns copies of the strings, since the caller's buffers may be gone when a test asks. The
// pointers inside `call` stay null until PlatTestQueryMsgBoxCall fills them in its output.
struct MessageBoxRecord {
  PLATMSGBOXCALL call;
  std::string text;
  std::string caption;
};

struct DialogAnswer {
  ULONG id = 0;
  ULONG result = 0;
  PLATDLGSCRIPT script = nullptr;
  PVOID user = nullptr;
};

struct Scripts {
  std::mutex mutex;
  std::deque<ULONG> message_box_answers;
  std::deque<DialogAnswer> dialog_answers;
};

// Built on first use and never deleted, so it works from static initialisers and during exit,
// whatever the order of destruction.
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

bool TakeMessageBoxAnswer(ULONG *answer) {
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
  // An exact id beats queue order. With {PLAT_ANY_DIALOG, 1} queued before {7, 2}, the first call
  // for dialog 7 gets 2 and the second gets 1.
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

// Indexed by the low four bits of the style, so the row order must follow the MB_ values. Zero
// marks an absent button, and the first column is never zero. ButtonsOf in msgbox.cpp must list
// the same buttons.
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

void SetMessageBoxRunner(MessageBoxRunner runner) { g_message_box_runner = runner; }
void SetDialogBoxRunner(DialogBoxRunner runner) { g_dialog_box_runner = runner; }

// Style 0x0205 picks row 5, column 2, MBID_CANCEL. Style 0x0204 picks row 4, where column 2 is
// empty, so the answer is MBID_YES.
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
  if (answer != MBID_ERROR) {
    if (TakeMessageBoxAnswer(&answer)) {
      call.fScripted = TRUE;
    } else if (MessageBoxRunner runner = g_message_box_runner.load()) {
      answer = runner(hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle);
    }
  }
  call.ulAnswer = answer;
  if (trace::Enabled()) trace::Note("message box", hwndOwner, record.text.c_str());
  MessageBoxes().Add(std::move(record));
  return answer;
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  PLATDLGBOXCALL call = {hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams, DID_ERROR, FALSE};
  DialogAnswer answer;
  if (TakeDialogAnswer(idDlg, &answer)) {
    call.fScripted = TRUE;
    call.ulResult = answer.script ? answer.script(&call, answer.user) : answer.result;
  } else if (DialogBoxRunner runner = g_dialog_box_runner.load()) {
    call.ulResult = runner(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  }
  if (trace::Enabled()) trace::Note("dialog box", hwndOwner, std::to_string(idDlg).c_str());
  DialogBoxes().Add(call);
  return call.ulResult;
}

void PlatTestQueueMsgBoxAnswer(ULONG mbid) {
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.message_box_answers.push_back(mbid);
}

ULONG PlatTestQueryMsgBoxCount(void) { return MessageBoxes().Count(); }

BOOL PlatTestQueryMsgBoxCall(ULONG index, PPLATMSGBOXCALL pCall) {
  if (!pCall) return FALSE;
  return MessageBoxes().At(index,
                           [pCall](const MessageBoxRecord &record) {
                             *pCall = record.call;
                             // These point at the record's own strings, so they must not be used
                             // after the records are cleared.
                             pCall->pszText = record.text.c_str();
                             pCall->pszCaption = record.caption.c_str();
                           })
             ? TRUE
             : FALSE;
}

// Leaves the queued drivers and the real-dialogs switch alone, though both also affect message
// boxes; PlatTestResetDlgBoxes clears those.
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
  if (!pfnScript) return;
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.push_back(DialogAnswer{idDlg, 0, pfnScript, pUser});
}

ULONG PlatTestQueryDlgBoxCount(void) { return DialogBoxes().Count(); }

BOOL PlatTestQueryDlgBoxCall(ULONG index, PPLATDLGBOXCALL pCall) {
  if (!pCall) return FALSE;
  return DialogBoxes().At(index, [pCall](const PLATDLGBOXCALL &call) { *pCall = call; }) ? TRUE : FALSE;
}

void PlatTestResetDlgBoxes(void) {
  DialogBoxes().Clear();
  Scripts &scripts = TheScripts();
  std::lock_guard<std::mutex> lock(scripts.mutex);
  scripts.dialog_answers.clear();
}

}  // extern "C"
