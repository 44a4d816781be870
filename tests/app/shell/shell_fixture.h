// The main client under test: created as an object window on the test's
// thread, with its own object windows; a fake I/O handler; windows can be
// watched by a recording subclass that passes everything on.
#pragma once

#include "app/core/exit_status.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/app/core/window_fixture.h"
#include "app/core/config.h"
#include "app/core/events_bag.h"
#include "app/core/events_bag_internal.h"
#include "app/shell/client.h"
#include "app/shell/client_internal.h"

namespace shelltest {

using wintest::at;

inline std::map<HWND, PFNWP> &watched() {
  static std::map<HWND, PFNWP> w;
  return w;
}

inline MRESULT EXPENTRY WatchingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  msgtest::DefaultRecorder().Record(hwnd, msg, mp1, mp2);
  return watched()[hwnd](hwnd, msg, mp1, mp2);
}

struct IoStart {
  int calls = 0;
  HWND mainClient = NULLHANDLE;
  int answer = 7;
};

inline IoStart &ioStart() {
  static IoStart s;
  return s;
}

class ShellFixture : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The clock stands still unless a test moves it.
    DATETIME noon = at(2001, 5, 6, 12, 0, 30);
    PlatTestClockSet(&noon);
    watched().clear();
    ioStart() = IoStart{};
    coreResetExitStatus();
    bagResetHooks();
    // No writer: the bag's saves hand over nothing.
    bagHandOver = [](HWND, PEVENT) -> ULONG { return 0; };
    bagLastRewriteFailed = nullptr;
    clientResetHooks();
    clientStartIoThread = [](HWND main) {
      ++ioStart().calls;
      ioStart().mainClient = main;
      return ioStart().answer;
    };
    ASSERT_TRUE(WinRegisterClass(hab, CLIENT_CLASS, CLIENTWNDPROC, CS_SIZEREDRAW, 4));
  }

  void TearDown() override {
    drain();
    if (client) WinDestroyWindow(client);
    bagResetHooks();
    clientResetHooks();
    coreResetExitStatus();
    WindowFixture::TearDown();
  }

  void nameEventsFile(const char *name) {
    PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, name);
  }

  HWND makeClient() {
    client = WinCreateWindow(HWND_OBJECT, CLIENT_CLASS, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, FID_CLIENT,
                             nullptr, nullptr);
    EXPECT_NE(client, NULLHANDLE);
    log.Name(client, "client");
    pump();
    ioHandler = recordingWindow(client, "I/O handler");
    log.Clear();
    return client;
  }

  ClientData *data() { return client::data(client); }

  // Messages that reach the window are logged from now on.
  void watch(HWND hwnd, const char *name) {
    watched()[hwnd] = WinSubclassWindow(hwnd, WatchingProc);
    log.Name(hwnd, name);
  }

  ULONG status() { return LONGFROMMR(WinSendMsg(client, UM_QUERYSTATUS, MPVOID, MPVOID)); }

  void step(ULONG which, HWND from = NULLHANDLE) {
    WinPostMsg(client, UM_TASKSTATUS, MPFROMSHORT(which), MPFROMHWND(from));
    pump();
  }

  // The events-file check and the three steps, with the fake I/O handler.
  void startUp() {
    nameEventsFile("C:\\EVENTS.DAT");
    makeClient();
    WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
    pump();
    step(STEP_IOREADY, ioHandler);
    step(STEP_LOADED);
    log.Clear();
  }

  // A WM_QUIT waits in the queue: the message loop would end.
  bool quitQueued() {
    QMSG qmsg;
    return WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }

  HWND client = NULLHANDLE;
  HWND ioHandler = NULLHANDLE;
};

}  // namespace shelltest
