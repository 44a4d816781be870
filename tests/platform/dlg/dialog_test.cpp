// The dialog manager: dialogs from templates, WM_INITDLG, the modal loop
// and its owner, WinDefDlgProc's keys, and what an unscripted WinDlgBox
// does in a test.
#include "dlg_fixture.h"

#include "platform/win/dlg/dialog_state.h"
#include "platform/win/dlg/dlg_template.h"

namespace {

using namespace dlgtest;

// Each row gives a box in dialog units, a character cell of cw by ch pels, and the pels expected.
// The third row settles halves and negatives: -37 * 6 / 4 = -55.5 gives -56 and 247 * 6 / 4 =
// 370.5 gives 371, so a half goes away from zero, while -47 * 13 / 8 = -76.375 gives -76.
TEST(DialogUnits, AQuarterCharacterAcrossAndAnEighthUpRounded) {
  struct Case {
    SHORT x, y, cx, cy;
    LONG cw, ch;
    LONG px, py, pcx, pcy;
  } cases[] = {
      {4, 8, 40, 16, 8, 16, 8, 16, 80, 32},
      {3, 3, 1, 1, 7, 15, 5, 6, 2, 2},      // 5.25 -> 5, 5.625 -> 6, 1.75 -> 2, 1.875 -> 2
      {-37, -47, 247, 170, 6, 13, -56, -76, 371, 276},  // negative offsets mirror the positive ones
  };
  for (const Case &c : cases) {
    plat::win::DialogItem item;
    item.x = c.x, item.y = c.y, item.cx = c.cx, item.cy = c.cy;
    plat::win::PelBox box = plat::win::dialog_units_to_pels(item, c.cw, c.ch);
    EXPECT_EQ(box.x, c.px) << c.x;
    EXPECT_EQ(box.y, c.py) << c.y;
    EXPECT_EQ(box.cx, c.pcx) << c.cx;
    EXPECT_EQ(box.cy, c.pcy) << c.cy;
  }
}

// WinLoadDlg only creates the dialog: no modal loop runs, it stays hidden, and the test has to
// destroy it.
TEST_F(DialogTest, LoadDlgMakesTheFrameAndControlsOfTheTemplate) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, DlgProc, Module(), kUnits, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  EXPECT_FALSE(WinIsWindowVisible(dialog));
  LONG cw = 0, ch = 0;
  plat::win::dlg::DialogUnit(&cw, &ch);
  char title[32] = "";
  WinQueryWindowText(dialog, sizeof title, title);
  EXPECT_STREQ(title, "Units");
  EXPECT_NE(WinWindowFromID(dialog, FID_TITLEBAR), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), owner);
  // Inside: 100 x 40 units; the frame round it; placed -8, 12 units from the
  // owner's lower left corner (owner client at screen 100+4, 80+4).
  RECTL inside = {0, 0, 100 * cw / 4, 40 * ch / 8};
  // FALSE makes WinCalcFrameRect go from the client rectangle to the frame round it. As inside
  // starts at 0, 0, the frame's left and bottom come out as minus the border widths, which the
  // control's position needs below.
  RECTL frame = inside;
  WinCalcFrameRect(dialog, &frame, FALSE);
  SWP swp = {};
  ASSERT_TRUE(WinQueryWindowPos(dialog, &swp));
  POINTL origin = {0, 0};
  WinMapWindowPoints(owner, HWND_DESKTOP, &origin, 1);
  // Integer division cuts toward zero, so rounding adds half the divisor with the sign of the
  // value: minus 2 for the -8 across, plus 4 for the 12 up. With ch = 13, (156 + 4) / 8 = 20 for
  // an exact 19.5.
  EXPECT_EQ(swp.x, origin.x + (-8 * cw - 2) / 4);
  EXPECT_EQ(swp.y, origin.y + (12 * ch + 4) / 8);
  EXPECT_EQ(swp.cx, frame.xRight - frame.xLeft);
  EXPECT_EQ(swp.cy, frame.yTop - frame.yBottom);
  // The control counts from the inside's lower left corner.
  HWND ok = WinWindowFromID(dialog, kOk);
  ASSERT_NE(ok, NULLHANDLE);
  SWP at = {};
  WinQueryWindowPos(ok, &at);
  EXPECT_EQ(at.x, -frame.xLeft + (6 * cw + 2) / 4);
  EXPECT_EQ(at.y, -frame.yBottom + (5 * ch + 4) / 8);
  EXPECT_EQ(at.cx, (40 * cw + 2) / 4);
  char text[8] = "";
  WinQueryWindowText(ok, sizeof text, text);
  EXPECT_STREQ(text, "OK");
  EXPECT_TRUE(WinQueryWindowULong(ok, QWL_STYLE) & WS_TABSTOP);
  WinDestroyWindow(dialog);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, owner, DlgProc, Module(), 4711, nullptr), NULLHANDLE);
}

