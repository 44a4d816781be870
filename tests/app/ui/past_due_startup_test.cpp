// Start-up with nothing faked below the main client: the real I/O thread
// reads an events file that holds events which came due while the program
// was not running, and when loading ends the events bag really shows the
// past due events dialog through its own seam.  The user reschedules one
// event; it is replaced in the list, the other stays past due and fires at
// the first minute change after the dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/shell/shell_fixture.h"
#include "app/io/events_file.h"
#include "app/io/io_handler.h"
#include "app/io/writer.h"
#include "app/res/tarvodlg.h"
#include "tests/support/test_env.h"
#include "app/ui/event_ui.h"

namespace {

using shelltest::ShellFixture;
using wintest::at;

// Safety net only; loading takes milliseconds.
constexpr int kSafetyMs = 30000;

std::string dosName(const std::string &linuxPath) {
  std::string name = "C:" + linuxPath;
  for (char &c : name)
    if (c == '/') c = '\\';
  return name;
}

class PastDueStartUp : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    dir = testenv::root() + "/startup";
    mkdir(dir.c_str(), 0700);
    bagHandOver = writerHandOver;
    bagLastRewriteFailed = writerLastRewriteFailed;
    clientStartIoThread = ioStartThread;
    ASSERT_EQ(bagPastDueDialogProc, pastDueDialogProc) << "the bag's own seam";
  }

  void TearDown() override {
    PlatTestResetDlgBoxes();
    if (client && data()->ioHandler) {
      writerStop(kSafetyMs);
      WinPostMsg(data()->ioHandler, WM_QUIT, MPVOID, MPVOID);
    }
    runUntil([] { return ioThreadsRunning() == 0; });
    EXPECT_EQ(ioThreadsRunning(), 0);
    ShellFixture::TearDown();
  }

  void writeEventsFile(const std::vector<PEVENT> &records) {
    events = dir + "/EVENTS.DAT";
    HFILE file = NULLHANDLE;
    ASSERT_EQ(eventsFileCreate(events.c_str(), &file), 0u);
    for (PEVENT e : records) {
      EXPECT_EQ(eventsFileWriteEntry(file, e), 0u);
      eventFree(e);
    }
    ASSERT_EQ(DosClose(file), 0u);
  }

  PEVENT event(ULONG key, const char *title, ULONG frequency, const DATETIME &next) {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = IDS_TYPE_MESSAGE;
    e->frequency = frequency;
    e->count = 1;
    e->nextTime = next;
    std::strcpy(e->title, title);
    return e;
  }

  template <typename F>
  bool runUntil(F cond) {
    for (int waited = 0; waited < kSafetyMs; waited += 5) {
      pump();
      if (cond()) return true;
      DosSleep(5);
    }
    return false;
  }

  std::vector<PEVENT> pendingWithKey(ULONG key) {
    std::vector<PEVENT> found;
    for (PEVENT p = bag::data(data()->bag)->head->next; p; p = p->next)
      if (p->key == key && !(p->flags & EVF_DELETED)) found.push_back(p);
    return found;
  }

  std::string dir, events;
};

struct OfferRun {
  std::vector<std::string> shown;
  bool bagBusy = false;
};

std::vector<std::string> items(HWND dialog, ULONG id) {
  std::vector<std::string> all;
  SHORT count = SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (SHORT i = 0; i < count; ++i) {
    char text[600] = "";
    WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    all.push_back(text);
  }
  return all;
}

// Reschedules the most overdue event and presses OK, by keys.
void rescheduleFirst(HWND dialog, PVOID user) {
  auto *run = static_cast<OfferRun *>(user);
  run->shown = items(dialog, IDC_PASTDUE_LIST);
  HWND main = WinQueryWindow(dialog, QW_OWNER);
  run->bagBusy = (bag::data(client::data(main)->bag)->status & BAG_BUSY) != 0;
  PlatTestPressKey(0, VK_HOME, 0);
  PlatTestPressKey(0, VK_TAB, 0);
  PlatTestPressKey(0, VK_TAB, 0);
  PlatTestPressKey(0, VK_SPACE, 0);  // Reschedule; the focus moves on to OK
  PlatTestPressKey(0, VK_SPACE, 0);
}

TEST_F(PastDueStartUp, LoadingAFileWithPastDueEventsShowsTheDialogBeforeAnythingFires) {
  DATETIME start = at(2030, 3, 4, 14, 0, 10);  // a Monday
  PlatTestClockSet(&start);
  writeEventsFile({event(1, "Daily stand-up", IDS_FREQ_DAYS, at(2030, 3, 1, 9, 30)),
                   event(2, "Lunch", IDS_FREQ_DAYS, at(2030, 3, 4, 12, 0)),
                   event(3, "Quarterly review", IDS_FREQ_MONTHS, at(2030, 4, 1, 10, 0))});
  nameEventsFile(dosName(events).c_str());
  OfferRun run;
  PlatTestQueueDlgBoxRun(IDD_PASTDUE, rescheduleFirst, &run);
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  ASSERT_TRUE(runUntil([&] { return status() == 0x0001; })) << std::hex << status();

  ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.idDlg, static_cast<ULONG>(IDD_PASTDUE));
  EXPECT_EQ(call.pfnDlgProc, pastDueDialogProc);
  EXPECT_FALSE(call.fScripted) << "the real dialog ran";
  EXPECT_EQ(call.hwndOwner, client);
  EXPECT_EQ(call.ulResult, 0u);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"Daily stand-up", "Lunch"}));
  EXPECT_TRUE(run.bagBusy) << "nothing may fire while the dialog is open";

  // The stand-up moved on to tomorrow morning; lunch is still past due.
  std::vector<PEVENT> standUp = pendingWithKey(1);
  ASSERT_EQ(standUp.size(), 1u);
  EXPECT_EQ(standUp[0]->nextTime.day, 5);
  EXPECT_EQ(standUp[0]->nextTime.hours, 9);
  EXPECT_EQ(standUp[0]->nextTime.minutes, 30);
  EXPECT_EQ(standUp[0]->flags & EVF_POSTED, 0u) << "it has not fired";
  ASSERT_EQ(pendingWithKey(2).size(), 1u);
  EXPECT_EQ(pendingWithKey(2)[0]->nextTime.day, 4);

  // The busy section is over: at the next minute lunch fires.
  PlatTestClockAdvanceMs(55 * 1000);
  ASSERT_TRUE(runUntil([&] {
    std::vector<PEVENT> lunch = pendingWithKey(2);
    return lunch.size() == 1 && (lunch[0]->flags & EVF_POSTED);
  }));
  EXPECT_EQ(pendingWithKey(2)[0]->nextTime.day, 5);
  EXPECT_EQ(pendingWithKey(1)[0]->flags & EVF_POSTED, 0u);
}

}  // namespace
