// Menus of a frame on the screen: submenus opened by mouse and keyboard,
// WM_INITMENU before a submenu shows, commands from items and from
// accelerators, disabled items that do nothing, the system keys.
#include "frames_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kOptional;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using plat::display::EventType;
using plat::display::Key;
using plat::display::ModAlt;
using plat::display::ModCtrl;

class FrameMenuTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    frame = Frame(0xC43F, 100, 200, 400, 300, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
    menu = WinWindowFromID(frame, FID_MENU);
    event = Submenu(menu, IDM_EVENT);
    ASSERT_NE(event, NULLHANDLE);
    Pump();
    // Only what the client hears of the menus is compared.
    for (ULONG msg : {WM_PAINT, WM_FOCUSCHANGE, WM_SETFOCUS, WM_ACTIVATE, WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED,
                      WM_SIZE, WM_MOVE, WM_SHOW, WM_MOUSEMOVE, WM_TRANSLATEACCEL, WM_NULL})
      log.Ignore(msg);
    log.Clear();
  }
  void TearDown() override {
    if (frame) WinDestroyWindow(frame);
    FramesTest::TearDown();
  }

  // The centre of an item of a bar (frame surface coordinates) or of a
  // submenu (its own surface).
  POINTL BarItem(USHORT id) {
    RECTL r = {};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r);
    POINTL p = {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(menu, frame, &p, 1);
    return p;
  }
  POINTL PopupItem(HWND popup, USHORT id) {
    RECTL r = {};
    WinSendMsg(popup, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r);
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  }
  bool Shown(HWND popup) { return WinIsWindowVisible(popup) && WinQueryWindow(popup, QW_PARENT) == HWND_DESKTOP; }

  HWND frame = NULLHANDLE, client = NULLHANDLE, menu = NULLHANDLE, event = NULLHANDLE;
};

TEST_F(FrameMenuTest, MouseOpensASubmenuAfterInitMenuAndChoosesAnItem) {
  POINTL at = BarItem(IDM_EVENT);
  msgtest::Respond(WM_INITMENU, [this](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    EXPECT_FALSE(WinIsWindowVisible(event)) << "WM_INITMENU comes before the submenu shows";
    return nullptr;
  });
  ASSERT_TRUE(Click(frame, at.x, at.y));
  EXPECT_TRUE(Shown(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_EVENT, FALSE), 0, client},
                        {WM_INITMENU, kSent, kParams, IDM_EVENT, event, client}});
  // The submenu hangs below the item, on the screen.
  SWP popup = PosOf(event), bar = PosOf(frame);
  EXPECT_EQ(popup.y + popup.cy, bar.y + PosOf(menu).y);

  POINTL item = PopupItem(event, IDM_VIEWPOSTED);
  ASSERT_TRUE(Mouse(event, EventType::MouseDown, item.x, item.y));
  ASSERT_TRUE(Mouse(event, EventType::MouseUp, item.x, item.y));
  EXPECT_FALSE(WinIsWindowVisible(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_VIEWPOSTED, FALSE), 0, client},
                        {WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_VIEWPOSTED, TRUE), 0, client},
                        {WM_MENUEND, kSent, kMp1, FID_MENU, 0, client},
                        {WM_COMMAND, kSent, kParams, IDM_VIEWPOSTED, MAKEULONG(CMDSRC_MENU, TRUE), client}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << "the focus goes back";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(FrameMenuTest, DisabledItemsIgnoreTheMouse) {
  POINTL at = BarItem(IDM_EVENT);
  ASSERT_TRUE(Click(frame, at.x, at.y));
  log.Clear();
  POINTL item = PopupItem(event, IDM_CHANGE);
  ASSERT_TRUE(Mouse(event, EventType::MouseDown, item.x, item.y));
  ASSERT_TRUE(Mouse(event, EventType::MouseUp, item.x, item.y));
  EXPECT_TRUE(Shown(event)) << "a disabled item does not close the menu";
  EXPECT_MESSAGES(log, {});
  // A press outside the menus ends menu mode without a command.
  ASSERT_TRUE(Click(frame, 200, 100));
  EXPECT_FALSE(WinIsWindowVisible(event));
  // The press is the menu's; the release goes to the window under it.
  EXPECT_MESSAGES(log, {{WM_MENUEND, kSent, kNoParams, 0, 0, client}, {WM_BUTTON1UP, kPosted, kNoParams, 0, 0, client}});
}

