// Buttons: what a press by the mouse or by Space tells the owner, disabled
// buttons, check boxes, automatic radio groups, mnemonics and the answers
// to the dialog manager.
#include "controls_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using plat::display::Event;
using plat::display::EventType;
using plat::display::Key;

using Button = ControlTest;

// Drives push buttons, check boxes and radio buttons with injected mouse and Space events or with
// direct messages, then compares what the dialog window logged, the state the button answers and
// the pixels it painted. Click, Down, Move, Up and Focus pump the queue themselves, while Space
// does not, so a test calls Pump before it looks. EXPECT_NOTICES empties the log, so it covers
// just what came since the check before it.
constexpr USHORT kOk = 700;

// Builds mp2 of WM_COMMAND: the command source in the low half, and in the high half 1 for a mouse
// click or 0 for Space and BM_CLICK.
uintptr_t FromPointer(bool pointer) { return MAKEULONG(CMDSRC_PUSHBUTTON, pointer ? TRUE : FALSE); }

// Answers 0 for unchecked, 1 for checked and 2 for the third state of a 3-state box.
USHORT CheckOf(HWND button) { return SHORT1FROMMR(WinSendMsg(button, BM_QUERYCHECK, MPVOID, MPVOID)); }
bool Hilited(HWND button) { return LONGFROMMR(WinSendMsg(button, BM_QUERYHILITE, MPVOID, MPVOID)) != 0; }

// Space pressed (or held: repeated) or released, to the focus window.
void Space(plat::display::HeadlessDisplay *headless, bool down, bool repeat = false) {
  Event event;
  event.type = down ? EventType::KeyDown : EventType::KeyUp;
  event.key = Key::Space;
  event.repeat = repeat;
  // A failed assertion here leaves this helper but not the test that called it. Nothing is pumped,
  // so a press and a release can be injected back to back and handled together.
  ASSERT_TRUE(headless->inject(event));
}

TEST_F(Button, ClickAndSpaceEachGiveOneCommand) {
  HWND ok = Control(WC_BUTTON, "~OK", BS_PUSHBUTTON, 20, 20, 80, 26, kOk);
  // The point (40, 13) is the middle of the 80 by 26 button.
  Click(ok, 40, 13);
  EXPECT_NOTICES({{WM_COMMAND, kPosted, kParams, kOk, FromPointer(true), dialog}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ok) << "a click gives the focus";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

  Space(headless, true);
  Space(headless, true, true);  // held: the repeat does nothing more
  Pump();
  EXPECT_TRUE(Hilited(ok)) << "pressed while Space is down";
  // The command waits for the release of Space; the press alone posts nothing.
  EXPECT_NOTICES({});
  Space(headless, false);
  Pump();
  EXPECT_FALSE(Hilited(ok));
  EXPECT_NOTICES({{WM_COMMAND, kPosted, kParams, kOk, FromPointer(false), dialog}});

  // BM_CLICK counts as a press without the pointer, so the expected flag is the same as for Space.
  WinSendMsg(ok, BM_CLICK, MPVOID, MPVOID);
  Pump();
  EXPECT_NOTICES({{WM_COMMAND, kPosted, kParams, kOk, FromPointer(false), dialog}});
}

TEST_F(Button, ReleasingOffTheButtonDoesNothing) {
  HWND ok = Control(WC_BUTTON, "OK", BS_PUSHBUTTON, 20, 20, 80, 26, kOk);
  Down(ok, 40, 13);
  EXPECT_TRUE(Hilited(ok));
  // The capture is what brings the moves below to the button although they lie outside it.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), ok);
  // x 200 is past the button's width of 80, and later y 100 is past its height of 26.
  Move(ok, 200, 13);
  EXPECT_FALSE(Hilited(ok)) << "drawn raised while the pointer is away";
  Move(ok, 40, 13);
  EXPECT_TRUE(Hilited(ok));
  Move(ok, 40, 100);
  Up(ok, 40, 100);
  EXPECT_NOTICES({});
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // Space pressed, the focus taken away, Space released: nothing either.
  Space(headless, true);
  Pump();
  // The first button got the focus from the mouse press above, so Space went to it. This second
  // one is made to take the focus away while Space is still down.
  HWND other = Control(WC_BUTTON, "x", BS_PUSHBUTTON, 200, 20, 80, 26, 701);
  Focus(other);
  EXPECT_FALSE(Hilited(ok));
  // The release now goes to a button that never saw the press, so neither of the two may send a
  // command.
  Space(headless, false);
  Pump();
  EXPECT_NOTICES({});
}

TEST_F(Button, DisabledButtonsIgnoreInput) {
  HWND ok = Control(WC_BUTTON, "~OK", BS_PUSHBUTTON, 20, 20, 80, 26, kOk);
  HWND check = Control(WC_BUTTON, "Check", BS_AUTOCHECKBOX, 20, 60, 80, 20, 351);
  Focus(ok);
  WinEnableWindow(ok, FALSE);
  WinEnableWindow(check, FALSE);
  Click(ok, 40, 13);
  Click(check, 5, 10);
  Space(headless, true);
  Space(headless, false);
  // A click by message is refused like one by mouse or key.
  WinSendMsg(ok, BM_CLICK, MPVOID, MPVOID);
  WinSendMsg(check, BM_CLICK, MPVOID, MPVOID);
  Pump();
  EXPECT_NOTICES({});
  EXPECT_EQ(CheckOf(check), 0);
  // Disabled while pressed: the press is dropped.
  WinEnableWindow(ok, TRUE);
  Down(ok, 40, 13);
  WinEnableWindow(ok, FALSE);
  // There is no Pump in between: the highlight and the capture must be gone by the time
  // WinEnableWindow returns.
  EXPECT_FALSE(Hilited(ok));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  Up(ok, 40, 13);
  EXPECT_NOTICES({});
}

TEST_F(Button, CheckBoxesToggleAndTellTheOwner) {
  HWND box = Control(WC_BUTTON, "~Sunday", BS_AUTOCHECKBOX, 20, 20, 100, 20, 351);
  HWND manual = Control(WC_BUTTON, "Manual", BS_CHECKBOX, 20, 60, 100, 20, 352);
  HWND three = Control(WC_BUTTON, "Three", BS_AUTO3STATE, 20, 100, 100, 20, 353);
  Click(box, 5, 10);
  EXPECT_EQ(CheckOf(box), 1);
  Space(headless, true);
  Space(headless, false);
  Pump();
  EXPECT_EQ(CheckOf(box), 0);
  Click(manual, 5, 10);
  EXPECT_EQ(CheckOf(manual), 0) << "a check box that is not automatic leaves the checking to its owner";
  // The automatic box reports twice, once for the mouse and once for Space. The manual box reports
  // its click although its state stayed 0.
  EXPECT_NOTICES({{WM_CONTROL, kSent, kParams, Code(351, BN_CLICKED), box},
                  {WM_CONTROL, kSent, kParams, Code(351, BN_CLICKED), box},
                  {WM_CONTROL, kSent, kParams, Code(352, BN_CLICKED), manual}});
  USHORT seen[3];
  // The state is read after each click, so the array holds the whole cycle from 0: 1, 2, then 0
  // again.
  for (USHORT &state : seen) {
    WinSendMsg(three, BM_CLICK, MPVOID, MPVOID);
    state = CheckOf(three);
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], 0);
  // BM_SETCHECK answers the previous state; only 3-state boxes keep 2.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(2), MPVOID)), 0);
  EXPECT_EQ(CheckOf(box), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(0), MPVOID)), 1);
  EXPECT_NOTICES({{WM_CONTROL, kSent, kParams, Code(353, BN_CLICKED), three},
                  {WM_CONTROL, kSent, kParams, Code(353, BN_CLICKED), three},
                  {WM_CONTROL, kSent, kParams, Code(353, BN_CLICKED), three}})
      << "setting the state by message tells nobody";
}

