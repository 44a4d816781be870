// The multi-line editor: import and export in the three formats, word wrap,
// editing keys, the selection, the changed flag, the text limit, read-only
// editors, the clipboard and the mouse.
#include <cstring>

#include "platform/gpi/window_ps.h"
#include "lists_fixture.h"

namespace {

using plat::display::Key;
using plat::display::ModCtrl;
using plat::display::ModShift;

// Drives a WC_MLE control with window messages and with keys, clicks and clipboard text fed
// through the headless display, then checks its text, selection and notices. Text travels through
// one shared buffer: MakeMle hands it to the editor, Import fills it before MLM_IMPORT, and Export
// reads the answer back from it, so an export overwrites what the last import left there.
// Positions count characters, a line end being one, while import and export counts are bytes in
// the format set by MLM_FORMAT. Notice checks rely on the log being emptied first, which MakeMle
// and Notices both do.
class Mle : public ListsTest {
 protected:
  // The id 300 given here is the one the tests pass to Notices, and clearing the log last keeps
  // creation messages out of those checks.
  HWND MakeMle(ULONG style = MLS_BORDER | MLS_VSCROLL, LONG cx = 200, LONG cy = 120) {
    HWND mle = Control(WC_MLE, style, 10, 10, cx, cy, 300);
    Send(mle, MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
    log.Clear();
    return mle;
  }

  // The bytes must fit the member buffer. The result is the number of bytes taken, which is
  // smaller than the input when the text limit cuts it. The point is passed by value, so where it
  // ends up is lost to the caller; a test that needs it sends MLM_IMPORT itself.
  LONG Import(HWND mle, const std::string &bytes, IPT at = 0) {
    memcpy(buffer, bytes.data(), bytes.size());
    return SendLong(mle, MLM_IMPORT, &at, MPFROMLONG(bytes.size()));
  }

  // The whole text in the editor's format.
  std::string Export(HWND mle) {
    IPT at = 0;
    // The count goes in as the room available and comes back as the room left, so it has to be set
    // again before each export. The string is built from the answered length and needs no
    // terminator.
    ULONG room = sizeof buffer;
    LONG n = SendLong(mle, MLM_EXPORT, &at, &room);
    return std::string(buffer, size_t(n));
  }

  // The anchor may lie after the cursor: 7 and 2 select the same characters as 2 and 7, but the
  // cursor is then at the front end.
  static void Select(HWND mle, LONG anchor, LONG cursor) {
    Send(mle, MLM_SETSEL, MPFROMLONG(anchor), MPFROMLONG(cursor));
  }
  // The two ends are asked for separately because MLFQS_MINMAXSEL sorts them and packs them into
  // 16 bits each, which loses which one is the cursor.
  static std::pair<LONG, LONG> Sel(HWND mle) {
    return {SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL)),
            SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL))};
  }

  char buffer[65536];
};

