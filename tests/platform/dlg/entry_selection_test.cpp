// An entry field reached by the keyboard (Tab, Shift+Tab, a mnemonic, a
// program's own field order on Tab) selects its whole text, so typing
// replaces it; reached by the mouse or by the program it keeps its cursor.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

using plat::display::MouseButton;

// One way for the focus to get into kNamed. The name becomes part of the test's name, so it has to
// be unique and free of spaces and punctuation.
struct Arrival {
  const char *name;
  std::function<void(HWND dialog)> reach;  // moves the focus into kNamed
  bool selects_all;
};

// EM_QUERYSEL packs both ends into one result; equal ends mean a bare cursor with nothing
// selected.
std::pair<int, int> SelectionOf(HWND field) {
  MRESULT sel = WinSendMsg(field, EM_QUERYSEL, MPVOID, MPVOID);
  return {SHORT1FROMMR(sel), SHORT2FROMMR(sel)};
}

void FocusOn(HWND dialog, USHORT id) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, id)); }

// A click of the left button near the right end of the field.
void ClickOn(HWND field) {
  // The click is injected into the surface of a top-level window, so the loop climbs from the
  // field to the ancestor whose parent is the desktop, and the point is then mapped into that
  // window's coordinates.
  HWND top = field;
  for (HWND desktop = WinQueryDesktopWindow(0, NULLHANDLE); WinQueryWindow(top, QW_PARENT) != desktop;)
    top = WinQueryWindow(top, QW_PARENT);
  SWP place{};
  WinQueryWindowPos(field, &place);
  POINTL at = {place.cx - 4, place.cy / 2};
  WinMapWindowPoints(field, top, &at, 1);
  ASSERT_TRUE(plat::display::as_headless(plat::display::the())
                  ->inject_click(PlatTestQueryWindowSurface(top), at.x, at.y, MouseButton::Left, 5000));
  PlatTestPumpMessages(0);
}

// Each entry first puts the focus on another control, so that kNamed really gains it. Tab from
// kRadio1 lands there because kRadio2, kRadio3 and the label have no tab stop.
const Arrival kArrivals[] = {
    {"TabFromTheGroupBefore", [](HWND d) { FocusOn(d, kRadio1), PlatTestPressKey(0, VK_TAB, 0); }, true},
    {"ShiftTabFromTheButtons", [](HWND d) { FocusOn(d, kOk), PlatTestPressKey(KC_SHIFT, VK_BACKTAB, 0); }, true},
    {"MnemonicOfItsLabel", [](HWND d) { FocusOn(d, kOk), PlatTestPressKey(KC_ALT, 0, 'n'); }, true},
    {"SetByTheProgram", [](HWND d) { FocusOn(d, kOk), FocusOn(d, kNamed); }, false},
    {"ClickedIntoIt", [](HWND d) { FocusOn(d, kOk), ClickOn(WinWindowFromID(d, kNamed)); }, false},
};

class EntrySelection : public DialogTest, public testing::WithParamInterface<Arrival> {};

TEST_P(EntrySelection, WholeTextOnlyWhenReachedByTheKeyboard) {
  const Arrival &arrival = GetParam();
  std::pair<int, int> selection{-1, -1};
  USHORT focus = 0;
  std::string after_typing;
  Run(kKeys, [&](HWND d) {
    WinSetDlgItemText(d, kNamed, "Smith");
    HWND named = WinWindowFromID(d, kNamed);
    // An empty selection at 2 is the known start, so a selection of 0 to 5 can come only from the
    // arrival.
    WinSendMsg(named, EM_SETSEL, MPFROM2SHORT(2, 2), MPVOID);
    arrival.reach(d);
    focus = FocusId();
    selection = SelectionOf(named);
    PlatTestPressKey(0, 0, 'J');
    after_typing = ItemText(d, kNamed);
    WinDismissDlg(d, 0);
  });
  // This has to stop the test when kNamed was not reached: the starting -1, -1 would pass as equal
  // ends below.
  ASSERT_EQ(focus, kNamed);
  if (arrival.selects_all) {
    EXPECT_EQ(selection, (std::pair<int, int>{0, 5}));
    EXPECT_EQ(after_typing, "J") << "typing replaces the selected text";
  } else {
    EXPECT_EQ(selection.first, selection.second) << "no selection";
    EXPECT_EQ(after_typing.size(), 6u) << "typing adds to the text";
  }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, EntrySelection, testing::ValuesIn(kArrivals),
                         [](const testing::TestParamInfo<Arrival> &info) { return std::string(info.param.name); });

// A window that is no dialog and moves the focus on Tab itself, as the
// program's own forms do.
PFNWP g_field_proc = nullptr;
// A window procedure is handed no user pointer, so the target and the replaced procedure are
// globals, and both have to be set before Tab is pressed.
HWND g_next_field = NULLHANDLE;

// Only the key-down of Tab moves the focus, and mp2 holds a virtual key code just when
// KC_VIRTUALKEY is set. Everything else goes to the replaced procedure, without which the field
// could not take text.
MRESULT EXPENTRY TabToNext(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) &&
      SHORT2FROMMP(mp2) == VK_TAB) {
    WinSetFocus(HWND_DESKTOP, g_next_field);
    return MRFROMLONG(TRUE);
  }
  return g_field_proc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, AProgramsOwnTabOrderSelectsTheWholeTextToo) {
  HWND first = WinCreateWindow(owner, WC_ENTRYFIELD, "one", WS_VISIBLE, 10, 10, 200, 20, owner, HWND_TOP, 1,
                               nullptr, nullptr);
  HWND second = WinCreateWindow(owner, WC_ENTRYFIELD, "two", WS_VISIBLE, 10, 40, 200, 20, owner, HWND_TOP, 2,
                                nullptr, nullptr);
  ASSERT_TRUE(first && second);
  g_next_field = second;
  g_field_proc = WinSubclassWindow(first, TabToNext);
  WinSetFocus(HWND_DESKTOP, first);
  EXPECT_EQ(SelectionOf(first), (std::pair<int, int>{0, 0})) << "set by the program: the cursor stays";
  ASSERT_TRUE(PlatTestPressKey(0, VK_TAB, 0));
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), second);
  EXPECT_EQ(SelectionOf(second), (std::pair<int, int>{0, 3}));
  ASSERT_TRUE(PlatTestPressKey(0, 0, 'x'));
  char text[16] = "";
  WinQueryWindowText(second, sizeof text, text);
  EXPECT_STREQ(text, "x");

  // Focus that a key sends into another top-level window is no Tab there.
  HWND other_frame = WinCreateWindow(HWND_DESKTOP, WC_ENTRYFIELD, "elsewhere", WS_VISIBLE, 300, 300, 200, 20,
                                     NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
  ASSERT_NE(other_frame, NULLHANDLE);
  g_next_field = other_frame;
  // The first field stays subclassed and from now on forwards to the procedure saved from the
  // second; that fits because both are plain WC_ENTRYFIELD windows.
  g_field_proc = WinSubclassWindow(second, TabToNext);
  WinSetFocus(HWND_DESKTOP, second);
  ASSERT_TRUE(PlatTestPressKey(0, VK_TAB, 0));
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), other_frame);
  EXPECT_EQ(SelectionOf(other_frame), (std::pair<int, int>{0, 0}));
  // This window is neither a child of the test's frame nor owned by it, so destroying owner_frame
  // in TearDown would not remove it.
  WinDestroyWindow(other_frame);
}

}  // namespace
