// Accelerator tables: loading, translating WM_CHAR into commands, keys that
// match nothing, commands of disabled menu items, and the table calls.
#include <vector>

#include "frames_fixture.h"

namespace {

// Feeds made-up WM_CHAR messages to WinTranslateAccel and checks how a matching accelerator
// rewrites them in place. Each test starts with a recording frame window and the table IDR_MAIN,
// loaded from the fixture's module. A match replaces the message with a command for the frame; a
// key that matches nothing leaves it as it was; and a match whose menu item is disabled turns it
// into WM_NULL. The remaining tests follow the table handles through setting, copying, creating
// and destroying, and try damaged resources.
class AccelTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    frame = Recording(HWND_OBJECT, 0, NULLHANDLE, "frame");
    ASSERT_NE(frame, NULLHANDLE);
    haccel = WinLoadAccelTable(hab, hmod, IDR_MAIN);
    ASSERT_NE(haccel, NULLHANDLE);
  }
  void TearDown() override {
    // A test that destroys the table itself sets the handle to null, so it is not destroyed twice.
    if (haccel) WinDestroyAccelTable(haccel);
    FramesTest::TearDown();
  }

  // Packs the fields as WM_CHAR carries them: flags, a repeat count of 1 and the scan code in mp1,
  // character and virtual key in mp2. The window 77 is a marker, so a translated message must show
  // the frame in its place.
  static QMSG Char(USHORT fs, USHORT chr, USHORT vkey = 0, UCHAR scancode = 0) {
    QMSG q = {};
    q.hwnd = 77;
    q.msg = WM_CHAR;
    q.mp1 = MPFROM2SHORT(fs, MAKESHORT(1, scancode));
    q.mp2 = MPFROM2SHORT(chr, vkey);
    return q;
  }

  HWND frame = NULLHANDLE;
  HACCEL haccel = NULLHANDLE;
};

TEST_F(AccelTest, KeysTranslateToTheirCommands) {
  // Modifiers have to agree, with one exception: Shift does not matter for the Ctrl letters, so
  // "n" and "N" both give IDM_NEW. The Alt+x entry does tell case apart, and for virtual keys
  // Shift decides, as F5 shows.
  struct Case {
    const char *why;
    QMSG in;
    ULONG msg;  // WM_NULL: not translated
    USHORT cmd;
  } cases[] = {
      {"Ctrl+N", Char(KC_CHAR | KC_CTRL, 'n'), WM_COMMAND, IDM_NEW},
      {"Ctrl+Shift+N", Char(KC_CHAR | KC_CTRL | KC_SHIFT, 'N'), WM_COMMAND, IDM_NEW},
      {"Ctrl+N without KC_CHAR", Char(KC_CTRL | KC_VIRTUALKEY, 'n'), WM_COMMAND, IDM_NEW},
      {"Ctrl+Q", Char(KC_CHAR | KC_CTRL, 'q'), WM_COMMAND, IDM_EXIT},
      {"plain n", Char(KC_CHAR, 'n'), WM_NULL, 0},
      {"Alt+N", Char(KC_CHAR | KC_ALT, 'n'), WM_NULL, 0},
      {"Ctrl+Alt+N", Char(KC_CHAR | KC_CTRL | KC_ALT, 'n'), WM_NULL, 0},
      {"Ctrl+N released", Char(KC_CHAR | KC_CTRL | KC_KEYUP, 'n'), WM_NULL, 0},
      {"F3", Char(KC_VIRTUALKEY, 0, VK_F3), WM_COMMAND, IDM_EXIT},
      {"Shift+F3", Char(KC_VIRTUALKEY | KC_SHIFT, 0, VK_F3), WM_NULL, 0},
      {"F5 without Shift", Char(KC_VIRTUALKEY, 0, VK_F5), WM_NULL, 0},
      {"Shift+F5", Char(KC_VIRTUALKEY | KC_SHIFT, 0, VK_F5), WM_COMMAND, IDM_HELPINDEX},
      {"Alt+F9", Char(KC_VIRTUALKEY | KC_ALT, 0, VK_F9), WM_SYSCOMMAND, SC_MINIMIZE},
      {"Alt+x", Char(KC_CHAR | KC_ALT, 'x'), WM_COMMAND, 777},
      {"Alt+X (other case)", Char(KC_CHAR | KC_ALT | KC_SHIFT, 'X'), WM_NULL, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // Translation writes into the message, so it works on a copy of the case.
    QMSG q = c.in;
    BOOL translated = WinTranslateAccel(hab, frame, haccel, &q);
    if (c.msg == WM_NULL) {
      EXPECT_FALSE(translated);
      EXPECT_EQ(q.msg, static_cast<ULONG>(WM_CHAR));
      continue;
    }
    ASSERT_TRUE(translated);
    EXPECT_EQ(q.hwnd, frame);
    EXPECT_EQ(q.msg, c.msg);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), c.cmd);
    // The second parameter tells the receiver that the command came from an accelerator and not
    // from the pointer.
    EXPECT_EQ(SHORT1FROMMP(q.mp2), CMDSRC_ACCELERATOR);
    EXPECT_EQ(SHORT2FROMMP(q.mp2), FALSE);
  }
}