TEST_F(Mle, ImportAndExportRoundTripWithCrLf) {
  HWND mle = MakeMle();
  const std::string text = "First line\r\nSecond\r\n\r\nFourth, last";
  IPT at = 0;
  memcpy(buffer, text.data(), text.size());
  EXPECT_EQ(SendLong(mle, MLM_IMPORT, &at, MPFROMLONG(text.size())), static_cast<LONG>(text.size()));
  // The text is 34 bytes and has three line ends of two bytes each, so it counts 31 characters.
  const LONG chars = 10 + 1 + 6 + 1 + 1 + 12;  // a line end is one character
  EXPECT_EQ(at, chars) << "the point moves past the text";
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), chars);
  // The range 0 to -1 means the whole text, measured in bytes of the export format: 34 here,
  // against 31 characters.
  EXPECT_EQ(SendLong(mle, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)), static_cast<LONG>(text.size()));

  // Export in pieces that do not fit a whole line end: CR LF is never split.
  std::string out;
  IPT from = 0;
  // The pieces come out as 10, 10, 11 and 3 bytes, with the point moving to 10, 18, 28 and 31. The
  // first stops at 10 because the following CR LF would need 12 bytes, so one byte of room is left
  // over. The round limit ends the loop should the point stop moving.
  for (int round = 0; round < 50 && from < chars; ++round) {
    ULONG room = 11;  // "First line\r" would split the pair
    LONG n = SendLong(mle, MLM_EXPORT, &from, &room);
    ASSERT_GT(n, 0);
    EXPECT_EQ(room, 11u - ULONG(n)) << "the count left";
    EXPECT_FALSE(buffer[n - 1] == '\r') << "a piece ended inside a line end";
    out.append(buffer, size_t(n));
  }
  EXPECT_EQ(out, text);

  // A lone LF or CR read in as plain text ends a line too; zero bytes are
  // never taken in.
  HWND other = MakeMle();
  // The length is spelled out because a string made from the literal alone would end at the zero
  // byte and never bring in the d.
  Import(other, std::string("a\nb\rc\0d", 7));
  EXPECT_EQ(Export(other), "a\r\nb\r\ncd");
}

TEST_F(Mle, NoTranslationAndWindowsFormat) {
  HWND mle = MakeMle(MLS_WORDWRAP, 4 + 200, 100);
  Send(mle, MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS));
  Import(mle, "one\r\ntwo\nthree");
  // Without translation the LF alone ends a line: 3 + 1 + 1 + 3 + 1 + 5 characters, the second 1
  // being the line end after the kept CR.
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 14) << "the CR stays a character";
  EXPECT_EQ(Export(mle), "one\r\ntwo\nthree");
  Send(mle, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT));
  // The kept CR is written as an ordinary character and the line end after it as CR LF, which
  // gives CR CR LF here although no wrap break is involved.
  EXPECT_EQ(Export(mle), "one\r\r\ntwo\r\nthree");
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_FORMAT, MPFROMLONG(7))));

  // Word wrap breaks show as CR CR LF in the Windows format and vanish when
  // read back.
  HWND wrapped = MakeMle(MLS_WORDWRAP, 60, 100);
  // The format is set before the import because it governs how the incoming bytes are read as well
  // as how they are written.
  Send(wrapped, MLM_FORMAT, MPFROMLONG(MLFIE_WINFMT));
  Import(wrapped, "many words in one long paragraph\r\nend");
  LONG lines = SendLong(wrapped, MLM_QUERYLINECOUNT);
  ASSERT_GT(lines, 2);
  std::string out = Export(wrapped);
  size_t soft = 0;
  for (size_t at = out.find("\r\r\n"); at != std::string::npos; at = out.find("\r\r\n", at + 3)) ++soft;
  // A text shown on L lines has L - 1 breaks, and one of them is the real line end before "end",
  // so L - 2 come from wrapping.
  EXPECT_EQ(soft, size_t(lines - 2));
  HWND back = MakeMle(MLS_WORDWRAP, 300, 100);
  Send(back, MLM_FORMAT, MPFROMLONG(MLFIE_WINFMT));
  Import(back, out);
  // Exporting in the plain format shows that the import dropped the wrap breaks: any CR kept from
  // them would appear in the result.
  Send(back, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT));
  EXPECT_EQ(Export(back), "many words in one long paragraph\r\nend");
}

