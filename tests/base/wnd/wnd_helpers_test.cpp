// The window helpers: placement kept in the profile, layout in text units,
// list and entry filling, and the frame conveniences.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "b2base/wnd.h"
#include "os2plat.h"
#include "plat/wintest.h"

namespace {

// Runs the window helpers against real frames, controls and profile entries on the test platform
// and reads the results back through the window API. The fixture supplies frames at a known
// default place, plain windows of a known size and child controls found by id. Placement tests
// save from one frame and apply to a second, or write the "SWP" and "RESTORE" entries byte by byte
// and check whether they are accepted. Those entries outlive a window, so SetUp deletes them
// before each test. The layout tests compare pel values worked out from testStyle().
constexpr char kApp[] = "WndTest";

// Leaves every message to the default procedure; the class exists so that frames can have a client
// window.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Chosen so the layout arithmetic has no remainders: half a character (8 / 2) and a quarter line
// (16 / 4) are both 4 pels. The two margins add up to 3 characters, or 24 pels, which turns a
// width of 400 into an inner width of 376.
STYLE testStyle() {
  STYLE style{};
  style.charWidth = 8;
  style.lineHeight = 16;
  style.descender = 3;
  style.leftMargin = 1;
  style.rightMargin = 2;
  return style;
}

// Where a frame is and how large: compared whole, printed readably.
struct Place {
  LONG x, y, cx, cy;
  bool operator==(const Place &) const = default;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of Place; without it a
// failed comparison would print raw bytes.
void PrintTo(const Place &p, std::ostream *os) { *os << p.x << ", " << p.y << ", " << p.cx << " x " << p.cy; }

Place placeOf(HWND frame) {
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  return {swp.x, swp.y, swp.cx, swp.cy};
}

// Gives each test its own anchor, queue and client class. The windows list holds the top-level
// windows for TearDown; child controls are not listed, because they are destroyed with their
// parent.
class WndHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "WndTestClient", ClientProc, 0, 0));
    // Every test starts as a first run: no place saved by an earlier one.
    PrfWriteProfileData(HINI_USERPROFILE, kApp, "SWP", nullptr, 0);
    // A null buffer deletes the key instead of storing an empty entry, so a later read finds
    // nothing.
    PrfWriteProfileData(HINI_USERPROFILE, kApp, "RESTORE", nullptr, 0);
  }
  void TearDown() override {
    // Windows go before the queue they belong to.
    for (HWND w : windows) WinDestroyWindow(w);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  HWND makeFrame(HWND *client) {
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "WndTestClient", "Test", 0, 0, 0, client);
    EXPECT_NE(frame, NULLHANDLE);
    // This is the default place the placement tests measure against: a frame still at 40, 50 with
    // 300 x 200 has had nothing applied.
    WinSetWindowPos(frame, HWND_TOP, 40, 50, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    windows.push_back(frame);
    return frame;
  }
  // The parent is also the owner, and the id is what the helpers are given to find the control.
  HWND makeChild(PCSZ cls, ULONG style, ULONG id, HWND parent, LONG cx = 200, LONG cy = 100) {
    HWND w = WinCreateWindow(parent, cls, "", WS_VISIBLE | style, 0, 0, cx, cy, parent, HWND_TOP, id, nullptr,
                             nullptr);
    EXPECT_NE(w, NULLHANDLE);
    return w;
  }
  // It has no frame or border, so its 400 x 300 is the full area the layout formulas work with.
  HWND makeDialogLike() {
    HWND w = WinCreateWindow(HWND_DESKTOP, "WndTestClient", "", 0, 0, 0, 400, 300, NULLHANDLE, HWND_TOP, 1,
                             nullptr, nullptr);
    windows.push_back(w);
    return w;
  }
  // Serves list boxes and combo boxes alike, since both answer the LM_ messages. Texts are cut at
  // 63 characters by the local buffer.
  static std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i) {
      char text[64] = "";
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
      out.push_back(text);
    }
    return out;
  }
  HAB hab;
  HMQ hmq;
  std::vector<HWND> windows;
};

// ----- Placement -----------------------------------------------------------

