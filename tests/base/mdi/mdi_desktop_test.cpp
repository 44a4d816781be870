// The desktop at work: documents keep their distance from the top edge when
// the desktop changes height or is minimised and restored, cascading puts
// minimised documents in a row of icons, commands reach the active document,
// and the desktop paints itself yellow.
#include <algorithm>

#include "mdi_fixture.h"

namespace {

using mditest::MdiTest;

// Window positions count from the lower left corner, so a document that keeps its distance from
// the top has to change its y by as much as the height changes.
TEST_F(MdiTest, DocumentsKeepTheirDistanceFromTheTopWhenTheDesktopChangesHeight) {
  MakeDesktop(640, 400);
  HWND docs[3] = {Document(), Document(), Document()};
  // The user moves one document somewhere of its own.
  ASSERT_TRUE(WinSetWindowPos(docs[1], NULLHANDLE, 100, 20, 200, 150, SWP_MOVE | SWP_SIZE));
  Pump();
  LONG before[3];
  for (int i = 0; i < 3; ++i) before[i] = FromTop(docs[i]);
  // The changes add up to nothing, +50, -80 and +30, and the distances are compared with those
  // from before the first one, so an error in one step would carry into the next.
  for (LONG change : {50, -80, 30}) {
    SCOPED_TRACE(change);
    SWP f = PosOf(frame);
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, f.x, f.y, f.cx, f.cy + change, SWP_SIZE));
    Pump();
    EXPECT_EQ(Desktop()->swp.cy, PosOf(client).cy);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(FromTop(docs[i]), before[i]) << "document " << i;
      // A change of height must leave widths alone: 200 is the size given to the moved document,
      // 480 the one the others were created with.
      EXPECT_EQ(PosOf(docs[i]).cx, i == 1 ? 200 : 480);
    }
  }
  EXPECT_EQ(PosOf(docs[1]).x, 100);
}

TEST_F(MdiTest, MinimisingAndRestoringTheDesktopLeavesTheDocumentsWhereTheyWere) {
  MakeDesktop(640, 400);
  HWND docs[3] = {Document(), Document(), Document()};
  SWP before[3];
  for (int i = 0; i < 3; ++i) before[i] = PosOf(docs[i]);

  // Neither SWP_MOVE nor SWP_SIZE is set, so the zeros are ignored and do not shrink or move the
  // frame.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  Pump();
  EXPECT_EQ(Desktop()->state, ULONG(MDIS_MINIMIZED));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  Pump();
  EXPECT_EQ(Desktop()->state, ULONG(MDIS_NORMAL));
  EXPECT_EQ(PosOf(client).cy, 400);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SWP now = PosOf(docs[i]);
    EXPECT_EQ(now.x, before[i].x);
    EXPECT_EQ(now.y, before[i].y);
    EXPECT_EQ(now.cx, before[i].cx);
    EXPECT_EQ(now.cy, before[i].cy);
  }
  // The documents are recorded again: a later change of height moves them.
  SWP f = PosOf(frame);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, f.x, f.y, f.cx, f.cy + 50, SWP_SIZE));
  Pump();
  // The desktop grew by 50 at the top, so y rises by 50 to keep the distance.
  EXPECT_EQ(PosOf(docs[0]).y, before[0].y + 50);
}

// The steps go from icon to maximised and from maximised to icon without a normal size between
// them, the passages where a wrong old height could be used to move the document.
TEST_F(MdiTest, MaximisingFromTheIconKeepsTheDistanceThroughALaterRestore) {
  MakeDesktop(640, 400);
  HWND doc = Document();
  const LONG from_top = FromTop(doc);
  const ULONG steps[] = {SWP_MINIMIZE, SWP_MAXIMIZE, SWP_RESTORE, SWP_MAXIMIZE, SWP_MINIMIZE, SWP_RESTORE};
  for (ULONG step : steps) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, step));
    Pump();
    // Positions are not compared while the desktop is an icon; the next step shows whether the
    // distance came through.
    if (step == SWP_MINIMIZE) continue;
    // A maximised desktop counts as normal too: the state tells it apart from a minimised one and
    // not from a restored one.
    EXPECT_EQ(Desktop()->state, ULONG(MDIS_NORMAL));
    EXPECT_EQ(Desktop()->swp.cy, PosOf(client).cy);
    EXPECT_EQ(FromTop(doc), from_top);
  }
  EXPECT_EQ(PosOf(client).cy, 400);
}

