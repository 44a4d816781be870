// The combination box: its shape with the list closed and dropped, how the
// list drops and closes, choosing into the entry line, typed text, the
// entry messages and the notifications.
#include "lists_fixture.h"

namespace {

using plat::display::Key;
using plat::display::ModAlt;
using plat::display::ModShift;
using plat::display::ModCtrl;

// Each test builds its own box through MakeCombo or Control, drives it with messages, keys or
// clicks, and then checks geometry, text and the logged notifications. Coordinates run upward from
// the bottom left, so a box that keeps its top while its height changes must also change its y.
class ComboBox : public ListsTest {
 protected:
  // The full rectangle, with room for the dropped list: it spans y 40 to 170, so the entry line's
  // top is expected at 170 whether the list is open or closed.
  static constexpr LONG kX = 20, kY = 40, kCx = 150, kCy = 130;

  // The id is fixed at 550, which is what the tests pass to Notices, so a second box in the same
  // test needs another id.
  HWND MakeCombo(ULONG style, int items = 5, PCSZ text = "") {
    HWND combo = Control(WC_COMBOBOX, style, kX, kY, kCx, kCy, 550, text);
    for (int i = 0; i < items; ++i) {
      std::string item = "Choice " + std::to_string(i);
      Send(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(item.c_str()));
    }
    Pump();
    // Creating and filling the box may leave messages in the log. Clearing it after the pump lets
    // a test compare the complete list of notices with what its own actions caused.
    log.Clear();
    return combo;
  }

  static SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  static bool Dropped(HWND combo) { return LONGFROMMR(Send(combo, CBM_ISLISTSHOWING)) != 0; }
  static HWND ListOf(HWND combo) { return WinWindowFromID(combo, CBID_LIST); }
  // Gives NULLHANDLE for CBS_DROPDOWNLIST, which has no entry field. There the focus stays on the
  // box itself.
  static HWND EntryOf(HWND combo) { return WinWindowFromID(combo, CBID_EDIT); }
  static LONG Selection(HWND combo) {
    // The result is 16 bits in an unsigned word. The cast to SHORT restores the sign, so LIT_NONE
    // comes back as -1 and not as 65535.
    return static_cast<SHORT>(SHORT1FROMMR(Send(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))));
  }
  // Measured from the window's own presentation space, so the expected sizes follow the font in
  // use and no pel count is written into the tests. The space must be released again after the
  // query.
  static LONG ItemHeight(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm.lMaxBaselineExt;
  }
  // The drop button, in the box's coordinates.
  static POINTL Button(HWND combo) {
    RECTL r = Rect(combo);
    // Ten pels in from the right edge and ten down from the top. Counting from the top keeps the
    // point in the entry line when the box is dropped and therefore taller.
    return {r.xRight - 2 - 8, r.yTop - 10};
  }
};

