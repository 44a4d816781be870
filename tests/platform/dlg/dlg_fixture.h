// Real dialogs on the headless display: templates of the test's own
// module, a dialog procedure that logs what it receives, and drivers that
// work a dialog from inside its modal loop.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/win/display_fixture.h"
#include "plat/windlg.h"
#include "plat/winctl.h"
#include "platform/win/dlg/dlg_format.h"

namespace dlgtest {

// Template ids of the test module.
constexpr ULONG kKeys = 500;     // entry, check box, radio group, labelled entry, three push buttons
constexpr ULONG kPlain = 501;    // two entry fields and OK, no tab stop marked
constexpr ULONG kUnits = 502;    // one control, for the geometry

enum : USHORT {
  kEntry = 601, kCheck = 602, kRadio1 = 603, kRadio2 = 604, kRadio3 = 605, kLabel = 606, kNamed = 607,
  kOk = 700, kCancel = 701, kApply = 702,
};

HMODULE Module();

// The dialog procedure of the tests: logs into the default recorder, then
// asks the handler for the message, else WinDefDlgProc.
using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;
void Handle(ULONG msg, Handler handler);
void ClearHandlers();
MRESULT EXPENTRY DlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs fn(dialog) as the driver of the next modal loop.
struct Driver {
  std::function<void(HWND)> fn;
  static void Run(HWND dialog, PVOID user) { static_cast<Driver *>(user)->fn(dialog); }
};

}  // namespace dlgtest

class DialogTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    PlatTestResetDlgBoxes();
    PlatTestResetMsgBoxes();
    dlgtest::ClearHandlers();
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
    owner_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, msgtest::kRecordingClass, "Owner", 0, 0, 0, &owner);
    ASSERT_NE(owner_frame, NULLHANDLE);
    WinSetWindowPos(owner_frame, HWND_TOP, 100, 80, 600, 400, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    log.Name(owner, "owner");
    Pump();
    log.Clear();
  }
  void TearDown() override {
    dlgtest::ClearHandlers();
    if (owner_frame) WinDestroyWindow(owner_frame);
    PlatTestResetDlgBoxes();
    PlatTestResetMsgBoxes();
    DisplayTest::TearDown();
  }

  // Loads and runs template id modally with the driver; answers its result.
  ULONG Run(ULONG id, std::function<void(HWND)> fn, PVOID params = nullptr) {
    dlgtest::Driver driver{std::move(fn)};
    PlatTestQueueDlgBoxRun(id, dlgtest::Driver::Run, &driver);
    return WinDlgBox(HWND_DESKTOP, owner, dlgtest::DlgProc, dlgtest::Module(), id, params);
  }

  static bool Key(USHORT vk, USHORT fs = 0) { return PlatTestPressKey(fs, vk, 0) != FALSE; }
  static bool Char(char c, USHORT fs = 0) { return PlatTestPressKey(fs, 0, USHORT(c)) != FALSE; }
  static USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  // The id of the dialog item holding the focus (an entry field of a
  // combination box counts as the box).
  static USHORT FocusItemId(HWND dialog) {
    for (HWND at = WinQueryFocus(HWND_DESKTOP); at; at = WinQueryWindow(at, QW_PARENT))
      if (WinQueryWindow(at, QW_PARENT) == dialog) return WinQueryWindowUShort(at, QWS_ID);
    return 0;
  }
  static bool IsDefault(HWND dialog, USHORT id) {
    return (WinQueryWindowULong(WinWindowFromID(dialog, id), QWL_STYLE) & BS_DEFAULT) != 0;
  }
  static std::string ItemText(HWND dialog, USHORT id) {
    char buffer[256] = "";
    WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
    return buffer;
  }

  HWND owner_frame = NULLHANDLE;
  HWND owner = NULLHANDLE;
};
