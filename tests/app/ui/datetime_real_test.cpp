// The date and time dialog run for real by the dialog manager and worked by
// the keyboard: Escape leaves it open, the month list, the year button, the
// hour and minute boxes and the scroll bar take keys, Enter presses OK.
#include "datetime_fixture.h"

namespace {

using wintest::at;

class DateTimeReal : public uitest::DateTimeFixture {
 protected:
  void TearDown() override {
    PlatTestResetDlgBoxes();
    DateTimeFixture::TearDown();
  }
};

USHORT focusedId() {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // The entry line of a combination box is a part of the box.
  USHORT id = WinQueryWindowUShort(focus, QWS_ID);
  if (id == CBID_EDIT) id = WinQueryWindowUShort(WinQueryWindow(focus, QW_PARENT), QWS_ID);
  return id;
}

struct KeyRun {
  BOOL visibleAfterEscape = FALSE;
  std::vector<USHORT> focus;  // where each Tab led
  std::string hourShown, minuteShown, yearShown;
};

void tab(KeyRun *run) {
  PlatTestPressKey(0, VK_TAB, 0);
  run->focus.push_back(focusedId());
}

void replaceText(const char *text) {
  PlatTestPressKey(0, VK_END, 0);
  PlatTestPressKey(0, VK_BACKSPACE, 0);
  PlatTestPressKey(0, VK_BACKSPACE, 0);
  for (const char *c = text; *c; ++c) PlatTestPressKey(0, 0, static_cast<unsigned char>(*c));
}

std::string textOf(HWND dialog, ULONG id) {
  char text[16] = "";
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  return text;
}

void drive(HWND dialog, PVOID user) {
  auto *run = static_cast<KeyRun *>(user);
  run->focus.push_back(focusedId());
  PlatTestPressKey(0, VK_ESC, 0);
  run->visibleAfterEscape = WinIsWindowVisible(dialog);
  tab(run);                             // the month list
  PlatTestPressKey(0, VK_DOWN, 0);      // March -> April
  tab(run);                             // <<
  PlatTestPressKey(0, VK_SPACE, 0);     // 1994 -> 1993
  tab(run);                             // >>
  tab(run);                             // OK
  tab(run);                             // the hour
  replaceText("3");                     // 3 PM
  tab(run);                             // the minute
  replaceText("40");
  tab(run);                             // the scroll bar
  PlatTestPressKey(0, VK_RIGHT, 0);     // five minutes on
  run->hourShown = textOf(dialog, IDC_DTHOUR);
  run->minuteShown = textOf(dialog, IDC_DTMINUTE);
  run->yearShown = textOf(dialog, IDC_DTYEAR);
  PlatTestPressKey(0, VK_NEWLINE, 0);   // OK, the default button
}

TEST_F(DateTimeReal, KeysSetTheDateAndTimeAndEnterEndsWithOk) {
  DATETIME record = at(1994, 3, 15, 14, 35, 20, 50);
  KeyRun run;
  PlatTestQueueDlgBoxRun(IDD_DATETIME, drive, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, dateTimeDialogProc, 0, IDD_DATETIME, &record);
  EXPECT_TRUE(run.visibleAfterEscape) << "Escape must not end the dialog";
  const std::vector<USHORT> order = {ID_DT_CANCEL, IDC_DTMONTHS, IDC_DTPREVYEAR, IDC_DTNEXTYEAR, ID_DT_OK,
                                     IDC_DTHOUR,   IDC_DTMINUTE, IDC_DTTIMEBAR};
  EXPECT_EQ(run.focus, order) << "the first tab stop starts with the focus, Tab follows the template";
  EXPECT_EQ(run.hourShown, "3");
  EXPECT_EQ(run.minuteShown, "45");
  EXPECT_EQ(run.yearShown, "1993");
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(record.year, 1993);
  EXPECT_EQ(record.month, 4);
  EXPECT_EQ(record.day, 15);
  EXPECT_EQ(record.weekday, 4) << "15 April 1993 was a Thursday";
  EXPECT_EQ(record.hours, 15);
  EXPECT_EQ(record.minutes, 45);
  EXPECT_EQ(record.seconds, 0);
  EXPECT_EQ(record.hundredths, 0);
  pump();
  EXPECT_TRUE(errorsAtClient().empty());
}

struct BadMinute {
  BOOL visibleAfterOk = FALSE;
  ULONG errorsWhileOpen = 0;
};

void typeBadMinuteThenCancel(HWND dialog, PVOID user) {
  auto *run = static_cast<BadMinute *>(user);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, IDC_DTMINUTE));
  replaceText("75");
  PlatTestPressKey(0, VK_NEWLINE, 0);  // OK refuses: the error is shown by the owner
  run->visibleAfterOk = WinIsWindowVisible(dialog);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, ID_DT_CANCEL));
  PlatTestPressKey(0, VK_SPACE, 0);
}

TEST_F(DateTimeReal, ABadMinuteKeepsTheDialogOpenUntilCancel) {
  DATETIME record = at(1994, 3, 15, 14, 35);
  BadMinute run;
  PlatTestQueueDlgBoxRun(IDD_DATETIME, typeBadMinuteThenCancel, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, dateTimeDialogProc, 0, IDD_DATETIME, &record);
  EXPECT_TRUE(run.visibleAfterOk);
  EXPECT_EQ(result, 1u);
  pump();
  std::vector<ULONG> errors = errorsAtClient();
  ASSERT_FALSE(errors.empty());
  for (ULONG e : errors) EXPECT_EQ(e, 19u) << "source 0, message 19";
}

}  // namespace
