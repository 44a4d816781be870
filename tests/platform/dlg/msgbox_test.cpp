// Message boxes drawn as dialogs: the buttons of each style, the default
// button, Enter and Escape, mnemonics, the owner meanwhile, and the icons.
#include "dlg_fixture.h"

#include "platform/win/dlg/msgbox.h"

namespace {

using namespace dlgtest;

struct Seen {
  std::vector<std::pair<USHORT, std::string>> buttons;  // id, text, in dialog order
  USHORT focus = 0;
  bool owner_enabled = true;
  std::string caption;
  bool has_icon = false;
};

Seen Look(HWND box) {
  Seen seen;
  for (HWND at = WinQueryWindow(box, QW_TOP); at; at = WinQueryWindow(at, QW_NEXT)) {
    char cls[32] = "", text[64] = "";
    WinQueryClassName(at, sizeof cls, cls);
    if (std::string(cls) == plat::win::msgbox::kIconClass) seen.has_icon = true;
    if (!(LONGFROMMR(WinSendMsg(at, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_PUSHBUTTON)) continue;
    WinQueryWindowText(at, sizeof text, text);
    seen.buttons.push_back({WinQueryWindowUShort(at, QWS_ID), text});
  }
  seen.focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
  char caption[64] = "";
  WinQueryWindowText(box, sizeof caption, caption);
  seen.caption = caption;
  return seen;
}

class MessageBoxTest : public DialogTest {
 protected:
  // Runs a real box of the style; the driver looks, then presses the key.
  ULONG Box(ULONG style, std::function<void(HWND)> fn, const char *caption = "Tarvo") {
    Driver driver{std::move(fn)};
    PlatTestQueueMsgBoxRun(Driver::Run, &driver);
    return WinMessageBox(HWND_DESKTOP, owner, "Something happened.", caption, 3, style);
  }
};

TEST_F(MessageBoxTest, EachStyleShowsItsButtonsAndAnswersEnterAndEscape) {
  struct Case {
    ULONG style;
    std::vector<USHORT> ids;
    ULONG enter;   // the default button
    ULONG escape;  // 0: Escape leaves the box open
  } cases[] = {
      {MB_OK, {MBID_OK}, MBID_OK, MBID_OK},
      {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}, MBID_OK, MBID_CANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {MBID_OK, MBID_CANCEL}, MBID_CANCEL, MBID_CANCEL},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY, MBID_CANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, MBID_IGNORE, 0},
      {MB_YESNO | MB_QUERY, {MBID_YES, MBID_NO}, MBID_YES, MBID_NO},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {MBID_YES, MBID_NO, MBID_CANCEL}, MBID_NO, MBID_CANCEL},
      {MB_CANCEL, {MBID_CANCEL}, MBID_CANCEL, MBID_CANCEL},
      {MB_ENTER, {MBID_ENTER}, MBID_ENTER, MBID_ENTER},
      {MB_ENTERCANCEL | MB_WARNING, {MBID_ENTER, MBID_CANCEL}, MBID_ENTER, MBID_CANCEL},
      {MB_OK | MB_HELP, {MBID_OK, MBID_HELP}, MBID_OK, MBID_OK},
  };
  for (const Case &c : cases) {
    Seen seen;
    EXPECT_EQ(Box(c.style, [&](HWND box) { seen = Look(box), Key(VK_NEWLINE); }), c.enter) << std::hex << c.style;
    std::vector<USHORT> ids;
    for (auto &b : seen.buttons) ids.push_back(b.first);
    EXPECT_EQ(ids, c.ids) << std::hex << c.style;
    EXPECT_EQ(seen.focus, c.enter) << std::hex << c.style;
    bool open_after_escape = false;
    ULONG escaped = Box(c.style, [&](HWND box) {
      Key(VK_ESC);
      open_after_escape = WinIsWindowVisible(box);
    });
    // A box Escape cannot answer ends once idle, with its default button.
    EXPECT_EQ(escaped, c.escape ? c.escape : c.enter) << std::hex << c.style;
    EXPECT_EQ(open_after_escape, c.escape == 0) << std::hex << c.style;
    EXPECT_EQ(plat::win::msgbox::EscapeAnswer(c.style), c.escape) << std::hex << c.style;
  }
  // Every call was recorded as a real one with its answer.
  PLATMSGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_FALSE(call.fScripted);
  EXPECT_EQ(call.ulAnswer, ULONG(MBID_OK));
  EXPECT_STREQ(call.pszCaption, "Tarvo");
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledMeanwhileAndTheBoxHasCaptionIconAndMnemonics) {
  Seen seen;
  bool owner_enabled = true;
  ULONG answer = Box(MB_YESNO | MB_ICONEXCLAMATION, [&](HWND box) {
    seen = Look(box);
    owner_enabled = WinIsWindowEnabled(owner_frame);
    EXPECT_TRUE(Char('n'));  // "~No"
  }, "Question");
  EXPECT_EQ(answer, ULONG(MBID_NO));
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(WinIsWindowEnabled(owner_frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner_frame);
  EXPECT_EQ(seen.caption, "Question");
  EXPECT_TRUE(seen.has_icon);
  ASSERT_EQ(seen.buttons.size(), 2u);
  EXPECT_EQ(seen.buttons[0].second, "~Yes");
  // Tab and the arrows move between the buttons; Enter presses the focused one.
  EXPECT_EQ(Box(MB_YESNOCANCEL, [](HWND) { Key(VK_TAB), Key(VK_RIGHT), Key(VK_NEWLINE); }), ULONG(MBID_CANCEL));
  Box(MB_OK | MB_NOICON, [&](HWND box) { seen = Look(box), Key(VK_NEWLINE); });
  EXPECT_FALSE(seen.has_icon);
}

TEST_F(MessageBoxTest, UnscriptedBoxesInTestsAnswerTheirDefaultWithoutShowing) {
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "x", "y", 0, MB_YESNO | MB_DEFBUTTON2), ULONG(MBID_NO));
  EXPECT_EQ(PlatTestQueryDlgIdleEnds(), 0u);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "x", "y", 0, 0x000F), ULONG(MBID_ERROR));
  // Real boxes on, nobody answering: the box ends idle with its default.
  PlatTestEnableRealDialogs(TRUE);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "x", "y", 0, MB_RETRYCANCEL | MB_DEFBUTTON2), ULONG(MBID_CANCEL));
  EXPECT_EQ(PlatTestQueryDlgIdleEnds(), 1u);
  PlatTestEnableRealDialogs(FALSE);
}