TEST_F(Mle, FillingAsThePostedDocumentDoes) {
  HWND mle = Control(WC_MLE, MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | MLS_READONLY, 10, 10, 200, 100, 300);
  std::string message = "Dentist at four.\r\nBring the forms.";
  std::string text = message;  // the buffer the event owns
  const ULONG n = static_cast<ULONG>(message.size());
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(n + 1))));
  // The editor works on the event's own string here instead of the fixture's buffer, which is why
  // it is made with Control. The size n + 1 takes in the string's terminating zero.
  Send(mle, MLM_SETIMPORTEXPORT, text.data(), MPFROMLONG(n + 1));
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT))));
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETTABSTOP, MPFROMLONG(7 * 5))));
  Send(mle, MLM_SETCHANGED, MPFROMLONG(FALSE));
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETREADONLY, MPFROMLONG(TRUE)))) << "it was read-only by its style";
  IPT at = 0;
  EXPECT_EQ(SendLong(mle, MLM_IMPORT, &at, MPFROMLONG(n)), static_cast<LONG>(n)) << "read-only takes an import";
  // The 34 bytes hold one CR LF, so the editor counts 33 characters.
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), static_cast<LONG>(n) - 1);
  EXPECT_EQ(SendLong(mle, MLM_QUERYTABSTOP), 35);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{0, 0})) << "the cursor stays at the start";
  // Clearing it as the window helper does: the length, then a delete.
  LONG length = SendLong(mle, MLM_QUERYTEXTLENGTH);
  // The delete works although the editor is read-only, and it answers the number of characters
  // removed.
  EXPECT_EQ(SendLong(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(length)), length);
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 0);
}

TEST_F(Mle, ExportStopsAtItsCountAndTheLimitStopsImport) {
  // A one-line message of 16383 characters: the limit takes it whole, an
  // export of at most 16382 bytes leaves the last one out.
  HWND mle = MakeMle(MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, 300, 100);
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(16383))));
  std::string line(16384, 'x');
  EXPECT_EQ(Import(mle, line), 16383) << "one character more than the limit is not taken";
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 16383);
  // The overflow notice comes before the change notice, and both are sent for the same import.
  EXPECT_EQ(Notices(300), (std::vector<USHORT>{MLN_OVERFLOW, MLN_CHANGE}));
  IPT at = 0;
  ULONG room = 16382;
  EXPECT_EQ(SendLong(mle, MLM_EXPORT, &at, &room), 16382);
  EXPECT_EQ(at, 16382);
  EXPECT_EQ(room, 0u);
  // A limit below the text is refused and the old one stays.
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(100))));
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLIMIT), 16383);
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(-1))));
  // Typing past the limit is refused with a warning.
  Focus(mle);
  // The selection must be empty at the end of the text: typing replaces a selection, which would
  // make room for the new character.
  Send(mle, MLM_SETSEL, MPFROMLONG(16383), MPFROMLONG(16383));
  // The alarm count is reset just before typing so that the one alarm found afterwards belongs to
  // this key.
  PlatTestResetAlarms();
  Type("y");
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 16383);
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1u);
  // An import cut by the limit ends on a whole line end.
  HWND small = MakeMle();
  Send(small, MLM_SETTEXTLIMIT, MPFROMLONG(4));
  // The limit of 4 counts characters, so the line end uses up one of them, while the answer of 5
  // counts bytes.
  EXPECT_EQ(Import(small, "ab\r\ncd"), 5) << "a, b, CR LF and c";
  EXPECT_EQ(Export(small), "ab\r\nc");
}