TEST_F(FrameMenuTest, KeyboardOpensByMnemonicAndChooses) {
  ASSERT_TRUE(Key(Key::None, ModAlt, U'e'));
  EXPECT_TRUE(Shown(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_EVENT, FALSE), 0, client},
                        {WM_INITMENU, kSent, kParams, IDM_EVENT, event, client},
                        {WM_MENUSELECT, kSent, kMp1 | kOptional, MAKEULONG(IDM_NEW, FALSE), 0, client}});
  // A disabled item's mnemonic does nothing.
  ASSERT_TRUE(Key(Key::None, 0, U'c'));
  EXPECT_TRUE(Shown(event));
  EXPECT_MESSAGES(log, {});
  ASSERT_TRUE(Key(Key::None, 0, U'n'));
  EXPECT_FALSE(WinIsWindowVisible(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_NEW, TRUE), 0, client},
                        {WM_MENUEND, kSent, kNoParams, 0, 0, client},
                        {WM_COMMAND, kSent, kParams, IDM_NEW, MAKEULONG(CMDSRC_MENU, FALSE), client},
                        {WM_CHAR, kPosted, kOptional}});  // the release of the key
}

TEST_F(FrameMenuTest, ArrowsSkipDisabledItemsAndMoveAlongTheBar) {
  ASSERT_TRUE(Key(Key::F10));
  EXPECT_FALSE(WinIsWindowVisible(event)) << "F10 selects the bar, nothing opens yet";
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, nullptr, nullptr)), IDM_EVENT);
  ASSERT_TRUE(Key(Key::Down));
  EXPECT_TRUE(Shown(event));
  ASSERT_TRUE(Key(Key::Down));  // from New over the disabled Change... to View Posted
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)), IDM_VIEWPOSTED);
  ASSERT_TRUE(Key(Key::Right));  // on to the next submenu
  HWND options = Submenu(menu, IDM_OPTIONS);
  EXPECT_TRUE(Shown(options));
  EXPECT_FALSE(WinIsWindowVisible(event));
  log.Clear();
  ASSERT_TRUE(Key(Key::Left));
  EXPECT_TRUE(Shown(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_EVENT, FALSE), 0, client},
                        {WM_INITMENU, kSent, kParams, IDM_EVENT, event, client},
                        {WM_MENUSELECT, kSent, kMp1 | kOptional, MAKEULONG(IDM_NEW, FALSE), 0, client}});
  // Alt+letter with a submenu open goes to the bar's item.
  ASSERT_TRUE(Key(Key::None, ModAlt, U'o'));
  EXPECT_TRUE(Shown(options));
  EXPECT_FALSE(WinIsWindowVisible(event));
  ASSERT_TRUE(Key(Key::Escape));
  EXPECT_FALSE(WinIsWindowVisible(options));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), menu) << "still in menu mode on the bar";
  ASSERT_TRUE(Key(Key::Escape));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(FrameMenuTest, NestedSubmenusOpenToTheRight) {
  ASSERT_TRUE(Key(Key::None, ModAlt, U'o'));
  HWND options = Submenu(menu, IDM_OPTIONS), deep = Submenu(menu, IDM_DEEP), deeper = Submenu(menu, IDM_DEEPER);
  ASSERT_TRUE(Shown(options));
  ASSERT_TRUE(Key(Key::None, 0, U'd'));
  ASSERT_TRUE(Shown(deep));
  EXPECT_GE(PosOf(deep).x, PosOf(options).x + PosOf(options).cx - 8);
  ASSERT_TRUE(Key(Key::Right));
  ASSERT_TRUE(Shown(deeper));
  log.Clear();
  ASSERT_TRUE(Key(Key::Enter));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_DEEPEST, TRUE), 0, client},
                        {WM_MENUEND, kSent},
                        {WM_COMMAND, kSent, kParams, IDM_DEEPEST, MAKEULONG(CMDSRC_MENU, FALSE), client},
                        {WM_CHAR, kPosted, kOptional}});
  EXPECT_FALSE(WinIsWindowVisible(options));
  EXPECT_FALSE(WinIsWindowVisible(deep));
}

