// The events file's name (IDD_EVENTSFILE from the Options menu, and
// IDD_EVENTSFILEREQUIRED at start-up while none is named): the name typed
// is resolved to its fully qualified form and handed to the store only
// when it names a file that can be used.
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "b2base/wnd.h"
#include "tarvo/messages.h"
#include "app/res/tarvodlg.h"
#include "settings_common.h"
#include "stored_names.h"
#include "settings_dialogs.h"

namespace {

// Support library messages: no name typed, wildcards in the name.
constexpr ULONG kMsgNameNeeded = 9;
constexpr ULONG kMsgWildcard = 6;

char kExistsQuestion[] =
    "File already exists. Press OK to read the file anyway or CANCEL to re-enter the file name.";

// The dialog is modal and one of its kind is open at most: its name
// buffer (of the maximum path length) lives here while it runs.
PSZ g_name = nullptr;
ULONG g_cbName = 0;

void releaseName() {
  std::free(g_name);
  g_name = nullptr;
  g_cbName = 0;
}

void report(HWND dialog, ULONG message, ULONG source) {
  WNDERROR(dialog, settings::kTitle, nullptr, 0, message, source);
}

// The store's copy is taken into a buffer whose size this dialog knows, so
// that reading the entry field can never run past it.
bool takeName(HWND dialog) {
  PSZ reply = static_cast<PSZ>(settings::queryCopy(dialog, CI_EVENTSFILE));
  if (!reply) return false;
  ULONG cb = settings::maxPathLength();
  PSZ name = static_cast<PSZ>(std::calloc(cb, 1));
  if (name) {
    std::strncpy(name, reply, cb - 1);
    g_name = name;
    g_cbName = cb;
  }
  std::free(reply);
  return name != nullptr;
}

void init(HWND dialog) {
  releaseName();
  if (!takeName(dialog)) {
    settings::postNoMemory(dialog);
    return;
  }
  WinSendDlgItemMsg(dialog, IDC_EVENTSFILENAME, EM_SETTEXTLIMIT, MPFROMSHORT(g_cbName - 1), MPVOID);
  WinSetDlgItemText(dialog, IDC_EVENTSFILENAME, g_name);
  WinSendDlgItemMsg(dialog, IDC_EVENTSFILENAME, EM_SETSEL, MPFROM2SHORT(0, g_cbName), MPVOID);
}

// Blanks around a name are not part of it: a file system of the original
// platform drops them, and here they would make a name that nobody sees.
void trimBlanks(PSZ name) {
  size_t start = std::strspn(name, " ");
  size_t length = std::strlen(name + start);
  while (length > 0 && name[start + length - 1] == ' ') --length;
  std::memmove(name, name + start, length);
  name[length] = '\0';
}

// Whether the name the parse gave may be stored: errors are reported and
// keep the dialog open.
bool acceptable(HWND dialog, ULONG rc, ULONG kind) {
  switch (kind) {
    case IOPF_NEW:
      return true;
    case IOPF_EXISTS:
      return WinMessageBox(HWND_DESKTOP, dialog, kExistsQuestion, settings::kTitle, 0, MB_OKCANCEL | MB_QUERY) ==
             MBID_OK;
    case IOPF_DIRECTORY:
      report(dialog, ERROR_ACCESS_DENIED, MSG_SRC_SYSTEM);
      return false;
    case IOPF_WILDCARD:
      report(dialog, kMsgWildcard, MSG_SRC_BASE);
      return false;
    default:
      report(dialog, rc != 0 ? rc : ERROR_INVALID_DATA, MSG_SRC_SYSTEM);
      return false;
  }
}

void ok(HWND dialog) {
  if (!g_name) return;
  WinQueryDlgItemText(dialog, IDC_EVENTSFILENAME, static_cast<LONG>(g_cbName), g_name);
  trimBlanks(g_name);
  if (g_name[0] == '\0') {
    report(dialog, kMsgNameNeeded, MSG_SRC_BASE);
    return;
  }
  // The full name is built apart from the typed one: the parse reads the
  // name while it writes the result.
  PSZ full = IOALLOCFILEBUFFER();
  if (!full) {
    report(dialog, ERROR_NOT_ENOUGH_MEMORY, MSG_SRC_SYSTEM);
    return;
  }
  ULONG kind = IOPF_ERROR;
  ULONG rc = IOPARSEFILENAME(g_name, full, &kind);
  bool accept = acceptable(dialog, rc, kind);
  if (accept) {
    ui::keepTheNamedEntry(full, g_cbName, g_name, kind != IOPF_NEW);
    std::strncpy(g_name, full, g_cbName - 1);
    g_name[g_cbName - 1] = '\0';
  }
  std::free(full);
  if (!accept) return;
  PSZ name = g_name;
  g_name = nullptr;  // the store owns it now
  g_cbName = 0;
  WinSendMsg(dialog, UM_SETCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPFROMP(name));
  WinDismissDlg(dialog, 0);
}

}  // namespace

MRESULT EXPENTRY eventsFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const settings::DialogActions kActions{init, ok, releaseName};
  return settings::dialogProc(kActions, hwnd, msg, mp1, mp2);
}
