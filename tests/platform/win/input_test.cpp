// Keys and mouse from the headless display, the focus, activation and the
// capture.
#include "display_fixture.h"

#include <ostream>
#include <string>

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using plat::display::Event;
using plat::display::EventType;
using plat::display::Key;
using plat::display::ModAlt;
using plat::display::ModCtrl;
using plat::display::ModShift;
using plat::display::MouseButton;

using Input = DisplayTest;

// The packed value is the first parameter of WM_CHAR: flags in the low word, a repeat count of 1
// and the scan code in the two bytes of the high word. Scan code 53, which is 0x35, gives a high
// word of 0x3501.
uintptr_t Chars(USHORT fs, USHORT scancode = 0) { return MAKEULONG(fs, MAKESHORT(1, scancode)); }

TEST_F(Input, FocusAndActivationMessagesInOrder) {
  HWND first = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "first");
  HWND field = Window(first, 10, 10, 50, 20, WS_VISIBLE, "field");
  HWND second = Window(HWND_DESKTOP, 200, 0, 100, 100, WS_VISIBLE, "second");
  // The messages of creating and showing the windows are pumped out and cleared first, so the
  // lists below hold nothing but what the focus calls cause.
  Pump();
  log.Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));
  // No window was active before, so there is no losing side and the other window is 0 in both
  // parameters that name it. The top-level window is activated before its child hears of the
  // focus.
  EXPECT_MESSAGES(log, {{WM_ACTIVATE, kSent, kParams, TRUE, 0, first},
                        {WM_FOCUSCHANGE, kSent, kParams, 0, MAKEULONG(TRUE, 0), field},
                        {WM_FOCUSCHANGE, kSent, kParams, 0, MAKEULONG(TRUE, 0), first},  // passed up
                        {WM_SETFOCUS, kSent, kParams, 0, TRUE, field}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
  EXPECT_EQ(headless->active(), SurfaceOf(first));
  EXPECT_EQ(headless->stacking().back(), SurfaceOf(first)) << "the active window is raised";

  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, second));
  // The losing side finishes before the gaining side starts, and each side is told of the other:
  // field sees second in mp1, second sees field. WM_ACTIVATE names the top-level windows instead,
  // first and second. The comparison above took its entries out of the log, so this list starts
  // fresh without a Clear.
  EXPECT_MESSAGES(log, {{WM_FOCUSCHANGE, kSent, kParams, second, MAKEULONG(FALSE, 0), field},
                        {WM_FOCUSCHANGE, kSent, kParams, second, MAKEULONG(FALSE, 0), first},
                        {WM_SETFOCUS, kSent, kParams, second, FALSE, field},
                        {WM_ACTIVATE, kSent, kParams, FALSE, second, first},
                        {WM_ACTIVATE, kSent, kParams, TRUE, first, second},
                        {WM_FOCUSCHANGE, kSent, kParams, field, MAKEULONG(TRUE, 0), second},
                        {WM_SETFOCUS, kSent, kParams, field, TRUE, second}});
  // The display's focus reports of our own activations are no news.
  Pump();
  EXPECT_MESSAGES(log, {});

  // Activating the first window again gives the focus back to its field.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, first));
  // The focus was last in field when first lost the activation, and activating first alone brings
  // it back there. The Clear then drops those messages, so that the repeated WinSetFocus can be
  // seen to send nothing.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
  log.Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));
  EXPECT_MESSAGES(log, {});  // already there

  // A refused focus change must report FALSE and leave the old focus in place, not clear it.
  ASSERT_TRUE(WinEnableWindow(second, FALSE));
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, second));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
}

