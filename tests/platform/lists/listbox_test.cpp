// The list box: items, selections by messages, keys and the mouse, the
// notifications and their order, scrolling, and many items.
#include <set>

#include "lists_fixture.h"

namespace {

using plat::display::Key;
using plat::display::ModCtrl;
using plat::display::ModShift;

// Exercises a list box the way an owner and a user do, by messages, keys and the mouse, and reads
// the outcome back through query messages, notifications and painted pels. MakeList creates the
// box with id 201, fills it with numbered items and empties the log. RowY turns an item number
// into a click position using the present scroll position, while Selected and ItemText read back
// what the box holds. Notices(201) removes what it returns, so successive calls cover successive
// stretches of a test.
class ListBox : public ListsTest {
 protected:
  // The default style keeps the height exactly as given, so the number of rows that fit can be
  // worked out. The items read "Item 0", "Item 1" and so on, which lets a test recognise an item
  // after its index has changed.
  HWND MakeList(ULONG style = LS_NOADJUSTPOS, LONG cy = 104, int items = 0) {
    HWND list = Control(WC_LISTBOX, style, 10, 10, 150, cy, 201);
    for (int i = 0; i < items; ++i) {
      std::string text = "Item " + std::to_string(i);
      Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(text.c_str()));
    }
    Pump();
    // Cleared after Pump, so messages still waiting from the creation are not counted as a test's
    // own.
    log.Clear();
    return list;
  }

  static LONG ItemHeight(HWND list) {
    HPS hps = WinGetPS(list);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm.lMaxBaselineExt;
  }

  // The middle of item i's row, as the box shows it now.
  static LONG RowY(HWND list, LONG i) {
    LONG top = static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYTOPINDEX)));
    LONG h = ItemHeight(list);
    // The first visible row starts 2 below the top edge. With h = 16 and nothing scrolled, item 3
    // gives yTop - 2 - 48 - 8, which is yTop - 58. After scrolling the position must be asked for
    // again, and an item out of view gives a y outside the box.
    return Rect(list).yTop - 2 - (i - top) * h - h / 2;
  }

  static std::set<LONG> Selected(HWND list) {
    std::set<LONG> out;
    for (LONG i = LIT_FIRST;;) {
      // Each answer is the next selected item after i, so feeding it back in walks through the
      // selection until LIT_NONE. SHORT restores the sign of the 16-bit index.
      i = static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYSELECTION, MPFROMSHORT(i))));
      if (i == LIT_NONE) return out;
      out.insert(i);
    }
  }

  static std::string ItemText(HWND list, LONG i) {
    char buffer[64];
    // The second half of mp1 is the buffer size. With 64 bytes, texts come back complete up to 63
    // characters and the closing zero.
    Send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), buffer);
    return buffer;
  }

  static LONG Top(HWND list) { return static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYTOPINDEX))); }
};

