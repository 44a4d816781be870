// The event window with the real main window: New opens one on a fresh
// record, the main window lists it, asks it before the application closes,
// and Schedule hands the record through the router to the events bag.
#include "tests/app/shell/main_window_fixture.h"
#include "app/ui/event_window.h"

namespace {

class EventWindowWithMain : public shelltest::MainWindowFixture {
 protected:
  void TearDown() override {
    for (DocumentLink *doc = data() ? data()->documents : nullptr; doc;) {
      HWND window = doc->hwnd;
      doc = doc->next;
      WinDestroyWindow(WinQueryWindow(window, QW_PARENT));
    }
    MainWindowFixture::TearDown();
  }

  ClientData *data() { return client ? client::data(client) : nullptr; }

  HWND newEventWindow() {
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_NEW), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pump();
    return data()->documents ? data()->documents->hwnd : NULLHANDLE;
  }

  LONG listed() { return LONGFROMMR(WinSendMsg(client, UM_DOCUMENTLIST, MPVOID, MPFROMSHORT(2))); }
  LONG pending() { return SHORT1FROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)); }
};

TEST_F(EventWindowWithMain, NewOpensAListedWindowThatScheduleHandsToTheBag) {
  startMainWindow();
  EXPECT_EQ(listed(), 0);
  HWND event = newEventWindow();
  ASSERT_NE(event, NULLHANDLE);
  EXPECT_EQ(listed(), 1);
  char cls[32] = "";
  WinQueryClassName(event, sizeof cls, cls);
  EXPECT_STREQ(cls, "Tarvo - Event");
  EXPECT_TRUE(WinIsWindowVisible(WinQueryWindow(event, QW_PARENT)));
  // The record came with the main window's defaults (Program, One Time).
  PEVENT record = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(event, UM_QUERYEVENT, MPVOID, MPVOID)));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, static_cast<ULONG>(IDS_TYPE_PROGRAM));

  WinSetDlgItemText(event, IDC_EV_TITLE, "Stretch");
  WinSetDlgItemText(event, IDC_EV_TYPE, "Message");
  WinSendDlgItemMsg(event, IDC_EV_MESSAGE, MLM_INSERT, MPFROMP("Stand up and stretch."), MPVOID);
  // The record is due now: the past-due question comes first.
  PlatTestQueueMsgBoxAnswer(MBID_OK);
  const LONG before = pending();
  WinSendMsg(event, WM_COMMAND, MPFROMSHORT(IDM_SCHEDULE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pump();
  EXPECT_FALSE(WinIsWindow(hab, event));
  EXPECT_EQ(listed(), 0);
  EXPECT_EQ(pending(), before + 1);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
}

TEST_F(EventWindowWithMain, AChangedWindowKeepsTheApplicationOpenOnNo) {
  startMainWindow();
  HWND event = newEventWindow();
  ASSERT_NE(event, NULLHANDLE);
  WinSetDlgItemText(event, IDC_EV_TITLE, "Half typed");
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYCLOSE, MPVOID, MPVOID)), 2);
  PLATMSGBOXCALL box{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(PlatTestQueryMsgBoxCount() - 1, &box));
  EXPECT_EQ(box.hwndOwner, event);
  // View Outstanding brings it back to the front.
  WinShowWindow(WinQueryWindow(event, QW_PARENT), FALSE);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_VIEWOUTSTANDING), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_TRUE(WinIsWindowVisible(WinQueryWindow(event, QW_PARENT)));
}

}  // namespace