TEST_F(FrameMenuTest, AcceleratorsGiveCommandsUnlessTheirItemIsDisabled) {
  // Only the press is translated: the release comes to the client as it is.
  const msgtest::Expect release = {WM_CHAR, kPosted, kMp1 | kOptional, MAKEULONG(KC_KEYUP | KC_CHAR | KC_CTRL, MAKESHORT(1, 0))};
  // The submenu holding the command is prepared first, as if it opened.
  const msgtest::Expect init_event = {WM_INITMENU, kSent, kParams, IDM_EVENT, event, client};
  ASSERT_TRUE(Key(Key::None, ModCtrl, U'n'));
  EXPECT_MESSAGES(log, {init_event, {WM_COMMAND, kSent, kParams, IDM_NEW, MAKEULONG(CMDSRC_ACCELERATOR, FALSE), client}, release});
  ASSERT_TRUE(Key(Key::None, ModCtrl, U'c'));  // IDM_CHANGE is disabled
  EXPECT_MESSAGES(log, {init_event, release});
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_CHANGE, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  ASSERT_TRUE(Key(Key::None, ModCtrl, U'c'));
  EXPECT_MESSAGES(log, {init_event, {WM_COMMAND, kSent, kParams, IDM_CHANGE, MAKEULONG(CMDSRC_ACCELERATOR, FALSE), client}, release});
  // A plain key is the client's.
  ASSERT_TRUE(Key(Key::None, 0, U'n'));
  EXPECT_MESSAGES(log, {{WM_CHAR, kPosted, kMp2, 0, MAKEULONG('n', 0), client},
                        {WM_CHAR, kPosted, kMp2 | kOptional, 0, MAKEULONG('n', 0), client}});
}

// What the owner decides at WM_INITMENU holds for the accelerator, however
// the item stood before: disabled in the resource and enabled now, or the
// other way round.
TEST_F(FrameMenuTest, AcceleratorFollowsWhatTheMenuPreparationDecides) {
  bool enable = true;
  msgtest::Respond(WM_INITMENU, [&](HWND, ULONG, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (SHORT1FROMMP(mp1) == IDM_EVENT)
      WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(IDM_CHANGE, TRUE),
                 MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
    return nullptr;
  });
  auto commands = [&] {
    int n = 0;
    for (const msgtest::Message &m : log.Take()) n += m.msg == WM_COMMAND && SHORT1FROMMP(m.mp1) == IDM_CHANGE;
    return n;
  };
  ASSERT_TRUE(Key(Key::None, ModCtrl, U'c'));
  EXPECT_EQ(commands(), 1) << "disabled in the resource, enabled by the preparation";
  enable = false;
  ASSERT_TRUE(Key(Key::None, ModCtrl, U'c'));
  EXPECT_EQ(commands(), 0) << "enabled when last seen, disabled by the preparation";
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_CHANGE, TRUE), MPFROMSHORT(MIA_DISABLED))));
}