TEST_F(MdiTest, CascadePutsMinimisedDocumentsInARowOfIconsAndKeepsTheZOrder) {
  MakeDesktop(640, 400);
  HWND docs[4] = {Document(), Document(), Document(), Document()};
  // Minimise the first and the third; move the others out of the cascade.
  for (int i : {0, 2}) ASSERT_TRUE(WinSetWindowPos(docs[i], NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinSetWindowPos(docs[1], NULLHANDLE, 150, 10, 100, 100, SWP_MOVE | SWP_SIZE));
  ASSERT_TRUE(WinSetWindowPos(docs[3], NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  Pump();
  const std::vector<HWND> order = ZOrder();
  ASSERT_EQ(order.size(), 4u);

  EXPECT_EQ(MDICASCADEDOCUMENTS(client), 0u);
  Pump();
  // Cascading moves and restores windows but must not raise them, so the order is compared with
  // the one taken before the call.
  EXPECT_EQ(ZOrder(), order);
  // Visited from the bottom of the z-order up.
  std::vector<HWND> icons, normal;
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    ((PosOf(*it).fl & SWP_MINIMIZE) ? icons : normal).push_back(*it);
  // The first and third documents are icons, and the maximised fourth belongs with the normal
  // ones, since cascading restores it.
  ASSERT_EQ(icons.size(), 2u);
  ASSERT_EQ(normal.size(), 2u);
  const LONG cxi = Sys(SV_CXICON), cyi = Sys(SV_CYICON);
  EXPECT_EQ(PosOf(icons[0]).x, cxi);
  EXPECT_EQ(PosOf(icons[0]).y, cyi);
  // Icons stand 11/4 of an icon width apart. The product is taken before the division to keep the
  // fraction: for an icon 32 wide the step is 88, so the places are 32 and 120.
  EXPECT_EQ(PosOf(icons[1]).x, cxi + cxi * 11 / 4);
  EXPECT_EQ(PosOf(icons[1]).y, cyi);
  PMDIDESKTOP d = Desktop();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SWP swp = PosOf(normal[i]);
    EXPECT_FALSE(swp.fl & (SWP_MAXIMIZE | SWP_MINIMIZE));
    // The normal documents are numbered without the icons between them, so an icon does not leave
    // a gap in the cascade.
    EXPECT_EQ(swp.x, i * d->xStep);
    EXPECT_EQ(FromTop(normal[i]), i * d->yStep);
    EXPECT_EQ(swp.cx, d->cxDocument);
    EXPECT_EQ(swp.cy, d->cyDocument);
  }
  // The cascade goes on from the places taken.
  EXPECT_EQ(d->xNext, 2 * d->xStep);
  EXPECT_EQ(d->yNext, 2 * d->yStep);
}

TEST_F(MdiTest, IconRowWrapsAtTheRightEdge) {
  // Room for two icons across: the third starts a row higher up.
  MakeDesktop(220, 300);
  HWND docs[3] = {Document(), Document(), Document()};
  for (HWND doc : docs) ASSERT_TRUE(WinSetWindowPos(doc, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  Pump();
  MDICASCADEDOCUMENTS(client);
  Pump();
  const LONG cxi = Sys(SV_CXICON), cyi = Sys(SV_CYICON);
  const std::vector<HWND> order = ZOrder();
  // With icons 32 pels square the places across are 32 and 120. A third at 208 would reach 240,
  // past the width of 220, so it goes back to 32 and up by 88 to a y of 120.
  const POINTL places[] = {{cxi, cyi}, {cxi + cxi * 11 / 4, cyi}, {cxi, cyi + cyi * 11 / 4}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // ZOrder lists the topmost window first and the icons are placed from the bottom up, so the
    // index runs backwards.
    SWP swp = PosOf(order[2 - i]);
    EXPECT_EQ(swp.x, places[i].x);
    EXPECT_EQ(swp.y, places[i].y);
  }
}

TEST_F(MdiTest, CommandsReachTheActiveDocumentOnly) {
  MakeDesktop(640, 400);
  HWND first_client = NULLHANDLE, second_client = NULLHANDLE;
  HWND first = Document(&first_client);
  HWND second = Document(&second_client);
  // No document activated yet: the command goes nowhere.
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(528), 0);
  EXPECT_TRUE(mditest::Commands().empty());

  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, first));
  Pump();
  // The focus is given to the document's outer window, but the desktop records the client inside
  // it, and that is where commands go.
  EXPECT_EQ(Desktop()->hwndActive, first_client);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, second));
  Pump();
  EXPECT_EQ(Desktop()->hwndActive, second_client);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(509), 0);
  ASSERT_EQ(mditest::Commands().size(), 1u);
  EXPECT_EQ(mditest::Commands()[0].first, second_client);
  EXPECT_EQ(mditest::Commands()[0].second, 509);

  // The active document closes: the next command reaches no document, not
  // even the other one, until that is activated.
  ASSERT_TRUE(WinDestroyWindow(second));
  Pump();
  EXPECT_EQ(Desktop()->hwndActive, NULLHANDLE);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(509), 0);
  // The list keeps growing through the test, so a size still at 1 shows that this command was
  // delivered nowhere.
  EXPECT_EQ(mditest::Commands().size(), 1u);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, first));
  Pump();
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(530), 0);
  ASSERT_EQ(mditest::Commands().size(), 2u);
  EXPECT_EQ(mditest::Commands()[1].first, first_client);
}