TEST_F(Mle, WordWrapLineCountsAtAWidth) {
  const char kMono[] = "10.System Monospaced";
  HPS hps = WinGetPS(host);
  FATTRS attrs{};
  ASSERT_TRUE(plat::gpi::font_attrs_from_name_size(kMono, &attrs));
  GpiCreateLogFont(hps, nullptr, 1, &attrs);
  GpiSetCharSet(hps, 1);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  // Widths are built from the measured character width of a fixed-pitch font, so the expected line
  // counts follow from columns and not from pixel sizes.
  const LONG cw = fm.lAveCharWidth;
  ASSERT_GT(cw, 0);
  struct Case {
    const char *text;
    LONG columns;  // characters that fit a line
    // At 9 columns "aaaa bbbb" just fits and its trailing blank hangs past the edge, giving 2
    // lines; at 8 the second word no longer fits and each word gets its own line. The 21 letters
    // at 10 columns split into 10, 10 and 1.
    LONG lines;
  } cases[] = {
      {"", 10, 1},
      {"aaaa bbbb cccc dddd", 10, 2},  // the blank after bbbb still fits
      {"aaaa bbbb cccc dddd", 9, 2},
      {"aaaa bbbb cccc dddd", 8, 4},
      {"aaaa bbbb cccc dddd", 40, 1},
      {"abcdefghijklmnopqrstu", 10, 3},  // a word longer than the line is cut
      {"aaaa     bbbb", 6, 2},             // blanks hang past the edge
      {"one\r\ntwo words here\r\n\r\nx", 10, 5},
  };
  for (const Case &c : cases) {
    // The editor keeps 2 units free on each side of the text, hence 2 * 2 on top of the columns.
    // There is no border or scroll bar style to take more of the width.
    HWND mle = Control(WC_MLE, MLS_WORDWRAP, 10, 10, 2 * 2 + c.columns * cw, 200, 300);
    WinSetPresParam(mle, PP_FONTNAMESIZE, sizeof kMono, const_cast<char *>(kMono));
    Send(mle, MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
    Import(mle, c.text);
    EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), c.lines) << "\"" << c.text << "\" at " << c.columns;
    WinDestroyWindow(mle);
  }
  // Wider, the same text takes fewer lines; without wrap one a paragraph.
  HWND mle = Control(WC_MLE, MLS_WORDWRAP, 10, 10, 4 + 10 * cw, 200, 300);
  WinSetPresParam(mle, PP_FONTNAMESIZE, sizeof kMono, const_cast<char *>(kMono));
  Send(mle, MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
  Import(mle, "aaaa bbbb cccc dddd eeee ffff\r\nend");
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 4);
  EXPECT_EQ(SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(1)), 10);
  EXPECT_EQ(SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(25)), 2);
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINELENGTH, MPFROMLONG(12)), 10);
  // Resizing wraps the text again without a new import: "aaaa bbbb cccc", "dddd eeee ffff" and
  // "end".
  WinSetWindowPos(mle, NULLHANDLE, 0, 0, 4 + 15 * cw, 200, SWP_SIZE);
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 3);
  Send(mle, MLM_SETWRAP, MPFROMLONG(FALSE));
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 2);
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_QUERYWRAP)));
}

