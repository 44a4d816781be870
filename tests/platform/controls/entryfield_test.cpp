// Entry fields: editing by keys, the selection, the change flag and its
// notification, the text limit, the clipboard, refused characters,
// read-only fields, the mouse and sideways scrolling.
#include "controls_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kParams;
using msgtest::kSent;
using plat::display::Key;
using plat::display::ModCtrl;
using plat::display::ModShift;

// Feeds keys, text and mouse events to entry fields and checks their text, selection,
// notifications, alarms, clipboard traffic and painted pixels. Field and Holding prepare a
// control, the input helpers of the base fixture inject and pump, and Text, Selection, Changed and
// Notices read the result. Two of the readers use up what they report: Changed resets the change
// flag and Notices empties the log. A test that needs several counts from one stretch of input
// must therefore keep the vector.
constexpr USHORT kId = 600;

class EntryField : public ControlTest {
 protected:
  // The field is made empty, so a text set later is a change the test can see. The place and the
  // id are fixed; a test that makes several fields this way in turn destroys each one before the
  // next.
  HWND Field(ULONG style = ES_AUTOSCROLL, LONG cx = 300, PVOID data = nullptr) {
    return Control(WC_ENTRYFIELD, "", style, 20, 200, cx, 20, kId, data);
  }
  // The field holding text, unchanged and focused, the log empty.
  HWND Holding(const char *text, ULONG style = ES_AUTOSCROLL) {
    // The order matters. The limit goes up first, since the default of 32 would cut a longer text.
    // Setting the text raises the change flag, which the query then resets, and the focus change
    // is logged too, so the log is cleared last.
    HWND field = Field(style);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(100), MPVOID);
    WinSetWindowText(field, text);
    WinSendMsg(field, EM_QUERYCHANGED, MPVOID, MPVOID);
    Focus(field);
    log.Clear();
    return field;
  }
  // Asking also resets the flag, so a second call answers false until the text changes again.
  bool Changed(HWND field) { return LONGFROMMR(WinSendMsg(field, EM_QUERYCHANGED, MPVOID, MPVOID)) != 0; }
  // The x of the start of character i of the field's text (fields made
  // here have no margin and are left aligned).
  LONG XOf(HWND field, const std::string &text, size_t i) {
    HPS hps = WinGetPS(field);
    POINTL box[TXTBOX_COUNT];
    // Measures the first i characters; the concatenation point is where the next one would start.
    // For "hello" and i = 2 that is the width of "he". i must not exceed the length of the text.
    GpiQueryTextBox(hps, LONG(i), text.data(), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_CONCAT].x;
  }
};

// One stroke of the keyboard: a key with modifiers, or text typed.
struct Stroke {
  // A stroke with text is typed and its key and modifiers are ignored; without text the key is
  // pressed.
  Key key = Key::None;
  uint16_t mods = 0;
  const char *text = nullptr;
};
Stroke K(Key key, uint16_t mods = 0) { return {key, mods, nullptr}; }
Stroke T(const char *text) { return {Key::None, 0, text}; }

struct EditCase {
  const char *name;
  const char *start;
  std::vector<Stroke> strokes;
  const char *text;
  // Character positions from 0. Equal values mean a cursor with nothing selected.
  int sel_from, sel_to;
  // Typed characters count one by one, so "abc" gives 3, while replacing a selection with one
  // character gives 1.
  int changes;  // EN_CHANGE heard
};