TEST_F(AccelTest, OtherMessagesAreLeftAlone) {
  QMSG q = Char(KC_CHAR | KC_CTRL, 'n');
  // The parameters still describe Ctrl+N; only the message number keeps it from being translated.
  q.msg = WM_COMMAND;
  EXPECT_FALSE(WinTranslateAccel(hab, frame, haccel, &q));
  q = Char(KC_CHAR | KC_CTRL, 'n');
  EXPECT_FALSE(WinTranslateAccel(hab, frame, 0xC0001234, &q));
  EXPECT_FALSE(WinTranslateAccel(hab, frame, haccel, nullptr));
}

// The command of a disabled menu item is not given, and its key is used up.
TEST_F(AccelTest, DisabledMenuItemsSwallowTheirKeys) {
  // With a menu on the frame, the state of the item with the same command decides what becomes of
  // the key.
  HWND menu = WinLoadMenu(frame, hmod, IDR_MAIN);
  ASSERT_NE(menu, NULLHANDLE);
  QMSG q = Char(KC_CHAR | KC_CTRL, 'c');  // IDM_CHANGE starts disabled
  EXPECT_TRUE(WinTranslateAccel(hab, frame, haccel, &q));
  // TRUE together with WM_NULL means that the key is used up: the caller must not pass it on as a
  // character.
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_NULL));

  // The first value of the last parameter is the mask and the second the new state, so 0 clears
  // MIA_DISABLED here and the repeated constant below sets it.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_CHANGE, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  q = Char(KC_CHAR | KC_CTRL, 'c');
  ASSERT_TRUE(WinTranslateAccel(hab, frame, haccel, &q));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_COMMAND));
  EXPECT_EQ(SHORT1FROMMP(q.mp1), IDM_CHANGE);

  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_NEW, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  q = Char(KC_CHAR | KC_CTRL, 'N');
  EXPECT_TRUE(WinTranslateAccel(hab, frame, haccel, &q));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_NULL));
}

TEST_F(AccelTest, TablesOfFramesAndQueues) {
  EXPECT_EQ(WinQueryAccelTable(hab, frame), NULLHANDLE);
  EXPECT_TRUE(WinSetAccelTable(hab, haccel, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), haccel);
  // A null window selects the table of the queue instead of a frame's.
  EXPECT_TRUE(WinSetAccelTable(hab, haccel, NULLHANDLE));
  EXPECT_EQ(WinQueryAccelTable(hab, NULLHANDLE), haccel);
  EXPECT_FALSE(WinSetAccelTable(hab, 0xC0009999, frame));
  EXPECT_FALSE(WinSetAccelTable(hab, haccel, 0x8000FFFF));

  // A destroyed table is nobody's table any more, and its handle is stale.
  EXPECT_TRUE(WinDestroyAccelTable(haccel));
  // Destroying the table clears it in both places where it was set, so neither query returns the
  // stale handle.
  EXPECT_EQ(WinQueryAccelTable(hab, frame), NULLHANDLE);
  EXPECT_EQ(WinQueryAccelTable(hab, NULLHANDLE), NULLHANDLE);
  EXPECT_FALSE(WinDestroyAccelTable(haccel));
  QMSG q = Char(KC_CHAR | KC_CTRL, 'n');
  EXPECT_FALSE(WinTranslateAccel(hab, frame, haccel, &q));
  // Keeps TearDown from destroying the table again.
  haccel = NULLHANDLE;
}