TEST_F(Input, HidingOrDestroyingTheFocusHandsItOn) {
  HWND main = Window(HWND_DESKTOP, 0, 0, 300, 300, WS_VISIBLE, "main");
  HWND client = Window(main, 0, 0, 300, 280, WS_VISIBLE, "client");
  // The owner is client, a child window, while the window that can be activated is its top-level
  // parent main. The expected messages below therefore activate main but focus client.
  HWND dialog = Window(HWND_DESKTOP, 50, 50, 100, 100, WS_VISIBLE, "dialog", client);
  HWND button = Window(dialog, 10, 10, 40, 20, WS_VISIBLE, "button");
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, client));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, button));
  // A hidden child passes the focus to its parent and stays within the same active window. The
  // test sets the focus on button again after showing it, and does not count on it returning by
  // itself.
  ASSERT_TRUE(WinShowWindow(button, FALSE));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), dialog) << "to the parent";
  ASSERT_TRUE(WinShowWindow(button, TRUE));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, button));
  log.Clear();
  // The focus leaves before anything is destroyed, so button and dialog are still live windows
  // when they hear of the loss. WM_DESTROY then reaches the child before its parent. Where
  // parameters are compared, they are the gained or lost flags: mp2 of WM_SETFOCUS and mp1 of
  // WM_ACTIVATE.
  ASSERT_TRUE(WinDestroyWindow(dialog));
  // The owner's window is activated again while the button still hears of it.
  EXPECT_MESSAGES(log, {{WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, button},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, dialog},
                        {WM_SETFOCUS, kSent, kMp2, 0, FALSE, button},
                        {WM_ACTIVATE, kSent, kMp1, FALSE, 0, dialog},
                        {WM_ACTIVATE, kSent, kMp1, TRUE, 0, main},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, client},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, main},
                        {WM_SETFOCUS, kSent, kMp2, 0, TRUE, client},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, button},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, dialog}});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main);
}

// The owner cannot take the activation (a modal loop disabled it, or it is
// hidden): the focus goes to another window that can, never to it.
TEST_F(Input, AWindowClosingWhileItsOwnerCannotTakeTheFocusHandsItToOneThatCan) {
  struct Case {
    const char *name;
    // A plain function pointer is enough because the lambdas capture nothing; the window to act on
    // arrives as the argument.
    void (*spoil)(HWND owner);
  } cases[] = {
      {"owner disabled", [](HWND owner) { WinEnableWindow(owner, FALSE); }},
      {"owner hidden", [](HWND owner) { WinShowWindow(owner, FALSE); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The windows are made anew for each case, since the case before left its owner disabled or
    // hidden. Once dialog is gone, other is the one top-level window made here that can still take
    // the activation.
    HWND main = Window(HWND_DESKTOP, 0, 0, 300, 300, WS_VISIBLE, "main");
    HWND client = Window(main, 0, 0, 300, 280, WS_VISIBLE, "client");
    HWND other = Window(HWND_DESKTOP, 400, 0, 100, 100, WS_VISIBLE, "other");
    HWND dialog = Window(HWND_DESKTOP, 50, 50, 100, 100, WS_VISIBLE, "dialog", client);
    HWND button = Window(dialog, 10, 10, 40, 20, WS_VISIBLE, "button");
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, button));
    // The owner is spoiled while dialog is active and before it is destroyed, so the choice of the
    // next window already has to pass over main.
    c.spoil(main);
    ASSERT_TRUE(WinDestroyWindow(dialog));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);
    // Clearing up keeps the next case from finding this one's windows as candidates. Destroying
    // main takes client with it.
    WinDestroyWindow(other);
    WinDestroyWindow(main);
  }
}