TEST_F(EntryField, EditingTable) {
  // The rows start with the cursor at 0. In "insert in the middle", End goes to 3 and two Lefts to
  // 1, so X gives "aXbc" with the cursor at 2. In "ctrl+left to the word before", the cursor jumps
  // from 11 to 6 and Backspace removes the blank at 5.
  const std::vector<EditCase> cases = {
      {"typing", "", {T("abc")}, "abc", 3, 3, 3},
      {"backspace at the end", "hello", {K(Key::End), K(Key::Backspace), K(Key::Backspace)}, "hel", 3, 3, 2},
      {"delete at the start", "hello", {K(Key::Home), K(Key::Delete)}, "ello", 0, 0, 1},
      {"backspace at the start does nothing", "abc", {K(Key::Home), K(Key::Backspace)}, "abc", 0, 0, 0},
      {"delete at the end does nothing", "abc", {K(Key::End), K(Key::Delete)}, "abc", 3, 3, 0},
      {"shift+right selects", "hello world", {K(Key::Right, ModShift), K(Key::Right, ModShift)}, "hello world", 0, 2, 0},
      {"typing replaces the selection", "hello world", {K(Key::End, ModShift), T("x")}, "x", 1, 1, 1},
      {"insert in the middle", "abc", {K(Key::End), K(Key::Left), K(Key::Left), T("X")}, "aXbc", 2, 2, 1},
      {"left collapses a selection to its start",
       "abcdef",
       {K(Key::Right), K(Key::Right, ModShift), K(Key::Right, ModShift), K(Key::Left), T("Z")},
       "aZbcdef", 2, 2, 1},
      {"right collapses a selection to its end",
       "abcdef",
       {K(Key::Right, ModShift), K(Key::Right, ModShift), K(Key::Right), T("Z")},
       "abZcdef", 3, 3, 1},
      {"shift+home from the end, then delete", "abc", {K(Key::End), K(Key::Home, ModShift), K(Key::Delete)}, "", 0, 0, 1},
      {"backspace takes the selection", "abcdef", {K(Key::End), K(Key::Left, ModShift), K(Key::Left, ModShift), K(Key::Backspace)}, "abcd", 4, 4, 1},
      {"space is typed", "a", {K(Key::End), K(Key::Space), T("b")}, "a b", 3, 3, 2},
      {"ctrl+left to the word before", "hello world", {K(Key::End), K(Key::Left, ModCtrl), K(Key::Backspace)}, "helloworld", 5, 5, 1},
      {"ctrl+right by words", "one two three", {K(Key::Right, ModCtrl), K(Key::Right, ModCtrl)}, "one two three", 8, 8, 0},
      {"ctrl+shift+right selects a word", "one two three", {K(Key::Right, ModCtrl), K(Key::Right, ModCtrl | ModShift)}, "one two three", 4, 8, 0},
      {"up, down and tab are not the field's", "abc", {K(Key::Up), K(Key::Down), K(Key::Tab), K(Key::Enter)}, "abc", 0, 0, 0},
  };
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.name);
    HWND field = Holding(c.start);
    for (const Stroke &s : c.strokes) {
      if (s.text) Type(s.text);
      else Press(s.key, s.mods);
    }
    // Taken once and kept, because a second call would find the log empty.
    auto notices = Notices();
    EXPECT_EQ(Text(field), c.text);
    EXPECT_EQ(Selection(field), std::make_pair(c.sel_from, c.sel_to));
    EXPECT_EQ(Count(notices, WM_CONTROL, EN_CHANGE), c.changes);
    // The flag and the notifications must agree: a row without EN_CHANGE leaves the flag down.
    EXPECT_EQ(Changed(field), c.changes > 0);
    WinDestroyWindow(field);
  }
}

