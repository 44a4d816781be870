// Showing an error to the user with its text from a message file.  Every
// path ends in a message box, with a built-in text that names the message
// number when memory, the file's name or the message service fails.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "b2base/str.h"
#include "b2base/wnd.h"
#include "base/io/io_internal.h"
#include "os2plat.h"
#include "wnd_storage.h"

namespace b2wnd {

TextAllocator g_allocText = std::malloc;
PathAllocator g_allocPath = IOALLOCFILEBUFFER;

void ResetStorage() {
  g_allocText = std::malloc;
  g_allocPath = IOALLOCFILEBUFFER;
}

}  // namespace b2wnd

namespace {

constexpr ULONG kTextSize = 1024;
// The system's code for lack of memory, shown when the name buffer fails.
constexpr unsigned kNoMemory = 8;

// The no-storage text needs no allocation.  One buffer per thread, so two
// windows' threads short of memory at once do not write into each other's
// text; 80 bytes hold it with a message number of any width.
thread_local char t_noStorageText[80] = "MSG0000: Error text unavailable due to lack of storage\n";

// The fixed file of a source; a source outside the five values reads as the
// system's file, so a wrong caller still gets a box with the number in it.
PCSZ fixedFileName(ULONG source) {
  switch (source) {
    case MSG_SRC_BASE:
      return "B2BASE.MSG";
    case MSG_SRC_HLLAPI:
      return "HLLAPI.MSG";
    default:
      return "OSO001.MSG";
  }
}

void copyName(PSZ path, ULONG cbPath, PCSZ name) {
  size_t length = strnlen(name, cbPath - 1);
  std::memcpy(path, name, length);
  path[length] = '\0';
}

void show(HWND owner, PSZ title, PCSZ text) {
  WinMessageBox(HWND_DESKTOP, owner, text, title, 0, MB_OK | MB_ICONEXCLAMATION);
}

// Names the message file into path; false when the owner names none.
bool nameMessageFile(HWND owner, ULONG source, PSZ path, ULONG cbPath) {
  if (source != MSG_SRC_APP) {
    copyName(path, cbPath, fixedFileName(source));
    return true;
  }
  PCSZ name = static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(owner, UM_QUERYMSGFILE, MPVOID, MPVOID)));
  if (!name) return false;
  // The name is copied at once; the owner's pointer is not kept.
  copyName(path, cbPath, name);
  return true;
}

// Fills text (kTextSize bytes) with the message or a built-in text.
void fetchText(HWND owner, PSZ *inserts, ULONG insertCount, ULONG message, ULONG source, PSZ text) {
  PSZ path = b2wnd::g_allocPath();
  if (!path) {
    snprintf(text, kTextSize, "MSG%04u: Unable to open message repository file.\nOriginal error code was %04u",
             kNoMemory, message);
    return;
  }
  std::memset(text, 0, kTextSize);
  if (!nameMessageFile(owner, source, path, b2io::max_path_length())) {
    std::free(path);
    snprintf(text, kTextSize,
             "MSG0000: Application error code %04u.  Consult the documentation for more information.", message);
    return;
  }
  // One byte is held back from the service, so a text that fills the
  // buffer is cut there and still ends with a zero.
  ULONG length = 0;
  APIRET rc = DosGetMessage(inserts, insertCount, text, kTextSize - 1, message, path, &length);
  if (rc != NO_ERROR) {
    snprintf(text, kTextSize,
             "MSG%04u: Cannot find error message repository file.  Make sure file \n    %s\n is in your DPATH.  "
             "Original error code was %04u",
             rc, path, message);
  } else {
    text[length < kTextSize ? length : kTextSize - 1] = '\0';
    STRSTRIPCRLF(text);
  }
  std::free(path);
}

}  // namespace

extern "C" void WNDERROR(HWND owner, PSZ title, PSZ *inserts, ULONG insertCount, ULONG message, ULONG source) {
  if (WinQuerySysValue(HWND_DESKTOP, SV_ALARM) != 0) WinAlarm(HWND_DESKTOP, WA_NOTE);
  PSZ text = static_cast<PSZ>(b2wnd::g_allocText(kTextSize));
  if (!text) {
    snprintf(t_noStorageText, sizeof t_noStorageText, "MSG%04u: Error text unavailable due to lack of storage\n",
             message);
    show(owner, title, t_noStorageText);
    return;
  }
  fetchText(owner, inserts, insertCount, message, source, text);
  show(owner, title, text);
  std::free(text);
}