TEST_F(Input, KeysBecomeCharMessagesForTheFocusWindow) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  HWND field = Window(top, 0, 0, 50, 20, WS_VISIBLE, "field");
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));
  Pump();
  log.Clear();
  // Answering TRUE marks the key as handled. Without it the key would travel on from field to top
  // and add entries that the lists below do not expect.
  msgtest::Respond(WM_CHAR, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(TRUE); });
  struct Case {
    // The first three fields are what the display is given, the last three what WM_CHAR must
    // carry. A typed character comes as Key::None with a code point, a named key with code point
    // 0; Enter, Tab and Space still yield a character as well as a virtual key.
    Key key;
    uint16_t mods;
    char32_t codepoint;
    USHORT fs;
    // The character is 0 where the key has none or code page 437 cannot express it. Shift with Tab
    // keeps the character '\t' and changes the virtual key to VK_BACKTAB.
    USHORT chr, vk;
  } cases[] = {
      {Key::None, 0, U'a', KC_CHAR, 'a', 0},
      {Key::None, ModShift, U'A', KC_CHAR | KC_SHIFT, 'A', 0},
      {Key::None, ModCtrl, U'n', KC_CHAR | KC_CTRL, 'n', 0},
      {Key::None, 0, U'é', KC_CHAR, 0x82, 0},  // CP437 e acute
      {Key::None, 0, U'€', KC_INVALIDCHAR, 0, 0},
      {Key::Enter, 0, 0, KC_CHAR | KC_VIRTUALKEY, '\r', VK_NEWLINE},
      {Key::KeypadEnter, 0, 0, KC_CHAR | KC_VIRTUALKEY, '\r', VK_ENTER},
      {Key::Tab, 0, 0, KC_CHAR | KC_VIRTUALKEY, '\t', VK_TAB},
      {Key::Tab, ModShift, 0, KC_CHAR | KC_VIRTUALKEY | KC_SHIFT, '\t', VK_BACKTAB},
      {Key::Escape, 0, 0, KC_CHAR | KC_VIRTUALKEY, 0x1B, VK_ESC},
      {Key::Backspace, 0, 0, KC_CHAR | KC_VIRTUALKEY, 8, VK_BACKSPACE},
      {Key::Space, 0, 0, KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE},
      {Key::Delete, ModShift, 0, KC_VIRTUALKEY | KC_SHIFT, 0, VK_DELETE},
      {Key::Insert, ModCtrl, 0, KC_VIRTUALKEY | KC_CTRL, 0, VK_INSERT},
      {Key::Home, 0, 0, KC_VIRTUALKEY, 0, VK_HOME},
      {Key::End, 0, 0, KC_VIRTUALKEY, 0, VK_END},
      {Key::Left, 0, 0, KC_VIRTUALKEY, 0, VK_LEFT},
      {Key::Right, 0, 0, KC_VIRTUALKEY, 0, VK_RIGHT},
      {Key::Up, 0, 0, KC_VIRTUALKEY, 0, VK_UP},
      {Key::Down, 0, 0, KC_VIRTUALKEY, 0, VK_DOWN},
      {Key::PageUp, 0, 0, KC_VIRTUALKEY, 0, VK_PAGEUP},
      {Key::PageDown, 0, 0, KC_VIRTUALKEY, 0, VK_PAGEDOWN},
      {Key::F1, 0, 0, KC_VIRTUALKEY, 0, VK_F1},
      {Key::F10, ModAlt, 0, KC_VIRTUALKEY | KC_ALT, 0, VK_F10},
      {Key::F12, 0, 0, KC_VIRTUALKEY, 0, VK_F12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " chr " << c.chr);
    // One inject_key call makes both a press and a release, so two entries are expected for each
    // case.
    ASSERT_TRUE(headless->inject_key(c.key, c.mods, c.codepoint));
    Pump();
    // The second parameter holds the character in its low word and the virtual key in its high
    // word. The release repeats both and the modifier flags and adds KC_KEYUP; for Shift with
    // Delete that is KC_VIRTUALKEY, KC_SHIFT and KC_KEYUP with character 0 and VK_DELETE.
    EXPECT_MESSAGES(log, {{WM_CHAR, kPosted, kParams, Chars(c.fs), MAKEULONG(c.chr, c.vk), field},
                          {WM_CHAR, kPosted, kParams, Chars(c.fs | KC_KEYUP), MAKEULONG(c.chr, c.vk), field}});
  }

  // Scan codes and held keys.
  Event press;
  // The event is built by hand to set a scan code and the repeat flag. The scan code brings
  // KC_SCANCODE, the repeat brings KC_PREVDOWN, and no release follows because none is injected.
  press.type = EventType::KeyDown;
  press.codepoint = U'x';
  press.scancode = 53;
  press.repeat = true;
  ASSERT_TRUE(headless->inject(press));
  Pump();
  EXPECT_MESSAGES(log, {{WM_CHAR, kPosted, kParams, Chars(KC_CHAR | KC_SCANCODE | KC_PREVDOWN, 53), MAKEULONG('x', 0)}});
}

