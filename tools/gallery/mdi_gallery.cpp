// Renders a desktop of the multiple-document framework on the headless
// display to PNG files, to look at: three documents (one minimised) before
// and after cascading.
//
//   mdi_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "b2base/mdi.h"
#include "os2plat.h"
#include "plat/wintest.h"

namespace {

bool Save(HWND hwnd, const std::string &dir, const char *name) {
  const std::string path = dir + "/" + name;
  const bool ok = PlatTestSaveWindowPNG(hwnd, path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

HWND Document(HWND desktop, const char *title) {
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
  HWND client = NULLHANDLE;
  HWND frame = MDICREATESTDDOCUMENT(desktop, nullptr, &flags, title, 0, &client);
  if (frame) WinShowWindow(frame, TRUE);
  return frame;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  setenv("PLAT_DISPLAY", "headless", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq || !MDIREGISTERCLASSES(hab)) return 1;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
  HWND client = NULLHANDLE;
  HWND frame = MDICREATESTDDESKTOP(nullptr, &flags, "Posted Events", 0, &client);
  if (!frame) return 1;
  RECTL rect = {40, 60, 680, 460};
  WinCalcFrameRect(frame, &rect, FALSE);
  WinSetWindowPos(frame, HWND_TOP, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW);
  PlatTestPumpMessages(hab);
  // Documents sized for this desktop, as the posted-events desktop has them.
  auto *desktop = static_cast<PMDIDESKTOP>(WinQueryWindowPtr(client, QWL_USER));
  MDICALCDOCUMENTSIZE(desktop);
  HWND first = Document(client, "First");
  Document(client, "Second");
  HWND third = Document(client, "Third");
  WinSetWindowPos(first, NULLHANDLE, 300, 10, 300, 200, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(third, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  PlatTestPumpMessages(hab);
  bool ok = Save(frame, dir, "mdi_before_cascade.png");
  MDICASCADEDOCUMENTS(client);
  PlatTestPumpMessages(hab);
  ok = Save(frame, dir, "mdi_after_cascade.png") && ok;
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