TEST_F(ComboBox, ClosedItIsTheEntryLineDroppedTheRectangleInWholeItems) {
  // It covers y 40 to 100, which lies inside the combination box's full rectangle but below its
  // closed line. The point tested later, at y 70, would hit the box if the closed box still
  // claimed its whole rectangle.
  HWND below = Control(WC_LISTBOX, LS_NOADJUSTPOS, kX, kY, kCx, 60, 9);  // a neighbour under the list's room
  HWND combo = MakeCombo(CBS_DROPDOWN);
  SWP closed = Pos(combo);
  LONG line = ItemHeight(combo) + 6;
  EXPECT_EQ(closed.cy, line);
  EXPECT_EQ(closed.y + closed.cy, kY + kCy) << "the line is the top of the rectangle";
  EXPECT_EQ(closed.x, kX);
  EXPECT_EQ(closed.cx, kCx);
  EXPECT_FALSE(WinIsWindowVisible(ListOf(combo)));
  // The neighbour below gets its own clicks while the list is closed.
  POINTL at{kX + 10, kY + 30};
  EXPECT_EQ(WinWindowFromPoint(host, &at, FALSE), below);

  // Starting at the bottom of the sibling order makes the raise visible: a box already on top
  // would pass the QW_TOP check without having moved. The sibling just above is remembered to
  // prove that closing restores the order.
  WinSetWindowPos(combo, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  HWND above = WinQueryWindow(combo, QW_PREV);
  ASSERT_NE(above, NULLHANDLE);
  EXPECT_TRUE(LONGFROMMR(Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE))));
  EXPECT_TRUE(Dropped(combo));
  SWP open = Pos(combo);
  // The list takes the whole items that fit below the line (its edge is a
  // pel each side); the top stays where it was.
  const LONG item = ItemHeight(ListOf(combo));
  // The division drops the part of an item that does not fit. With items of 16 pels the line is
  // 22, so a rectangle of 130 leaves 106, which holds 6 items: 22 + 96 + 2 = 120. The box then
  // ends 10 pels above the rectangle's bottom.
  auto dropped_height = [&](LONG rectangle) { return line + (rectangle - line - 2) / item * item + 2; };
  EXPECT_EQ(open.y + open.cy, kY + kCy);
  EXPECT_EQ(open.cy, dropped_height(kCy));
  EXPECT_LE(open.cy, kCy);
  EXPECT_EQ(WinQueryWindow(host, QW_TOP), combo) << "dropped over its siblings";
  EXPECT_TRUE(WinIsWindowVisible(ListOf(combo)));
  EXPECT_EQ(Notices(550), std::vector<USHORT>{CBN_SHOWLIST});

  Send(combo, CBM_SHOWLIST, MPFROMLONG(FALSE));
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Pos(combo).cy, line);
  EXPECT_EQ(WinQueryWindow(combo, QW_PREV), above) << "back in its place among its siblings";

  // Moving and sizing from outside speak of the whole rectangle.
  WinSetWindowPos(combo, NULLHANDLE, 5, 10, 120, 100, SWP_MOVE | SWP_SIZE);
  SWP moved = Pos(combo);
  EXPECT_EQ(moved.x, 5);
  // The new rectangle starts at y 10 and is 100 high, so its top is 110. The closed box keeps only
  // its line there, although 100 was the height asked for.
  EXPECT_EQ(moved.y + moved.cy, 110);
  EXPECT_EQ(moved.cx, 120);
  Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE));
  EXPECT_EQ(Pos(combo).y + Pos(combo).cy, 110);
  EXPECT_EQ(Pos(combo).cy, dropped_height(100));
}

// Whatever the rectangle, a dropped list shows whole items only: no item is
// cut at the bottom, and the box ends where the list does.
TEST_F(ComboBox, ADroppedListNeverShowsAnItemCutInHalf) {
  for (ULONG style : {ULONG(CBS_DROPDOWN), ULONG(CBS_DROPDOWNLIST)}) {
    // With 16-pel items and a 22-pel line, 40 leaves room for exactly one item, 47 and 53 for one
    // with a rest, 60 and 61 for two, and 130 for six. Other fonts shift these cases, so the
    // checks below work from measured heights.
    for (LONG height : {40L, 47L, 53L, 60L, 61L, 130L}) {
      SCOPED_TRACE((style == CBS_DROPDOWN ? "drop-down, height " : "drop-down list, height ") + std::to_string(height));
      HWND combo = MakeCombo(style, 12);
      WinSetWindowPos(combo, NULLHANDLE, kX, kY, kCx, height, SWP_MOVE | SWP_SIZE);
      ASSERT_TRUE(LONGFROMMR(Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE))));
      HWND list = ListOf(combo);
      const LONG item = ItemHeight(list);
      const LONG line = ItemHeight(combo) + 6;
      SWP box = Pos(combo), shown = Pos(list);
      EXPECT_EQ((shown.cy - 2) % item, 0) << "list " << shown.cy << " for items of " << item;
      EXPECT_GE(shown.cy - 2, item) << "one item at least";
      EXPECT_EQ(shown.y, 0) << "the list ends at the bottom of the box";
      EXPECT_EQ(box.cy, line + shown.cy);
      EXPECT_EQ(box.y + box.cy, kY + height) << "the entry line stays at the top of the rectangle";
      // The list shows one item even where none fits, and the box may then be taller than the
      // rectangle. With 20-pel items the line is 26, so a height of 40 leaves 12, yet the box
      // becomes 26 + 22 = 48. The upper limit is therefore checked only when an item fits.
      if (height - line - 2 >= item) {
        EXPECT_LE(box.cy, height) << "never taller than the rectangle";
      }
      // The counterpart of the limit above: a list that stopped an item too early would pass the
      // other checks but fail here.
      EXPECT_GT(box.cy + item, height) << "no room for another whole item was left";
      WinDestroyWindow(combo);
    }
  }
}