TEST_F(Input, ModifierPressedAloneIsALoneKeyOnRelease) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, top));
  msgtest::Respond(WM_CHAR, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(TRUE); });
  Pump();
  log.Clear();
  // This pair has no other key between press and release, so its release is the one that carries
  // KC_LONEKEY.
  ASSERT_TRUE(headless->inject_key(Key::Alt, ModAlt));
  Event down;
  down.type = EventType::KeyDown;
  down.key = Key::Alt;
  down.mods = ModAlt;
  // Here the f key falls between the press and the release of Alt, so the later release must come
  // without KC_LONEKEY.
  ASSERT_TRUE(headless->inject(down));
  ASSERT_TRUE(headless->inject_key(Key::None, ModAlt, U'f'));
  Event up = down;
  up.type = EventType::KeyUp;
  // KC_ALT follows the modifiers of the event itself, not the key being released. With 0 here the
  // last expected entry has no KC_ALT, while the first release, injected with ModAlt, does.
  up.mods = 0;
  ASSERT_TRUE(headless->inject(up));
  Pump();
  // Just the first parameter is compared, so this checks the flags and not which virtual key or
  // character arrived.
  EXPECT_MESSAGES(log, {{WM_CHAR, kPosted, kMp1, Chars(KC_VIRTUALKEY | KC_ALT)},
                        {WM_CHAR, kPosted, kMp1, Chars(KC_VIRTUALKEY | KC_ALT | KC_KEYUP | KC_LONEKEY)},
                        {WM_CHAR, kPosted, kMp1, Chars(KC_VIRTUALKEY | KC_ALT)},
                        {WM_CHAR, kPosted, kMp1, Chars(KC_CHAR | KC_ALT)},
                        {WM_CHAR, kPosted, kMp1, Chars(KC_CHAR | KC_ALT | KC_KEYUP)},
                        {WM_CHAR, kPosted, kMp1, Chars(KC_VIRTUALKEY | KC_KEYUP)}});
}

TEST_F(Input, UnhandledKeysGoUpToTheOwnerAndDisabledWindowsGetNone) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  HWND owner = Window(top, 0, 0, 100, 100, WS_VISIBLE, "owner");
  // control has a parent and a different owner, which lets the test tell which of the two an
  // unhandled key goes to first.
  HWND control = Window(top, 0, 0, 50, 20, WS_VISIBLE, "control", owner);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, control));
  Pump();
  log.Clear();
  ASSERT_TRUE(headless->inject_key(Key::Escape));
  Pump();
  // No response is set for WM_CHAR, so default processing hands the key on. The first window gets
  // it posted and the others get it as a send from within that dispatch, which is why all three
  // see the press before control sees the release.
  EXPECT_MESSAGES(log, {{WM_CHAR, kPosted, kNoParams, 0, 0, control},
                        {WM_CHAR, kSent, kNoParams, 0, 0, owner},
                        {WM_CHAR, kSent, kNoParams, 0, 0, top},  // the owner has no owner: its parent
                        {WM_CHAR, kPosted, kNoParams, 0, 0, control},
                        {WM_CHAR, kSent, kNoParams, 0, 0, owner},
                        {WM_CHAR, kSent, kNoParams, 0, 0, top}});
  ASSERT_TRUE(WinEnableWindow(top, FALSE));
  // The log is cleared after the disabling, so that its own messages do not count. control itself
  // is still enabled; it is the disabled window above it that stops the key.
  log.Clear();
  ASSERT_TRUE(headless->inject_key(Key::None, 0, U'q'));
  Pump();
  EXPECT_MESSAGES(log, {}) << "keys for a window inside a disabled one are dropped";
}