TEST_F(EntryField, ChangeNotificationsGoToTheOwnerInOrder) {
  HWND field = Field();
  // Field is used here instead of Holding so that the notification for this call stays in the log.
  WinSetWindowText(field, "12");  // the program setting the text is a change too
  EXPECT_TRUE(Changed(field));
  EXPECT_FALSE(Changed(field)) << "asking resets the change flag";
  Focus(field);
  Press(Key::End);
  Type("3");
  // Selects all of "123". Moving the selection sends no EN_CHANGE, and deleting three characters
  // at once sends one.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 3), MPVOID);
  Press(Key::Delete);
  EXPECT_NOTICES({{WM_CONTROL, kSent, kParams, Code(kId, EN_CHANGE), field},
                  {WM_CONTROL, kSent, kParams, Code(kId, EN_SETFOCUS), field},
                  {WM_CONTROL, kSent, kParams, Code(kId, EN_CHANGE), field},
                  {WM_CONTROL, kSent, kParams, Code(kId, EN_CHANGE), field}});
  EXPECT_EQ(Text(field), "");
  HWND other = Control(WC_ENTRYFIELD, "", 0, 20, 100, 100, 20, 601);
  Focus(other);
  // The old field reports its loss of the focus before the new one reports its gain.
  EXPECT_NOTICES({{WM_CONTROL, kSent, kParams, Code(kId, EN_KILLFOCUS), field},
                  {WM_CONTROL, kSent, kParams, Code(601, EN_SETFOCUS), other}});
}

TEST_F(EntryField, TextLimit) {
  HWND field = Field();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)), 32U) << "the default limit";
  Focus(field);
  Type(std::string(40, 'a'));
  EXPECT_EQ(Text(field), std::string(32, 'a'));
  auto notices = Notices();
  // Of 40 characters typed, 32 fit and 8 are refused; an accepted one gives EN_CHANGE and a
  // refused one EN_OVERFLOW.
  EXPECT_EQ(Count(notices, WM_CONTROL, EN_CHANGE), 32);
  EXPECT_EQ(Count(notices, WM_CONTROL, EN_OVERFLOW), 8);
  // SetUp reset the alarm counter, so it holds just the alarms of this typing.
  EXPECT_EQ(PlatTestQueryAlarmCount(), 8U) << "each refused character sounds the alarm";

  // A lower limit cuts the text to it, as a change.
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
  EXPECT_EQ(Text(field), "aaaaa");
  EXPECT_EQ(Count(Notices(), WM_CONTROL, EN_CHANGE), 1);
  // Text set by the program is cut too, and typing over a selection fits.
  WinSetWindowText(field, "1234567");
  EXPECT_EQ(Text(field), "12345");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 3), MPVOID);
  Type("xyz");
  // With "23" selected, x replaces it and gives "1x45", y fills the fifth place, and z finds the
  // field full.
  EXPECT_EQ(Text(field), "1xy45") << "the selection makes room for two; the third is refused";
}

TEST_F(EntryField, ClipboardKeysAndMessages) {
  HWND field = Holding("hello world");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
  Press(Key::Insert, ModCtrl);  // copy
  EXPECT_EQ(headless->clipboard_utf8(), "hello");
  EXPECT_EQ(Text(field), "hello world");
  EXPECT_FALSE(Changed(field));

  Press(Key::Delete, ModShift);  // cut
  // The cut text is the same "hello" that was copied before, so here the field's text is the proof
  // of the cut, not the clipboard.
  EXPECT_EQ(Text(field), " world");
  EXPECT_EQ(headless->clipboard_utf8(), "hello");
  Press(Key::End);
  Press(Key::Insert, ModShift);  // paste
  EXPECT_EQ(Text(field), " worldhello");
  // The cursor ends behind the pasted text: 6 characters of " world" plus 5 make 11.
  EXPECT_EQ(Selection(field), std::make_pair(11, 11));

  // The letters with Ctrl do the same.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 6), MPVOID);
  // Positions 1 to 6 of " worldhello" are "world".
  Ctrl(U'x');
  EXPECT_EQ(Text(field), " hello");
  EXPECT_EQ(headless->clipboard_utf8(), "world");
  Press(Key::Home);
  Ctrl(U'v');
  EXPECT_EQ(Text(field), "world hello");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(6, 11), MPVOID);
  Ctrl(U'c');
  EXPECT_EQ(headless->clipboard_utf8(), "hello");

  // The messages.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_COPY, MPVOID, MPVOID)));
  EXPECT_EQ(headless->clipboard_utf8(), "world");
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_CLEAR, MPVOID, MPVOID)));
  EXPECT_EQ(Text(field), " hello");
  EXPECT_EQ(headless->clipboard_utf8(), "world") << "clearing leaves the clipboard alone";
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_COPY, MPVOID, MPVOID))) << "nothing selected";
  // EM_CLEAR left the cursor at the start, so the paste puts "world" back in front of " hello".
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_PASTE, MPVOID, MPVOID)));
  EXPECT_EQ(Text(field), "world hello");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(5, 11), MPVOID);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_CUT, MPVOID, MPVOID)));
  EXPECT_EQ(Text(field), "world");
  EXPECT_EQ(headless->clipboard_utf8(), " hello");
}