TEST_F(ComboBox, KeysDropAndCloseTheList) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  Focus(combo);
  Press(Key::Down, ModAlt);
  EXPECT_TRUE(Dropped(combo));
  Press(Key::Escape);
  EXPECT_FALSE(Dropped(combo));
  Press(Key::F4);
  EXPECT_TRUE(Dropped(combo));
  Press(Key::F4);
  EXPECT_FALSE(Dropped(combo));
  Press(Key::Down, ModAlt);
  Focus(host);
  EXPECT_FALSE(Dropped(combo)) << "closed when the focus goes";
  // Escape with the list closed is the dialog's.
  Focus(combo);
  log.Clear();
  Press(Key::Escape);
  bool reached = false;
  // A WM_CHAR logged at the host means the box passed the key on. Releases are left out, so only
  // the key going down counts.
  for (const auto &m : log.Take()) reached |= m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  EXPECT_TRUE(reached);
}

TEST_F(ComboBox, ClickingAnItemChoosesItAndCloses) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  Click(combo, Button(combo).x, Button(combo).y);
  ASSERT_TRUE(Dropped(combo));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), EntryOf(combo)) << "the entry field takes the box's focus";
  HWND list = ListOf(combo);
  LONG h = ItemHeight(list);
  // One pel of edge, two whole items and half of the next lead to the middle of index 2. With
  // 16-pel items that is 1 + 32 + 8 = 41 pels below the top of the list.
  Click(list, 30, Rect(list).yTop - 1 - 2 * h - h / 2);
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(Selection(combo), 2);
  EXPECT_EQ(Text(combo), "Choice 2");
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), EntryOf(combo)) << "the list never holds the focus";
  // The order matters as well as the content: the item is selected first, then the entry line
  // changes. Closing the list adds no notice of its own.
  EXPECT_EQ(Notices(550), (std::vector<USHORT>{CBN_SHOWLIST, CBN_LBSELECT, CBN_EFCHANGE}));
  EXPECT_TRUE(LONGFROMMR(Send(combo, EM_QUERYCHANGED)));
  EXPECT_FALSE(LONGFROMMR(Send(combo, EM_QUERYCHANGED))) << "the question resets it";
}

TEST_F(ComboBox, ArrowsChooseWhileClosed) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  Focus(combo);
  log.Clear();
  Press(Key::Down);
  EXPECT_EQ(Selection(combo), 0) << "the first item when none was chosen";
  Press(Key::Down);
  Press(Key::Down);
  Press(Key::Down);
  EXPECT_EQ(Selection(combo), 2) << "stops at the last";
  EXPECT_EQ(Text(combo), "Choice 2");
  Press(Key::Up);
  EXPECT_EQ(Text(combo), "Choice 1");
  EXPECT_FALSE(Dropped(combo));
  // Five key presses give four pairs: the selection goes from none to 0, 1 and 2, the fourth Down
  // finds no further item and reports nothing, and Up goes to 1.
  EXPECT_EQ(Notices(550), (std::vector<USHORT>{CBN_LBSELECT, CBN_EFCHANGE, CBN_LBSELECT, CBN_EFCHANGE,
                                               CBN_LBSELECT, CBN_EFCHANGE, CBN_LBSELECT, CBN_EFCHANGE}));
  // Up from the item the entry line names, when none is chosen.
  Send(combo, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
  WinSetWindowText(combo, "Choice 2");
  // With the selection removed, only the text can give a starting point. "Choice 2" is index 2, so
  // Up lands on 1.
  Press(Key::Up);
  EXPECT_EQ(Selection(combo), 1);
}

