// Making, showing and destroying frames: the controls the flags ask for,
// the messages the client gets, resources, the switch list entry.
#include <cstring>

#include "frames_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kOptional;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

// The expected lists cover the client's whole life in order. Each comparison names only what has
// arrived since the one before, so a step added between two of them must have its messages added
// to the next list.
TEST_F(FramesTest, MainFrameMessagesFromCreationToDestruction) {
  ULONG flags = 0xCA17;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "Tarvo", 0, hmod, IDR_MAIN,
                                  &client);
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_NE(client, NULLHANDLE);
  log.Name(client, "client");
  // The frame has no size yet: the client is made and nothing else.
  EXPECT_MESSAGES(log, {{WM_CREATE, kSent, kMp1, 0, 0, client}});
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
  EXPECT_EQ(WinQueryWindow(client, QW_OWNER), frame);
  EXPECT_EQ(WinQueryWindowUShort(client, QWS_ID), FID_CLIENT);
  EXPECT_FALSE(WinIsWindowVisible(frame));

  // The client gets 300 - 1 - 1 = 298 across and 200 - 1 - 1 - 20 - 20 = 158 up. WM_SIZE carries 0
  // as the old size because the client had none until now.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE));
  // WM_PAINT is expected as a posted message, so the queue has to be run before the log is
  // compared.
  Pump();
  // 300 x 200 less a thin border, the title row and the menu bar.
  EXPECT_MESSAGES(log, {{WM_ADJUSTWINDOWPOS, kSent, kNoParams, 0, 0, client},
                        {WM_SIZE, kSent, kParams, 0, MAKEULONG(298, 158), client},
                        {WM_WINDOWPOSCHANGED, kSent, kNoParams, 0, 0, client},
                        {WM_ACTIVATE, kSent, kMp1, TRUE, 0, client},
                        {WM_FOCUSCHANGE, kSent, kMp2, 0, MAKEULONG(TRUE, 0), client},
                        {WM_SETFOCUS, kSent, kMp2, 0, TRUE, client},
                        {WM_PAINT, kPosted, kNoParams, 0, 0, client}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_TRUE(WinSendMsg(WinWindowFromID(frame, FID_TITLEBAR), TBM_QUERYHILITE, nullptr, nullptr));

  // The handle is looked up through the frame window, so it must be fetched while the frame still
  // exists. It is used again after the destruction.
  HSWITCH entry = WinQuerySwitchHandle(frame, 0);
  ASSERT_TRUE(WinDestroyWindow(frame));
  // The client loses the focus first, then the activation, and is destroyed last, so it can still
  // act on the first three as a live window.
  EXPECT_MESSAGES(log, {{WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, client},
                        {WM_SETFOCUS, kSent, kNoParams, 0, 0, client},
                        {WM_ACTIVATE, kSent, kMp1, FALSE, 0, client},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, client}});
  // Only the frame was destroyed by the test; the client goes with it as its child.
  EXPECT_FALSE(WinIsWindow(hab, client));
  SWCNTRL gone = {};
  // WinQuerySwitchEntry returns 0 for success, so any other value means the handle no longer names
  // an entry.
  EXPECT_NE(WinQuerySwitchEntry(entry, &gone), 0u) << "the switch list entry goes with the frame";
}