TEST_F(Mle, EditingKeys) {
  struct Case {
    const char *before;
    LONG anchor, cursor;
    std::vector<std::pair<Key, uint16_t>> keys;
    const char *typed;  // typed after the keys
    const char *after;
    // Positions count a line end as one character although the text shows it as two bytes. In
    // "ab\r\ncd" the c starts at 3, so Down from 1 lands on 4, the same column one line lower.
    LONG after_anchor, after_cursor;
  };
  const Case cases[] = {
      {"abc", 3, 3, {{Key::Backspace, 0}}, "", "ab", 2, 2},
      {"abc", 0, 0, {{Key::Delete, 0}}, "", "bc", 0, 0},
      {"abc", 0, 0, {{Key::Backspace, 0}}, "", "abc", 0, 0},
      {"abc", 1, 1, {{Key::End, ModShift}}, "x", "ax", 2, 2},
      {"abc", 2, 2, {{Key::Left, ModShift}, {Key::Left, ModShift}, {Key::Backspace, 0}}, "", "c", 0, 0},
      {"abc", 0, 3, {{Key::Left, 0}}, "", "abc", 0, 0},
      {"abc", 0, 3, {{Key::Right, 0}}, "", "abc", 3, 3},
      {"ab", 1, 1, {{Key::Enter, 0}}, "", "a\r\nb", 2, 2},
      {"ab\r\ncd", 1, 1, {{Key::Down, 0}}, "", "ab\r\ncd", 4, 4},
      {"ab\r\ncd", 4, 4, {{Key::Up, 0}, {Key::End, 0}}, "", "ab\r\ncd", 2, 2},
      {"ab\r\ncd", 4, 4, {{Key::Home, 0}}, "", "ab\r\ncd", 3, 3},
      {"ab\r\ncd", 4, 4, {{Key::Home, ModCtrl}}, "", "ab\r\ncd", 0, 0},
      {"ab\r\ncd", 0, 0, {{Key::End, ModCtrl | ModShift}}, "", "ab\r\ncd", 0, 5},
      {"ab\r\ncd", 2, 2, {{Key::Delete, 0}}, "", "abcd", 2, 2},
      {"one two", 7, 7, {{Key::Left, ModCtrl}}, "X", "one Xtwo", 5, 5},
      {"one two", 0, 0, {{Key::Right, ModCtrl}}, "X", "one Xtwo", 5, 5},
      {"ab", 1, 1, {{Key::Tab, 0}}, "", "a\tb", 2, 2},
      {"", 0, 0, {}, "h\xC3\xA9llo", "h\x82llo", 5, 5},  // é is 0x82 in the code page
      {"ab", 2, 2, {{Key::None, 0}}, "", "ab", 2, 2},
  };
  for (const Case &c : cases) {
    HWND mle = MakeMle();
    Import(mle, c.before);
    Focus(mle);
    Select(mle, c.anchor, c.cursor);
    // A Key::None entry sends the euro sign as a bare character; the code page has no place for
    // it, so the text must stay as it was.
    for (auto [key, mods] : c.keys) Press(key, mods, key == Key::None ? U'\u20AC' : 0);
    if (*c.typed) Type(c.typed);
    EXPECT_EQ(Export(mle), c.after) << "from \"" << c.before << "\"";
    EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{c.after_anchor, c.after_cursor})) << "from \"" << c.before << "\"";
    WinDestroyWindow(mle);
  }
}

TEST_F(Mle, TabGoesToTheDialogWithIgnoreTab) {
  HWND mle = MakeMle(MLS_IGNORETAB);
  Focus(mle);
  Type("a");
  Press(Key::Tab);
  EXPECT_EQ(Export(mle), "a");
  bool reached = false;
  // The owner must have been sent the key press itself. Releases are filtered out because Press
  // injects one too, and it would prove nothing about the press.
  for (const auto &m : log.Take())
    reached |= m.msg == WM_CHAR && m.hwnd == host && SHORT2FROMMP(m.mp2) == VK_TAB && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  EXPECT_TRUE(reached);
  EXPECT_EQ(LONGFROMMR(Send(mle, WM_QUERYDLGCODE)), static_cast<ULONG>(DLGC_MLE));
}

TEST_F(Mle, PageKeysScrollAndKeepTheCursorShown) {
  HWND mle = MakeMle(MLS_BORDER | MLS_VSCROLL, 200, 100);
  std::string text;
  // Forty line ends make 41 lines, numbered 0 to 40, the last one empty; that is where Ctrl+End
  // puts the cursor.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  Import(mle, text);
  Focus(mle);
  Press(Key::End, ModCtrl);
  LONG first = SendLong(mle, MLM_QUERYFIRSTCHAR);
  // A position of -1 asks for the line of the cursor.
  LONG cursor_line = SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(-1));
  EXPECT_EQ(cursor_line, 40);
  LONG top_line = SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(first));
  // How many lines fit depends on the font, so the top line is checked by bounds: it must have
  // scrolled near the end without passing the cursor.
  EXPECT_GT(top_line, 30);
  EXPECT_LE(top_line, cursor_line);
  Press(Key::PageUp);
  LONG after = SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(-1));
  EXPECT_LT(after, 40);
  EXPECT_GE(after, SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(SendLong(mle, MLM_QUERYFIRSTCHAR))));
  Press(Key::Home, ModCtrl);
  EXPECT_EQ(SendLong(mle, MLM_QUERYFIRSTCHAR), 0);
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETFIRSTCHAR, MPFROMLONG(SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(10))))));
  EXPECT_EQ(SendLong(mle, MLM_QUERYFIRSTCHAR), SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(10)));
}