TEST_F(EntryField, PastedTextIsOneLineWithinTheLimitAndTheCodePage) {
  HWND field = Holding("");
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(8), MPVOID);
  // The log is emptied again so that the counts at the end cover the pastes alone.
  log.Clear();
  headless->set_foreign_clipboard("caf\xC3\xA9 \xE2\x82\xAC\tx\nsecond line");  // "café €<tab>x" and a second line
  Press(Key::Insert, ModShift);
  // € has no place in the code page and is left out; the tab becomes a
  // blank; the text ends at the line end.
  EXPECT_EQ(Text(field), "caf\x82  x");
  headless->set_foreign_clipboard("0123456789");
  Press(Key::Insert, ModShift);
  // One place was left, so the first digit goes in and the other nine are dropped.
  EXPECT_EQ(Text(field), "caf\x82  x0") << "what fits the limit goes in";
  Press(Key::Insert, ModShift);
  EXPECT_EQ(Text(field), "caf\x82  x0") << "full: nothing more";
  auto notices = Notices();
  // Counts go by paste, not by character. The first two pastes change the text; the second, cut
  // short, and the third, refused whole, each report an overflow.
  EXPECT_EQ(Count(notices, WM_CONTROL, EN_CHANGE), 2);
  EXPECT_EQ(Count(notices, WM_CONTROL, EN_OVERFLOW), 2);
}

TEST_F(EntryField, CharactersTheCodePageCannotHoldAreRefused) {
  HWND field = Holding("");
  // The characters are injected as single key events, so they take the path of typing and not that
  // of the clipboard.
  ASSERT_TRUE(headless->inject_key(Key::None, 0, U'\u20AC'));  // €
  ASSERT_TRUE(headless->inject_key(Key::None, 0, U'\u4E2D'));
  Pump();
  EXPECT_EQ(Text(field), "");
  EXPECT_EQ(PlatTestQueryAlarmCount(), 2U);
  // A refused character sounds the alarm but does not count as a change.
  EXPECT_EQ(Count(Notices(), WM_CONTROL, EN_CHANGE), 0);
  Type("\xC3\xA9\xC2\xBD");  // é and ½ are in the code page
  EXPECT_EQ(Text(field), "\x82\xAB");
}

TEST_F(EntryField, ReadOnlyFieldSelectsAndCopiesButNeverChanges) {
  HWND field = Holding("fixed text", ES_READONLY | ES_AUTOSCROLL);
  // Foreign text on the clipboard makes both failures visible: a paste would show it in the field,
  // and a cut would overwrite it.
  headless->set_foreign_clipboard("other");
  Type("abc");
  Press(Key::Backspace);
  Press(Key::Delete);
  Press(Key::Insert, ModShift);
  Ctrl(U'v');
  Ctrl(U'x');
  EXPECT_EQ(Text(field), "fixed text");
  EXPECT_FALSE(Changed(field));
  EXPECT_EQ(headless->clipboard_utf8(), "other");
  // Moving and copying still work.
  Press(Key::End, ModShift);
  EXPECT_EQ(Selection(field), std::make_pair(0, 10));
  Ctrl(U'c');
  EXPECT_EQ(headless->clipboard_utf8(), "fixed text");
  // The whole text is selected and the clipboard is filled at this point, so the refusals come
  // from the read-only state and not from a lack of something to cut or paste.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_CUT, MPVOID, MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, EM_PASTE, MPVOID, MPVOID)));
  EXPECT_EQ(Text(field), "fixed text");
  // Switched off, it edits again.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(field, EM_SETREADONLY, MPFROMSHORT(FALSE), MPVOID)));
  Type("z");
  // The selection from 0 to 10 is still there, so the one character replaces the whole text.
  EXPECT_EQ(Text(field), "z");
}