TEST_F(WndHelpers, AFirstRunKeepsTheDefaultsAndAnswersFalse) {
  HWND client;
  HWND frame = makeFrame(&client);
  // The helper is handed the client but has to place its frame, which is why the frame is queried
  // afterwards.
  EXPECT_FALSE(WNDSETWINDOWPOSITION(client, kApp));
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.cx, 300);
}

TEST_F(WndHelpers, ANormalWindowComesBackToItsRectangleInOneCall) {
  HWND client;
  HWND frame = makeFrame(&client);
  // Moved away from the defaults, so the second frame can only match if the saved place was really
  // applied.
  WinSetWindowPos(frame, HWND_TOP, 70, 80, 320, 240, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(WNDSAVEWINDOWPOSITION(client, kApp));

  unsigned char record[36];
  // The size goes in as the buffer's capacity and comes back as the number of bytes read.
  ULONG size = sizeof record;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, kApp, "SWP", record, &size));
  EXPECT_EQ(size, 36u);
  EXPECT_EQ(record[16] | record[17] << 8, 70);  // x at offset 16, little-endian
  // The same buffer now takes the smaller entry, four 16-bit words.
  size = 8;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, kApp, "RESTORE", record, &size));
  EXPECT_EQ(size, 8u);

  // Only "SWP" is read for a normal window: a damaged "RESTORE" is ignored.
  PrfWriteProfileData(HINI_USERPROFILE, kApp, "RESTORE", nullptr, 0);
  HWND client2;
  HWND frame2 = makeFrame(&client2);
  ASSERT_TRUE(WNDSETWINDOWPOSITION(client2, kApp));
  EXPECT_EQ(placeOf(frame2), (Place{70, 80, 320, 240}));
}

TEST_F(WndHelpers, AMinimisedWindowComesBackMinimisedAndRestoresToItsNormalPlace) {
  HWND client;
  HWND frame = makeFrame(&client);
  WinSetWindowPos(frame, HWND_TOP, 60, 90, 310, 210, SWP_MOVE | SWP_SIZE);
  // Minimising changes the frame's current position, so the normal rectangle has to be saved from
  // the frame's restore words. That is what the "RESTORE" entry carries.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  ASSERT_TRUE(WNDSAVEWINDOWPOSITION(client, kApp));

  HWND client2;
  HWND frame2 = makeFrame(&client2);
  ASSERT_TRUE(WNDSETWINDOWPOSITION(client2, kApp));
  EXPECT_TRUE(WinQueryWindowULong(frame2, QWL_STYLE) & WS_MINIMIZED);
  // The words must be in place before the restore below, which takes the normal rectangle from
  // them.
  EXPECT_EQ(WinQueryWindowUShort(frame2, QWS_XRESTORE), 60);
  EXPECT_EQ(WinQueryWindowUShort(frame2, QWS_CYRESTORE), 210);
  WinSetWindowPos(frame2, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_EQ(placeOf(frame2), (Place{60, 90, 310, 210}));
}

TEST_F(WndHelpers, AStateRecordWithoutItsRestoreRectangleChangesNothing) {
  HWND client;
  HWND frame = makeFrame(&client);
  unsigned char record[36] = {};
  // The flags are stored low byte first and SWP_MINIMIZE is 0x0400, so its bit belongs in byte 1.
  // SetUp has already removed "RESTORE", which leaves a state without a rectangle.
  record[1] = SWP_MINIMIZE >> 8;
  PrfWriteProfileData(HINI_USERPROFILE, kApp, "SWP", record, sizeof record);
  EXPECT_FALSE(WNDSETWINDOWPOSITION(client, kApp));
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
}

// ----- Saved places that cannot be used ------------------------------------

// A saved place as a profile may hold it: the state flags and the frame's
// rectangle (in "SWP" for a normal window, in "RESTORE" for the others).
struct SavedPlace {
  const char *name;
  ULONG state;  // SWP_RESTORE, SWP_MINIMIZE or SWP_MAXIMIZE
  LONG x, y, cx, cy;
};

void PrintTo(const SavedPlace &place, std::ostream *os) { *os << place.name; }

// Writes both entries whatever the state. "SWP" holds 32-bit values in the order flags, cy, cx, y,
// x, and its last 16 bytes stay zero; "RESTORE" holds x, y, cx, cy as 16-bit words.
void writeSavedPlace(const SavedPlace &place) {
  // Shifting the bytes out low end first gives the stored order on any host.
  auto put = [](unsigned char *at, ULONG value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
  };
  unsigned char record[36] = {};
  put(record, place.state | SWP_MOVE | SWP_SIZE | SWP_SHOW);
  put(record + 4, static_cast<ULONG>(place.cy));
  put(record + 8, static_cast<ULONG>(place.cx));
  put(record + 12, static_cast<ULONG>(place.y));
  // Negative positions are kept as two's complement: -300 becomes 0xFFFFFED4, stored as D4 FE FF
  // FF.
  put(record + 16, static_cast<ULONG>(place.x));
  PrfWriteProfileData(HINI_USERPROFILE, kApp, "SWP", record, sizeof record);
  const LONG words[4] = {place.x, place.y, place.cx, place.cy};
  unsigned char restore[8];
  for (int i = 0; i < 4; ++i) {
    // Only the low 16 bits are kept: 2000 is 0x07D0 and is stored as D0 07.
    restore[2 * i] = static_cast<unsigned char>(words[i]);
    restore[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
  }
  PrfWriteProfileData(HINI_USERPROFILE, kApp, "RESTORE", restore, sizeof restore);
}

// Adds a SavedPlace parameter to the fixture, so each refused place runs as its own test with a
// fresh profile.
class UnusableSavedPlace : public WndHelpers, public ::testing::WithParamInterface<SavedPlace> {};

// The frame starts where it would with nothing saved (makeFrame's 40, 50,
// 300 x 200, normal), and the answer says nothing was applied.
TEST_P(UnusableSavedPlace, IsNotUsedAndTheFrameKeepsItsDefaults) {
  writeSavedPlace(GetParam());
  HWND client;
  HWND frame = makeFrame(&client);
  EXPECT_FALSE(WNDSETWINDOWPOSITION(client, kApp));
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.y, 50);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
  // The state must be normal as well, and the restore width below shows that a refused minimised
  // or maximised place did not reach the restore words either.
  EXPECT_TRUE(swp.fl & SWP_RESTORE);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CXRESTORE), 300);
}