TEST_F(Button, AutomaticRadioButtonsCheckOneOfTheirGroup) {
  // Group 1: a label, three radio buttons; group 2: a radio button after a
  // check box that starts a new group.
  Control(WC_STATIC, "Time", SS_TEXT | WS_GROUP, 20, 250, 100, 20, 1);
  // Control puts a new window below the earlier ones, so the order of these calls is the order in
  // which the group is walked. A group runs from one WS_GROUP window to the next, which makes the
  // check box below the end of this one.
  HWND am = Control(WC_BUTTON, "AM", BS_AUTORADIOBUTTON, 20, 220, 60, 20, 650);
  HWND pm = Control(WC_BUTTON, "PM", BS_AUTORADIOBUTTON, 20, 200, 60, 20, 651);
  HWND noon = Control(WC_BUTTON, "Noon", BS_AUTORADIOBUTTON, 20, 180, 60, 20, 652);
  Control(WC_BUTTON, "Other", BS_AUTOCHECKBOX | WS_GROUP, 20, 150, 60, 20, 360);
  HWND outside = Control(WC_BUTTON, "Far", BS_AUTORADIOBUTTON, 20, 130, 60, 20, 653);
  // The starting state is set by message, which sends no WM_CONTROL, so these two calls do not
  // show up in the expected notices.
  WinSendMsg(am, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendMsg(outside, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // The index counts radio buttons from 0 and skips the label: AM is 0, PM is 1, Noon is 2. Any of
  // the three can be asked about the group; here PM answers for AM.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pm, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 0);

  Click(pm, 5, 10);
  EXPECT_EQ(CheckOf(am), 0);
  EXPECT_EQ(CheckOf(pm), 1);
  EXPECT_EQ(CheckOf(noon), 0);
  EXPECT_EQ(CheckOf(outside), 1) << "another group is left alone";
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(am, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 1);
  Click(pm, 5, 10);
  EXPECT_EQ(CheckOf(pm), 1) << "clicking the checked one keeps it checked";
  Click(noon, 5, 10);
  EXPECT_EQ(CheckOf(pm), 0);
  EXPECT_EQ(CheckOf(noon), 1);
  // PM is listed twice, because a click on the button that is already checked is still reported.
  EXPECT_NOTICES({{WM_CONTROL, kSent, kParams, Code(651, BN_CLICKED), pm},
                  {WM_CONTROL, kSent, kParams, Code(651, BN_CLICKED), pm},
                  {WM_CONTROL, kSent, kParams, Code(652, BN_CLICKED), noon}});
}

TEST_F(Button, OwnerClosingOnANotificationIsSafe) {
  HWND box = Control(WC_BUTTON, "Close", BS_AUTOCHECKBOX, 20, 20, 100, 20, 351);
  // The handler runs while the button is still sending its notification, so the window is gone
  // when control returns to the button's own code. Anything the button did with its state after
  // that would touch a destroyed window.
  msgtest::Respond(WM_CONTROL, [box](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinDestroyWindow(box);
    return nullptr;
  });
  Click(box, 5, 10);
  EXPECT_FALSE(WinIsWindow(hab, box));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Button, MnemonicsAndDialogCodes) {
  HWND cancel = Control(WC_BUTTON, "~Cancel", BS_PUSHBUTTON, 20, 20, 80, 26, 701);
  HWND tilde = Control(WC_BUTTON, "a~~b", BS_PUSHBUTTON, 120, 20, 80, 26, 702);
  HWND late = Control(WC_BUTTON, "Wed~nesday", BS_AUTOCHECKBOX, 20, 60, 100, 20, 354);
  // The character travels in the low half of mp1, and a nonzero answer means the button claims it.
  auto matches = [](HWND hwnd, char c) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(USHORT(c)), MPVOID)) != 0;
  };
  EXPECT_TRUE(matches(cancel, 'c'));
  EXPECT_TRUE(matches(cancel, 'C'));
  // The letter a occurs in the text but has no tilde before it.
  EXPECT_FALSE(matches(cancel, 'a'));
  EXPECT_FALSE(matches(tilde, 'b')) << "a doubled tilde is a tilde";
  // The mark may stand in the middle of a word, and case does not matter.
  EXPECT_TRUE(matches(late, 'N'));

  struct {
    ULONG style;
    ULONG code;
  } const table[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_PUSHBUTTON},
      {BS_PUSHBUTTON | BS_DEFAULT, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
      {BS_CHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
      {BS_AUTOCHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
      {BS_AUTO3STATE, DLGC_BUTTON | DLGC_CHECKBOX},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
  };
  for (const auto &row : table) {
    HWND b = Control(WC_BUTTON, "x", row.style, 200, 200, 40, 20, 800);
    // The codes are compared whole, so an extra flag fails the row as much as a missing one. The
    // style is printed in hex to tell which row it was.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, WM_QUERYDLGCODE, MPVOID, MPVOID)), row.code) << std::hex << row.style;
    WinDestroyWindow(b);
  }
}

TEST_F(Button, DefaultButtonHasADoubleOutline) {
  HWND ok = Control(WC_BUTTON, "OK", BS_PUSHBUTTON, 20, 20, 80, 26, kOk);
  Pump();
  const LONG light = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);
  // Row 13 is halfway down, clear of the corners, so column 0 upwards reads the border from the
  // outside in.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 0, 13), 0x000000) << "the outline";
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 1, 13), light) << "the lit edge inside it";
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 0, 0), WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0))
      << "the corners are cut";
  WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  // The new look can be read after the repaint, which Pump lets happen.
  Pump();
  EXPECT_TRUE(WinQueryWindowULong(ok, QWL_STYLE) & BS_DEFAULT);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ok, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_DEFAULT, DLGC_DEFAULT);
  // The second outline takes column 1 and pushes the lit edge from column 1 to column 2.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 1, 13), 0x000000);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 2, 13), light);
  // Pressed, the lit edge gives way to the shade.
  WinSendMsg(ok, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(ok, 2, 13), WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
}

TEST_F(Button, FocusIsShownAroundTheText) {
  HWND box = Control(WC_BUTTON, "MMMM", BS_AUTOCHECKBOX, 20, 20, 120, 24, 351);
  Pump();
  // Counts pure black pixels from column 14 to the right end. The text is black as well, so a
  // count means something only against one taken without the focus.
  auto black = [&] {
    int n = 0;
    for (LONG x = 14; x < 120; ++x)
      for (LONG y = 0; y < 24; ++y) n += PlatTestQueryWindowPelRGB(box, x, y) == 0;
    return n;
  };
  const int unfocused = black();
  Focus(box);
  EXPECT_GT(black() - unfocused, 40) << "a dotted rectangle round the text";
  Focus(dialog);
  // An exact match shows that the rectangle is removed completely and the text is left as it was.
  EXPECT_EQ(black(), unfocused);
}

}  // namespace