TEST_F(Input, ClickActivatesAndReachesTheWindowUnderThePointer) {
  HWND back = Window(HWND_DESKTOP, 0, 0, 300, 300, WS_VISIBLE, "back");
  HWND front = Window(HWND_DESKTOP, 400, 0, 300, 300, WS_VISIBLE, "front");
  HWND child = Window(back, 100, 50, 80, 40, WS_VISIBLE, "child");
  // front is made active so that the click on back has an activation to move.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, front));
  Pump();
  log.Clear();
  // The position is relative to the surface of back. child starts at 100, 50 in it, so the click
  // arrives as 110 - 100 = 10 and 65 - 50 = 15.
  ASSERT_TRUE(headless->inject_click(SurfaceOf(back), 110, 65, MouseButton::Left, 1000));
  Pump();
  // The activation is complete before the button press is dispatched. The focus goes to back, the
  // top-level window, while the mouse messages go to child: a click by itself does not focus the
  // child it hits.
  EXPECT_MESSAGES(log, {{WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, front},
                        {WM_SETFOCUS, kSent, kMp2, 0, FALSE, front},
                        {WM_ACTIVATE, kSent, kMp1, FALSE, 0, front},
                        {WM_ACTIVATE, kSent, kMp1, TRUE, 0, back},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, back},
                        {WM_SETFOCUS, kSent, kMp2, 0, TRUE, back},
                        {WM_BUTTON1DOWN, kPosted, kParams, MAKEULONG(10, 15), 0, child},
                        {WM_BUTTON1UP, kPosted, kParams, MAKEULONG(10, 15), 0, child}});
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), back);
  EXPECT_EQ(headless->stacking().back(), SurfaceOf(back));

  // A second press close by is a double click; other buttons and moves.
  ASSERT_TRUE(headless->inject_click(SurfaceOf(back), 111, 66, MouseButton::Left, 1100));
  Event move;
  move.type = EventType::MouseMove;
  move.surface = SurfaceOf(back);
  move.x = 5, move.y = 6;
  // The modifier must show up as KC_SHIFT in the high word of the second parameter of
  // WM_MOUSEMOVE.
  move.mods = ModShift;
  ASSERT_TRUE(headless->inject(move));
  ASSERT_TRUE(headless->inject_click(SurfaceOf(back), 5, 6, MouseButton::Right, 5000));
  ASSERT_TRUE(headless->inject_click(SurfaceOf(back), 5, 6, MouseButton::Middle, 9000));
  Pump();
  // The double click takes the place of the second WM_BUTTON1DOWN, and its release is an ordinary
  // one. Position 5, 6 lies outside child, so back gets the rest. There are no activation
  // messages, as back is active already.
  EXPECT_MESSAGES(log, {{WM_BUTTON1DBLCLK, kPosted, kMp1, MAKEULONG(11, 16), 0, child},
                        {WM_BUTTON1UP, kPosted, kMp1, MAKEULONG(11, 16), 0, child},
                        {WM_MOUSEMOVE, kPosted, kParams, MAKEULONG(5, 6), MAKEULONG(0, KC_SHIFT), back},
                        {WM_BUTTON2DOWN, kPosted, kMp1, MAKEULONG(5, 6), 0, back},
                        {WM_BUTTON2UP, kPosted, kMp1, MAKEULONG(5, 6), 0, back},
                        {WM_BUTTON3DOWN, kPosted, kMp1, MAKEULONG(5, 6), 0, back},
                        {WM_BUTTON3UP, kPosted, kMp1, MAKEULONG(5, 6), 0, back}});

  // A disabled window gets no mouse input.
  ASSERT_TRUE(WinEnableWindow(child, FALSE));
  // The click on the disabled child must not fall through to back beneath it either, so the log
  // has to stay empty.
  log.Clear();
  ASSERT_TRUE(headless->inject_click(SurfaceOf(back), 110, 65, MouseButton::Left, 20000));
  Pump();
  EXPECT_MESSAGES(log, {});
}