// The headless screen is 1024 x 768.
INSTANTIATE_TEST_SUITE_P(
    WndHelpers, UnusableSavedPlace,
    ::testing::Values(SavedPlace{"OnePelSquare", SWP_RESTORE, 0, 767, 1, 1},
                      SavedPlace{"SmallerThanTheFrameCanBe", SWP_RESTORE, 100, 100, 20, 8},
                      SavedPlace{"RightOfTheScreen", SWP_RESTORE, 1024, 100, 300, 200},
                      SavedPlace{"AboveTheScreen", SWP_RESTORE, 100, 768, 300, 200},
                      SavedPlace{"LeftOfTheScreen", SWP_RESTORE, -300, 100, 300, 200},
                      SavedPlace{"BelowTheScreen", SWP_RESTORE, 100, -200, 300, 200},
                      SavedPlace{"MinimisedOverAOnePelSquare", SWP_MINIMIZE, 0, 0, 1, 1},
                      SavedPlace{"MaximisedOverAPlaceOffTheScreen", SWP_MAXIMIZE, 2000, 100, 300, 200}),
    [](const ::testing::TestParamInfo<SavedPlace> &info) { return std::string(info.param.name); });

TEST_F(WndHelpers, APlacePartlyOnTheScreenIsUsed) {
  // Of this frame 50 pels of width (300 - 250) and 68 of height (768 - 700) are on the screen. It
  // is applied as stored, not pulled fully into view.
  writeSavedPlace({"", SWP_RESTORE, -250, 700, 300, 200});
  HWND client;
  HWND frame = makeFrame(&client);
  EXPECT_TRUE(WNDSETWINDOWPOSITION(client, kApp));
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, -250);
  EXPECT_EQ(swp.y, 700);
}

