// Showing an error to the user with its text from a message file.  Every
// path ends in a message box, with a built-in text when the file, the
// message or memory is missing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "b2base/str.h"
#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

constexpr ULONG kTextSize = 1024;

// Room for the no-storage text with a message number of any width, so that
// this one text needs no allocation.
char g_noStorageText[80] = "MSG0000: Error text unavailable due to lack of storage\n";

const char *fixed_file_name(ULONG source) {
  switch (source) {
    case MSG_SRC_BASE:
      return "B2BASE.MSG";
    case MSG_SRC_HLLAPI:
      return "HLLAPI.MSG";
    default:
      return "OSO001.MSG";
  }
}

void show(HWND owner, PSZ title, PSZ text) {
  WinMessageBox(HWND_DESKTOP, owner, text, title, 0, MB_OK | MB_ICONEXCLAMATION);
}

// Fills text from the message file; the text is always terminated, a
// message that fills the whole buffer losing its last byte.
void fetch(HWND owner, PSZ *inserts, ULONG insertCount, ULONG message, ULONG source, PSZ text) {
  PSZ path = IOALLOCFILEBUFFER();
  if (!path) {
    snprintf(text, kTextSize, "MSG%04u: Unable to open message repository file.\nOriginal error code was %04u", 8u,
             message);
    return;
  }
  memset(text, 0, kTextSize);
  if (source == MSG_SRC_APP) {
    PSZ name = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(owner, UM_QUERYMSGFILE, MPVOID, MPVOID)));
    if (!name) {
      free(path);
      snprintf(text, kTextSize,
               "MSG0000: Application error code %04u.  Consult the documentation for more information.", message);
      return;
    }
    snprintf(path, 260, "%s", name);
  } else {
    snprintf(path, 260, "%s", fixed_file_name(source));
  }
  ULONG length = 0;
  APIRET rc = DosGetMessage(inserts, insertCount, text, kTextSize - 1, message, path, &length);
  if (rc != 0) {
    snprintf(text, kTextSize,
             "MSG%04u: Cannot find error message repository file.  Make sure file \n    %s\n is in your DPATH.  "
             "Original error code was %04u",
             static_cast<unsigned>(rc), path, message);
  } else {
    text[length < kTextSize ? length : kTextSize - 1] = '\0';
    STRSTRIPCRLF(text);
  }
  free(path);
}

}  // namespace

extern "C" void WNDERROR(HWND owner, PSZ title, PSZ *inserts, ULONG insertCount, ULONG message, ULONG source) {
  if (WinQuerySysValue(HWND_DESKTOP, SV_ALARM) != 0) WinAlarm(HWND_DESKTOP, WA_NOTE);
  PSZ text = static_cast<PSZ>(malloc(kTextSize));
  if (!text) {
    snprintf(g_noStorageText, sizeof g_noStorageText, "MSG%04u: Error text unavailable due to lack of storage\n",
             message);
    show(owner, title, g_noStorageText);
    return;
  }
  fetch(owner, inserts, insertCount, message, source, text);
  show(owner, title, text);
  free(text);
}