TEST_F(MdiTest, DesktopPaintsAYellowBorderAndASparseYellowDotPattern) {
  MakeDesktop(200, 120);
  Pump();
  const LONG yellow = PlatTestQueryWindowPelRGB(client, 0, 60);
  EXPECT_EQ(yellow, 0xFFFF00);
  // The desktop is 200 by 120 pels, so its last column is 199 and its last row 119.
  const LONG edges[][2] = {{0, 0}, {199, 60}, {100, 0}, {100, 119}, {0, 119}, {199, 119}};
  for (const auto &e : edges) EXPECT_EQ(PlatTestQueryWindowPelRGB(client, e[0], e[1]), yellow) << e[0] << "," << e[1];
  // Inside: the window colour with a yellow dot every four pels either way.
  const LONG background = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0);
  int dots = 0, plain = 0, other = 0;
  for (LONG y = 8; y < 112; ++y)
    for (LONG x = 8; x < 192; ++x) {
      const LONG rgb = PlatTestQueryWindowPelRGB(client, x, y);
      if (rgb == yellow) ++dots;
      else if (rgb == background) ++plain;
      else ++other;
    }
  const int total = 104 * 184;
  EXPECT_EQ(other, 0);
  // The area checked is 184 by 104 pels. Both are multiples of four, so wherever the pattern
  // starts there are 46 dots across and 26 up, 1196 in all, which is 19136 / 16.
  EXPECT_EQ(dots, total / 16);
  EXPECT_EQ(dots + plain, total);
}