TEST_F(WndHelpers, AOnePelProfileRecoversAtTheNextSave) {
  writeSavedPlace({"", SWP_RESTORE, 0, 767, 1, 1});
  HWND client;
  HWND frame = makeFrame(&client);
  EXPECT_FALSE(WNDSETWINDOWPOSITION(client, kApp));
  // Saving after the refusal replaces the one-pel record with the default place the frame kept.
  ASSERT_TRUE(WNDSAVEWINDOWPOSITION(client, kApp));
  WinDestroyWindow(frame);
  // The frame was destroyed by hand, so it must leave the list or TearDown would destroy it again.
  windows.clear();

  HWND client2;
  HWND frame2 = makeFrame(&client2);
  WinSetWindowPos(frame2, HWND_TOP, 0, 0, 0, 0, SWP_MOVE | SWP_SIZE);  // no longer the defaults
  EXPECT_TRUE(WNDSETWINDOWPOSITION(client2, kApp));
  SWP swp;
  WinQueryWindowPos(frame2, &swp);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
}

// A stored record of the wrong size is some other or a damaged entry: it is
// not applied, the window keeps its place and the answer is a first run's.
TEST_F(WndHelpers, PlacementRecordsOfTheWrongSizeAreIgnored) {
  // Each case has one wrong size and keeps the other right, 36 bytes for "SWP" and 8 for
  // "RESTORE", so a refusal can be traced to a single entry.
  struct Case {
    const char *name;
    ULONG swpSize;
    ULONG restoreSize;
    ULONG state;
  } cases[] = {
      {"8-byte SWP with the restore flag", 8, 8, SWP_RESTORE},
      {"35-byte SWP with the restore flag", 35, 8, SWP_RESTORE},
      {"37-byte SWP with the restore flag", 37, 8, SWP_RESTORE},
      {"minimised, 6-byte RESTORE", 36, 6, SWP_MINIMIZE},
      {"maximised, 9-byte RESTORE", 36, 9, SWP_MAXIMIZE},
  };
  for (const Case &c : cases) {
    HWND client;
    HWND frame = makeFrame(&client);  // 40, 50, 300 x 200
    // Larger than a valid record, so that the 37-byte case still reads inside the array.
    unsigned char record[40] = {};
    for (int i = 0; i < 4; ++i) record[i] = static_cast<unsigned char>(c.state >> (8 * i));
    record[4] = 10;  // a height of 10 and a width of 0 if it were applied
    PrfWriteProfileData(HINI_USERPROFILE, kApp, "SWP", record, c.swpSize);
    unsigned char restore[10] = {5, 0, 5, 0, 5, 0, 5, 0, 5, 0};
    PrfWriteProfileData(HINI_USERPROFILE, kApp, "RESTORE", restore, c.restoreSize);
    EXPECT_FALSE(WNDSETWINDOWPOSITION(client, kApp)) << c.name;
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 40) << c.name;
    EXPECT_EQ(swp.cx, 300) << c.name;
    EXPECT_EQ(swp.cy, 200) << c.name;
    EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED)) << c.name;
    // Each restore word written above is 5, so finding 5 here would mean the entry had been
    // applied.
    EXPECT_NE(WinQueryWindowUShort(frame, QWS_XRESTORE), 5) << c.name;
  }
}

// ----- Layout in text units ------------------------------------------------