TEST_F(ListBox, InsertDeleteAndQueryTable) {
  HWND list = MakeList();
  // One message to send, the result it must give and the contents it must leave behind.
  struct Step {
    ULONG msg;
    LONG index;
    // Null where the message takes no text, and once on purpose for an insertion that must fail.
    const char *text;
    LONG result;
    const char *items;  // the texts afterwards, joined by '|'
  };
  // The steps work on one list and build on each other, so their order matters. Sorted insertion
  // ignores case: "Bravo" goes between "alpha" and "charlie". An index past the end is refused,
  // such as 7 with six items, and the contents stay as they were. LM_DELETEITEM returns how many
  // items are left, so deleting one of six gives 5.
  const Step steps[] = {
      {LM_INSERTITEM, LIT_END, "delta", 0, "delta"},
      {LM_INSERTITEM, 0, "alpha", 0, "alpha|delta"},
      {LM_INSERTITEM, 1, "charlie", 1, "alpha|charlie|delta"},
      {LM_INSERTITEM, LIT_SORTASCENDING, "Bravo", 1, "alpha|Bravo|charlie|delta"},
      {LM_INSERTITEM, LIT_SORTASCENDING, "echo", 4, "alpha|Bravo|charlie|delta|echo"},
      {LM_INSERTITEM, LIT_END, "zulu", 5, "alpha|Bravo|charlie|delta|echo|zulu"},
      {LM_INSERTITEM, 7, "beyond", LIT_ERROR, "alpha|Bravo|charlie|delta|echo|zulu"},
      {LM_INSERTITEM, -9, "bad", LIT_ERROR, "alpha|Bravo|charlie|delta|echo|zulu"},
      {LM_INSERTITEM, LIT_END, nullptr, LIT_ERROR, "alpha|Bravo|charlie|delta|echo|zulu"},
      {LM_DELETEITEM, 0, nullptr, 5, "Bravo|charlie|delta|echo|zulu"},
      {LM_DELETEITEM, 4, nullptr, 4, "Bravo|charlie|delta|echo"},
      {LM_DELETEITEM, 4, nullptr, LIT_ERROR, "Bravo|charlie|delta|echo"},
      {LM_SETITEMTEXT, 1, "Charlie", TRUE, "Bravo|Charlie|delta|echo"},
      {LM_SETITEMTEXT, 9, "x", FALSE, "Bravo|Charlie|delta|echo"},
      {LM_QUERYITEMTEXTLENGTH, 1, nullptr, 7, "Bravo|Charlie|delta|echo"},
      {LM_QUERYITEMTEXTLENGTH, 4, nullptr, LIT_ERROR, "Bravo|Charlie|delta|echo"},
      {LM_QUERYITEMCOUNT, 0, nullptr, 4, "Bravo|Charlie|delta|echo"},
      {LM_DELETEALL, 0, nullptr, TRUE, ""},
      {LM_QUERYITEMCOUNT, 0, nullptr, 0, ""},
  };
  for (const Step &step : steps) {
    // The full 32-bit result is compared here, so LIT_ERROR has to come back as a negative LONG
    // and not just in the low 16 bits.
    LONG got = static_cast<LONG>(LONGFROMMR(Send(list, step.msg, MPFROMSHORT(step.index), const_cast<char *>(step.text))));
    EXPECT_EQ(got, step.result) << "message " << PlatTestMessageName(step.msg) << " index " << step.index;
    std::string items;
    LONG count = SendLong(list, LM_QUERYITEMCOUNT);
    // Reading back each text after each step catches a message that returns the right number but
    // changes the wrong item.
    for (LONG i = 0; i < count; ++i) items += (i ? "|" : "") + ItemText(list, i);
    EXPECT_EQ(items, step.items) << "after " << PlatTestMessageName(step.msg) << " index " << step.index;
  }
}

TEST_F(ListBox, SortedDescendingAndTextQueries) {
  HWND list = MakeList();
  // "d" goes before "b", "a" to the end and "c" between "d" and "b", which gives "dcba".
  for (const char *text : {"b", "d", "a", "c"}) Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTDESCENDING), const_cast<char *>(text));
  EXPECT_EQ(ItemText(list, 0) + ItemText(list, 1) + ItemText(list, 2) + ItemText(list, 3), "dcba");
  // The text comes back cut to the buffer, always ending with a zero.
  Send(list, LM_SETITEMTEXT, MPFROMSHORT(0), const_cast<char *>("abcdefgh"));
  // Filled with x, so that a missing closing zero would show.
  char small[4] = {'x', 'x', 'x', 'x'};
  // The result counts the characters copied without the zero: 3 in a buffer of 4.
  EXPECT_EQ(SendLong(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof small), small), 3);
  EXPECT_STREQ(small, "abc");
  // An index that does not exist also empties the buffer, so the earlier "abc" must not remain.
  EXPECT_EQ(SendLong(list, LM_QUERYITEMTEXT, MPFROM2SHORT(9, sizeof small), small), 0);
  EXPECT_STREQ(small, "");
}

