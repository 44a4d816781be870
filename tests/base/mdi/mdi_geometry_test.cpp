// The framework's arithmetic and placement: classes, frame and client
// rectangles, document size, the cascade and its wrapping, new documents
// placed from the top edge.
#include "mdi_fixture.h"

namespace {

using mditest::MdiTest;

TEST_F(MdiTest, ClassesAreRegisteredWithTheirStylesAndWindowData) {
  struct Case {
    const char *name;
    PFNWP proc;
  } cases[] = {{MDI_DESKTOP_CLASS, MDIDEFDESKTOPPROC}, {MDI_DOCUMENT_CLASS, MDIDEFDOCUMENTPROC}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CLASSINFO info = {};
    ASSERT_TRUE(WinQueryClassInfo(hab, c.name, &info));
    EXPECT_EQ(info.flClassStyle, CS_MOVENOTIFY | CS_SIZEREDRAW);
    EXPECT_EQ(info.cbWindowData, 16u);
    EXPECT_EQ(info.pfnWindowProc, c.proc);
  }
}

TEST_F(MdiTest, NewDesktopTakesTheTaskPlaceAsItsClientArea) {
  SWP task = {};
  ASSERT_TRUE(WinQueryTaskSizePos(hab, 0, &task));
  ULONG flags = mditest::kDesktopFlags;
  frame = MDICREATESTDDESKTOP(nullptr, &flags, "Desktop", 0, &client);
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  EXPECT_FALSE(WinIsWindowVisible(frame));
  PMDIDESKTOP d = Desktop();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->state, ULONG(MDIS_NORMAL));
  EXPECT_EQ(d->hwndActive, NULLHANDLE);
  EXPECT_EQ(d->xStep, Sys(SV_CXMINMAXBUTTON) / 2 + Sys(SV_CXSIZEBORDER));
  EXPECT_EQ(d->yStep, Sys(SV_CYSIZEBORDER) + Sys(SV_CYMINMAXBUTTON));
  // The client rectangle of a frame with these controls at the task's place
  // (the next task place is one further along the task cascade, so compare sizes).
  RECTL rect = {0, 0, task.cx, task.cy};
  ASSERT_TRUE(WinCalcFrameRect(frame, &rect, TRUE));
  EXPECT_EQ(d->swp.cx, rect.xRight - rect.xLeft);
  EXPECT_EQ(d->swp.cy, rect.yTop - rect.yBottom);
  EXPECT_EQ(d->cxDocument, d->swp.cx * 3 / 4);
  EXPECT_EQ(d->cyDocument, (d->swp.cy - Sys(SV_CYICON)) * 3 / 4);
}

TEST_F(MdiTest, FrameAndClientRectanglesAreInverses) {
  // Without a frame: size border, title bar and menu from the system values.
  const LONG a = Sys(SV_CXSIZEBORDER), b = Sys(SV_CYSIZEBORDER);
  const LONG vertical = 2 * b + Sys(SV_CYMENU) + Sys(SV_CYTITLEBAR);
  SWP swp = {};
  swp.x = 10, swp.y = 20, swp.cx = 400, swp.cy = 300;
  EXPECT_EQ(MDICALCFRAMESWP(NULLHANDLE, &swp, TRUE), &swp);
  EXPECT_EQ(swp.x, 10 + a);
  EXPECT_EQ(swp.y, 20 + b);
  EXPECT_EQ(swp.cx, 400 - 2 * a);
  EXPECT_EQ(swp.cy, 300 - vertical);
  MDICALCFRAMESWP(NULLHANDLE, &swp, FALSE);
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.y, 20);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);  // a round trip keeps the height
  EXPECT_EQ(MDICALCFRAMESWP(NULLHANDLE, nullptr, TRUE), nullptr);

  // With a frame: its own controls decide (this desktop has no menu bar).
  MakeDesktop(640, 400);
  SWP area = {};
  WinQueryWindowPos(frame, &area);
  MDICALCFRAMESWP(frame, &area, TRUE);
  SWP real = PosOf(client);
  SWP frame_at = PosOf(frame);
  EXPECT_EQ(area.x - frame_at.x, real.x);
  EXPECT_EQ(area.y - frame_at.y, real.y);
  EXPECT_EQ(area.cx, real.cx);
  EXPECT_EQ(area.cy, real.cy);
}

TEST_F(MdiTest, DocumentsAreThreeQuartersOfTheArea) {
  MDIDESKTOP d = {};
  d.swp.cx = 640;
  d.swp.cy = 400;
  EXPECT_EQ(MDICALCDOCUMENTSIZE(&d), &d);
  EXPECT_EQ(d.cxDocument, 480);
  EXPECT_EQ(d.cyDocument, (400 - Sys(SV_CYICON)) * 3 / 4);  // 276 with 32-pel icons
  EXPECT_EQ(MDICALCDOCUMENTSIZE(nullptr), nullptr);
}

TEST_F(MdiTest, CascadeWrapsToNewRunsThenHalfAStepLower) {
  // Room for three places across (right edge 20) and down (bottom edge 20).
  MDIDESKTOP d = {};
  d.swp.cx = 100, d.swp.cy = 100;
  d.cxDocument = 80, d.cyDocument = 80;
  d.xStep = 10, d.yStep = 8;
  const POINTL expected[] = {
      {10, 8}, {20, 16},          // the first run
      {10, 0}, {20, 8},           // a run one step right of the first run's start
      {20, 0},                    // another; the next would start past the right edge
      {0, 4},  {10, 12}, {20, 20},  // from the left, half a step lower
      {10, 4}, {20, 12}, {20, 4}, {0, 8},
  };
  for (const POINTL &p : expected) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(MDICALCNEXTOFFSET(&d), &d);
    EXPECT_EQ(d.xNext, p.x);
    EXPECT_EQ(d.yNext, p.y);
  }
  // However many documents come, none is placed past the right or bottom
  // edge: once the half steps reach the bottom the cascade starts at the top.
  bool back_at_top = false;
  for (int i = 0; i < 500; ++i) {
    MDICALCNEXTOFFSET(&d);
    ASSERT_GE(d.xNext, 0);
    ASSERT_LE(d.xNext, 20);
    ASSERT_GE(d.yNext, 0);
    ASSERT_LE(d.yNext, 20) << "after " << i;
    back_at_top |= d.xNext == 0 && d.yNext == 0;
  }
  EXPECT_TRUE(back_at_top);
}