TEST_F(WndHelpers, SizesAndPositionsFollowTheTextUnitTable) {
  HWND w = makeDialogLike();  // 400 x 300
  STYLE style = testStyle();  // cw 8, lh 16, descender 3, margins 1 and 2
  // Row three as an example: x -4 gives the width 376 - 16 = 360 and the position -16 + 400 - 16 =
  // 368; y -2 gives the height 300 - 8 = 292 and the position 8 - 3 = 5.
  struct Case {
    LONG x, y, cx, cy, px, py;
  } cases[] = {
      // size: x>0 x*cw/2; 0: W - 3*cw; <0 adds.  y>0 y*lh/4; 0: H; <0 adds.
      // position: x>=0 x*cw/2 + cw; <0 x*cw/2 + W - 2*cw.  y>0 H - y*lh/4;
      // y<=0 -(y*lh/4) - descender.
      {4, 2, 16, 8, 24, 292},
      {0, 0, 376, 300, 8, -3},
      {-4, -2, 360, 292, 368, 5},
      {3, 3, 12, 12, 20, 288},
      {-1, -1, 372, 296, 380, 1},
  };
  for (const Case &c : cases) {
    // No case expects -99, so an output the helper leaves unwritten shows up as a failure.
    LONG cx = -99, cy = -99, px = -99, py = -99;
    WNDMAPSIZE(w, c.x, c.y, &cx, &cy, &style);
    WNDMAPPOSITION(w, c.x, c.y, &px, &py, &style);
    EXPECT_EQ(cx, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(cy, c.cy) << c.x << "," << c.y;
    EXPECT_EQ(px, c.px) << c.x << "," << c.y;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y;
  }
}

TEST_F(WndHelpers, OkAndCancelSitAtAThirdAndTwoThirdsOfTheInnerWidth) {
  HWND w = makeDialogLike();
  HWND ok = makeChild(WC_BUTTON, BS_PUSHBUTTON, 700, w);
  HWND cancel = makeChild(WC_BUTTON, BS_PUSHBUTTON, 701, w);
  STYLE style = testStyle();
  WNDSIZEANDPOSOKCANCEL(w, 700, 701, -4, &style);
  SWP a, b;
  WinQueryWindowPos(ok, &a);
  WinQueryWindowPos(cancel, &b);
  // Buttons 24 x 8 units = 96 x 32; inner width 376; row at -(-4*4) - 3 = 13.
  EXPECT_EQ(a.cx, 96);
  EXPECT_EQ(a.cy, 32);
  // 48 is half a button's width, which centres the buttons on the thirds: 376 / 3 = 125 gives x
  // 77, and 752 / 3 = 250 gives x 202.
  EXPECT_EQ(a.x, 376 / 3 - 48);
  EXPECT_EQ(b.x, 2 * 376 / 3 - 48);
  EXPECT_EQ(a.y, 13);
  EXPECT_EQ(b.y, 13);
}

TEST_F(WndHelpers, WindowSizeAndFrameRecordAgreeWithTheFrameArithmetic) {
  HWND client;
  HWND frame = makeFrame(&client);
  STYLE style = testStyle();
  // These are whole characters and lines, not the half and quarter units of WNDMAPSIZE: 30 * 8 =
  // 240 and 5 * 16 = 80. They size the client, and the frame grows around it.
  ASSERT_TRUE(WNDSETWINDOWSIZE(frame, 30, 5, &style));
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  EXPECT_EQ(rect.xRight - rect.xLeft, 240);
  EXPECT_EQ(rect.yTop - rect.yBottom, 80);

  SWP clientSwp{};
  clientSwp.x = 100;
  clientSwp.y = 120;
  clientSwp.cx = 200;
  clientSwp.cy = 150;
  clientSwp.fl = SWP_MOVE | SWP_SIZE;
  SWP frameSwp{};
  // Without a record to fill the answer is null; otherwise it is the caller's own record.
  EXPECT_EQ(WNDCALCFRAMESWP(client, &clientSwp, nullptr), nullptr);
  ASSERT_EQ(WNDCALCFRAMESWP(client, &clientSwp, &frameSwp), &frameSwp);
  EXPECT_EQ(frameSwp.hwnd, frame);
  EXPECT_EQ(frameSwp.fl, clientSwp.fl);
  // Turning the frame record back gives the client's place.
  RECTL back{frameSwp.x, frameSwp.y, frameSwp.x + frameSwp.cx, frameSwp.y + frameSwp.cy};
  // TRUE converts from frame to client, the reverse of what the helper did, so the test needs no
  // border widths of its own.
  ASSERT_TRUE(WinCalcFrameRect(frame, &back, TRUE));
  EXPECT_EQ(back.xLeft, 100);
  EXPECT_EQ(back.yBottom, 120);
  EXPECT_EQ(back.xRight - back.xLeft, 200);
  EXPECT_EQ(back.yTop - back.yBottom, 150);
  // Shows that the borders were really added; a helper that merely copied the record would fail
  // here.
  EXPECT_GT(frameSwp.cx, 200);
}

// ----- Lists, entry fields, editor ----------------------------------------

TEST_F(WndHelpers, NumberRangesFillTheListOrLeaveIt) {
  HWND w = makeDialogLike();
  HWND list = makeChild(WC_LISTBOX, 0, 10, w);
  // Both ends are included: 55 / 5 + 1 = 12 entries.
  WNDFILLLISTBOXRANGE(w, 10, 0, 55, 5);
  std::vector<std::string> five = items(list);
  ASSERT_EQ(five.size(), 12u);
  EXPECT_EQ(five.front(), "0");
  EXPECT_EQ(five[1], "5");
  EXPECT_EQ(five.back(), "55");
  // The count is again 12, not 24, because a fill replaces the old entries.
  WNDFILLLISTBOXRANGE(w, 10, 1, 12, 1);
  std::vector<std::string> months = items(list);
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months.back(), "12");
  WNDFILLLISTBOXRANGE(w, 10, 9, 3, 1);  // first above last: untouched
  EXPECT_EQ(items(list), months);
  WNDFILLLISTBOXRANGE(w, 10, 7, 7, 0);  // a step of 0 still ends
  EXPECT_EQ(items(list), std::vector<std::string>{"7"});
  // 0xFFFFFFF0 + 10 is 0xFFFFFFFA and still in range. Another 10 would wrap to 4, below the last
  // value, so the loop has to stop after two entries.
  WNDFILLLISTBOXRANGE(w, 10, 0xFFFFFFF0u, 0xFFFFFFFFu, 10);  // no wrap-around
  EXPECT_EQ(items(list).size(), 2u);
}