TEST_F(Mle, QuerySelAnswersEachEnd) {
  HWND mle = MakeMle();
  Import(mle, "0123456789");
  Select(mle, 7, 2);
  // The smaller position is in the low half and the larger in the high half, whichever of them is
  // the anchor.
  EXPECT_EQ(LONGFROMMR(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINMAXSEL))), MAKEULONG(2, 7));
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 2);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MAXSEL)), 7);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{7, 2}));
  Select(mle, 50, -4);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{10, 0})) << "kept inside the text";
  Select(mle, 3, 3);
  ULONG both = LONGFROMMR(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINMAXSEL)));
  EXPECT_EQ(SHORT1FROMMP(MPFROMLONG(both)), SHORT2FROMMP(MPFROMLONG(both))) << "no selection: both ends alike";
}

TEST_F(Mle, ChangedFlagAndChangeNotices) {
  HWND mle = MakeMle();
  Import(mle, "text");
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED)));
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETCHANGED, MPFROMLONG(FALSE)))) << "answers the previous state";
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED)));
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED))) << "asking does not reset it";
  Focus(mle);
  // The import and the focus change have already logged notices, which would otherwise mix with
  // those of the typing.
  log.Clear();
  Press(Key::End, ModCtrl);
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED))) << "moving is no change";
  Type("s!");
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED)));
  // Each typed character sends its own change notice, and moving the cursor sent none.
  EXPECT_EQ(Notices(300), (std::vector<USHORT>{MLN_CHANGE, MLN_CHANGE}));
  Send(mle, MLM_SETCHANGED, MPFROMLONG(FALSE));
  Send(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(1));
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED)));
  EXPECT_EQ(Export(mle), "exts!");
  Focus(host);
  // Resetting the flag sends nothing; a delete by message sends a change notice just as typing
  // does.
  EXPECT_EQ(Notices(300), (std::vector<USHORT>{MLN_CHANGE, MLN_KILLFOCUS}));
}

TEST_F(Mle, ReadOnlyRefusesTheUserNotTheProgram) {
  HWND mle = MakeMle(MLS_READONLY);
  Import(mle, "fixed text");
  Send(mle, MLM_SETCHANGED, MPFROMLONG(FALSE));
  Focus(mle);
  // With "fixed" selected, a key that got through would visibly replace or remove text. The same
  // selection must survive the refused keys, since the copy further down expects it.
  Select(mle, 0, 5);
  Type("x");
  Press(Key::Backspace);
  Press(Key::Delete, ModShift);
  // The clipboard is filled so that the refused paste cannot be explained by there being nothing
  // to paste.
  headless->set_foreign_clipboard("pasted");
  Press(Key::Insert, ModShift);
  EXPECT_EQ(Export(mle), "fixed text");
  EXPECT_FALSE(LONGFROMMR(Send(mle, MLM_QUERYCHANGED)));
  EXPECT_EQ(SendLong(mle, MLM_CUT), 0);
  EXPECT_EQ(SendLong(mle, MLM_PASTE), 0);
  // Reading goes on: moving, selecting and copying.
  Press(Key::Insert, ModCtrl);
  EXPECT_EQ(headless->clipboard_utf8(), "fixed");
  Press(Key::End);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{10, 10}));
  // Enter is no use to it: the dialog gets it.
  log.Clear();
  Press(Key::Enter);
  bool reached = false;
  for (const auto &m : log.Take()) reached |= m.msg == WM_CHAR && m.hwnd == host && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
  EXPECT_TRUE(reached);
  // Messages still change the text.
  EXPECT_EQ(SendLong(mle, MLM_INSERT, const_cast<char *>("!")), 1);
  EXPECT_EQ(Export(mle), "fixed text!");
  EXPECT_TRUE(LONGFROMMR(Send(mle, MLM_SETREADONLY, MPFROMLONG(FALSE)))) << "it answers it was read-only";
  Type("?");
  EXPECT_EQ(Export(mle), "fixed text!?");
}

