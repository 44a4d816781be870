// Renders the posted-events desktop on the headless display to PNG files,
// to look at: three posted documents, the same after Cascade, and the
// desktop's icons.
//
//   posted_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os2plat.h"
#include "plat/wintest.h"
#include "app/posted/posted.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"

namespace {

bool Save(HWND hwnd, const std::string &dir, const char *name) {
  const std::string path = dir + "/" + name;
  const bool ok = PlatTestSaveWindowPNG(hwnd, path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

void Post(HWND desktop, ULONG key, const char *title, const char *message) {
  PEVENT e = eventCreate();
  e->key = key;
  e->type = IDS_TYPE_MESSAGE;
  e->flags = EVF_POSTED;
  std::strncpy(e->title, title, EVENT_CB_TITLE - 1);
  std::free(e->message);
  e->message = strdup(message);
  WinSendMsg(desktop, UM_POSTEVENT, MPFROMP(e), MPVOID);
}

// The main client stands in for the real one: it answers the restore
// option (off) and takes what the desktop hands on.
MRESULT EXPENTRY MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_OPENPOSTED || msg == UM_ADDEVENT) eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
  if (msg == UM_QUERYCONFIG) return MRFROMLONG(0);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  setenv("PLAT_DISPLAY", "headless", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq || !WinRegisterClass(hab, "Gallery - Main", MainProc, 0, 0)) return 1;
  HWND main = WinCreateWindow(HWND_OBJECT, "Gallery - Main", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr,
                              nullptr);
  HWND desktop = postedCreateDesktop(main);
  if (!desktop) return 1;
  HWND frame = WinQueryWindow(desktop, QW_PARENT);
  PlatTestPumpMessages(hab);
  WinSendMsg(desktop, UM_POSTINGREADY, MPVOID, MPVOID);
  Post(desktop, 1, "Dentist appointment", "Tuesday at 10:00, Dr. Hall.\r\nBring the insurance card.");
  Post(desktop, 2, "Call home", "Ring Mum about the weekend.");
  Post(desktop, 3, "A title of forty characters, all shown?",
       "Quarterly taxes are due at the end of the month. The forms are in the blue folder on the shelf.");
  PlatTestPumpMessages(hab);
  // The user moved the first document aside.
  HWND first = NULLHANDLE;
  for (HWND child = WinQueryWindow(desktop, QW_BOTTOM); child && !first; child = WinQueryWindow(child, QW_PREV))
    first = child;
  WinSetWindowPos(first, NULLHANDLE, 330, 20, 260, 150, SWP_MOVE | SWP_SIZE);
  PlatTestPumpMessages(hab);
  bool ok = Save(frame, dir, "posted_three_documents.png");
  WinSendMsg(desktop, WM_COMMAND, MPFROMSHORT(IDM_CASCADE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  PlatTestPumpMessages(hab);
  ok = Save(frame, dir, "posted_after_cascade.png") && ok;
  postedDestroyDesktop(desktop);
  WinDestroyWindow(main);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
