// The dispatcher's entry point: the message queue, the main client window
// and its message loop, and the final save on the way out.
#include <cstdlib>

#include "b2base.h"
#include "os2plat.h"
#include "shell/client.h"
#include "tarvo/messages.h"

namespace {

constexpr char kTitle[] = "Tarvo";

// The main window and its loop; the client routes everything from then on.
void run(HAB hab) {
  if (!WinRegisterClass(hab, CLIENT_CLASS, CLIENTWNDPROC, CS_SIZEREDRAW, 4)) return;
  // The client reports its own failure to be made.
  HWND client = WinCreateWindow(HWND_DESKTOP, CLIENT_CLASS, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, FID_CLIENT,
                                nullptr, nullptr);
  if (!client) return;
  WinSendMsg(client, UM_SETHELPINSTANCE, MPVOID, MPVOID);
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  // The events bag saves once more if anything changed, and waits for the
  // writer.
  WinSendMsg(client, UM_SHUTDOWN, MPVOID, MPVOID);
  WinDestroyWindow(client);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  if (!hab) return 1;
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    WinTerminate(hab);
    return 1;
  }
  PSZ path = IOALLOCFILEBUFFER();
  if (!path) {
    WNDERROR(HWND_DESKTOP, const_cast<PSZ>(kTitle), nullptr, 0, 8, MSG_SRC_SYSTEM);
  } else {
    run(hab);
    std::free(path);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  // Ends the I/O and writer threads with the process.
  DosExit(EXIT_PROCESS, 0);
  return 0;
}
