// The events bag under test: created on the test clock with a recording
// owner that answers the configuration queries, a fake writer that records
// every hand-over, and helpers to make and inspect records.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "window_fixture.h"
#include "app/core/config.h"
#include "app/core/events_bag.h"
#include "app/core/events_bag_internal.h"

namespace bagtest {

using wintest::at;

// What the fake writer was handed: the records' fixed parts, in list order.
struct HandOver {
  std::vector<EVENT> records;
};

struct Writer {
  ULONG answer = 1;
  std::vector<HandOver> handOvers;
  void (*onHandOver)() = nullptr;  // what the writer thread would do
};

inline Writer &writer() {
  static Writer w;
  return w;
}

inline ULONG fakeHandOver(HWND, PEVENT head) {
  Writer &w = writer();
  HandOver h;
  for (PEVENT p = head->next; p; p = p->next) {
    EVENT fixed{};
    std::memcpy(&fixed, p, EVENT_FIXED_SIZE);
    h.records.push_back(fixed);
  }
  w.handOvers.push_back(h);
  if (w.onHandOver) w.onHandOver();
  return w.answer;
}

struct Opened {
  HWND hwnd;
  EVENT copy;
  std::string title;
};

inline std::vector<Opened> &opened() {
  static std::vector<Opened> o;
  return o;
}

class BagFixture : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    writer() = Writer{};
    opened().clear();
    bagResetHooks();
    bagHandOver = fakeHandOver;
    bagLastRewriteFailed = nullptr;
    recurrenceOpenEventWindow = [](HWND hwnd, PEVENT copy) {
      Opened o{hwnd, {}, copy->title};
      std::memcpy(&o.copy, copy, EVENT_FIXED_SIZE);
      opened().push_back(o);
      eventFree(copy);
    };
    ASSERT_TRUE(WinRegisterClass(hab, EVENTS_BAG_CLASS, EventsBagWndProc, CS_SIZEREDRAW, 4));
    // The owner stands in for the main window: it answers the settings
    // and takes over what the bag passes on.
    msgtest::Respond(UM_QUERYCONFIG, [this](HWND, ULONG, MPARAM mp1, MPARAM) {
      switch (SHORT1FROMMP(mp1)) {
        case CI_DELAYWRITE:
          return MRFROMLONG(delayWrite ? 1 : 0);
        case CI_WEEKDAYS:
          return MRFROMLONG(0x3E);
        default:
          return MRFROMLONG(0);
      }
    });
    for (ULONG msg : {UM_POSTEVENT, UM_REFRESHPOSTED, UM_RUNPROGRAM}) {
      msgtest::Respond(msg, [this](HWND, ULONG m, MPARAM mp1, MPARAM) {
        auto *event = static_cast<PEVENT>(PVOIDFROMMP(mp1));
        Taken t{m, {}, event->program, eventMessage(event)};
        std::memcpy(&t.record, event, EVENT_FIXED_SIZE);
        taken.push_back(t);
        eventFree(event);
        return MRFROMLONG(0);
      });
    }
  }

  void TearDown() override {
    drain();
    if (bag) WinDestroyWindow(bag);
    bagResetHooks();
    WindowFixture::TearDown();
  }

  void setTime(const DATETIME &when) { PlatTestClockSet(&when); }

  // A bag that has run UM_INITIALIZE, still loading and busy.
  HWND makeBag() {
    bag = WinCreateWindow(HWND_OBJECT, EVENTS_BAG_CLASS, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, ID_EVENTS_BAG, nullptr,
                          nullptr);
    EXPECT_NE(bag, NULLHANDLE);
    pump();
    return bag;
  }

  // Loading has finished and the past-due offer is over.
  void finishLoading() {
    WinSendMsg(bag, UM_TASKSTATUS, MPFROMSHORT(2), MPVOID);
    pump();
  }

  // A bag running normally, the records given as loaded from the file.
  HWND runningBag(std::vector<PEVENT> loaded = {}) {
    makeBag();
    for (PEVENT e : loaded) WinPostMsg(bag, UM_ADDEVENT, MPFROMP(e), MPVOID);
    pump();
    finishLoading();
    writer().handOvers.clear();
    taken.clear();
    log.Clear();
    return bag;
  }

  PEVENT event(ULONG key, ULONG type, ULONG frequency, const DATETIME &next, ULONG count = 1,
               const char *message = "") {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = type;
    e->frequency = frequency;
    e->count = count;
    e->nextTime = next;
    e->session = IDS_SESSION_DEFAULT;
    std::strcpy(e->title, "Event");
    std::free(e->message);
    e->message = strdup(message);
    return e;
  }

  void add(PEVENT e) { WinSendMsg(bag, UM_ADDEVENT, MPFROMP(e), MPVOID); }

  void minuteChange() {
    WinSendMsg(bag, UM_MINUTECHANGED, MPVOID, MPVOID);
    pump();
  }

  void quarter(int q) {
    WinSendMsg(bag, UM_QUARTERMINUTE, MPFROMSHORT(q), MPVOID);
    pump();
  }

  ULONG pending() { return LONGFROMMR(WinSendMsg(bag, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)); }

  // The list as it stands: the fixed parts in order.
  std::vector<EVENT> list() {
    std::vector<EVENT> records;
    for (PEVENT p = bag::data(bag)->head->next; p; p = p->next) {
      EVENT fixed{};
      std::memcpy(&fixed, p, EVENT_FIXED_SIZE);
      records.push_back(fixed);
    }
    return records;
  }

  ULONG status() { return bag::data(bag)->status; }

  ULONG profileHighKey() {
    ULONG key = 0;
    ULONG cb = sizeof key;
    if (!PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, &cb)) return 0;
    return key;
  }

  void setProfileHighKey(ULONG key) {
    PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, sizeof key);
  }

  struct Taken {
    ULONG msg;
    EVENT record;
    std::string program;
    std::string message;
  };
  std::vector<Taken> takenOf(ULONG msg) {
    std::vector<Taken> of;
    for (const Taken &t : taken)
      if (t.msg == msg) of.push_back(t);
    return of;
  }

  HWND bag = NULLHANDLE;
  bool delayWrite = false;
  std::vector<Taken> taken;
};

inline bool sameMinute(const DATETIME &a, const DATETIME &b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours && a.minutes == b.minutes;
}

}  // namespace bagtest
