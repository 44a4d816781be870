// The date and time dialog at the message level: the program's template
// made into a test window whose procedure is the dialog's, with the
// calendar month class registered as the program registers it at start-up.
#pragma once

#include <string>

#include "settings_fixture.h"
#include "b2base/cal.h"
#include "app/ui/event_ui.h"

namespace uitest {

class DateTimeFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ASSERT_TRUE(CALREGISTERMONTHCLASS(hab));
  }

  // The dialog on the record, started with WM_INITDLG.
  HWND openOn(DATETIME *record) {
    plat::win::DialogTemplate t;
    std::string error;
    EXPECT_EQ(plat::win::load_dialog_template(0, IDD_DATETIME, &t, &error), plat::win::TemplateLoad::ok) << error;
    currentDialogProc() = dateTimeDialogProc;
    HWND dialog = WinCreateWindow(HWND_OBJECT, kDialogClass, t.dialog.text.c_str(), 0, 0, 0, t.dialog.cx, t.dialog.cy,
                             owner, HWND_TOP, IDD_DATETIME, nullptr, nullptr);
    EXPECT_NE(dialog, NULLHANDLE);
    dialogs.push_back(dialog);
    for (const plat::win::DialogItem &item : t.controls) {
      HWND control = WinCreateWindow(dialog, classOf(item).c_str(), item.text.c_str(), item.style, item.x, item.y,
                                     item.cx, item.cy, dialog, HWND_TOP, item.id, nullptr, nullptr);
      EXPECT_NE(control, NULLHANDLE) << "control " << item.id;
    }
    log.Clear();
    // The creation parameter reaches WM_INITDLG in mp2.
    WinSendMsg(dialog, WM_INITDLG, MPVOID, MPFROMP(record));
    return dialog;
  }

  // What the calendar shows.
  const DATETIME &calendarDate(HWND dialog) {
    return *static_cast<const DATETIME *>(WinQueryWindowPtr(WinWindowFromID(dialog, IDC_DTCALENDAR), CAL_QW_DATE));
  }

  LONG barPos(HWND dialog) {
    return SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_QUERYPOS, MPVOID, MPVOID)));
  }

  void scroll(HWND dialog, USHORT cmd, SHORT slider = 0) {
    WinSendMsg(dialog, WM_HSCROLL, MPFROMSHORT(IDC_DTTIMEBAR), MPFROM2SHORT(slider, cmd));
  }

  // Types a text into a box as the user would replace its text: the box
  // raises its change notification.
  void type(HWND dialog, ULONG id, const char *text) { WinSetDlgItemText(dialog, id, text); }

  LONG selectedMonth(HWND dialog) {
    return SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  }
};

}  // namespace uitest