TEST_F(FrameMenuTest, AcceleratorOfANestedItemPreparesEverySubmenuOnTheWayOutermostFirst) {
  ACCELTABLE table = {1, 437, {{AF_VIRTUALKEY, VK_F7, IDM_DEEPEST}}};
  HACCEL haccel = WinCreateAccelTable(hab, &table);
  ASSERT_NE(haccel, NULLHANDLE);
  ASSERT_TRUE(WinSetAccelTable(hab, haccel, frame));
  HWND options = Submenu(menu, IDM_OPTIONS), deep = Submenu(menu, IDM_DEEP), deeper = Submenu(menu, IDM_DEEPER);
  ASSERT_TRUE(Key(Key::F7));
  EXPECT_MESSAGES(log, {{WM_INITMENU, kSent, kParams, IDM_OPTIONS, options, client},
                        {WM_INITMENU, kSent, kParams, IDM_DEEP, deep, client},
                        {WM_INITMENU, kSent, kParams, IDM_DEEPER, deeper, client},
                        {WM_COMMAND, kSent, kParams, IDM_DEEPEST, MAKEULONG(CMDSRC_ACCELERATOR, FALSE), client},
                        {WM_CHAR, kPosted, kOptional}});
  EXPECT_FALSE(WinIsWindowVisible(options)) << "the menus are prepared, not shown";
  WinSetAccelTable(hab, NULLHANDLE, frame);
  WinDestroyAccelTable(haccel);
}

TEST_F(FrameMenuTest, SystemKeysAndTheWindowManagersClose) {
  // The recording client's default closing posts WM_QUIT, which stops the
  // pump: drop it.
  auto drop_quit = [this] {
    QMSG quit;
    while (WinPeekMsg(hab, &quit, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Pump();
  };
  ASSERT_TRUE(Key(Key::F4, ModAlt));
  drop_quit();
  // The system menu is prepared before its Close is looked at.
  EXPECT_MESSAGES(log, {{WM_INITMENU, kSent, kMp1, SC_SYSMENU, 0, client},
                        {WM_CLOSE, kSent, kNoParams, 0, 0, client},
                        {WM_CHAR, kPosted, kOptional}});
  // The close of the window manager reaches the client too.
  ASSERT_TRUE(headless->inject_close(SurfaceOf(frame)));
  Pump();
  drop_quit();
  EXPECT_MESSAGES(log, {{WM_CLOSE, kSent, kNoParams, 0, 0, client}});

  ASSERT_TRUE(Key(Key::Space, ModAlt));
  MENUITEM item = {};
  ASSERT_TRUE(WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), &item));
  EXPECT_TRUE(Shown(item.hwndSubMenu));
  ASSERT_TRUE(Key(Key::None, 0, U'x'));  // Maximize
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
  ASSERT_TRUE(Key(Key::F5, ModAlt));
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
}

TEST_F(FrameMenuTest, AltAloneEntersAndLeavesMenuMode) {
  ASSERT_TRUE(Key(Key::Alt, ModAlt));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), menu);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, nullptr, nullptr)), IDM_EVENT);
  EXPECT_FALSE(WinIsWindowVisible(event));
  ASSERT_TRUE(Key(Key::Alt, ModAlt));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, nullptr, nullptr))), MIT_NONE);
}

