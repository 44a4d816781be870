// One-call conveniences on frames: the switch-list entry, a new icon, and
// menu items enabled or disabled.
#include <cstring>

#include "b2base/wnd.h"
#include "os2plat.h"

extern "C" {

HSWITCH WNDADDSWITCHENTRY(HWND hwnd, PCSZ title) {
  SWCNTRL entry;
  std::memset(&entry, 0, sizeof entry);
  entry.hwnd = hwnd;
  entry.hwndIcon = static_cast<HWND>(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYICON, MPVOID, MPVOID)));
  entry.hprog = NULLHANDLE;
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  entry.idProcess = pid;
  entry.idSession = 0;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  // The zeroed record supplies the terminator: strncpy writes at most 63 characters, so a longer
  // title is cut and still ends in a zero.
  if (title) std::strncpy(entry.szSwtitle, title, 63);
  return WinAddSwitchEntry(&entry);
}

BOOL WNDSHOWNEWICON(HWND client, ULONG pointerId, ULONG alarmKind) {
  // Kind 0 sounds unconditionally, kind 2 only while the system alarm setting is on; another
  // value, such as 1, stays silent.
  if (alarmKind == 0 || (alarmKind == 2 && WinQuerySysValue(HWND_DESKTOP, SV_ALARM)))
    WinAlarm(HWND_DESKTOP, WA_NOTE);
  HWND frame = WinQueryWindow(client, QW_PARENT);
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, pointerId);
  WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), MPVOID);
  return WinInvalidateRect(frame, nullptr, TRUE);
}

MRESULT WNDMENUENABLE(HWND client, ULONG itemId, ULONG enable) {
  HWND menu = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU);
  // The mask picks the disabled bit alone: enable 1 writes 0 and clears it, enable 0 sets it. TRUE
  // extends the search to submenus.
  return WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(itemId, TRUE),
                    MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
}

}  // extern "C"