TEST_F(WndHelpers, StringTablesFillInIdOrderWithTheIdsAsHandles) {
  char first[32] = "";
  // Checked first, because missing strings would make the later comparisons meaningless.
  ASSERT_GT(WinLoadString(hab, 0, 410, sizeof first, first), 0) << "the program's string table is linked";
  HWND w = makeDialogLike();
  HWND box = makeChild(WC_COMBOBOX, CBS_DROPDOWNLIST, 11, w);
  // The bounds are given the wrong way round on purpose; the list must still run from 410 up to
  // 417.
  WNDFILLLISTBOXFROMSTRINGTABLE(w, 11, 417, 410, 23);
  std::vector<std::string> reversed = items(box);
  WNDFILLLISTBOXFROMSTRINGTABLE(w, 11, 410, 417, 23);
  std::vector<std::string> forward = items(box);
  EXPECT_EQ(reversed, forward);
  ASSERT_EQ(forward.size(), 8u);
  EXPECT_EQ(forward[0], first);
  for (LONG i = 0; i < 8; ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(WinSendMsg(box, LM_QUERYITEMHANDLE, MPFROMLONG(i), MPVOID)),
              410u + i);

  // The answer is the string's id, 410 + 3, not its position in the list.
  EXPECT_EQ(WNDSEARCHSTRINGTABLE(w, forward[3].c_str(), 417, 410, 23), 413);
  std::string otherCase = forward[3];
  // Flipping bit 0x20 swaps the case of ASCII letters, so the next check shows that the search is
  // case-sensitive.
  for (char &c : otherCase) c = static_cast<char>(c ^ 0x20);
  EXPECT_EQ(WNDSEARCHSTRINGTABLE(w, otherCase.c_str(), 410, 417, 23), -1);
  EXPECT_EQ(WNDSEARCHSTRINGTABLE(w, "", 410, 417, 23), -1);
}

TEST_F(WndHelpers, NumbersInEntryFieldsWithAndWithoutZeros) {
  HWND w = makeDialogLike();
  makeChild(WC_ENTRYFIELD, 0, 12, w);
  // The width is a minimum for padding: 42 at width 7 gets five zeros, more digits than a USHORT
  // can ever need.
  struct Case {
    USHORT value, width;
    ULONG zeroFill;
    const char *text;
  } cases[] = {
      {5, 2, 1, "05"}, {5, 2, 0, "5"}, {7, 2, 0, "7"}, {0, 3, 1, "000"},
      {42, 7, 1, "0000042"}, {5, 2, 2, "5"},  // only exactly 1 fills
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WNDSETENTRYTEXTUSHORT(w, 12, c.value, c.width, c.zeroFill));
    char text[16] = "";
    WinQueryDlgItemText(w, 12, sizeof text, text);
    EXPECT_STREQ(text, c.text) << c.value << " width " << c.width;
  }
}