TEST_F(ComboBox, DropDownTakesTypedTextDropDownListDoesNot) {
  HWND typed = MakeCombo(CBS_DROPDOWN);
  Focus(typed);
  ASSERT_NE(EntryOf(typed), NULLHANDLE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), EntryOf(typed));
  Type("12x");
  EXPECT_EQ(Text(typed), "12x");
  Press(Key::Backspace);
  EXPECT_EQ(Text(typed), "12");
  // One notice for each of the three characters typed and one for the Backspace.
  EXPECT_EQ(Notices(550), (std::vector<USHORT>{CBN_EFCHANGE, CBN_EFCHANGE, CBN_EFCHANGE, CBN_EFCHANGE}));
  // Shift+Home selects, typing replaces the selection.
  Press(Key::Home, ModShift);
  // The caret was behind "12", so the selection runs from offset 0, in the low word, to offset 2
  // in the high word.
  EXPECT_EQ(LONGFROMMR(Send(typed, EM_QUERYSEL)), MAKEULONG(0, 2));
  Type("7");
  EXPECT_EQ(Text(typed), "7");
  // The text limit refuses what does not fit.
  Send(typed, EM_SETTEXTLIMIT, MPFROMSHORT(3));
  // The characters are judged one at a time: "7" is already there, 8 and 9 fill the limit of
  // three, and 0 and 1 are refused. The text stays at "789" and is not rejected as a whole.
  Type("8901");
  EXPECT_EQ(Text(typed), "789");
  // A character the code page cannot hold is refused.
  Press(Key::None, 0, U'\u20AC');
  EXPECT_EQ(Text(typed), "789");

  // The id 551 keeps this box's notices apart from those of 550. Two of the items begin with M so
  // that a repeated letter has a second match to move on to.
  HWND chosen = Control(WC_COMBOBOX, CBS_DROPDOWNLIST, 200, 40, 150, 130, 551);
  for (const char *item : {"Days", "Hours", "Minutes", "Months"})
    Send(chosen, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(item));
  Focus(chosen);
  EXPECT_EQ(EntryOf(chosen), NULLHANDLE) << "a drop-down list has no entry field";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), chosen);
  Type("m");
  EXPECT_EQ(Text(chosen), "Minutes") << "the list's type-ahead";
  Type("m");
  EXPECT_EQ(Text(chosen), "Months");
  Press(Key::Backspace);
  EXPECT_EQ(Text(chosen), "Months");
}

TEST_F(ComboBox, WindowTextAndListMessagesPassThrough) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 2, "Text");
  EXPECT_EQ(Text(combo), "Text") << "the creation text";
  // The creation text does not count as a change, unlike the WinSetWindowText calls that follow.
  EXPECT_FALSE(LONGFROMMR(Send(combo, EM_QUERYCHANGED)));
  // Any text may be shown, also one the list does not hold.
  WinSetWindowText(combo, "System");
  EXPECT_EQ(Text(combo), "System");
  EXPECT_EQ(WinQueryWindowTextLength(combo), 6);
  EXPECT_EQ(Notices(550), std::vector<USHORT>{CBN_EFCHANGE});
  EXPECT_TRUE(LONGFROMMR(Send(combo, EM_QUERYCHANGED)));
  // Setting the text counts as a change even when it stays the same.
  WinSetWindowText(combo, "System");
  // Exactly one notice is expected again, which also relies on the earlier Notices call having
  // emptied the log.
  EXPECT_EQ(Notices(550), std::vector<USHORT>{CBN_EFCHANGE});
  EXPECT_TRUE(LONGFROMMR(Send(combo, EM_QUERYCHANGED)));
  // The limit of a string-table fill cuts longer texts.
  Send(combo, EM_SETTEXTLIMIT, MPFROMSHORT(4));
  WinSetWindowText(combo, "Presentation");
  EXPECT_EQ(Text(combo), "Pres");
  // LM_ messages reach the list, LM_SELECTITEM fills the entry line.
  EXPECT_EQ(SendLong(combo, LM_QUERYITEMCOUNT), 2);
  Send(combo, LM_DELETEALL);
  EXPECT_EQ(SendLong(combo, LM_QUERYITEMCOUNT), 0);
  // The limit of 4 would still be in force and would cut "Message" to "Mess" when it is selected
  // below.
  Send(combo, EM_SETTEXTLIMIT, MPFROMSHORT(22));
  for (const char *item : {"Program", "Message"}) Send(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(item));
  Send(combo, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMLONG(401));
  log.Clear();
  Send(combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  EXPECT_EQ(Text(combo), "Message");
  EXPECT_EQ(LONGFROMMR(Send(combo, LM_QUERYITEMHANDLE, MPFROMSHORT(1))), 401u);
  EXPECT_EQ(Notices(550), (std::vector<USHORT>{CBN_LBSELECT, CBN_EFCHANGE}));
}

TEST_F(ComboBox, EnterClosesTheListOrGoesToTheDialog) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  Focus(combo);
  Press(Key::F4);
  Press(Key::Down);
  EXPECT_TRUE(Dropped(combo)) << "arrows move in the open list";
  EXPECT_EQ(Text(combo), "Choice 0");
  log.Clear();
  Press(Key::Enter);
  EXPECT_FALSE(Dropped(combo));
  // Taken once and searched for both things, the notices and the key at the host, because taking
  // the log empties it.
  std::vector<msgtest::Message> got = log.Take();
  std::vector<USHORT> codes;
  bool reached = false;
  for (const auto &m : got) {
    if (m.msg == WM_CONTROL && m.hwnd == host) codes.push_back(SHORT2FROMMP(m.mp1));
    reached |= m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  }
  // No CBN_LBSELECT here: the Down before it had already chosen the item and filled the entry
  // line, and those notices were cleared.
  EXPECT_EQ(codes, std::vector<USHORT>{CBN_ENTER});
  EXPECT_FALSE(reached) << "the open list used the Enter";
  Press(Key::Enter);
  reached = false;
  for (const auto &m : log.Take()) reached |= m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  EXPECT_TRUE(reached) << "closed, the Enter is the dialog's";
}

