// Renders the calendar month control and the date and time dialog on the
// headless display to PNG files, to look at: the control on a few months
// (one starting on a Sunday, one on a Saturday that reaches the sixth
// row, a leap February), with its day button held down, after a resize,
// and the real dialog run modally over an owner window.
//
//   calendar_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "b2base/cal.h"
#include "b2base/tme.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "app/res/tarvodlg.h"
#include "app/ui/event_ui.h"

namespace {

constexpr const char *kClientClass = "Gallery - Client";

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  GpiErase(hps);
  WinEndPaint(hps);
  return nullptr;
}

DATETIME Date(int year, int month, int day, int hours = 9, int minutes = 30) {
  DATETIME dt{};
  dt.year = USHORT(year);
  dt.month = UCHAR(month);
  dt.day = UCHAR(day);
  dt.hours = UCHAR(hours);
  dt.minutes = UCHAR(minutes);
  dt.weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(&dt));
  return dt;
}

bool Save(HWND hwnd, const std::string &path) {
  const bool ok = PlatTestSaveWindowPNG(hwnd, path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

struct Shot {
  std::string path;
  bool ok = false;
};

void SaveAndCancel(HWND dialog, PVOID user) {
  auto *shot = static_cast<Shot *>(user);
  shot->ok = Save(dialog, shot->path);
  WinDismissDlg(dialog, 1);
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  setenv("PLAT_DISPLAY", "headless", 1);
  setenv("PLAT_SCREEN", "800x480", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq || !CALREGISTERMONTHCLASS(hab) || !WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0))
    return 1;
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Calendar", 0, 0, 0, &client);
  WinSetWindowPos(frame, HWND_TOP, 20, 20, 340, 240, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  PlatTestPumpMessages(hab);

  bool ok = true;
  struct Month {
    DATETIME date;
    const char *file;
  };
  const Month months[] = {
      {Date(1994, 3, 15), "calendar_march_1994.png"},      // begins on a Tuesday
      {Date(1995, 10, 31), "calendar_october_1995.png"},   // begins on a Sunday
      {Date(1994, 1, 31), "calendar_january_1994.png"},    // a Saturday: six rows
      {Date(2000, 2, 29), "calendar_february_2000.png"},   // leap February
  };
  DATETIME first = months[0].date;
  HWND calendar = WinCreateWindow(client, CAL_MONTH_CLASS, "", WS_VISIBLE, 10, 10, 303, 150, client, HWND_TOP, 150,
                                  &first, nullptr);
  if (!calendar) return 1;
  for (const Month &m : months) {
    DATETIME date = m.date;
    WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&date), MPVOID);
    PlatTestPumpMessages(hab);
    ok = Save(calendar, dir + "/" + m.file) && ok;
  }

  // The day button held down on the 12th.
  const CALMONTH *month = static_cast<const CALMONTH *>(WinQueryWindowPtr(calendar, CAL_QW_MONTH));
  const ULONG index = 12 + month->firstWeekday - 1;
  const LONG x = LONG(index % 7) * month->cxCell + month->cxCell / 2;
  const LONG y = LONG(5 - index / 7) * month->cyCell + month->cyCell / 2;
  WinSendMsg(calendar, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPVOID);
  PlatTestPumpMessages(hab);
  ok = Save(calendar, dir + "/calendar_pressed.png") && ok;
  WinSendMsg(WinWindowFromID(calendar, CAL_ID_DAYBUTTON), WM_BUTTON1UP, MPFROM2SHORT(x, y),
             MPVOID);
  PlatTestPumpMessages(hab);

  // Larger: new cells, the day button keeps its place and size until the
  // next pick.
  WinSetWindowPos(calendar, NULLHANDLE, 0, 0, 320, 200, SWP_SIZE);
  PlatTestPumpMessages(hab);
  ok = Save(calendar, dir + "/calendar_resized.png") && ok;

  // The dialog over its owner.
  Shot shot{dir + "/datetime_dialog.png"};
  DATETIME edited = Date(1994, 3, 15, 14, 35);
  PlatTestQueueDlgBoxRun(IDD_DATETIME, SaveAndCancel, &shot);
  WinDlgBox(HWND_DESKTOP, client, dateTimeDialogProc, 0, IDD_DATETIME, &edited);
  ok = ok && shot.ok;

  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