TEST_F(Input, CaptureTakesTheMouseWhereverThePointerIs) {
  HWND top = Window(HWND_DESKTOP, 100, 100, 300, 300, WS_VISIBLE, "top");
  HWND button = Window(top, 50, 50, 20, 20, WS_VISIBLE, "button");
  HWND other = Window(HWND_DESKTOP, 500, 100, 100, 100, WS_VISIBLE, "other");
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, top));
  // The capture is taken while the press is being dispatched and given up while the release is.
  // The handlers answer for a message, not for one window, so hwnd tells which window was hit.
  msgtest::Respond(WM_BUTTON1DOWN, [&](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinSetCapture(HWND_DESKTOP, hwnd);
    return nullptr;
  });
  msgtest::Respond(WM_BUTTON1UP, [&](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    return nullptr;
  });
  Pump();
  log.Clear();
  Event down;
  down.type = EventType::MouseDown;
  down.button = MouseButton::Left;
  down.surface = SurfaceOf(top);
  // button starts at 50, 50 in top, so it sees this as 5, 5.
  down.x = 55, down.y = 55;
  ASSERT_TRUE(headless->inject(down));
  Event move;
  move.type = EventType::MouseMove;
  move.surface = SurfaceOf(top);
  // Relative to button this is 10 - 50 = -40 and 250 - 50 = 200, a negative position that travels
  // as a 16-bit value.
  move.x = 10, move.y = 250;  // far from the button
  ASSERT_TRUE(headless->inject(move));
  Event up;
  up.type = EventType::MouseUp;
  up.button = MouseButton::Left;
  up.surface = SurfaceOf(other);  // released over another window
  // The corner of other is at 500, 100 on the desktop and that of button at 100 + 50 = 150 both
  // ways, so button sees 350, -50.
  up.x = 0, up.y = 0;
  ASSERT_TRUE(headless->inject(up));
  // All four events are injected before the pump runs, yet the first move goes to button and this
  // one to top. The receiver is thus settled only after the messages before it have been
  // dispatched, when the capture has been set or released.
  ASSERT_TRUE(headless->inject(move));
  Pump();
  EXPECT_MESSAGES(log, {{WM_BUTTON1DOWN, kPosted, kMp1, MAKEULONG(5, 5), 0, button},
                        {WM_MOUSEMOVE, kPosted, kMp1, MAKEULONG(-40 & 0xFFFF, 200), 0, button},
                        {WM_BUTTON1UP, kPosted, kMp1, MAKEULONG(500 - 150, 100 - 150), 0, button},
                        {WM_MOUSEMOVE, kPosted, kMp1, MAKEULONG(10, 250), 0, top}});
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // A window destroyed while it holds the capture must give it up; otherwise the mouse would stay
  // tied to a handle that is gone.
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, button));
  ASSERT_TRUE(WinDestroyWindow(button));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Input, TheDisplaysFocusReportsActivateAndDeactivate) {
  HWND a = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "a");
  HWND b = Window(HWND_DESKTOP, 200, 0, 100, 100, WS_VISIBLE, "b");
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, a));
  Pump();
  log.Clear();
  // A window manager gave b the keyboard.
  Event in;
  in.type = EventType::FocusIn;
  in.surface = SurfaceOf(b);
  ASSERT_TRUE(headless->inject(in));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
  // Another program took it.
  Event out;
  out.type = EventType::FocusOut;
  out.surface = SurfaceOf(b);
  ASSERT_TRUE(headless->inject(out));
  Pump();
  // Losing the keyboard to another program leaves no window active. The layer does not fall back
  // on a, though a is visible and enabled, unlike when the active window is destroyed.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  // The log was not cleared between the two reports, so this covers both: a loses, b gains, then b
  // loses with nobody gaining.
  EXPECT_MESSAGES(log, {{WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, a},
                        {WM_SETFOCUS, kSent, kMp2, 0, FALSE, a},
                        {WM_ACTIVATE, kSent, kMp1, FALSE, 0, a},
                        {WM_ACTIVATE, kSent, kMp1, TRUE, 0, b},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, b},
                        {WM_SETFOCUS, kSent, kMp2, 0, TRUE, b},
                        {WM_FOCUSCHANGE, kSent, kNoParams, 0, 0, b},
                        {WM_SETFOCUS, kSent, kMp2, 0, FALSE, b},
                        {WM_ACTIVATE, kSent, kMp1, FALSE, 0, b}});
  // A window manager moving a window is followed.
  Event moved;
  moved.type = EventType::Configure;
  moved.surface = SurfaceOf(a);
  // The values are position and size, not edges: the last one, 110, comes back as the height cy,
  // where edges would have given 110 - 40 = 70.
  moved.rect = {30, 40, 120, 110};
  ASSERT_TRUE(headless->inject(moved));
  Pump();
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(a, &swp));
  EXPECT_EQ(swp.x, 30);
  EXPECT_EQ(swp.cy, 110);
}