TEST_F(ListBox, ItemHandlesHoldAddresses) {
  HWND list = MakeList(LS_NOADJUSTPOS, 104, 3);
  int records[3];
  // The full address travels in mp2 and is compared as a pointer further down, so a handle cut to
  // 32 bits would fail where pointers are wider.
  for (SHORT i = 0; i < 3; ++i) EXPECT_TRUE(LONGFROMMR(Send(list, LM_SETITEMHANDLE, MPFROMSHORT(i), &records[i])));
  EXPECT_FALSE(LONGFROMMR(Send(list, LM_SETITEMHANDLE, MPFROMSHORT(3), &records[0])));
  // An insertion before them keeps each handle with its item.
  Send(list, LM_INSERTITEM, MPFROMSHORT(0), const_cast<char *>("new"));
  EXPECT_EQ(Send(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0)), nullptr);
  for (SHORT i = 0; i < 3; ++i) EXPECT_EQ(Send(list, LM_QUERYITEMHANDLE, MPFROMSHORT(i + 1)), &records[i]);
  // A missing item and an item without a handle both answer null; the caller cannot tell them
  // apart by this message.
  EXPECT_EQ(Send(list, LM_QUERYITEMHANDLE, MPFROMSHORT(9)), nullptr);
}

TEST_F(ListBox, SearchString) {
  HWND list = MakeList();
  for (const char *text : {"Apple", "apple pie", "Banana", "Pineapple"})
    Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(text));
  struct Case {
    USHORT flags;
    // The item after which the search starts. That item itself is looked at last, when the search
    // wraps round.
    SHORT after;
    const char *text;
    LONG found;
  } cases[] = {
      {0, LIT_FIRST, "APPLE", 0},
      {LSS_CASESENSITIVE, LIT_FIRST, "apple", LIT_NONE},
      {LSS_PREFIX, LIT_FIRST, "apple", 0},
      {LSS_PREFIX, 0, "apple", 1},
      {LSS_PREFIX, 1, "apple", 0},  // wraps round
      {LSS_SUBSTRING, 1, "apple", 3},
      {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "Apple", 0},
      {0, LIT_FIRST, "Cherry", LIT_NONE},
      {0, 7, "Apple", LIT_ERROR},
  };
  // Without LSS_PREFIX or LSS_SUBSTRING the whole text must match, so a case-sensitive "apple"
  // finds nothing although "apple pie" is there. As a substring after item 1 it passes "Banana"
  // and finds "Pineapple" at 3. A start item that does not exist gives LIT_ERROR, which differs
  // from the LIT_NONE of a search without a match.
  for (const Case &c : cases) {
    LONG got = static_cast<SHORT>(
        SHORT1FROMMR(Send(list, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, c.after), const_cast<char *>(c.text))));
    EXPECT_EQ(got, c.found) << c.text << " flags " << c.flags << " after " << c.after;
  }
}