// The handler looks the controls up while WM_INITDLG is being handled, which shows that they exist
// by then. Its FALSE says that the procedure did not move the focus, so the focus goes to the
// candidate in mp1, the entry field.
TEST_F(DialogTest, InitDlgComesOnceTheControlsExistWithTheFocusCandidateAndTheParameter) {
  int param = 0;
  HWND seen_entry = NULLHANDLE, seen_apply = NULLHANDLE;
  Handle(WM_INITDLG, [&](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    seen_entry = WinWindowFromID(hwnd, kEntry);
    seen_apply = WinWindowFromID(hwnd, kApply);
    return MRFROMLONG(FALSE);
  });
  USHORT focus = 0;
  HWND dialog = NULLHANDLE;
  EXPECT_EQ(Run(kKeys, [&](HWND d) { dialog = d, focus = FocusId(), WinDismissDlg(d, 42); }, &param), 42u);
  ASSERT_NE(seen_entry, NULLHANDLE);
  EXPECT_NE(seen_apply, NULLHANDLE);
  EXPECT_EQ(focus, kEntry);
  std::vector<msgtest::Message> got = log.Take();
  auto init = std::find_if(got.begin(), got.end(), [](const msgtest::Message &m) { return m.msg == WM_INITDLG; });
  ASSERT_NE(init, got.end());
  EXPECT_EQ(HWNDFROMMP(init->mp1), seen_entry);
  EXPECT_EQ(init->mp2, &param);
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const msgtest::Message &m) { return m.msg == WM_INITDLG; }), 1);
}

// A dialog keeps its data in its own word, as procedures expect.
TEST_F(DialogTest, AProcedureKeepsItsDataAtQwlUser) {
  // The address of param stands for the procedure's data: it travels through Run and WM_INITDLG's
  // mp2 into the window word. The driver reads it back before WinDismissDlg, since WinDlgBox
  // destroys the dialog before it returns.
  int param = 0;
  Handle(WM_INITDLG, [](HWND hwnd, ULONG, MPARAM, MPARAM mp2) -> MRESULT {
    EXPECT_TRUE(WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2)));
    return MRFROMLONG(FALSE);
  });
  PVOID kept = nullptr;
  Run(kKeys, [&](HWND d) { kept = WinQueryWindowPtr(d, QWL_USER), WinDismissDlg(d, 1); }, &param);
  EXPECT_EQ(kept, &param);
}

// TRUE from WM_INITDLG tells the dialog manager that the focus has been set already; with FALSE it
// would go to the first candidate, kEntry, instead of kNamed.
TEST_F(DialogTest, AProcedureThatSetsTheFocusInInitDlgKeepsIt) {
  Handle(WM_INITDLG, [](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kNamed));
    return MRFROMLONG(TRUE);
  });
  USHORT focus = 0;
  Run(kKeys, [&](HWND d) { focus = FocusId(), WinDismissDlg(d, 0); });
  EXPECT_EQ(focus, kNamed);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAgainAfter) {
  // Both flags start at the value that would fail, so a driver that does not run cannot let the
  // test pass. The dialog is opened with the client window as owner, yet it is the frame round it
  // that must be disabled.
  bool owner_enabled = true, dialog_active = false;
  ULONG result = Run(kKeys, [&](HWND d) {
    owner_enabled = WinIsWindowEnabled(owner_frame);
    dialog_active = WinQueryActiveWindow(HWND_DESKTOP) == d && WinIsWindowVisible(d);
    EXPECT_TRUE(Key(VK_ESC));
  });
  EXPECT_EQ(result, ULONG(DID_CANCEL));
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(dialog_active);
  EXPECT_TRUE(WinIsWindowEnabled(owner_frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner_frame);
}

// WinDismissDlg only hides a dialog that was loaded separately, so one handle serves two runs,
// with results 7 and kOk. Each run needs its driver queued beforehand, and as the queue is given a
// bare pointer, the Driver must live until its loop has run.
TEST_F(DialogTest, ProcessDlgRunsALoadedDialogAndDismissFromInitDlgEndsItAtOnce) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, DlgProc, Module(), kKeys, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  Driver driver{[](HWND d) { WinDismissDlg(d, 7); }};
  PlatTestQueueDlgDriver(Driver::Run, &driver);
  EXPECT_EQ(WinProcessDlg(dialog), 7u);
  EXPECT_FALSE(WinIsWindowVisible(dialog));  // hidden, not destroyed
  EXPECT_TRUE(WinIsWindow(hab, dialog));
  // Run again: the same dialog comes back.
  Driver again{[](HWND d) { EXPECT_TRUE(Key(VK_NEWLINE)); (void)d; }};
  PlatTestQueueDlgDriver(Driver::Run, &again);
  EXPECT_EQ(WinProcessDlg(dialog), ULONG(kOk));
  WinDestroyWindow(dialog);

  // WM_INITDLG arrives while WinDlgBox is still loading the dialog, ahead of the modal loop. The
  // dismissal has to be remembered, so that the call ends with 9 before the driver gets a turn.
  Handle(WM_INITDLG, [](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinDismissDlg(hwnd, 9);
    return MRFROMLONG(FALSE);
  });
  bool driven = false;
  EXPECT_EQ(Run(kKeys, [&](HWND) { driven = true; }), 9u);
  EXPECT_FALSE(driven);
  EXPECT_TRUE(WinIsWindowEnabled(owner_frame));
}

