// A fixture for the event window at the message level, on the headless
// display.  The owner stands in for the main client: it records what
// reaches it, answers the configuration through a real store and keeps
// the records handed to it with UM_ADDEVENT.  The current date and time
// are fixed, so the past-due question is asked only where a test wants it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "b2base/tme.h"
#include "app/ui/event_ui.h"
#include "app/ui/event_window.h"

namespace uitest {

inline DATETIME &fixedNow() {
  static DATETIME now{};
  return now;
}

class EventWindowFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab, EVENT_CLASS, EventWndProc, CS_SIZEREDRAW, 4));
    fixedNow() = wintest::at(2001, 5, 6, 12, 0);
    coreQueryDateTime = [](PDATETIME now) { *now = fixedNow(); };
    msgtest::Respond(UM_ADDEVENT, [this](HWND, ULONG, MPARAM mp1, MPARAM) {
      scheduled.push_back(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    });
    CONFIG block{};
    configSetDefaults(NULLHANDLE, &block);
    block.defaultType = IDS_TYPE_MESSAGE;
    block.defaultFrequency = IDS_FREQ_WEEKS;
    storeProfileBlock(block);
    makeStore();
  }

  void TearDown() override {
    for (HWND c : clients)
      if (WinIsWindow(hab, c)) WinDestroyWindow(WinQueryWindow(c, QW_PARENT));
    pump();
    for (PEVENT e : scheduled) eventFree(e);
    SettingsFixture::TearDown();
  }

  // A record as a listed event would be: a Message event a day ahead.
  static PEVENT listedEvent() {
    PEVENT e = eventCreate();
    e->key = 42;
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = IDS_FREQ_DAYS;
    e->count = 3;
    e->nextTime = wintest::at(2001, 5, 7, 9, 5);
    std::strcpy(e->title, "Water the plants");
    std::free(e->message);
    e->message = strdup("Line one\r\nLine two");
    return e;
  }

  // Opens a window on the record and runs its initialisation; the client
  // is the window the owner was told to list.
  HWND open(PEVENT event) {
    log.Clear();
    EXPECT_TRUE(eventWindowOpen(owner, event));
    pump();
    HWND client = NULLHANDLE;
    for (const msgtest::Message &m : takeOf(owner, UM_DOCUMENTLIST))
      if (SHORT1FROMMP(m.mp2) == 0) client = HWNDFROMMP(m.mp1);
    EXPECT_NE(client, NULLHANDLE);
    if (client) clients.push_back(client);
    return client;
  }

  static HWND frameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }
  static PEVENT eventOf(HWND client) {
    return static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(client, UM_QUERYEVENT, MPVOID, MPVOID)));
  }
  static std::string textOf(HWND client, ULONG id) {
    char text[600] = "";
    WinQueryDlgItemText(client, id, sizeof text, text);
    return text;
  }
  static std::string editorText(HWND client) {
    HWND editor = WinWindowFromID(client, IDC_EV_MESSAGE);
    LONG length = WinQueryWindowTextLength(editor);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    WinQueryWindowText(editor, length + 1, text.data());
    text.resize(static_cast<size_t>(length));
    return text;
  }
  void command(HWND client, USHORT id) {
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pump();
  }
  // Text put into a field as a user's typing would leave it: changed.
  static void type(HWND client, ULONG id, const char *text) { WinSetDlgItemText(client, id, text); }

  bool itemEnabled(HWND client, USHORT id) {
    HWND menu = WinWindowFromID(frameOf(client), FID_MENU);
    ULONG attributes =
        LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED)));
    return (attributes & MIA_DISABLED) == 0;
  }

  std::vector<PEVENT> scheduled;
  std::vector<HWND> clients;
};

}  // namespace uitest