// A window manager that gives the keyboard to a frame its dialog disables
// (a click on the frame) finds the dialog in front with the keyboard, also
// when another program had it.
TEST_F(Input, TheKeyboardGivenToAFrameItsDialogDisablesGoesToTheDialog) {
  HWND frame = Window(HWND_DESKTOP, 0, 0, 300, 200, WS_VISIBLE, "frame");
  HWND other = Window(HWND_DESKTOP, 400, 0, 100, 100, WS_VISIBLE, "other");
  HWND dialog = Window(HWND_DESKTOP, 50, 50, 100, 80, WS_VISIBLE, "dialog", frame);
  HWND field = Window(dialog, 10, 10, 60, 20, WS_VISIBLE, "field");
  // Disabling the frame by hand puts it in the state a modal dialog would. field gets the focus
  // next, so dialog has a focus inside it to return to.
  ASSERT_TRUE(WinEnableWindow(frame, FALSE));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));
  Pump();
  Event in;
  in.type = EventType::FocusIn;
  in.surface = SurfaceOf(frame);
  ASSERT_TRUE(headless->inject(in));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
  // The layer's own record is not enough here: the display has to be told as well, or the keys
  // would still be directed at the frame's surface.
  EXPECT_EQ(headless->active(), SurfaceOf(dialog)) << "the screen's keyboard went to the dialog";

  // Another window had the keyboard when the frame was clicked.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, other));
  // The activation of other has to settle before the same event is injected again, so that the
  // report about the frame is news that comes after it.
  Pump();
  ASSERT_TRUE(headless->inject(in));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
  EXPECT_EQ(headless->active(), SurfaceOf(dialog));
  EXPECT_EQ(headless->stacking().back(), SurfaceOf(dialog)) << "the dialog is in front";

  // Once the dialog is gone, the frame takes it itself.
  ASSERT_TRUE(WinDestroyWindow(dialog));
  // The frame can take the keyboard once it is enabled. other is made active first, so that the
  // last check proves the event did the work and not the destruction of the dialog.
  ASSERT_TRUE(WinEnableWindow(frame, TRUE));
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, other));
  Pump();
  ASSERT_TRUE(headless->inject(in));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

// Raising is not activating: a top-level window raised without
// SWP_ACTIVATE leaves the keyboard where it is, on the layer's side and on
// the screen's, however it is raised.
struct Raise {
  const char *name;
  // These are the flags given to WinSetWindowPos. A value with SWP_ACTIVATE would not belong here,
  // since the test expects the keyboard to stay.
  ULONG fl;
};

// GoogleTest finds this by the parameter's type and prints the name in place of raw bytes. It has
// to stay in the same namespace as Raise to be found.
void PrintTo(const Raise &raise, std::ostream *os) { *os << raise.name; }

class RaisingWithoutActivation : public DisplayTest, public ::testing::WithParamInterface<Raise> {};