// Tab follows the order of the controls in the template, and passes over kRadio2, kRadio3 and
// kLabel, which lack WS_TABSTOP. The focus starts on kEntry, so seven tabs come full circle and
// the first Shift+Tab has to wrap back to kApply.
TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsRoundTheDialog) {
  Run(kKeys, [&](HWND d) {
    // Entry, check box, first radio, named entry, OK, Cancel, Apply, round.
    const USHORT forward[] = {kCheck, kRadio1, kNamed, kOk, kCancel, kApply, kEntry};
    for (USHORT want : forward) {
      ASSERT_TRUE(Key(VK_TAB));
      EXPECT_EQ(FocusId(), want);
    }
    const USHORT backward[] = {kApply, kCancel, kOk};
    for (USHORT want : backward) {
      ASSERT_TRUE(Key(VK_BACKTAB));
      EXPECT_EQ(FocusId(), want);
    }
    WinDismissDlg(d, 0);
  });
}

// A group runs from a control with WS_GROUP up to the next one that has it: kRadio1 to kRadio3,
// closed by kLabel, and kOk to kApply at the end of the template. Arriving by arrow also checks an
// automatic radio button and clears the one checked before.
TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndChooseRadioButtons) {
  Run(kKeys, [&](HWND d) {
    ASSERT_TRUE(Key(VK_TAB));
    ASSERT_TRUE(Key(VK_TAB));
    ASSERT_EQ(FocusId(), kRadio1);
    ASSERT_TRUE(Key(VK_RIGHT));
    EXPECT_EQ(FocusId(), kRadio2);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(d, kRadio2, BM_QUERYCHECK, MPVOID, MPVOID)), 1);
    ASSERT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(FocusId(), kRadio3);
    ASSERT_TRUE(Key(VK_DOWN));  // round within the group, never out of it
    EXPECT_EQ(FocusId(), kRadio1);
    ASSERT_TRUE(Key(VK_UP));
    EXPECT_EQ(FocusId(), kRadio3);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(d, kRadio2, BM_QUERYCHECK, MPVOID, MPVOID)), 0);
    // Tab out and back in: the checked radio button takes the focus.
    ASSERT_TRUE(Key(VK_TAB));
    ASSERT_TRUE(Key(VK_BACKTAB));
    EXPECT_EQ(FocusId(), kRadio3);
    // The push buttons are a group of their own.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kCancel));
    ASSERT_TRUE(Key(VK_RIGHT));
    EXPECT_EQ(FocusId(), kApply);
    ASSERT_TRUE(Key(VK_RIGHT));
    EXPECT_EQ(FocusId(), kOk);
    WinDismissDlg(d, 0);
  });
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndTheEmphasisFollowsTheFocus) {
  bool ok_default = false, cancel_default_on_focus = false, ok_default_on_focus = true, back_to_ok = false;
  HWND dialog = NULLHANDLE;
  ULONG result = Run(kKeys, [&](HWND d) {
    dialog = d;
    ok_default = IsDefault(d, kOk);
    // A push button that gets the focus takes BS_DEFAULT over from kOk, and moving on to an entry
    // field gives it back. The styles are sampled between the moves, because the controls are gone
    // once Run returns.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kCancel));
    cancel_default_on_focus = IsDefault(d, kCancel);
    ok_default_on_focus = IsDefault(d, kOk);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kNamed));
    back_to_ok = IsDefault(d, kOk) && !IsDefault(d, kCancel);
    // The earlier focus moves are dropped from the log, so what is compared below is the traffic
    // of Enter alone.
    log.Clear();
    ASSERT_TRUE(Key(VK_NEWLINE));
  });
  EXPECT_TRUE(ok_default);
  EXPECT_TRUE(cancel_default_on_focus);
  EXPECT_FALSE(ok_default_on_focus);
  EXPECT_TRUE(back_to_ok);
  EXPECT_EQ(result, ULONG(kOk));
  // The key reached the dialog from the entry field; the button's command
  // came posted.
  std::vector<msgtest::Message> got = log.Take();
  std::vector<msgtest::Message> wanted;
  for (const msgtest::Message &m : got)
    if (m.hwnd == dialog && (m.msg == WM_CHAR || m.msg == WM_COMMAND)) wanted.push_back(m);
  EXPECT_TRUE(msgtest::SequenceMatches(log, wanted,
                                       {{WM_CHAR, msgtest::kSent},
                                        {WM_CHAR, msgtest::kSent, msgtest::kOptional},
                                        {WM_COMMAND, msgtest::kPosted, msgtest::kMp1, kOk}}));
}