TEST_F(MdiTest, NewDocumentsCascadeFromTheTopEdge) {
  MakeDesktop(640, 400);
  PMDIDESKTOP d = Desktop();
  const LONG cxd = 480, cyd = (400 - Sys(SV_CYICON)) * 3 / 4;
  ASSERT_EQ(d->cxDocument, cxd);
  HWND doc_client = NULLHANDLE;
  HWND first = Document(&doc_client);
  ASSERT_NE(first, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(first, QW_PARENT), client);
  PMDIDOCUMENT doc = static_cast<PMDIDOCUMENT>(WinQueryWindowPtr(doc_client, QWL_USER));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->hwndDesktop, client);
  EXPECT_EQ(doc->swp.hwnd, first);
  HWND second = Document();
  ASSERT_NE(second, NULLHANDLE);
  SWP one = PosOf(first), two = PosOf(second);
  EXPECT_EQ(one.x, 0);
  EXPECT_EQ(one.y, 400 - cyd);  // its top at the client's top edge
  EXPECT_EQ(one.cx, cxd);
  EXPECT_EQ(one.cy, cyd);
  EXPECT_EQ(two.x, d->xStep);
  EXPECT_EQ(FromTop(second), d->yStep);
  EXPECT_EQ(two.cx, cxd);
  // The record keeps the place the frame took.
  EXPECT_EQ(doc->swp.x, one.x);
  EXPECT_EQ(doc->swp.y, one.y);
  EXPECT_EQ(doc->swp.cy, one.cy);
  // Closing documents does not move the cascade back.
  WinDestroyWindow(second);
  HWND third = Document();
  EXPECT_EQ(PosOf(third).x, 2 * d->xStep);
  EXPECT_EQ(FromTop(third), 2 * d->yStep);
}

TEST_F(MdiTest, DocumentOutsideADesktopIsMadeWhereItIs) {
  // The parent is no desktop: the document has a record but is not placed.
  ULONG flags = mditest::kDesktopFlags;
  frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Plain", 0, 0, 0, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  ULONG doc_flags = mditest::kDocumentFlags;
  HWND doc_client = NULLHANDLE;
  HWND doc = MDICREATESTDDOCUMENT(frame, nullptr, &doc_flags, nullptr, 0, &doc_client);
  ASSERT_NE(doc, NULLHANDLE);
  EXPECT_EQ(PosOf(doc).cx, 0);
  EXPECT_EQ(MDICASCADEDOCUMENTS(frame), 0u);
}

}  // namespace

namespace {

int g_creates = 0, g_users = 0;

MRESULT EXPENTRY DesktopSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) ++g_creates;
  if (msg == WM_USER) ++g_users;
  return MDIDEFDESKTOPPROC(hwnd, msg, mp1, mp2);
}

using mditest::MdiTest;

TEST_F(MdiTest, SubclassProcedureNeverSeesTheClientsCreationButWhatFollows) {
  g_creates = g_users = 0;
  ULONG flags = mditest::kDesktopFlags;
  frame = MDICREATESTDDESKTOP(DesktopSubclass, &flags, nullptr, 0, &client);
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_NE(Desktop(), nullptr);  // the framework's own WM_CREATE ran
  EXPECT_EQ(g_creates, 0);
  ASSERT_TRUE(WinPostMsg(client, WM_USER, 0, 0));
  Pump();
  EXPECT_EQ(g_users, 1);
  // Documents get FCF_NOBYTEALIGN added and their subclass procedure too.
  ULONG doc_flags = mditest::kDocumentFlags;
  HWND doc_client = NULLHANDLE;
  HWND doc = MDICREATESTDDOCUMENT(client, mditest::DocumentSubclass, &doc_flags, nullptr, 0, &doc_client);
  ASSERT_NE(doc, NULLHANDLE);
  EXPECT_FALSE(WinIsWindowVisible(doc));  // invisible until the application shows it
  Desktop()->hwndActive = doc_client;
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(512), 0);
  ASSERT_EQ(mditest::Commands().size(), 1u);
  EXPECT_EQ(mditest::Commands()[0].first, doc_client);
}

}  // namespace

namespace {

using mditest::MdiTest;

TEST_F(MdiTest, DocumentWithoutAValidParentIsNotMade) {
  ULONG flags = mditest::kDocumentFlags;
  HWND doc_client = HWND(1234);
  EXPECT_EQ(MDICREATESTDDOCUMENT(HWND(0x7777), nullptr, &flags, nullptr, 0, &doc_client), NULLHANDLE);
  EXPECT_EQ(doc_client, NULLHANDLE);
  EXPECT_EQ(MDICASCADEDOCUMENTS(HWND(0x7777)), 0u);
  MDIMOVEDOCUMENTWINDOWS(HWND(0x7777), 5);  // no children: nothing to do
  MDIFREEDESKTOP(nullptr);
  MDIFREEDOCUMENT(nullptr);
}

}  // namespace