TEST_F(MessageBoxTest, TheIconsAreDrawnInTheirColours) {
  struct Case {
    ULONG icon;
    LONG centre;  // the colour at the middle of the disc or triangle's body
  } cases[] = {{MB_ICONHAND, 0xD21E1E}, {MB_ICONASTERISK, 0x2864C8}, {MB_ICONQUESTION, 0x2864C8},
               {MB_ICONEXCLAMATION, 0xFFD21E}};
  for (const Case &c : cases) {
    LONG at_body = -1, at_corner = -1, at_mark = -1;
    Box(MB_OK | c.icon, [&](HWND box) {
      HWND icon = NULLHANDLE;
      for (HWND at = WinQueryWindow(box, QW_TOP); at; at = WinQueryWindow(at, QW_NEXT)) {
        char cls[32] = "";
        WinQueryClassName(at, sizeof cls, cls);
        if (std::string(cls) == plat::win::msgbox::kIconClass) icon = at;
      }
      ASSERT_NE(icon, NULLHANDLE);
      // (x, y) from the lower left; the icon is 32 x 32.
      at_body = PlatTestQueryWindowPelRGB(icon, c.icon == MB_ICONEXCLAMATION ? 11 : 6, 10);
      at_corner = PlatTestQueryWindowPelRGB(icon, 0, 31);
      at_mark = PlatTestQueryWindowPelRGB(icon, 16, c.icon == MB_ICONEXCLAMATION ? 6 : 16);
      Key(VK_NEWLINE);
    });
    EXPECT_EQ(at_body, c.centre) << std::hex << c.icon;
    EXPECT_NE(at_corner, c.centre) << std::hex << c.icon;  // the face round the shape
    EXPECT_NE(at_mark, c.centre) << std::hex << c.icon;    // the sign inside
  }
}

}  // namespace