TEST_F(DialogTest, EnterOnAPushButtonWithTheFocusPressesThatButton) {
  EXPECT_EQ(Run(kKeys, [&](HWND d) {
              WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kApply));
              ASSERT_TRUE(Key(VK_NEWLINE));
            }),
            ULONG(kApply));
}

TEST_F(DialogTest, EscapeSendsCancelAndAProcedureThatIgnoresItStaysOpen) {
  log.Clear();
  EXPECT_EQ(Run(kKeys, [&](HWND) { ASSERT_TRUE(Key(VK_ESC)); }), ULONG(DID_CANCEL));
  std::vector<msgtest::Message> commands;
  for (const msgtest::Message &m : log.Take())
    if (m.msg == WM_COMMAND) commands.push_back(m);
  // Unlike a pressed button's command, the one from Escape is sent, not posted, and it names
  // CMDSRC_OTHER as its source with the pointer flag FALSE.
  EXPECT_TRUE(msgtest::SequenceMatches(log, commands,
                                       {{WM_COMMAND, msgtest::kSent, msgtest::kParams, DID_CANCEL,
                                         MAKEULONG(CMDSRC_OTHER, FALSE)}}));

  // A settings dialog: DID_CANCEL ignored, only its own buttons end it.
  Handle(WM_COMMAND, [](HWND hwnd, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    // While this handler is set, DlgProc does not pass WM_COMMAND on to WinDefDlgProc, which would
    // dismiss the dialog. kCancel is the template's own button id, distinct from DID_CANCEL, so
    // Escape changes nothing, while kOk ends the dialog with 0 and kCancel with 1.
    if (SHORT1FROMMP(mp1) == kOk || SHORT1FROMMP(mp1) == kCancel) WinDismissDlg(hwnd, SHORT1FROMMP(mp1) == kOk ? 0 : 1);
    return nullptr;
  });
  bool open_after_escape = false;
  EXPECT_EQ(Run(kKeys, [&](HWND d) {
              ASSERT_TRUE(Key(VK_ESC));
              open_after_escape = WinIsWindowVisible(d);
              WinPostMsg(d, WM_CLOSE, MPVOID, MPVOID);  // closing is Cancel too: ignored as well
              PlatTestPumpMessages(0);
              open_after_escape = open_after_escape && WinIsWindowVisible(d);
              WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, kCancel));
              ASSERT_TRUE(Key(VK_SPACE));
            }),
            1u);
  EXPECT_TRUE(open_after_escape);
}

TEST_F(DialogTest, CloseEndsAPlainDialogAsCancel) {
  EXPECT_EQ(Run(kKeys, [](HWND d) { WinSendMsg(d, WM_CLOSE, MPVOID, MPVOID); }), ULONG(DID_CANCEL));
}