TEST_F(MdiTest, PicturesOfThreeDocumentsBeforeAndAfterCascading) {
  MakeDesktop(640, 400);
  HWND docs[3] = {Document(nullptr, "First"), Document(nullptr, "Second"), Document(nullptr, "Third")};
  ASSERT_TRUE(WinSetWindowPos(docs[0], NULLHANDLE, 300, 10, 300, 200, SWP_MOVE | SWP_SIZE));
  ASSERT_TRUE(WinSetWindowPos(docs[2], NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  Pump();
  // The pictures are there to be looked at; the test checks just that they could be saved, and
  // checks the layout by positions.
  EXPECT_TRUE(PlatTestSaveWindowPNG(frame, Scratch("mdi_before_cascade.png").c_str()));
  MDICASCADEDOCUMENTS(client);
  Pump();
  EXPECT_TRUE(PlatTestSaveWindowPNG(frame, Scratch("mdi_after_cascade.png").c_str()));
  // The first two documents take the first two places of the cascade; the minimised third takes
  // none.
  EXPECT_EQ(PosOf(docs[0]).x, 0);
  EXPECT_EQ(FromTop(docs[1]), Desktop()->yStep);
  // Where no document covers it the desktop shows its yellow border.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(client, 639, 200), 0xFFFF00);
}

}  // namespace

namespace {

using mditest::MdiTest;

TEST_F(MdiTest, MinimisedDocumentsStayIconsInSightWhenTheDesktopChangesHeight) {
  MakeDesktop(640, 400);
  HWND normal = Document(), icon = Document();
  ASSERT_TRUE(WinSetWindowPos(icon, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  Pump();
  const SWP at = PosOf(icon);
  const LONG from_top = FromTop(normal);
  // The place an icon returns to is kept in unsigned window words, so the casts to SHORT bring
  // back negative coordinates. Its y plus its height is the top edge, and 400 less that is the
  // distance from the top.
  const LONG restored_from_top = 400 - (SHORT(WinQueryWindowUShort(icon, QWS_YRESTORE)) +
                                        SHORT(WinQueryWindowUShort(icon, QWS_CYRESTORE)));
  // The icon was the second document created, so its own place is one step down.
  ASSERT_EQ(restored_from_top, Desktop()->yStep);
  // Together the changes leave the desktop 30 higher than at the start. A stored place that had
  // not followed them would therefore put the restored document 30 too far from the top.
  for (LONG change : {-80, 50, 60}) {
    SCOPED_TRACE(change);
    SWP f = PosOf(frame);
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, f.x, f.y, f.cx, f.cy + change, SWP_SIZE));
    Pump();
    SWP now = PosOf(icon);
    EXPECT_TRUE(now.fl & SWP_MINIMIZE);
    EXPECT_EQ(now.x, at.x);
    EXPECT_EQ(now.y, at.y);  // the icon row stays along the bottom edge
    EXPECT_EQ(FromTop(normal), from_top);
  }
  // Restored, the document is back at its own place from the top.
  ASSERT_TRUE(WinSetWindowPos(icon, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  Pump();
  EXPECT_FALSE(PosOf(icon).fl & SWP_MINIMIZE);
  EXPECT_EQ(FromTop(icon), restored_from_top);
  EXPECT_EQ(FromTop(normal), from_top);
}

}  // namespace

namespace {

using mditest::MdiTest;

TEST_F(MdiTest, MaximisingOrRestoringADocumentGivesItTheFocus) {
  MakeDesktop(640, 400);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
  HWND first_client = NULLHANDLE, second_client = NULLHANDLE;
  HWND first = Document(&first_client);
  HWND second = Document(&second_client);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, second));
  Pump();
  ASSERT_EQ(Desktop()->hwndActive, second_client);
  // The steps build on one another: maximising the first takes the focus from the second,
  // minimising the inactive second leaves it there, and restoring the second brings it back.
  struct Step {
    HWND doc;
    ULONG fl;
    HWND active;
  } steps[] = {{first, SWP_MAXIMIZE, first_client}, {second, SWP_MINIMIZE, first_client},
               {second, SWP_RESTORE, second_client}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.fl);
    ASSERT_TRUE(WinSetWindowPos(s.doc, NULLHANDLE, 0, 0, 0, 0, s.fl));
    Pump();
    EXPECT_EQ(Desktop()->hwndActive, s.active);
    // s.active is a client, so its parent is the document's outer window. The focus may be on that
    // window or on one inside it.
    EXPECT_TRUE(WinIsChild(WinQueryFocus(HWND_DESKTOP), WinQueryWindow(s.active, QW_PARENT)) ||
                WinQueryFocus(HWND_DESKTOP) == WinQueryWindow(s.active, QW_PARENT));
  }
}

}  // namespace