TEST_F(AccelTest, CreateAndCopy) {
  // With no buffer the call only reports the size: a 4-byte header and ten entries of 6 bytes make
  // 64.
  ULONG needed = WinCopyAccelTable(haccel, nullptr, 0);
  EXPECT_EQ(needed, 4u + 10 * sizeof(ACCEL));
  std::vector<BYTE> buffer(needed);
  auto *copy = reinterpret_cast<PACCELTABLE>(buffer.data());
  EXPECT_EQ(WinCopyAccelTable(haccel, copy, needed), needed);
  EXPECT_EQ(copy->cAccel, 10);
  EXPECT_EQ(copy->codepage, 437);
  EXPECT_EQ(copy->aaccel[0].fs, AF_CHAR | AF_CONTROL);
  EXPECT_EQ(copy->aaccel[0].key, 'N');
  EXPECT_EQ(copy->aaccel[0].cmd, IDM_NEW);
  // A short buffer takes the entries that fit.
  EXPECT_EQ(WinCopyAccelTable(haccel, copy, 4 + 2 * sizeof(ACCEL)), 4u + 2 * sizeof(ACCEL));
  // The count is cut to match: 4 + 2 * 6 = 16 bytes hold two entries, so the short copy is still a
  // valid table.
  EXPECT_EQ(copy->cAccel, 2);

  // The copied buffer now serves as input for a table with a single entry.
  copy->cAccel = 1;
  copy->aaccel[0] = ACCEL{AF_VIRTUALKEY, VK_F2, 42};
  HACCEL made = WinCreateAccelTable(hab, copy);
  ASSERT_NE(made, NULLHANDLE);
  QMSG q = Char(KC_VIRTUALKEY, 0, VK_F2);
  ASSERT_TRUE(WinTranslateAccel(hab, frame, made, &q));
  EXPECT_EQ(SHORT1FROMMP(q.mp1), 42);
  EXPECT_TRUE(WinDestroyAccelTable(made));
  copy->cAccel = ACCEL_MAX_ENTRIES + 1;
  EXPECT_EQ(WinCreateAccelTable(hab, copy), NULLHANDLE);
}

TEST_F(AccelTest, MissingOrDamagedTablesDoNotLoad) {
  EXPECT_EQ(WinLoadAccelTable(hab, hmod, 4242), NULLHANDLE);
  EXPECT_EQ(WinLoadAccelTable(hab, hmod, IDR_BAD_ICON), NULLHANDLE);  // RCDATA, not a table
  // Counts that do not match the bytes.
  static const BYTE too_short[] = {2, 0, 0xB5, 1, 1, 0, 'n', 0, 1, 2};
  // The table above announces two entries and carries one; this one announces none and has two
  // bytes left over.
  static const BYTE too_long[] = {0, 0, 0xB5, 1, 1, 0};
  static const BYTE no_header[] = {1};
  static const PLATRESOURCE damaged[] = {
      {RT_ACCELTABLE, 1, sizeof too_short, too_short},
      {RT_ACCELTABLE, 2, sizeof too_long, too_long},
      {RT_ACCELTABLE, 3, sizeof no_header, no_header},
  };
  static const PLATRESOURCETABLE table = {"FRAMEBADACCEL", 3, damaged};
  ASSERT_EQ(PlatRegisterResources(&table), NO_ERROR);
  HMODULE bad = 0;
  // The module has to be registered first, as its handle is looked up by name.
  ASSERT_EQ(DosQueryModuleHandle("FRAMEBADACCEL", &bad), NO_ERROR);
  for (ULONG id = 1; id <= 3; ++id) EXPECT_EQ(WinLoadAccelTable(hab, bad, id), NULLHANDLE) << id;
}

}  // namespace