// With a submenu open, the pointer moving along the bar opens the submenu
// of the item under it.
TEST_F(FrameMenuTest, MovingAlongTheBarSwitchesSubmenus) {
  POINTL event_item = BarItem(IDM_EVENT), options_item = BarItem(IDM_OPTIONS);
  ASSERT_TRUE(Click(frame, event_item.x, event_item.y));
  ASSERT_TRUE(Shown(event));
  log.Clear();
  ASSERT_TRUE(Mouse(frame, EventType::MouseMove, options_item.x, options_item.y));
  HWND options = Submenu(menu, IDM_OPTIONS);
  EXPECT_TRUE(Shown(options));
  EXPECT_FALSE(WinIsWindowVisible(event));
  EXPECT_MESSAGES(log, {{WM_MENUSELECT, kSent, kMp1, MAKEULONG(IDM_OPTIONS, FALSE), 0, client},
                        {WM_INITMENU, kSent, kParams, IDM_OPTIONS, options, client}});
  // A second click on the open item closes it.
  ASSERT_TRUE(Click(frame, options_item.x, options_item.y));
  EXPECT_FALSE(WinIsWindowVisible(options));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(FrameMenuTest, DestroyingTheFrameWithASubmenuOpen) {
  ASSERT_TRUE(Key(Key::None, ModAlt, U'e'));
  ASSERT_TRUE(Shown(event));
  ASSERT_TRUE(WinDestroyWindow(frame));
  EXPECT_FALSE(WinIsWindow(hab, event));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  frame = NULLHANDLE;
  Pump();
}

TEST_F(FrameMenuTest, SystemMenuButtonByMouse) {
  HWND button = WinWindowFromID(frame, FID_SYSMENU);
  MENUITEM item = {};
  ASSERT_TRUE(WinSendMsg(button, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), &item));
  POINTL at = {10, 10};
  WinMapWindowPoints(button, frame, &at, 1);
  ASSERT_TRUE(Click(frame, at.x, at.y));
  ASSERT_TRUE(Shown(item.hwndSubMenu));
  // Restore is disabled for a frame in its normal state; Minimize works.
  POINTL restore = PopupItem(item.hwndSubMenu, SC_RESTORE);
  ASSERT_TRUE(Click(item.hwndSubMenu, restore.x, restore.y));
  EXPECT_TRUE(Shown(item.hwndSubMenu));
  POINTL minimize = PopupItem(item.hwndSubMenu, SC_MINIMIZE);
  ASSERT_TRUE(Click(item.hwndSubMenu, minimize.x, minimize.y));
  EXPECT_FALSE(WinIsWindowVisible(item.hwndSubMenu));
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  Pump();
  log.Clear();
  // A double click on the button closes the window.
  at = POINTL{10, 10};
  WinMapWindowPoints(button, frame, &at, 1);
  ASSERT_TRUE(Click(frame, at.x, at.y));
  plat::display::Event second;
  second.type = EventType::MouseDown;
  second.surface = SurfaceOf(frame);
  second.button = plat::display::MouseButton::Left;
  second.x = at.x;
  second.y = at.y;
  second.time_ms = clock_ms_ - 800;
  ASSERT_TRUE(headless->inject(second));
  second.type = EventType::MouseUp;
  ASSERT_TRUE(headless->inject(second));
  Pump();
  QMSG quit;
  while (WinPeekMsg(hab, &quit, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  Pump();
  bool closed = false;
  for (const msgtest::Message &m : log.Take()) closed = closed || (m.msg == WM_CLOSE && m.hwnd == client);
  EXPECT_TRUE(closed);
}

// F1 is WM_HELP for the window with the focus (the frame passes what its
// client leaves to the help manager); in a menu it ends menu mode and asks
// the help manager about the selected item.
TEST_F(FrameMenuTest, F1AsksForHelp) {
  ASSERT_TRUE(Key(Key::F1));
  EXPECT_MESSAGES(log, {{WM_HELP, kSent, kParams, FID_CLIENT, MAKEULONG(CMDSRC_OTHER, FALSE), client},
                        {WM_CHAR, kPosted, kOptional}});
  ASSERT_TRUE(Key(Key::None, ModAlt, U'e'));
  ASSERT_TRUE(Shown(event));
  ASSERT_TRUE(Key(Key::F1));
  EXPECT_FALSE(WinIsWindowVisible(event));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(FrameMenuTest, HelpItemSitsAtTheRightOfTheBar) {
  RECTL help = {}, options = {}, bar = {};
  WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_HELP, FALSE), &help);
  WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_OPTIONS, FALSE), &options);
  WinQueryWindowRect(menu, &bar);
  EXPECT_EQ(help.xRight, bar.xRight);
  EXPECT_GT(help.xLeft, options.xRight + 100);
}

}  // namespace