TEST_F(EntryField, MousePlacesSelectsAndDoubleClickTakesAWord) {
  const std::string text = "hello wide world";
  HWND field = Holding(text.c_str());
  const LONG y = 10;
  // x 295 is still inside the field, which is 300 wide, but past the end of the text.
  Click(field, 295, y);
  EXPECT_EQ(Selection(field), std::make_pair(16, 16)) << "beyond the text: its end";
  Click(field, 0, y);
  EXPECT_EQ(Selection(field), std::make_pair(0, 0));
  // Shift+click extends from where the cursor was.
  Click(field, XOf(field, text, 5), y, ModShift);
  // The click before left the cursor at 0, which stays the fixed end.
  EXPECT_EQ(Selection(field), std::make_pair(0, 5));
  // A drag from one place to another.
  Down(field, XOf(field, text, 6), y);
  Move(field, XOf(field, text, 8), y);
  Move(field, XOf(field, text, 10), y);
  Up(field, XOf(field, text, 10), y);
  // Character 6 is the w of "wide" and 10 the blank after it; the end position is not part of the
  // selection.
  EXPECT_EQ(Selection(field), std::make_pair(6, 10));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << "the capture ends with the drag";
  // A double click on the middle of "wide".
  DoubleClick(field, (XOf(field, text, 7) + XOf(field, text, 8)) / 2, y);
  EXPECT_EQ(Selection(field), std::make_pair(6, 10));
  DoubleClick(field, (XOf(field, text, 12) + XOf(field, text, 13)) / 2, y);
  EXPECT_EQ(Selection(field), std::make_pair(11, 16));
  EXPECT_EQ(Text(field), text);
}

TEST_F(EntryField, ClickGivesTheFocus) {
  HWND first = Field();
  HWND second = Control(WC_ENTRYFIELD, "x", 0, 20, 100, 100, 20, 601);
  Focus(first);
  Click(second, 5, 5);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
}