TEST_F(FramesTest, ControlsFollowTheCreationFlags) {
  struct Case {
    ULONG fcf;
    bool sysmenu, titlebar, minmax, menu;
    int buttons;
  } cases[] = {
      {0xCA17, true, true, true, true, 1},    // the main window
      {0xC43F, true, true, true, true, 2},    // event windows and the posted desktop
      {0x5039, false, true, true, false, 2},  // posted documents
      {FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU, true, true, false, false, 0},
      {FCF_BORDER, false, false, false, false, 0},
  };
  for (const Case &c : cases) {
    // The trace prints the flags in decimal: 0xCA17 shows up as 51735 in a failure.
    SCOPED_TRACE(c.fcf);
    HWND client = NULLHANDLE;
    HWND frame = Frame(c.fcf, 50, 50, 320, 240, &client);
    ASSERT_NE(frame, NULLHANDLE);
    // WinWindowFromID gives NULLHANDLE for an id that no child has, so comparing two truth values
    // also catches a control that was made without being asked for.
    EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU) != NULLHANDLE, c.sysmenu);
    EXPECT_EQ(WinWindowFromID(frame, FID_TITLEBAR) != NULLHANDLE, c.titlebar);
    EXPECT_EQ(WinWindowFromID(frame, FID_MINMAX) != NULLHANDLE, c.minmax);
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU) != NULLHANDLE, c.menu);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    // A frame is of the system class WC_FRAME, whose name is reported as a number sign and its
    // ordinal; eight bytes are ample for that.
    char name[8];
    WinQueryClassName(frame, sizeof name, name);
    EXPECT_STREQ(name, "#1");
    // The icon, the accelerator table and the switch list entry have no column in the table: what
    // is expected of them is worked out from the flags themselves.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)) != 0, (c.fcf & FCF_ICON) != 0);
    EXPECT_EQ(WinQueryAccelTable(hab, frame) != 0, (c.fcf & FCF_ACCELTABLE) != 0);
    EXPECT_EQ(WinQuerySwitchHandle(frame, 0) != 0, (c.fcf & FCF_TASKLIST) != 0);
    WinDestroyWindow(frame);
  }
}

TEST_F(FramesTest, TitleGoesToTheTitleBarTheScreenAndTheSwitchList) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xCA17, 10, 10, 300, 200, &client, HWND_DESKTOP, "Tarvo - Event Dispatcher");
  ASSERT_NE(frame, NULLHANDLE);
  HWND titlebar = WinWindowFromID(frame, FID_TITLEBAR);
  char text[80] = "";
  WinQueryWindowText(titlebar, sizeof text, text);
  EXPECT_STREQ(text, "Tarvo - Event Dispatcher");
  SWCNTRL entry = {};
  ASSERT_EQ(WinQuerySwitchEntry(WinQuerySwitchHandle(frame, 0), &entry), 0u);
  EXPECT_STREQ(entry.szSwtitle, "Tarvo - Event Dispatcher");

  // Setting the title bar's text, as the posted desktop does, renames all.
  ASSERT_TRUE(WinSetWindowText(titlebar, "Tarvo - Posted Events"));
  // The text was set on the title bar but is read from the frame, which shows that the change
  // travels upwards from the control.
  WinQueryWindowText(frame, sizeof text, text);
  EXPECT_STREQ(text, "Tarvo - Posted Events");
  // The entry is a copy filled in by the query, so it has to be asked for again after each
  // renaming; the surface state below works the same way.
  ASSERT_EQ(WinQuerySwitchEntry(WinQuerySwitchHandle(frame, 0), &entry), 0u);
  EXPECT_STREQ(entry.szSwtitle, "Tarvo - Posted Events");
  plat::display::HeadlessDisplay::SurfaceState shown;
  ASSERT_TRUE(headless->surface_state(SurfaceOf(frame), shown));
  EXPECT_EQ(shown.title, "Tarvo - Posted Events");

  // Now the other direction: the text is set on the frame and read from the title bar.
  ASSERT_TRUE(WinSetWindowText(frame, "Third"));
  WinQueryWindowText(titlebar, sizeof text, text);
  EXPECT_STREQ(text, "Third");
  ASSERT_TRUE(headless->surface_state(SurfaceOf(frame), shown));
  EXPECT_EQ(shown.title, "Third");
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, IconIsTheWindowsIconOnTheScreen) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xCA17, 10, 10, 300, 200, &client);
  ASSERT_NE(frame, NULLHANDLE);
  plat::display::HeadlessDisplay::SurfaceState shown;
  ASSERT_TRUE(headless->surface_state(SurfaceOf(frame), shown));
  // The icon of the resources is 4 x 4, orange at the top left.
  EXPECT_EQ(shown.icon_width, 4);
  // This must stop the test if it fails, since the next line indexes the pixels. 4 x 4 gives 16 of
  // them, with the top left one first.
  ASSERT_EQ(shown.icon.size(), 16u);
  EXPECT_EQ(shown.icon[0], 0xFFFF8000u);

  // This icon is 16 wide where the first was 4, so the width alone tells which of the two is on
  // the screen.
  HPOINTER doc = WinLoadPointer(HWND_DESKTOP, hmod, IDR_DOC);
  ASSERT_TRUE(WinSendMsg(frame, WM_SETICON, MPFROMLONG(doc), nullptr));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)), doc);
  ASSERT_TRUE(headless->surface_state(SurfaceOf(frame), shown));
  EXPECT_EQ(shown.icon_width, 16);
  SWCNTRL entry = {};
  ASSERT_EQ(WinQuerySwitchEntry(WinQuerySwitchHandle(frame, 0), &entry), 0u);
  EXPECT_EQ(entry.hwndIcon, doc);
  // The frame goes before the pointer, so that destroying the pointer afterwards proves the frame
  // did not take it along.
  WinDestroyWindow(frame);
  // A pointer given with WM_SETICON stays the caller's.
  EXPECT_TRUE(WinDestroyPointer(doc));
}