TEST_F(DialogTest, MnemonicsMoveTheFocusOrPressTheButton) {
  USHORT after_label = 0, after_check = 0;
  SHORT checked = 0;
  std::string typed;
  ULONG result = Run(kKeys, [&](HWND d) {
    // In an entry field a plain letter is typed, Alt+letter is a mnemonic.
    ASSERT_TRUE(Char('a'));
    typed = ItemText(d, kEntry);
    ASSERT_TRUE(Char('n', KC_ALT));
    after_label = FocusId();  // the label's letter goes to what it labels
    ASSERT_TRUE(Char('c', KC_ALT));
    after_check = FocusId();
    checked = SHORT1FROMMR(WinSendDlgItemMsg(d, kCheck, BM_QUERYCHECK, MPVOID, MPVOID));
    ASSERT_TRUE(Char('A'));  // on a check box a plain letter is a mnemonic
  });
  // Whether the letter replaces the text or is added to it is left open here: "first" holds no a,
  // so finding one proves that it was typed.
  EXPECT_NE(typed, "first");
  EXPECT_NE(typed.find('a'), std::string::npos);
  EXPECT_EQ(after_label, kNamed);
  EXPECT_EQ(after_check, kCheck);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(result, ULONG(kApply));
}

// Three cases end in DID_ERROR and are told apart by their side effects. By default no WM_INITDLG
// is logged; with real dialogs on it is, and the idle count rises to 1; for an unknown id the
// count stays at 1, since no loop was entered.
TEST_F(DialogTest, UnscriptedDialogsInTestsShowNothingUnlessRealDialogsAreOn) {
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, DlgProc, Module(), kKeys, nullptr), ULONG(DID_ERROR));
  std::vector<msgtest::Message> got = log.Take();
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const msgtest::Message &m) { return m.msg == WM_INITDLG; }));
  PLATDLGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_FALSE(call.fScripted);
  EXPECT_EQ(call.ulResult, ULONG(DID_ERROR));

  // Real: WM_INITDLG runs, nothing answers, and the loop ends once idle.
  EXPECT_FALSE(PlatTestEnableRealDialogs(TRUE));
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, DlgProc, Module(), kKeys, nullptr), ULONG(DID_ERROR));
  got = log.Take();
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const msgtest::Message &m) { return m.msg == WM_INITDLG; }));
  EXPECT_EQ(PlatTestQueryDlgIdleEnds(), 1u);
  EXPECT_TRUE(WinIsWindowEnabled(owner_frame));
  // A missing template stays an error without a loop.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, DlgProc, Module(), 4711, nullptr), ULONG(DID_ERROR));
  EXPECT_EQ(PlatTestQueryDlgIdleEnds(), 1u);
  PlatTestResetDlgBoxes();
  // The call returns the previous setting, so FALSE here shows that PlatTestResetDlgBoxes has
  // already switched real dialogs off.
  EXPECT_FALSE(PlatTestEnableRealDialogs(FALSE));
}

// Entries are used up in the order they were queued: the first WinDlgBox gets the canned 5, the
// second opens the dialog and gets 6 from its driver. A driven run counts as not scripted.
TEST_F(DialogTest, ScriptedAnswersAndRealRunsShareOneQueue) {
  PlatTestQueueDlgBoxAnswer(kKeys, 5);
  Driver driver{[](HWND d) { WinDismissDlg(d, 6); }};
  PlatTestQueueDlgBoxRun(kKeys, Driver::Run, &driver);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, DlgProc, Module(), kKeys, nullptr), 5u);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, DlgProc, Module(), kKeys, nullptr), 6u);
  PLATDLGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_TRUE(call.fScripted);
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(1, &call));
  EXPECT_FALSE(call.fScripted);
  EXPECT_EQ(call.ulResult, 6u);
}

// The message box opens inside WM_INITDLG, when the dialog's driver is still waiting for its loop.
// It must not use that driver up, or the dialog would have nothing to dismiss it with 3.
TEST_F(DialogTest, ANestedMessageBoxFromTheProcedureKeepsTheDialogsDriver) {
  Handle(WM_INITDLG, [](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinMessageBox(HWND_DESKTOP, hwnd, "Nested", "Tarvo", 0, MB_OK);  // unscripted: answered at once
    return MRFROMLONG(FALSE);
  });
  bool driven = false;
  EXPECT_EQ(Run(kKeys, [&](HWND d) { driven = true, WinDismissDlg(d, 3); }), 3u);
  EXPECT_TRUE(driven);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
}

}  // namespace