TEST_F(ListBox, SingleSelectionByMessages) {
  HWND list = MakeList(LS_NOADJUSTPOS, 104, 5);
  EXPECT_EQ(Selected(list), std::set<LONG>{});
  EXPECT_TRUE(LONGFROMMR(Send(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE))));
  EXPECT_EQ(Notices(201), std::vector<USHORT>{LN_SELECT});
  Send(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  EXPECT_EQ(Notices(201), std::vector<USHORT>{}) << "no change, no notice";
  Send(list, LM_SELECTITEM, MPFROMSHORT(4), MPFROMLONG(TRUE));
  EXPECT_EQ(Selected(list), std::set<LONG>{4}) << "one at most";
  EXPECT_EQ(SendLong(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 4);
  // Asking for the next one after the selected item ends the walk, which Selected relies on.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYSELECTION, MPFROMSHORT(4)))), LIT_NONE);
  EXPECT_FALSE(LONGFROMMR(Send(list, LM_SELECTITEM, MPFROMSHORT(5), MPFROMLONG(TRUE))));
  // Items before the selection come and go; the selection stays on its item.
  Send(list, LM_INSERTITEM, MPFROMSHORT(0), const_cast<char *>("first"));
  // One item inserted in front moves the selection from index 4 to 5; the deletion that follows
  // moves it back.
  EXPECT_EQ(Selected(list), std::set<LONG>{5});
  Send(list, LM_DELETEITEM, MPFROMSHORT(1));
  EXPECT_EQ(Selected(list), std::set<LONG>{4});
  // Deleting the selected item leaves nothing selected; its successor does not take over.
  Send(list, LM_DELETEITEM, MPFROMSHORT(4));
  EXPECT_EQ(Selected(list), std::set<LONG>{});
  Send(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(FALSE));
  EXPECT_EQ(Selected(list), std::set<LONG>{});
  // The three notices come from selecting 4, selecting 1 and deselecting 1. The refused index 5,
  // the insertion and the deletions sent none, not even the deletion of the selected item.
  EXPECT_EQ(Notices(201), (std::vector<USHORT>{LN_SELECT, LN_SELECT, LN_SELECT}));
}

TEST_F(ListBox, SeveralSelectedByMessages) {
  HWND list = MakeList(LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_NOADJUSTPOS, 104, 6);
  for (SHORT i : {4, 1, 2}) Send(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
  EXPECT_EQ(Selected(list), (std::set<LONG>{1, 2, 4}));
  // The loop the past-due dialog runs: take the first selected, delete it.
  std::vector<std::string> removed;
  for (;;) {
    // The search starts from the beginning again each time because a deletion renumbers what
    // follows. Once "Item 1" is gone, "Item 2" is at index 1.
    LONG i = static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))));
    if (i == LIT_NONE) break;
    removed.push_back(ItemText(list, i));
    Send(list, LM_DELETEITEM, MPFROMSHORT(i));
  }
  EXPECT_EQ(removed, (std::vector<std::string>{"Item 1", "Item 2", "Item 4"}));
  EXPECT_EQ(SendLong(list, LM_QUERYITEMCOUNT), 3);
  Send(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  Send(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  // LIT_NONE with FALSE clears the whole selection in one message.
  Send(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
  EXPECT_EQ(Selected(list), std::set<LONG>{});
}

TEST_F(ListBox, KeysMoveAndSelectByStyle) {
  struct Case {
    ULONG style;
    // The keys in the order they are pressed, each with its modifiers.
    std::vector<std::pair<Key, uint16_t>> keys;
    std::set<LONG> selected;
    const char *what;
  };
  // With ten items End reaches 9, and Up then gives 8. In the extended style a plain Down also
  // sets the point from which Shift extends: Down to 1, then twice Shift+Down, selects 1 to 3.
  // Ctrl+Down moves the cursor and leaves the selection alone, so Ctrl+Space at item 3 adds it to
  // item 1.
  const Case cases[] = {
      {0, {{Key::Down, 0}, {Key::Down, 0}}, {2}, "one selection follows the cursor"},
      {0, {{Key::End, 0}, {Key::Up, 0}}, {8}, "End, then up one"},
      {LS_MULTIPLESEL, {{Key::Down, 0}, {Key::Down, 0}}, {}, "the cursor moves alone"},
      {LS_MULTIPLESEL, {{Key::Space, 0}, {Key::Down, 0}, {Key::Down, 0}, {Key::Space, 0}}, {0, 2}, "Space toggles"},
      {LS_MULTIPLESEL, {{Key::Space, 0}, {Key::Space, 0}}, {}, "twice is off again"},
      {LS_EXTENDEDSEL, {{Key::Down, 0}, {Key::Down, 0}}, {2}, "a cursor key selects one"},
      {LS_EXTENDEDSEL, {{Key::Down, 0}, {Key::Down, ModShift}, {Key::Down, ModShift}}, {1, 2, 3}, "Shift extends"},
      {LS_EXTENDEDSEL, {{Key::Down, 0}, {Key::Down, ModCtrl}, {Key::Down, ModCtrl}, {Key::Space, ModCtrl}}, {1, 3},
       "Ctrl moves, Ctrl+Space toggles"},
      {LS_EXTENDEDSEL | LS_MULTIPLESEL, {{Key::Home, 0}, {Key::End, ModShift}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       "Shift+End to the last"},
  };
  for (const Case &c : cases) {
    HWND list = MakeList(c.style | LS_NOADJUSTPOS, 104, 10);
    Focus(list);
    // The cursor starts on item 0, selected unless a click or Space must do it.
    if (c.style != LS_MULTIPLESEL) Send(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    for (auto [key, mods] : c.keys) Press(key, mods);
    EXPECT_EQ(Selected(list), c.selected) << c.what;
    // The next case makes its box at the same place with the same id, so this one has to go first.
    WinDestroyWindow(list);
  }
}

TEST_F(ListBox, ClicksSelectByStyle) {
  // Single selection: a click selects the item under the pointer.
  HWND single = MakeList(LS_NOADJUSTPOS, 104, 5);
  Click(single, 20, RowY(single, 3));
  EXPECT_EQ(Selected(single), std::set<LONG>{3});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), single) << "a click takes the focus";
  Click(single, 20, RowY(single, 1));
  EXPECT_EQ(Selected(single), std::set<LONG>{1});
  WinDestroyWindow(single);

  // LS_MULTIPLESEL: a click toggles.
  HWND toggles = MakeList(LS_MULTIPLESEL | LS_NOADJUSTPOS, 104, 5);
  Click(toggles, 20, RowY(toggles, 0));
  Click(toggles, 20, RowY(toggles, 2));
  // The second click on item 0 takes it out again, leaving item 2.
  Click(toggles, 20, RowY(toggles, 0));
  EXPECT_EQ(Selected(toggles), std::set<LONG>{2});
  WinDestroyWindow(toggles);

  // LS_EXTENDEDSEL: a click selects one, Shift extends, Ctrl toggles.
  HWND extended = MakeList(LS_EXTENDEDSEL | LS_MULTIPLESEL | LS_NOADJUSTPOS, 144, 6);  // all rows show
  Click(extended, 20, RowY(extended, 1));
  // The range runs from item 1, the last plain click, to item 3.
  Click(extended, 20, RowY(extended, 3), ModShift);
  EXPECT_EQ(Selected(extended), (std::set<LONG>{1, 2, 3}));
  Click(extended, 20, RowY(extended, 5), ModCtrl);
  // Ctrl first added 5 to {1, 2, 3}; here it takes 2 out, which leaves {1, 3, 5}.
  Click(extended, 20, RowY(extended, 2), ModCtrl);
  EXPECT_EQ(Selected(extended), (std::set<LONG>{1, 3, 5}));
  Click(extended, 20, RowY(extended, 4));
  EXPECT_EQ(Selected(extended), std::set<LONG>{4});
  // Dragging from an item selects the range it covers.
  Press(extended, 20, RowY(extended, 0));
  // The pointer moves row by row with the button held, as in a real drag, and the range grows from
  // item 0.
  MoveTo(extended, 20, RowY(extended, 1));
  MoveTo(extended, 20, RowY(extended, 2));
  Release(extended, 20, RowY(extended, 2));
  EXPECT_EQ(Selected(extended), (std::set<LONG>{0, 1, 2}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << "the drag lets go of the mouse";
  // A click below the last item changes nothing.
  Click(extended, 20, 6);
  EXPECT_EQ(Selected(extended), (std::set<LONG>{0, 1, 2}));
}

TEST_F(ListBox, SelectComesBeforeEnterOnADoubleClick) {
  HWND list = MakeList(LS_NOADJUSTPOS, 104, 5);
  Click(list, 20, RowY(list, 2), 0, true);
  // The first click brings the focus and the selection, the second LN_ENTER. An owner that answers
  // LN_ENTER by reading the selection therefore finds the clicked item.
  EXPECT_EQ(Notices(201), (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT, LN_ENTER}));
  EXPECT_EQ(Selected(list), std::set<LONG>{2});
  // Enter sends LN_ENTER and goes no further (the dialog's default button
  // must not also take it).
  Press(Key::Enter);
  std::vector<msgtest::Message> got = log.Take();
  std::vector<USHORT> codes;
  for (const auto &m : got) {
    if (m.msg == WM_CONTROL) codes.push_back(SHORT2FROMMP(m.mp1));
    // The release of the key is excluded, since this check is about the key press.
    EXPECT_FALSE(m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP)) << "Enter reached the host";
  }
  EXPECT_EQ(codes, std::vector<USHORT>{LN_ENTER});
  // A key the box has no use for goes on to its owner.
  Press(Key::Escape);
  bool reached = false;
  for (const auto &m : log.Take()) reached |= m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  EXPECT_TRUE(reached);
  Focus(host);
  EXPECT_EQ(Notices(201), std::vector<USHORT>{LN_KILLFOCUS});
}

TEST_F(ListBox, ScrollingKeepsTheCursorVisible) {
  HWND list = MakeList(LS_NOADJUSTPOS, 104, 50);
  // The 4 is the 2 pels left free at the top and again at the bottom. With h = 16, (104 - 4) / 16
  // gives 6 full rows.
  LONG rows = (Rect(list).yTop - 4) / ItemHeight(list);
  ASSERT_GE(rows, 3);
  Focus(list);
  // Puts the cursor on item 0, so that 20 presses of Down end on item 20.
  Send(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  for (int i = 0; i < 20; ++i) Press(Key::Down);
  EXPECT_EQ(Selected(list), std::set<LONG>{20});
  EXPECT_EQ(Top(list), 20 - rows + 1) << "the selection sits on the last full row";
  Press(Key::PageDown);
  LONG now = *Selected(list).begin();
  // A page is one row less than fits, so one row stays in view as a link: with 6 rows, from 20 to
  // 25.
  EXPECT_EQ(now, 20 + rows - 1);
  EXPECT_LE(Top(list), now);
  EXPECT_GT(Top(list) + rows, now);
  Press(Key::End);
  EXPECT_EQ(Selected(list), std::set<LONG>{49});
  EXPECT_EQ(Top(list), 50 - rows);
  Press(Key::Home);
  EXPECT_EQ(Top(list), 0);
  // LM_SELECTITEM brings its item into view; LM_SETTOPINDEX goes as far as
  // the items reach.
  Send(list, LM_SELECTITEM, MPFROMSHORT(30), MPFROMLONG(TRUE));
  EXPECT_LE(Top(list), 30);
  EXPECT_GT(Top(list) + rows, 30);
  EXPECT_TRUE(LONGFROMMR(Send(list, LM_SETTOPINDEX, MPFROMSHORT(49))));
  // Item 49 cannot be at the top without leaving empty rows below it. The message succeeds, but
  // with 6 rows the top stops at 44.
  EXPECT_EQ(Top(list), 50 - rows);
  EXPECT_FALSE(LONGFROMMR(Send(list, LM_SETTOPINDEX, MPFROMSHORT(50))));
}

TEST_F(ListBox, ScrollBarScrollsAndTellsTheOwner) {
  HWND list = MakeList(LS_NOADJUSTPOS, 104, 30);
  RECTL r = Rect(list);
  LONG bar_x = r.xRight - 2 - 8;  // inside the bar at the right
  // y counts from the bottom, so 6 is inside the arrow at the lower end of the bar.
  Click(list, bar_x, 2 + 4);      // the down arrow at the bottom
  EXPECT_EQ(Top(list), 1);
  EXPECT_EQ(Notices(201), std::vector<USHORT>{LN_SCROLL});
  Click(list, bar_x, r.yTop - 2 - 4);  // the up arrow
  EXPECT_EQ(Top(list), 0);
  Click(list, bar_x, 2 + 16 + 4);  // the track just above the down arrow: a page
  // One click on the arrow moved by a single item, so more than 1 shows that the track moves
  // further.
  EXPECT_GT(Top(list), 1);
  // Dragging the slider to the bottom shows the last items.
  Send(list, LM_SETTOPINDEX, MPFROMSHORT(0));
  Pump();  // the bar shows it
  // With the first item on top, the slider stands directly below the up arrow, which is where the
  // press has to land.
  Press(list, bar_x, r.yTop - 2 - 16 - 3);
  MoveTo(list, bar_x, 2 + 16 + 1);
  Release(list, bar_x, 2 + 16 + 1);
  LONG rows = (r.yTop - 4) / ItemHeight(list);
  // The end of the track stands for the last full page, not the last item: with 6 rows, item 24 is
  // on top.
  EXPECT_EQ(Top(list), 30 - rows);
  EXPECT_EQ(Selected(list), std::set<LONG>{}) << "scrolling selects nothing";
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), list) << "nor takes the focus";
}

TEST_F(ListBox, TypeAheadByFirstLetter) {
  HWND list = MakeList();
  for (const char *text : {"Apple", "Banana", "blueberry", "Cherry"})
    Send(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(text));
  Focus(list);
  Type("b");
  EXPECT_EQ(Selected(list), std::set<LONG>{1});
  // The search begins after the current item, so the repeated letter moves from "Banana" to
  // "blueberry".
  Type("B");
  EXPECT_EQ(Selected(list), std::set<LONG>{2}) << "case ignored, the next one";
  Type("b");
  EXPECT_EQ(Selected(list), std::set<LONG>{1}) << "round again";
  Type("x");
  EXPECT_EQ(Selected(list), std::set<LONG>{1}) << "no such item: nothing moves";
}

TEST_F(ListBox, HeightAdjustsToWholeRowsUnlessAsked) {
  // Taken from the host because the box does not exist yet; both have to use the same font for the
  // sums below to hold.
  LONG h = ItemHeight(host);
  // Asks for half a row too much. With h = 16 that is 60, and the box takes 4 + 48 = 52.
  LONG asked = 4 + 3 * h + h / 2;
  HWND adjusted = Control(WC_LISTBOX, 0, 10, 10, 100, asked, 1);
  SWP swp{};
  WinQueryWindowPos(adjusted, &swp);
  EXPECT_EQ(swp.cy, 4 + 3 * h);
  // The spare pels come off the bottom, so y rises by as much as the height falls.
  EXPECT_EQ(swp.y + swp.cy, 10 + asked) << "the top edge stays";
  // One pel more than five rows need; sizing must round down again, as creation did.
  WinSetWindowPos(adjusted, NULLHANDLE, 0, 0, 100, 4 + 5 * h + 1, SWP_SIZE);
  WinQueryWindowPos(adjusted, &swp);
  EXPECT_EQ(swp.cy, 4 + 5 * h);
  HWND kept = Control(WC_LISTBOX, LS_NOADJUSTPOS, 200, 10, 100, asked, 2);
  WinQueryWindowPos(kept, &swp);
  EXPECT_EQ(swp.cy, asked);
}

TEST_F(ListBox, ThousandsOfItems) {
  HWND list = MakeList();
  for (int i = 0; i < 5000; ++i) {
    std::string text = "Row " + std::to_string(i);
    // Even numbers go to the front and return 0. Odd ones go to the end, where i items already
    // stand, and return i. The last even row, 4998, therefore ends up first, and 4999 last.
    ASSERT_EQ(SendLong(list, LM_INSERTITEM, MPFROMSHORT(i % 2 ? LIT_END : 0), const_cast<char *>(text.c_str())),
              i % 2 ? i : 0);
  }
  EXPECT_EQ(SendLong(list, LM_QUERYITEMCOUNT), 5000);
  EXPECT_EQ(ItemText(list, 0), "Row 4998");
  EXPECT_EQ(ItemText(list, 4999), "Row 4999");
  Send(list, LM_SELECTITEM, MPFROMSHORT(4999), MPFROMLONG(TRUE));
  Pump();
  EXPECT_GT(Top(list), 4990);
  // The selected row is painted in the highlight colour.
  LONG y = RowY(list, 4999);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(list, 125, y), WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
  // The neighbouring row is not selected and shows the plain background, so the highlight covers
  // just its own row.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(list, 100, RowY(list, 4998)),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0));
  Send(list, LM_DELETEALL);
  // An empty list has no top item, hence LIT_NONE and not 0.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(Send(list, LM_QUERYTOPINDEX))), LIT_NONE);
}

TEST_F(ListBox, OwnerDrawnItems) {
  // Static because the response below is a lambda without captures.
  static std::vector<OWNERITEM> drawn;
  drawn.clear();
  // Both answers are in place before the box is made, so it finds an owner that replies as soon as
  // it asks for the row height.
  msgtest::Respond(WM_MEASUREITEM, [](HWND, ULONG, MPARAM, MPARAM) -> MRESULT { return MRFROMSHORT(30); });
  msgtest::Respond(WM_DRAWITEM, [](HWND, ULONG, MPARAM, MPARAM mp2) -> MRESULT {
    auto *item = static_cast<OWNERITEM *>(mp2);
    // Copied, because the structure belongs to the sender and need not outlast the message.
    drawn.push_back(*item);
    return MRFROMLONG(item->idItem != 1);  // item 1 is left to the box
  });
  // The height holds exactly three rows of 30 and the 4 pels around them, so two of the five items
  // stay hidden.
  HWND list = MakeList(LS_OWNERDRAW | LS_NOADJUSTPOS, 4 + 3 * 30, 5);
  int record = 0;
  Send(list, LM_SETITEMHANDLE, MPFROMSHORT(2), &record);
  Send(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  // Drops what was drawn while the item was set up and selected, so the next paint alone is
  // counted.
  drawn.clear();
  WinInvalidateRect(list, nullptr, FALSE);
  Pump();
  ASSERT_EQ(drawn.size(), 3u) << "the rows that show";
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].idItem, LONG(i));
    EXPECT_EQ(drawn[i].rclItem.yTop - drawn[i].rclItem.yBottom, 30) << "the owner's height";
    EXPECT_EQ(drawn[i].hwnd, list);
  }
  EXPECT_TRUE(drawn[2].fsState);
  EXPECT_FALSE(drawn[0].fsState);
  // The handle set with LM_SETITEMHANDLE reaches the owner, which can use it to find its own
  // record while drawing.
  EXPECT_EQ(drawn[2].hItem, &record);
  // The item the owner declined shows its text as the box draws it: some
  // pel of its row is in the text colour.
  bool dark = false;
  // The exact shape of the letters depends on the font, so one pel of colour 0 in the first 40
  // columns is enough.
  for (LONG x = drawn[1].rclItem.xLeft; x < drawn[1].rclItem.xLeft + 40; ++x)
    for (LONG y = drawn[1].rclItem.yBottom; y < drawn[1].rclItem.yTop; ++y)
      dark |= PlatTestQueryWindowPelRGB(list, x, y) == 0;
  EXPECT_TRUE(dark);
}

}  // namespace