TEST_F(Mle, ClipboardKeysAndMessages) {
  HWND mle = MakeMle();
  Import(mle, "one\r\ntwo");
  Focus(mle);
  // Positions 2 to 5 cover the e, the line end and the t: three characters, but four bytes on the
  // clipboard.
  Select(mle, 2, 5);
  Press(Key::Insert, ModCtrl);
  EXPECT_EQ(headless->clipboard_utf8(), "e\r\nt") << "line ends as CR LF";
  Press(Key::Delete, ModShift);
  EXPECT_EQ(Export(mle), "onwo");
  Press(Key::Insert, ModShift);
  EXPECT_EQ(Export(mle), "one\r\ntwo");
  // Text from another program: what the code page cannot hold is left out.
  headless->set_foreign_clipboard("a\xE2\x82\xAC" "b\nc");
  Select(mle, 0, 0);
  // The answer counts characters: a, b, the line end and c. The lone LF became a line end and the
  // euro sign was dropped.
  EXPECT_EQ(SendLong(mle, MLM_PASTE), 4);
  EXPECT_EQ(Export(mle), "ab\r\ncone\r\ntwo");
  Select(mle, 0, 2);
  EXPECT_EQ(SendLong(mle, MLM_COPY), 2);
  EXPECT_EQ(headless->clipboard_utf8(), "ab");
  EXPECT_EQ(SendLong(mle, MLM_CUT), 2);
  EXPECT_EQ(SendLong(mle, MLM_CLEAR), 0) << "nothing selected any more";
  EXPECT_EQ(Export(mle), "\r\ncone\r\ntwo");
}

TEST_F(Mle, MouseSetsTheCursorAndSelects) {
  HWND mle = MakeMle(MLS_BORDER, 200, 100);
  Import(mle, "alpha beta gamma\r\nsecond line");
  RECTL r = Rect(mle);
  // Window coordinates grow upward, so the first line lies just below yTop. The distances step
  // over the border and the margin and then into the line.
  LONG line1 = r.yTop - 2 - 2 - 6;  // inside the first line
  Click(mle, 4, line1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mle);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{0, 0}));
  Press(mle, 4, line1);
  // The pointer goes well past the last letter, which selects up to the line end at 16 and not
  // into the next line.
  MoveTo(mle, 190, line1);
  Release(mle, 190, line1);
  EXPECT_EQ(Sel(mle), (std::pair<LONG, LONG>{0, 16})) << "dragged to the end of the line";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // A double click takes the word.
  HPS hps = WinGetPS(mle);
  POINTL box[TXTBOX_COUNT];
  // Measuring "alpha be" gives a point in the middle of "beta" whatever the font is. The word
  // covers positions 6 to 10.
  GpiQueryTextBox(hps, 8, "alpha be", TXTBOX_COUNT, box);
  WinReleasePS(hps);
  Click(mle, 2 + 2 + box[TXTBOX_CONCAT].x, line1, 0, true);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 6);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MAXSEL)), 10);
}

TEST_F(Mle, WindowTextUsesCrLf) {
  HWND mle = MakeMle();
  WinSetWindowText(mle, "top\r\nbottom");
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 2);
  EXPECT_EQ(Text(mle), "top\r\nbottom");
  // The length is in bytes with CR LF for the line end: 3 + 2 + 6.
  EXPECT_EQ(WinQueryWindowTextLength(mle), 11);
  char small[6];
  EXPECT_EQ(WinQueryWindowText(mle, sizeof small, small), 5);
  EXPECT_STREQ(small, "top\r\n");
  char tiny[5];
  // Five bytes leave room for four and the terminator, but the fourth would be the CR alone, so
  // the copy stops after "top".
  EXPECT_EQ(WinQueryWindowText(mle, sizeof tiny, tiny), 3) << "a line end is never split";
}

}  // namespace