TEST_P(RaisingWithoutActivation, KeepsTheKeyboard) {
  HWND a = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "a");
  HWND child = Window(a, 10, 10, 50, 20, WS_VISIBLE, "child");
  HWND b = Window(HWND_DESKTOP, 50, 0, 100, 100, WS_VISIBLE, "b");
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, child));
  Pump();
  // Neither SWP_MOVE nor SWP_SIZE is among the flags, so the four zeros are not used as a place or
  // size.
  ASSERT_TRUE(WinSetWindowPos(b, HWND_TOP, 0, 0, 0, 0, GetParam().fl));
  Pump();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
  EXPECT_EQ(headless->active(), SurfaceOf(a));
  EXPECT_EQ(headless->stacking().back(), SurfaceOf(b)) << "b is raised all the same";

  // A window manager that answers the raise by focusing b (a's surface
  // losing the keyboard first) is overruled.
  Event out;
  out.type = EventType::FocusOut;
  out.surface = SurfaceOf(a);
  // Both reports are queued before the pump, the loss by a first, so the layer must not take the
  // loss for another program having the keyboard and leave every window inactive.
  ASSERT_TRUE(headless->inject(out));
  Event in;
  in.type = EventType::FocusIn;
  in.surface = SurfaceOf(b);
  ASSERT_TRUE(headless->inject(in));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
  EXPECT_EQ(headless->active(), SurfaceOf(a)) << "the screen's keyboard went back";

  // Its next choice is the user's (a task bar, a click on its decorations).
  ASSERT_TRUE(headless->inject(in));
  Pump();
  // The very event that was overruled before is obeyed now. The refusal is used up by one report;
  // were it to last, the user could not switch to b through the window manager.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
}

// The last argument builds each test's name from the case. GoogleTest wants such names unique and
// without spaces or punctuation, which a new case must keep to.
INSTANTIATE_TEST_SUITE_P(Input, RaisingWithoutActivation,
                         ::testing::Values(Raise{"ZOrder", SWP_ZORDER}, Raise{"ZOrderAndShow", SWP_ZORDER | SWP_SHOW},
                                           Raise{"RestoredShownAndRaised", SWP_ZORDER | SWP_SHOW | SWP_RESTORE}),
                         [](const ::testing::TestParamInfo<Raise> &info) { return std::string(info.param.name); });

TEST_F(Input, RaisingWithActivationMovesTheKeyboard) {
  HWND a = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "a");
  HWND b = Window(HWND_DESKTOP, 50, 0, 100, 100, WS_VISIBLE, "b");
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, a));
  Pump();
  // The same kind of raise as in the tests above, with SWP_ACTIVATE added, shows that the flag is
  // what moves the keyboard.
  ASSERT_TRUE(WinSetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE));
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
  EXPECT_EQ(headless->active(), SurfaceOf(b));
}

// The window manager's own minimise and restore (its task bar) are
// followed as the frame's states.
TEST_F(Input, TheWindowManagersMinimiseAndRestoreAreFollowed) {
  HWND a = Window(HWND_DESKTOP, 40, 60, 200, 100, WS_VISIBLE, "a");
  Event minimized;
  minimized.type = EventType::Minimize;
  minimized.surface = SurfaceOf(a);
  ASSERT_TRUE(headless->inject(minimized));
  Pump();
  // The state is read from the style bits, where the layer must have entered a change it did not
  // start itself.
  EXPECT_TRUE(WinQueryWindowULong(a, QWL_STYLE) & WS_MINIMIZED);
  Event restored;
  restored.type = EventType::Restore;
  restored.surface = SurfaceOf(a);
  ASSERT_TRUE(headless->inject(restored));
  Pump();
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(a, &swp));
  // The test sets no rectangle in the restore event, so the old place and size have to come from
  // what the layer kept while the window was minimised.
  EXPECT_TRUE(swp.fl & SWP_RESTORE);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.cx, 200);
  EXPECT_EQ(swp.cy, 100);
}

}  // namespace
