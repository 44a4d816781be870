// The dispatcher's entry point.
#include "os2plat.h"

int main() {
  HAB hab = WinInitialize(0);
  if (!hab) return 1;
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    WinTerminate(hab);
    return 1;
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