// A creation that fails must leave nothing behind: no frame, no client handle, and not even a
// WM_CREATE in the log at the end.
TEST_F(FramesTest, MissingResourcesFailTheCreation) {
  // One flag at a time, so that each kind of resource has to fail the creation by itself.
  for (ULONG fcf : {FCF_MENU, FCF_ICON, FCF_ACCELTABLE}) {
    SCOPED_TRACE(fcf);
    ULONG flags = FCF_TITLEBAR | fcf;
    // A value that is not NULLHANDLE, to show that the failing call clears the handle rather than
    // leaving it untouched.
    HWND client = 77;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "x", 0, hmod, 4242, &client),
              NULLHANDLE);
    EXPECT_EQ(client, NULLHANDLE);
  }
  ULONG flags = FCF_TITLEBAR;
  // No flag here needs a resource, so the unknown class is the only cause of failure. The client
  // handle may be left out.
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "No such class", "x", 0, 0, 0, nullptr), NULLHANDLE);
  EXPECT_MESSAGES(log, {});
}

// The framework's way: WinCreateWindow(WC_FRAME) with FRAMECDATA, the
// client made afterwards and the frame told to lay itself out.
TEST_F(FramesTest, FrameFromFrameControlData) {
  // The module field is a USHORT, so only the low 16 bits of the handle fit. The icon query at the
  // end shows that the resources are still found through them.
  FRAMECDATA data = {sizeof(FRAMECDATA), 0x5039, static_cast<USHORT>(hmod & 0xFFFF), IDR_DOC};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "doc", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &data, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  // The client is made with no size of its own. The frame recognises it by the id FID_CLIENT when
  // it lays out its controls.
  HWND client = WinCreateWindow(frame, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                FID_CLIENT, nullptr, nullptr);
  ASSERT_NE(client, NULLHANDLE);
  // With SWP_SIZE alone the position and the window to go behind are ignored. The sizing makes the
  // frame place its client: 200 - 4 - 4 = 192 wide, and 150 - 8 - 20 = 122 high, as there is no
  // menu row.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 200, 150, SWP_SIZE));
  SWP place = PosOf(client);
  EXPECT_EQ(place.x, 4);
  EXPECT_EQ(place.y, 4);
  EXPECT_EQ(place.cx, 192);
  EXPECT_EQ(place.cy, 150 - 8 - 20);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, nullptr, nullptr)) != 0, true);
  WinDestroyWindow(frame);
}

}  // namespace

