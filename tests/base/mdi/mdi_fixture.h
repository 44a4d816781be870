// A desktop of the multiple-document framework on the headless display,
// with documents whose subclass procedure notes the commands they get.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "b2base/mdi.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "tests/support/test_env.h"

namespace mditest {

// Frame controls of the desktop and its documents as the posted-events
// desktop has them, without the resources this test program does not carry.
constexpr ULONG kDesktopFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
constexpr ULONG kDocumentFlags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;

// (document client, command id) for every WM_COMMAND a document received.
inline std::vector<std::pair<HWND, USHORT>> &Commands() {
  static std::vector<std::pair<HWND, USHORT>> commands;
  return commands;
}

inline MRESULT EXPENTRY DocumentSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) Commands().emplace_back(hwnd, SHORT1FROMMP(mp1));
  return MDIDEFDOCUMENTPROC(hwnd, msg, mp1, mp2);
}

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(MDIREGISTERCLASSES(hab));
    Commands().clear();
  }

  void TearDown() override {
    if (frame) WinDestroyWindow(frame);
    if (hmq) WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  static LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }
  ULONG Pump() { return PlatTestPumpMessages(hab); }

  // The desktop with a client area of cx by cy at (x, y), shown; documents
  // get three quarters of that area as the framework's rule says.
  void MakeDesktop(LONG cx, LONG cy, LONG x = 40, LONG y = 60) {
    ULONG flags = kDesktopFlags;
    frame = MDICREATESTDDESKTOP(nullptr, &flags, "Desktop", 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    RECTL rect = {x, y, x + cx, y + cy};
    ASSERT_TRUE(WinCalcFrameRect(frame, &rect, FALSE));
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                                rect.yTop - rect.yBottom, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    Pump();
    ASSERT_EQ(Desktop()->swp.cx, cx);
    ASSERT_EQ(Desktop()->swp.cy, cy);
    MDICALCDOCUMENTSIZE(Desktop());
  }

  PMDIDESKTOP Desktop() const { return static_cast<PMDIDESKTOP>(WinQueryWindowPtr(client, QWL_USER)); }

  // A new document, shown; its client comes back through *doc_client.
  HWND Document(HWND *doc_client = nullptr, const char *title = "Document") {
    ULONG flags = kDocumentFlags;
    HWND doc_client_local = NULLHANDLE;
    HWND doc = MDICREATESTDDOCUMENT(client, DocumentSubclass, &flags, title, 0, &doc_client_local);
    if (doc) WinShowWindow(doc, TRUE);
    Pump();
    if (doc_client) *doc_client = doc_client_local;
    return doc;
  }

  static SWP PosOf(HWND hwnd) {
    SWP swp = {};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  // Distance of a document's top edge from the top edge of the desktop client.
  LONG FromTop(HWND doc) const {
    SWP swp = PosOf(doc), area = PosOf(client);
    return area.cy - (swp.y + swp.cy);
  }

  // The desktop's children from the top of the z-order down.
  std::vector<HWND> ZOrder() const {
    std::vector<HWND> order;
    for (HWND child = WinQueryWindow(client, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
      order.push_back(child);
    return order;
  }

  std::string Scratch(const char *name) const { return testenv::root() + "/" + name; }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

}  // namespace mditest