TEST_F(EntryField, AutoScrollKeepsTheCursorInSightOtherwiseTypingStopsAtTheEdge) {
  HWND scrolling = Control(WC_ENTRYFIELD, "", ES_AUTOSCROLL, 20, 200, 60, 20, 600);
  HWND fixed = Control(WC_ENTRYFIELD, "", 0, 20, 100, 60, 20, 601);
  Focus(scrolling);
  Type("the quick brown fox");
  EXPECT_EQ(Text(scrolling), "the quick brown fox");
  // A first visible character above 0 means the start of the text has moved out of sight on the
  // left.
  EXPECT_GT(SHORT1FROMMR(WinSendMsg(scrolling, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0);
  EXPECT_GE(Count(Notices(), WM_CONTROL, EN_SCROLL), 1);
  Press(Key::Home);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(scrolling, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0);

  Focus(fixed);
  // The counter is reset so that it covers just the typing into the second field.
  PlatTestResetAlarms();
  Type("the quick brown fox");
  const std::string kept = Text(fixed);
  // How many characters fit into 60 pixels depends on the font, so the test gives bounds and
  // checks that what was kept is the beginning of the text.
  EXPECT_LT(kept.size(), 19U);
  EXPECT_GT(kept.size(), 3U);
  EXPECT_EQ(kept, std::string("the quick brown fox").substr(0, kept.size()));
  // The text has 19 characters; if 8 were kept, 11 alarms must have sounded.
  EXPECT_EQ(PlatTestQueryAlarmCount(), 19U - kept.size());
}

TEST_F(EntryField, ControlDataSetsTheLimitAndTheSelection) {
  // After the size come the text limit of 4 and the selection from 1 to 3. The limit also cuts the
  // text given at creation.
  ENTRYFDATA data = {sizeof(ENTRYFDATA), 4, 1, 3};
  HWND field = Control(WC_ENTRYFIELD, "abcdef", 0, 20, 200, 100, 20, kId, &data);
  EXPECT_EQ(Text(field), "abcd");
  EXPECT_EQ(Selection(field), std::make_pair(1, 3));
  EXPECT_EQ(WinQueryWindowTextLength(field), 4);
  char small[3];
  // The buffer of 3 has to hold the terminating null too, so two characters are copied, and the
  // answer does not count the null.
  EXPECT_EQ(WinQueryWindowText(field, sizeof small, small), 2);
  EXPECT_STREQ(small, "ab");
}

TEST_F(EntryField, MarginGrowsTheWindowAroundTheGivenRectangle) {
  HWND field = Control(WC_ENTRYFIELD, "", ES_MARGIN, 50, 60, 100, 16);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(field, &swp));
  // The margin is 3 pixels on each side: x is 50 - 3 = 47 and the width 100 + 6 = 106.
  EXPECT_EQ(swp.x, 47);
  EXPECT_EQ(swp.y, 57);
  EXPECT_EQ(swp.cx, 106);
  EXPECT_EQ(swp.cy, 22);
  // A later move or resize is given the inner rectangle as well and grows the same way: 10 - 3 = 7
  // and 80 + 6 = 86.
  ASSERT_TRUE(WinSetWindowPos(field, NULLHANDLE, 10, 20, 80, 16, SWP_MOVE | SWP_SIZE));
  ASSERT_TRUE(WinQueryWindowPos(field, &swp));
  EXPECT_EQ(swp.x, 7);
  EXPECT_EQ(swp.cx, 86);
  Pump();
  // A sunken border: shade outside at the top left, the field colour inside.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 0, 10), 0x808080);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 1, 10), 0x000000);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 2, 10), 0xFFFFFF);
  // The window is now 86 wide, so column 85 is its last.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 85, 10), 0xFFFFFF) << "lit outside at the right";
}

TEST_F(EntryField, SelectionIsShownInTheHiliteColoursWithTheFocus) {
  HWND field = Holding("MMMMMMMM");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 8), MPVOID);
  Pump();
  const LONG hilite = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0);
  // The pixel (1, 1) lies near the corner of the first character, where the background shows and
  // no stroke of the M.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 1, 1), hilite);
  HWND other = Control(WC_BUTTON, "x", BS_PUSHBUTTON, 20, 20, 40, 20, 700);
  Focus(other);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(field, 1, 1), 0xFFFFFF) << "without the focus the selection is not shown";
  EXPECT_EQ(Selection(field), std::make_pair(0, 8)) << "but kept";
}

TEST_F(EntryField, DisabledFieldTakesNoInputAndShowsGreyText) {
  // The text is long and has many upright strokes, which gives plenty of pixels in the pure text
  // colour. Holding raised the limit to 100, so its 24 characters fit.
  HWND field = Holding("MMMMMMMMMMMMIIIIIIIIIIII");
  WinEnableWindow(field, FALSE);
  Type("x");
  Click(field, 5, 5);
  EXPECT_EQ(Text(field), "MMMMMMMMMMMMIIIIIIIIIIII");
  Pump();
  int grey = 0, black = 0;
  for (LONG x = 0; x < 300; ++x)
    for (LONG y = 0; y < 20; ++y) {
      LONG rgb = PlatTestQueryWindowPelRGB(field, x, y);
      grey += rgb == 0x808080;
      black += rgb == 0x000000;
    }
  EXPECT_GT(grey, 20);
  // No black at all means that no text is drawn in the normal colour and no cursor is shown
  // either.
  EXPECT_EQ(black, 0);
}