namespace {

// An owner may destroy the control in answer to a notification; the control
// must not touch what is gone (the sanitizer build sees it if it does).
TEST_F(ListsTest, ControlsDestroyedFromTheirOwnNotifications) {
  // The notification that destroys its sender; 0 while a control is being set up.
  static USHORT fatal_code = 0;
  msgtest::Respond(WM_CONTROL, [](HWND, ULONG, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // mp2 carries the handle of the sending control, so the window goes while its own notification
    // is still being answered.
    if (SHORT2FROMMP(mp1) == fatal_code) WinDestroyWindow(HWND(LONGFROMMP(mp2)));
    return nullptr;
  });
  struct Case {
    PCSZ cls;
    ULONG style;
    USHORT code;
    plat::display::Key key;
  } cases[] = {
      {WC_LISTBOX, LS_NOADJUSTPOS, LN_SELECT, plat::display::Key::Down},
      {WC_LISTBOX, LS_NOADJUSTPOS, LN_ENTER, plat::display::Key::Enter},
      {WC_LISTBOX, LS_NOADJUSTPOS, LN_SCROLL, plat::display::Key::End},
      {WC_COMBOBOX, CBS_DROPDOWNLIST, CBN_LBSELECT, plat::display::Key::Down},
      {WC_COMBOBOX, CBS_DROPDOWN, CBN_EFCHANGE, plat::display::Key::Down},
      {WC_MLE, 0, MLN_CHANGE, plat::display::Key::Enter},
  };
  for (const Case &c : cases) {
    HWND hwnd = Control(c.cls, c.style, 10, 10, 150, 60, 7);
    // Thirty items are more than a box 60 high can show, so End has to scroll and send LN_SCROLL.
    for (int i = 0; i < 30; ++i) Send(hwnd, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>("item"));
    Focus(hwnd);
    // Set only after filling and focusing, so that the key press below, and not a notification
    // from the set-up, destroys the control.
    fatal_code = c.code;
    Press(c.key);
    EXPECT_FALSE(WinIsWindow(hab, hwnd)) << "code " << c.code;
    fatal_code = 0;
  }
  // Destroyed while its list shows.
  HWND combo = Control(WC_COMBOBOX, CBS_DROPDOWN, 10, 10, 150, 100, 8);
  // The list is dropped while fatal_code is still 0. Enter then sends CBN_ENTER, and the box goes
  // while it is busy closing the list.
  Send(combo, CBM_SHOWLIST, MPFROMLONG(TRUE));
  fatal_code = CBN_ENTER;
  Focus(combo);
  Press(plat::display::Key::Enter);
  EXPECT_FALSE(WinIsWindow(hab, combo));
}

}  // namespace
