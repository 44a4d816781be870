// The posted-events desktop under test, for a main client that records what
// the desktop passes on to it and answers its configuration questions.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/core/window_fixture.h"
#include "b2base/mdi.h"
#include "plat/wintest.h"
#include "app/posted/posted.h"
#include "app/res/tarvodlg.h"
#include "tests/support/memory_ps.h"

namespace postedtest {

class PostedFixture : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    restoreOption() = 0;
    opened().clear();
    // The main client: records, answers the restore option, takes over
    // (and keeps for the test) the records the desktop hands on.
    msgtest::Respond(UM_QUERYCONFIG, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      return MRFROMLONG(SHORT1FROMMP(mp1) == CI_RESTORE ? restoreOption() : 0);
    });
    msgtest::Respond(UM_OPENPOSTED, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      opened().push_back(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    });
    main = recordingWindow(NULLHANDLE, "main");
    desktop = postedCreateDesktop(main);
    ASSERT_NE(desktop, NULLHANDLE);
    frame = WinQueryWindow(desktop, QW_PARENT);
    log.Name(desktop, "desktop");
    pump();
    log.Clear();
  }

  void TearDown() override {
    drain();
    postedDestroyDesktop(desktop);
    for (PEVENT e : opened()) eventFree(e);
    opened().clear();
    WindowFixture::TearDown();
  }

  static ULONG &restoreOption() {
    static ULONG option = 0;
    return option;
  }
  static std::vector<PEVENT> &opened() {
    static std::vector<PEVENT> records;
    return records;
  }

  static PEVENT makeEvent(ULONG key, const char *title, const char *message) {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = IDS_TYPE_MESSAGE;
    e->flags = EVF_POSTED;
    std::strncpy(e->title, title, EVENT_CB_TITLE - 1);
    std::free(e->message);
    e->message = message ? strdup(message) : nullptr;
    return e;
  }

  // UM_POSTEVENT as the main client routes it (sent), then what it posted.
  void post(ULONG key, const char *title, const char *message) {
    WinSendMsg(desktop, UM_POSTEVENT, MPFROMP(makeEvent(key, title, message)), MPVOID);
    pump();
  }
  void ready() {
    WinPostMsg(desktop, UM_POSTINGREADY, MPVOID, MPVOID);
    pump();
  }

  LONG count() { return LONGFROMMR(WinSendMsg(desktop, UM_ADJUSTPOSTEDCOUNT, MPFROMSHORT(0), MPVOID)); }

  // The clients of the documents, from the top of the z-order.
  std::vector<HWND> documents() {
    std::vector<HWND> found;
    for (HWND child = WinQueryWindow(desktop, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
      if (HWND client = WinWindowFromID(child, FID_CLIENT)) found.push_back(client);
    return found;
  }
  HWND documentOf(ULONG key) {
    for (HWND doc : documents())
      if (LONGFROMMR(WinSendMsg(doc, UM_QUERYEVENTKEY, MPVOID, MPVOID)) == key) return doc;
    return NULLHANDLE;
  }
  static std::string titleOf(HWND client) {
    char text[128] = "";
    WinQueryWindowText(WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_TITLEBAR), sizeof text, text);
    return text;
  }
  static std::string textOf(HWND client) {
    char text[512] = "";
    WinQueryWindowText(WinWindowFromID(client, IDC_POSTED_EDITOR), sizeof text, text);
    return text;
  }

  bool disabled(ULONG id) {
    HWND menu = WinWindowFromID(frame, FID_MENU);
    return (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) &
            MIA_DISABLED) != 0;
  }

  // The icon the desktop's frame shows is the resource `id`: both drawn
  // alike.
  ::testing::AssertionResult showsIcon(ULONG id) {
    HPOINTER shown = static_cast<HPOINTER>(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)));
    HPOINTER wanted = WinLoadPointer(HWND_DESKTOP, 0, id);
    if (!shown || !wanted) return ::testing::AssertionFailure() << "no icon (shown " << shown << ")";
    testps::MemoryPS a(32, 32), b(32, 32);
    WinDrawPointer(a.ps, 0, 0, shown, DP_NORMAL);
    WinDrawPointer(b.ps, 0, 0, wanted, DP_NORMAL);
    WinDestroyPointer(wanted);
    return a.same_pels_as(b) << " (icon " << id << ")";
  }

  size_t countOf(HWND hwnd, ULONG msg) { return takeOf(hwnd, msg).size(); }

  // Whether the screen shows the window's top-level window as asking for
  // the user's attention.
  static bool urgent(HWND hwnd) { return PlatTestQueryWindowUrgent(hwnd) != FALSE; }

  HWND main = NULLHANDLE;
  HWND desktop = NULLHANDLE;
  HWND frame = NULLHANDLE;
};

}  // namespace postedtest