TEST_F(ComboBox, ClipboardKeysInTheEntryLine) {
  HWND combo = MakeCombo(CBS_DROPDOWN, 0, "");
  Focus(combo);
  headless->set_foreign_clipboard("25\r\nsecond line");
  Press(Key::Insert, ModShift);
  EXPECT_EQ(Text(combo), "25") << "one line of it";
  // Home puts the caret at offset 0, and Shift+End then extends from there over the whole text.
  // Ctrl+Insert copies this selection, and the Shift+Delete below cuts the same one, since copying
  // leaves it in place.
  Press(Key::Home);
  Press(Key::End, ModShift);
  Press(Key::Insert, ModCtrl);
  EXPECT_EQ(headless->clipboard_utf8(), "25");
  Press(Key::Delete, ModShift);
  EXPECT_EQ(Text(combo), "");
  EXPECT_EQ(headless->clipboard_utf8(), "25");
}

TEST_F(ComboBox, SimpleBoxShowsItsListAlways) {
  HWND combo = MakeCombo(CBS_SIMPLE);
  // The simple box keeps the full 130 pels. The rounding to whole items that a dropped box shows
  // is not applied to its outer height.
  EXPECT_EQ(Pos(combo).cy, kCy);
  EXPECT_TRUE(WinIsWindowVisible(ListOf(combo)));
  EXPECT_TRUE(Dropped(combo));
  Send(combo, CBM_SHOWLIST, MPFROMLONG(FALSE));
  EXPECT_TRUE(WinIsWindowVisible(ListOf(combo))) << "nothing closes it";
  HWND list = ListOf(combo);
  LONG h = ItemHeight(list);
  Click(list, 30, Rect(list).yTop - 1 - 3 * h - h / 2);
  EXPECT_EQ(Text(combo), "Choice 3");
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), EntryOf(combo)) << "a click in its list gives the box the focus";
  Type("!");
  EXPECT_EQ(Text(combo), "!") << "the chosen text was selected, typing replaces it";
}

TEST_F(ComboBox, SubclassFindsTheClassProcedureByName) {
  // What the event window's field behaviour does: the class found afresh
  // from the control's class name.
  HWND combo = MakeCombo(CBS_DROPDOWN);
  char name[64];
  ASSERT_GT(WinQueryClassName(combo, sizeof name, name), 0);
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(hab, name, &info));
  // Called directly, not through the message queue or WinSendMsg: the procedure must find the
  // box's data from the window handle alone. The 5 is MakeCombo's default item count.
  EXPECT_EQ(info.pfnWindowProc(combo, LM_QUERYITEMCOUNT, nullptr, nullptr), MRFROMLONG(5));
  EXPECT_EQ(LONGFROMMR(Send(combo, WM_QUERYDLGCODE)), static_cast<ULONG>(DLGC_ENTRYFIELD));
  // A subclass of the box sees the Tab and Enter typed into its entry
  // field, and the keys it passes on still work.
  static std::vector<USHORT> seen;
  // The procedure is passed as a plain function pointer, so the lambda cannot capture anything and
  // its state has to be static. Statics outlive the test body, which is why the list is cleared
  // before use.
  static PFNWP previous = nullptr;
  seen.clear();
  previous = WinSubclassWindow(combo, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Only keys going down that carry a virtual key are recorded, so releases and plain characters
    // do not disturb the exact comparison below.
    if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY))
      seen.push_back(SHORT2FROMMP(mp2));
    // Every message is passed on, recorded or not. Without this the Alt+Down at the end would not
    // drop the list.
    return previous(hwnd, msg, mp1, mp2);
  });
  ASSERT_NE(previous, nullptr);
  Focus(combo);
  Press(Key::Tab);
  Press(Key::Enter);
  Press(Key::Down, ModAlt);
  EXPECT_EQ(seen, (std::vector<USHORT>{VK_TAB, VK_NEWLINE, VK_DOWN}));
  EXPECT_TRUE(Dropped(combo));
}

}  // namespace