TEST_F(WndHelpers, ClearingTheEditorEmptiesIt) {
  HWND w = makeDialogLike();
  HWND mle = makeChild(WC_MLE, MLS_WORDWRAP, 13, w);
  WinSetWindowText(mle, "Three\r\nlines\r\nhere");
  // Makes sure there is text to remove, since an editor that was empty from the start would pass
  // the last check.
  ASSERT_GT(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID)), 0);
  WNDCLEARMLETEXT(w, 13);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID)), 0);
}

// ----- Frame conveniences --------------------------------------------------

TEST_F(WndHelpers, TheSwitchEntryNamesTheWindowAndItsProcess) {
  HWND client;
  HWND frame = makeFrame(&client);
  std::string longTitle(80, 'T');
  HSWITCH handle = WNDADDSWITCHENTRY(frame, longTitle.c_str());
  ASSERT_NE(handle, NULLHANDLE);
  SWCNTRL entry{};
  ASSERT_EQ(WinQuerySwitchEntry(handle, &entry), 0u);
  EXPECT_EQ(entry.hwnd, frame);
  EXPECT_EQ(entry.uchVisibility, static_cast<ULONG>(SWL_VISIBLE));
  EXPECT_EQ(entry.fbJump, static_cast<ULONG>(SWL_JUMPABLE));
  // The 80-character title is cut to 63, with its terminator after it.
  EXPECT_EQ(std::strlen(entry.szSwtitle), 63u);
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(frame, &pid, &tid);
  EXPECT_EQ(entry.idProcess, pid);
}

TEST_F(WndHelpers, ANewIconSoundsByItsAlarmKind) {
  HWND client;
  makeFrame(&client);
  // With the system alarm on, kinds 0 and 2 sound while 1 and 7 stay silent; with it off, kind 2
  // falls silent.
  struct Case {
    ULONG kind;
    LONG svAlarm;
    bool sounds;
  } cases[] = {{0, 1, true}, {2, 1, true}, {2, 0, false}, {1, 1, false}, {7, 1, false}};
  for (const Case &c : cases) {
    WinSetSysValue(HWND_DESKTOP, SV_ALARM, c.svAlarm);
    PlatTestResetAlarms();
    EXPECT_TRUE(WNDSHOWNEWICON(client, 1, c.kind));
    bool sounded = false;
    for (ULONG i = 0; i < PlatTestQueryAlarmCount(); ++i) {
      PLATALARMCALL call;
      PlatTestQueryAlarmCall(i, &call);
      // An alarm call may be recorded without having sounded, so both the type and the fSounded
      // flag are checked.
      if (call.rgfType == WA_NOTE && call.fSounded) sounded = true;
    }
    EXPECT_EQ(sounded, c.sounds) << "kind " << c.kind << " SV_ALARM " << c.svAlarm;
  }
  // The setting belongs to the desktop, not the window, and this fixture's SetUp does not reset
  // it.
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
}

TEST_F(WndHelpers, MenuItemsAreEnabledAndDisabled) {
  HWND client;
  HWND frame = makeFrame(&client);
  // The menu hangs on the frame under FID_MENU, while the helper is given the client and has to
  // reach it from there.
  HWND menu = WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, nullptr,
                              nullptr);
  ASSERT_NE(menu, NULLHANDLE);
  MENUITEM item{};
  item.iPosition = MIT_END;
  item.afStyle = MIS_TEXT;
  item.id = 120;
  WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP("~Item"));
  // TRUE in the second half of the parameter extends the search to submenus.
  auto disabled = [&] {
    return (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(120, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
  };
  // The item was inserted with no attributes and is therefore enabled, so disabling comes first to
  // make each call change something.
  WNDMENUENABLE(client, 120, FALSE);
  EXPECT_TRUE(disabled());
  WNDMENUENABLE(client, 120, 5);  // any value not 0 enables
  EXPECT_FALSE(disabled());
}

}  // namespace