namespace {

// What reaches a frame from its controls goes on to its client, which
// answers.
TEST_F(FramesTest, FramePassesNotificationsToItsClient) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 10, 10, 300, 200, &client);
  ASSERT_NE(frame, NULLHANDLE);
  log.Clear();
  // Only WM_CONTROL gets a special answer; finding 42 as the result of the send shows that the
  // client's reply comes back through the frame.
  msgtest::Respond(WM_CONTROL, [](HWND, ULONG, MPARAM, MPARAM) -> MRESULT { return MRFROMLONG(42); });
  for (ULONG msg : {WM_COMMAND, WM_HELP, WM_CONTROL, WM_INITMENU, WM_MENUSELECT, WM_MENUEND}) {
    SCOPED_TRACE(PlatTestMessageName(msg));
    // The same parameters go with every message, so one expected entry fits them all: 7 and the
    // packed pair must arrive unchanged.
    MRESULT answer = WinSendMsg(frame, msg, MPFROMSHORT(7), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    if (msg == WM_CONTROL) {
      EXPECT_EQ(LONGFROMMR(answer), 42u);
    }
    EXPECT_MESSAGES(log, {{msg, msgtest::kSent, msgtest::kParams, 7, MAKEULONG(CMDSRC_PUSHBUTTON, FALSE), client}});
  }
  WinDestroyWindow(frame);
}

// Moving a frame moves its client on the screen (WM_MOVE for a class that
// asks for it) without sizing it; sizing sizes it.
TEST_F(FramesTest, MovingAndSizingTheFrame) {
  // The class must have the style before the frame is made, because the client is created from it.
  ASSERT_TRUE(msgtest::RegisterRecordingClass(hab, 16, CS_MOVENOTIFY));
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xCA17, 10, 10, 300, 200, &client);
  ASSERT_NE(frame, NULLHANDLE);
  for (ULONG msg : {WM_PAINT, WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED}) log.Ignore(msg);
  log.Clear();
  // The client keeps its place within the frame, yet it is told of the move because its place on
  // the screen changes.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 50, 60, 0, 0, SWP_MOVE));
  EXPECT_MESSAGES(log, {{WM_MOVE, msgtest::kSent, msgtest::kNoParams, 0, 0, client}});
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 320, 180, SWP_SIZE));
  // The old size comes first, then the new one: 320 - 2 = 318 and 180 - 2 - 40 = 138.
  EXPECT_MESSAGES(log, {{WM_SIZE, msgtest::kSent, msgtest::kParams, MAKEULONG(298, 158), MAKEULONG(318, 138), client},
                        {WM_MOVE, msgtest::kSent, msgtest::kOptional, 0, 0, client}});
  WinDestroyWindow(frame);
}

}  // namespace

namespace {

// The multiple-document framework sizes a document's frame from inside
// its client's WM_CREATE: the client is laid out all the same.
TEST_F(FramesTest, FrameSizedFromItsClientsCreation) {
  FRAMECDATA data = {sizeof(FRAMECDATA), 0x5039 | FCF_NOBYTEALIGN, static_cast<USHORT>(hmod & 0xFFFF), IDR_DOC};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &data, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  // This runs inside the WinCreateWindow call below, before the client's handle is returned, so it
  // can work only with the frame, which is captured by value.
  msgtest::Respond(WM_CREATE, [frame](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinSetWindowPos(frame, HWND_TOP, 30, 40, 240, 180, SWP_MOVE | SWP_SIZE);
    // Zero lets the creation go on; a WM_CREATE answered with TRUE would abandon the window.
    return nullptr;
  });
  HWND client = WinCreateWindow(frame, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                FID_CLIENT, nullptr, nullptr);
  ASSERT_NE(client, NULLHANDLE);
  // The client was created with size 0, so these numbers can come only from the frame's layout:
  // 240 - 8 = 232 and 180 - 8 - 20 = 152. They also show that finishing the creation does not put
  // the zero size back.
  SWP place = PosOf(client);
  EXPECT_EQ(place.x, 4);
  EXPECT_EQ(place.y, 4);
  EXPECT_EQ(place.cx, 232);
  EXPECT_EQ(place.cy, 180 - 8 - 20);
  WinDestroyWindow(frame);
}

}  // namespace