TEST_F(EntryField, CursorBlinksWhileFocusedAndShowsAgainOnTyping) {
  HWND field = Holding("");
  Pump();
  // The field is empty, so a black pixel at its left edge can come from the cursor alone.
  auto caret = [&] { return PlatTestQueryWindowPelRGB(field, 0, 10) == 0; };
  EXPECT_TRUE(caret());
  const LONG rate = WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE);
  // The cursor follows the test clock, so moving it by one period flips the cursor once, and Pump
  // lets the timer and the repaint run.
  PlatTestClockAdvanceMs(rate);
  Pump();
  EXPECT_FALSE(caret());
  PlatTestClockAdvanceMs(rate);
  Pump();
  EXPECT_TRUE(caret());
  PlatTestClockAdvanceMs(rate);
  Pump();
  // The cursor has to be hidden here, or the check after the key press would prove nothing, so the
  // test stops if it is not.
  ASSERT_FALSE(caret());
  Press(Key::End);  // any key shows it at once
  EXPECT_TRUE(caret());
  Focus(dialog);
  EXPECT_FALSE(caret());
  // An odd number of periods: a blink timer still running would leave the cursor visible at the
  // end.
  PlatTestClockAdvanceMs(rate * 3);
  Pump();
  EXPECT_FALSE(caret()) << "no cursor without the focus";
}

TEST_F(EntryField, DragBeyondTheEdgeScrolls) {
  HWND field = Control(WC_ENTRYFIELD, "", ES_AUTOSCROLL, 20, 200, 60, 20, kId);
  WinSetWindowText(field, "abcdefghijklmnopqrstuvwxyz");
  Focus(field);
  Down(field, 2, 10);
  // x 80 is beyond the right edge of the 60 wide field. Scrolling goes on with repeated moves, and
  // 40 of them are enough to get to the end of the 26 letters.
  for (int i = 0; i < 40; ++i) Move(field, 80, 10);
  Up(field, 80, 10);
  EXPECT_EQ(Selection(field), std::make_pair(0, 26));
  EXPECT_GT(SHORT1FROMMR(WinSendMsg(field, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 10);
  // With Shift the press keeps the fixed end at 0, so dragging past the left edge shrinks the
  // selection to nothing and scrolls back to the start.
  Down(field, 30, 10, plat::display::ModShift);
  for (int i = 0; i < 40; ++i) Move(field, -20, 10);
  Up(field, -20, 10);
  EXPECT_EQ(Selection(field), std::make_pair(0, 0));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(field, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0);
}

TEST_F(EntryField, AnswersTheDialogManager) {
  HWND field = Field();
  // Compared whole, so the field may not claim any further dialog code.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, WM_QUERYDLGCODE, MPVOID, MPVOID)), DLGC_ENTRYFIELD);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(field, WM_MATCHMNEMONIC, MPFROMSHORT('a'), MPVOID)));
  char name[8];
  WinQueryClassName(field, sizeof name, name);
  EXPECT_STREQ(name, WC_ENTRYFIELD);
}

TEST_F(EntryField, OwnerDestroyingTheFieldOnChangeIsSafe) {
  HWND field = Holding("abc");
  // The handler is installed after Holding, whose own EN_CHANGE would otherwise destroy the field
  // before the test begins.
  msgtest::Respond(WM_CONTROL, [field](HWND, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    if (SHORT2FROMMP(mp1) == EN_CHANGE) WinDestroyWindow(field);
    return nullptr;
  });
  Type("x");
  // The field was destroyed inside its own notification, in the middle of handling the typed
  // character, and the test has to get here without touching it again.
  EXPECT_FALSE(WinIsWindow(hab, field));
}

}  // namespace
