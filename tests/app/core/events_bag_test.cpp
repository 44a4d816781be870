// The events bag at the message level: keys, adding and replacing, the
// due check of each minute, busy sections, saving, purging and start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bag_fixture.h"
#include "app/core/clock.h"

namespace {

using bagtest::at;
using bagtest::opened;
using bagtest::sameMinute;
using bagtest::writer;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

// Tests set the clock before they make the bag, because the end of loading compares the records
// with the current time.
class EventsBag : public bagtest::BagFixture {};

TEST_F(EventsBag, StartsLoadingAndBusyAndRegistersWithTheClock) {
  setTime(at(2001, 5, 6, 9, 0));
  makeBag();
  // The whole status is compared, so a new bag must also be free of other bits such as BAG_DIRTY.
  EXPECT_EQ(status(), static_cast<ULONG>(BAG_BUSY | BAG_LOADING));
  EXPECT_MESSAGES_FOR(owner, {{UM_ADDCLOCKCLIENT, kSent, kParams, bag, CLK_MINUTE},
                              {UM_ADDCLOCKCLIENT, kSent, kParams, bag, CLK_QUARTER}});
}

// The High Key has to be in the profile before the bag starts. The bag stores the record itself,
// not a copy, which is why e->key shows the key it was given. UM_NEXTEVENTKEY answers with the
// counter and then advances it: the record takes 17, the two calls get 18 and 19.
TEST_F(EventsBag, KeyZeroGetsTheHighKey) {
  setProfileHighKey(17);
  setTime(at(2001, 5, 6, 9, 0));
  runningBag();
  PEVENT e = event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0));
  add(e);
  EXPECT_EQ(e->key, 17u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID)), 18u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID)), 19u);
}

// The next key is the larger of the profile's High Key and the highest loaded key plus one. With
// 41 as the highest key in the list, a High Key of 10 gives 42 and one of 50 stays 50. A lower
// start would hand out a key that a loaded record already has.
TEST_F(EventsBag, AfterLoadingTheCounterLiesAboveEveryLoadedKey) {
  struct Case {
    const char *name;
    ULONG profile;  // 0: absent
    ULONG next;
  } cases[] = {{"no High Key", 0, 42},
               {"High Key ahead", 50, 50},
               {"High Key behind the file", 10, 42},
               {"High Key equal to the file's highest key", 41, 42},
               {"High Key one above the file's highest key", 42, 42}};
  for (const Case &c : cases) {
    // A null value removes the entry. A bag writes its High Key when it is destroyed, so without
    // this the round before would set the counter of this one.
    PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, nullptr, 0);
    if (c.profile) setProfileHighKey(c.profile);
    setTime(at(2001, 5, 6, 9, 0));
    runningBag({event(41, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 8, 9, 0)),
                event(7, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 9, 0))});
    PEVENT e = event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0));
    add(e);
    EXPECT_EQ(e->key, c.next) << c.name;
    WinDestroyWindow(bag);
    bag = NULLHANDLE;
  }
}

// In a record, key 0 means that it has no key yet, so the counter has to start at 1 even with no
// High Key and no records.
TEST_F(EventsBag, KeyZeroIsNeverHandedOut) {
  setTime(at(2001, 5, 6, 9, 0));
  makeBag();  // no High Key, nothing loaded yet
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID)), 1u);
}

// A record with a known key supersedes the old one instead of overwriting it. The old one stays in
// the list as deleted until a purge, and its posted mark passes to the new one, so the list holds
// two records while only one is pending.
TEST_F(EventsBag, ReplacingAPostedRecordMovesThePostedMark) {
  setTime(at(2001, 5, 6, 9, 0));
  PEVENT old = event(5, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0), 1, "old");
  old->flags |= EVF_POSTED;
  runningBag({old});

  PEVENT replacement = event(5, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 8, 9, 0), 1, "new");
  add(replacement);
  pump();
  std::vector<EVENT> records = list();
  ASSERT_EQ(records.size(), 2u);
  // The new record is later, so it comes first.
  EXPECT_EQ(records[0].flags & (EVF_POSTED | EVF_DELETED), static_cast<ULONG>(EVF_POSTED));
  EXPECT_EQ(records[1].flags & (EVF_POSTED | EVF_DELETED), static_cast<ULONG>(EVF_DELETED));
  EXPECT_EQ(pending(), 1u);
  // The record arrived without the mark, so the desktop only refreshes the
  // document of its key, with a copy it owns.
  std::vector<bagtest::BagFixture::Taken> refreshed = takenOf(UM_REFRESHPOSTED);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].message, "new");
  EXPECT_TRUE(takenOf(UM_POSTEVENT).empty());
}

// Here the record brings the posted mark with it, so the desktop gets UM_POSTEVENT and not the
// UM_REFRESHPOSTED that a replacement without the mark causes.
TEST_F(EventsBag, AddingAPostedRecordShowsItOnTheDesktop) {
  setTime(at(2001, 5, 6, 9, 0));
  runningBag();
  PEVENT e = event(8, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0), 1, "hello");
  e->flags |= EVF_POSTED;
  add(e);
  pump();
  std::vector<bagtest::BagFixture::Taken> posted = takenOf(UM_POSTEVENT);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].record.key, 8u);
  EXPECT_EQ(posted[0].message, "hello");
  EXPECT_EQ(takeOf(owner, UM_EVENTSCHANGED).size(), 1u);
}

// Firing retires the record and adds a new version of it with the same key, one step later. The
// event of 6 May 10:00 becomes a deleted record and a pending one for 7 May 10:00, and the later
// one stands first in the list.
TEST_F(EventsBag, AProgramEventFiresAtItsMinute) {
  setTime(at(2001, 5, 6, 9, 59, 30));
  PEVENT program = event(3, IDS_TYPE_PROGRAM, IDS_FREQ_DAYS, at(2001, 5, 6, 10, 0), 1, "run it");
  std::strcpy(program->program, "C:\\TOOLS\\BACKUP.EXE");
  runningBag({program});

  minuteChange();  // 9:59: not yet
  EXPECT_TRUE(taken.empty());

  // The 12 hundredths tell the clock's time from the planned one: lastFired must take the moment
  // of firing, while nextTime is counted from the plan.
  setTime(at(2001, 5, 6, 10, 0, 0, 12));
  minuteChange();
  std::vector<bagtest::BagFixture::Taken> run = takenOf(UM_RUNPROGRAM);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].program, "C:\\TOOLS\\BACKUP.EXE");
  EXPECT_EQ(run[0].record.key, 3u);

  std::vector<EVENT> records = list();
  ASSERT_EQ(records.size(), 2u);
  const EVENT &next = records[0];
  const EVENT &fired = records[1];
  EXPECT_EQ(fired.flags & EVF_DELETED, static_cast<ULONG>(EVF_DELETED));
  EXPECT_EQ(next.flags & (EVF_DELETED | EVF_POSTED), static_cast<ULONG>(EVF_POSTED));
  EXPECT_TRUE(sameMinute(next.nextTime, at(2001, 5, 7, 10, 0)));
  EXPECT_TRUE(sameMinute(next.lastFired, at(2001, 5, 6, 10, 0)));
  EXPECT_EQ(next.lastFired.hundredths, 12);
  EXPECT_EQ(next.key, 3u);
  // The desktop is shown the new version.
  std::vector<bagtest::BagFixture::Taken> posted = takenOf(UM_POSTEVENT);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, "run it");
  EXPECT_TRUE(sameMinute(posted[0].record.nextTime, at(2001, 5, 7, 10, 0)));
  EXPECT_FALSE(takeOf(owner, UM_EVENTSCHANGED).empty());

  // The pending version now lies on 7 May, so a repeated message for 10:00 finds nothing due.
  minuteChange();  // the same minute again: nothing more fires
  EXPECT_EQ(takenOf(UM_RUNPROGRAM).size(), 1u);
}

TEST_F(EventsBag, AMessageEventStartsNoProgram) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(3, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 10, 0), 1, "note")});
  minuteChange();
  EXPECT_TRUE(takenOf(UM_RUNPROGRAM).empty());
  EXPECT_EQ(takenOf(UM_POSTEVENT).size(), 1u);
}

// A one-time event has no next version. Firing leaves the retired record and a copy that is both
// deleted and posted, which keeps the text on the desktop available although nothing is pending.
TEST_F(EventsBag, AOneTimeMessageStaysDeletedAndPostedUntilCleared) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(4, IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 6, 10, 0), 1, "call back")});
  minuteChange();
  EXPECT_EQ(pending(), 0u);
  quarter(3);  // purge
  std::vector<EVENT> records = list();
  ASSERT_EQ(records.size(), 1u);  // the fired record is gone, its posted copy stays
  EXPECT_EQ(records[0].flags & (EVF_DELETED | EVF_POSTED), static_cast<ULONG>(EVF_DELETED | EVF_POSTED));

  // A purge removes deleted records only when they are not posted. Clearing the mark makes the
  // copy eligible, and the next quarter 3 takes it out.
  WinSendMsg(bag, UM_CLEARPOSTED, MPFROMLONG(4), MPVOID);
  quarter(3);
  EXPECT_TRUE(list().empty());
}

// A quarter 3 that finds nothing to purge must not leave a record retired
// after it in the list: each way a record leaves the pending list is purged
// at the next quarter 3, after idle ones that had nothing to do.
struct RetiringChange {
  const char *name;
  // The change gets the bag as an argument because the parameters are built before a fixture
  // exists.
  std::function<void(HWND bag)> change;
  std::vector<ULONG> keptKeys;  // of the records left after the purge, ascending
};

// GoogleTest finds this by argument-dependent lookup, so it must share the namespace of
// RetiringChange. Without it a failing case would be printed as raw bytes.
void PrintTo(const RetiringChange &change, std::ostream *os) { *os << change.name; }

// BagFixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class EventsBagPurgeAfterIdleQuarters : public bagtest::BagFixture,
                                        public ::testing::WithParamInterface<RetiringChange> {};

TEST_P(EventsBagPurgeAfterIdleQuarters, TheRetiredRecordGoesAtTheNextQuarterThree) {
  setTime(at(2001, 5, 6, 9, 30));
  runningBag({event(4, IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 6, 10, 0), 1, "call back"),
              event(9, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 10, 0))});
  // Two purges with nothing to do come first, so a bag that remembers "nothing to purge" must drop
  // that note when the change retires a record.
  quarter(3);
  quarter(3);
  ASSERT_EQ(list().size(), 2u);

  GetParam().change(bag);
  pump();
  quarter(3);
  std::vector<ULONG> keys;
  for (const EVENT &e : list()) {
    EXPECT_EQ(e.flags & EVF_DELETED, 0u) << "key " << e.key;
    keys.push_back(e.key);
  }
  // The list runs from the latest record to the earliest, so the keys are sorted before the
  // comparison. After the superseding case it holds 9 (10 May) and then 4 (6 May), which becomes
  // 4, 9.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, GetParam().keptKeys);
  quarter(3);  // and an idle one after it leaves the list alone
  EXPECT_EQ(list().size(), GetParam().keptKeys.size());
}

// A free function, since the parameter lambdas cannot reach the fixture's event(). The time is a
// day after that of the loaded record 9, and the shared key makes this one supersede it. The bag
// takes the record over.
PEVENT laterCopyOfNine() {
  PEVENT e = eventCreate();
  e->key = 9;
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_DAYS;
  e->count = 1;
  e->nextTime = at(2001, 5, 10, 10, 0);
  e->session = IDS_SESSION_DEFAULT;
  std::strcpy(e->title, "Event");
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EventsBagPurgeAfterIdleQuarters,
    ::testing::Values(
        RetiringChange{"Deleted", [](HWND bag) { WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(9), MPVOID); }, {4}},
        RetiringChange{"Superseded",
                       [](HWND bag) { WinSendMsg(bag, UM_ADDEVENT, MPFROMP(laterCopyOfNine()), MPVOID); },
                       {4, 9}},
        RetiringChange{"FiredOnceAndCleared",
                       [](HWND bag) {
                         // The clock is set directly for want of a fixture. Record 4 fires at this
                         // minute and leaves a posted copy, which the purge would keep if the mark
                         // were not cleared below.
                         DATETIME due = at(2001, 5, 6, 10, 0);
                         PlatTestClockSet(&due);
                         WinSendMsg(bag, UM_MINUTECHANGED, MPVOID, MPVOID);
                         WinSendMsg(bag, UM_CLEARPOSTED, MPFROMLONG(4), MPVOID);
                       },
                       {9}}),
    [](const ::testing::TestParamInfo<RetiringChange> &info) { return std::string(info.param.name); });

// Busy sections are counted, so two starts need two ends. Record 4 is due and record 9 is deleted
// all along, and both have to wait until the count is back at 0.
TEST_F(EventsBag, BusyBlocksDispatchAndPurge) {
  setTime(at(2001, 5, 6, 10, 0));
  PEVENT gone = event(9, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 10, 0));
  runningBag({event(4, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 10, 0), 1, "x"), gone});
  WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(9), MPVOID);

  WinSendMsg(bag, UM_SETBUSY, MPFROMSHORT(1), MPVOID);
  WinSendMsg(bag, UM_SETBUSY, MPFROMSHORT(1), MPVOID);  // nested
  minuteChange();
  quarter(3);
  EXPECT_TRUE(taken.empty());
  // Two records show both blocks at once: a purge would have taken record 9 out, and a firing
  // would have added a new version of record 4.
  EXPECT_EQ(list().size(), 2u);

  WinSendMsg(bag, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
  minuteChange();
  EXPECT_TRUE(taken.empty());  // still one busy section open
  WinSendMsg(bag, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
  minuteChange();
  EXPECT_EQ(takenOf(UM_POSTEVENT).size(), 1u);
  quarter(3);
  for (const EVENT &e : list()) EXPECT_NE(e.key, 9u);
}

TEST_F(EventsBag, ChangesAreSavedAtOnceUnlessWritingIsDelayed) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag();
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
  pump();
  EXPECT_EQ(writer().handOvers.size(), 1u);
  EXPECT_EQ(status() & BAG_DIRTY, 0u);

  delayWrite = true;
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 8, 9, 0)));
  // Key 1 belongs to the first record, as the counter started at 1. Three kinds of change are made
  // here, and none may cause a save while writing is delayed.
  WinSendMsg(bag, UM_CLEARPOSTED, MPFROMLONG(1), MPVOID);
  WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(1), MPVOID);
  pump();
  EXPECT_EQ(writer().handOvers.size(), 1u);
  // Only quarter 1 saves delayed changes; quarters 0 and 2 pass without one.
  quarter(0);
  quarter(2);
  EXPECT_EQ(writer().handOvers.size(), 1u);
  quarter(1);  // second 15
  ASSERT_EQ(writer().handOvers.size(), 2u);
  EXPECT_EQ(writer().handOvers[1].records.size(), 2u);  // deleted ones too
  quarter(1);  // nothing changed since
  EXPECT_EQ(writer().handOvers.size(), 2u);
}

// The fake writer notes a hand-over even when it refuses it. The count of 2 below is therefore the
// refused attempt and the repeat at quarter 1, which finds the list still dirty.
TEST_F(EventsBag, ARefusedHandOverKeepsTheListUnsaved) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag();
  writer().answer = 0;
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
  pump();
  EXPECT_EQ(status() & BAG_DIRTY, static_cast<ULONG>(BAG_DIRTY));
  writer().answer = 1;
  quarter(1);
  EXPECT_EQ(writer().handOvers.size(), 2u);
  EXPECT_EQ(status() & BAG_DIRTY, 0u);
  EXPECT_EQ(profileHighKey(), 2u);  // written with every successful save
}

TEST_F(EventsBag, AFailedRewriteCountsTheListUnsavedAgain) {
  // The hook's lambda captures nothing, so the flag has to be static. It is set anew below because
  // a static keeps its value when the test is repeated in one process.
  static bool failed;
  failed = false;
  bagLastRewriteFailed = [] { return static_cast<ULONG>(failed); };
  setTime(at(2001, 5, 6, 10, 0));
  runningBag();
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
  pump();
  ASSERT_EQ(writer().handOvers.size(), 1u);
  failed = true;  // the disk was full
  // The hand-over itself went well, so the list counted as saved. At quarter 1 the bag asks how
  // the rewrite ended and, told that it failed, hands the list over again.
  quarter(1);
  EXPECT_EQ(writer().handOvers.size(), 2u);
  failed = false;
  quarter(1);
  EXPECT_EQ(writer().handOvers.size(), 2u);
}

// A save during loading would replace the file with a list that is still incomplete. The change is
// not lost: the first request after loading answers 1, and the next one answers 0.
TEST_F(EventsBag, NothingIsSavedBeforeLoadingHasFinished) {
  setTime(at(2001, 5, 6, 10, 0));
  makeBag();
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_SAVEEVENTS, MPVOID, MPVOID)), 0u);
  pump();
  EXPECT_TRUE(writer().handOvers.empty());
  finishLoading();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_SAVEEVENTS, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_SAVEEVENTS, MPVOID, MPVOID)), 0u);  // clean now
}

TEST_F(EventsBag, DeleteReturnsACopyOnlyWhenAsked) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(6, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 10, 0), 1, "six")});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(6), MPFROMSHORT(0))), 0u);
  EXPECT_EQ(pending(), 0u);
  // The first delete only marked record 6, so a second one still finds it. The copy belongs to the
  // caller, who frees it. An unknown key gives null even when a copy is asked for.
  auto *copy = static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(6), MPFROMSHORT(1))));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->key, 6u);
  EXPECT_STREQ(eventMessage(copy), "six");
  eventFree(copy);
  EXPECT_EQ(PVOIDFROMMR(WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(99), MPFROMSHORT(1))), nullptr);
}

// At minute k the clock shows 10:00 + k and the event 9:00 + 5k, so it is due while 4k is at most
// 60. That holds for k = 0 to 15, which makes 16 fires.
TEST_F(EventsBag, AnEventFarBehindFiresOncePerMinuteUntilItIsAhead) {
  DATETIME now = at(2001, 5, 6, 10, 0);
  setTime(now);
  runningBag({event(2, IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(2001, 5, 6, 9, 0), 5)});
  DATETIME expected = at(2001, 5, 6, 9, 0);
  int fires = 0;
  // Catching up takes until 10:15; at 10:16 it lies ahead (10:20).
  for (int minute = 0; minute <= 16; ++minute) {
    // The fixture keeps every message it took, so a minute's fires are the difference between two
    // counts.
    size_t before = takenOf(UM_POSTEVENT).size();
    minuteChange();
    size_t fired = takenOf(UM_POSTEVENT).size() - before;
    bool due = TMEISEARLIERTHAN(&expected, &now);
    ASSERT_EQ(fired, due ? 1u : 0u) << "minute " << minute;
    if (due) {
      ++fires;
      TMEADDMINSTODATETIME(5, &expected);
    }
    ASSERT_EQ(pending(), 1u) << "minute " << minute;
    EXPECT_TRUE(sameMinute(list()[0].nextTime, expected)) << "minute " << minute;
    TMEADDMINSTODATETIME(1, &now);
    setTime(now);
  }
  EXPECT_EQ(fires, 16);
}

// The walk starts at the head with the latest record, and records of equal time keep their order
// of arrival: b, c, a. Their new versions, at 10:00 and 9:59, are already due again but must wait
// for the next minute.
TEST_F(EventsBag, EventsDueTogetherFireLatestFirstAndOnceEach) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(1, IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(2001, 5, 6, 9, 58), 1, "a"),
              event(2, IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(2001, 5, 6, 9, 59), 1, "b"),
              event(3, IDS_TYPE_MESSAGE, IDS_FREQ_MINUTES, at(2001, 5, 6, 9, 59), 1, "c")});
  minuteChange();
  std::vector<bagtest::BagFixture::Taken> posted = takenOf(UM_POSTEVENT);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].message, "b");
  EXPECT_EQ(posted[1].message, "c");
  EXPECT_EQ(posted[2].message, "a");
}

// Programs due together are all asked for before the list is saved, and
// the minute's changes are saved once.
size_t g_runsAtHandOver = 0;
// The writer's hook captures nothing, so the way back to the fixture goes through this global.
std::function<size_t()> g_countRuns;

TEST_F(EventsBag, ProgramsDueTogetherStartBeforeTheOneSave) {
  setTime(at(2001, 5, 6, 10, 0));
  std::vector<PEVENT> due;
  for (ULONG key = 1; key <= 3; ++key) {
    PEVENT e = event(key, IDS_TYPE_PROGRAM, IDS_FREQ_DAYS, at(2001, 5, 6, 9, 59), 1, "done");
    // cbPath is the size of the program buffer, so a longer name would be cut instead of written
    // past its end.
    std::snprintf(e->program, e->cbPath, "C:\\TOOLS\\JOB%lu.EXE", static_cast<unsigned long>(key));
    due.push_back(e);
  }
  due.push_back(event(4, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 11, 0), 1, "later"));
  runningBag(due);
  g_countRuns = [this] { return takenOf(UM_RUNPROGRAM).size(); };
  g_runsAtHandOver = 0;
  writer().onHandOver = [] { g_runsAtHandOver = g_countRuns(); };
  minuteChange();
  ASSERT_EQ(writer().handOvers.size(), 1u);
  EXPECT_EQ(g_runsAtHandOver, 3u);
  EXPECT_EQ(takenOf(UM_RUNPROGRAM).size(), 3u);
  // The one save holds the minute's outcome: three fired, three moved on.
  ULONG deleted = 0, moved = 0;
  for (const EVENT &r : writer().handOvers[0].records) {
    // Record 4 is not due until 11:00, so it is neither retired nor moved and would not fit the
    // two counts.
    if (r.key == 4) continue;
    if (r.flags & EVF_DELETED) ++deleted;
    else if (sameMinute(r.nextTime, at(2001, 5, 7, 9, 59))) ++moved;
  }
  EXPECT_EQ(deleted, 3u);
  EXPECT_EQ(moved, 3u);

  // With delayed writing the walk asks for no save at all.
  delayWrite = true;
  // A day later the three jobs are due again at 9:59, which brings the runs from 3 to 6. The count
  // of hand-overs stays at 1 and the list stays dirty.
  setTime(at(2001, 5, 7, 10, 0));
  minuteChange();
  EXPECT_EQ(takenOf(UM_RUNPROGRAM).size(), 6u);
  EXPECT_EQ(writer().handOvers.size(), 1u);
  EXPECT_NE(status() & BAG_DIRTY, 0u);
  // g_countRuns holds a pointer to this fixture, so the hook that calls it is taken off before the
  // fixture goes.
  writer().onHandOver = nullptr;
}

// A next time that does not lie ahead would make the program start every minute. The years case
// adds 63544 to 2001 and reaches 65545, above the 16-bit limit of 65535. Count 0 is the exception:
// it moves on by one hour, like a count of 1.
TEST_F(EventsBag, RecordsThatCannotMoveOnAreRetiredNotRefired) {
  struct Case {
    const char *name;
    ULONG frequency;
    ULONG count;
    bool windowOpened;
  } cases[] = {
      {"unknown frequency", 999, 1, true},
      {"count 0", IDS_FREQ_HOURS, 0, false},
      {"year beyond the record's range", IDS_FREQ_YEARS, 65535 - 2001 + 10, false},
      // 65536 years wrap the 16-bit year to the same one: the same minute.
      {"a step that lands on the same minute", IDS_FREQ_YEARS, 65536, false},
  };
  for (const Case &c : cases) {
    // The list of opened windows is shared by the rounds, so each round starts it empty.
    opened().clear();
    DATETIME when = at(2001, 5, 6, 10, 0);
    setTime(when);
    runningBag({event(5, IDS_TYPE_PROGRAM, c.frequency, when, c.count, "m")});
    minuteChange();
    minuteChange();
    EXPECT_EQ(takenOf(UM_RUNPROGRAM).size(), 1u) << c.name;
    EXPECT_EQ(opened().size(), c.windowOpened ? 1u : 0u) << c.name;
    bool retired = c.count != 0;
    EXPECT_EQ(pending(), retired ? 0u : 1u) << c.name;
    if (!retired) {
      EXPECT_TRUE(sameMinute(list()[0].nextTime, at(2001, 5, 6, 11, 0))) << c.name;
    }
    WinDestroyWindow(bag);
    bag = NULLHANDLE;
    taken.clear();
  }
}

// The script must be queued before loading ends, since that is when the dialog runs. The list
// reads 9, 3, 1 May from the head, so the first record before 6 May is number 2.
TEST_F(EventsBag, PastDueOfferRunsTheDialogOnTheFirstPastDueRecord) {
  setTime(at(2001, 5, 6, 10, 0));
  makeBag();
  for (PEVENT e : {event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 1, 9, 0)),
                   event(2, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 3, 9, 0)),
                   event(3, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 9, 0))})
    add(e);
  static ULONG firstKey;
  firstKey = 0;
  PlatTestQueueDlgBoxScript(
      IDD_PASTDUE,
      [](const PLATDLGBOXCALL *call, PVOID) -> ULONG {
        firstKey = static_cast<PEVENT>(call->pCreateParams)->key;
        return 0;
      },
      nullptr);
  finishLoading();
  ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.idDlg, static_cast<ULONG>(IDD_PASTDUE));
  EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(call.hwndOwner, owner);
  EXPECT_EQ(firstKey, 2u);  // the latest of those in the past
  EXPECT_EQ(status() & BAG_BUSY, 0u);  // the offer is over
}

// No script is queued here, so the dialog fails. The bag treats that as an offer not taken: the
// record keeps its time of 1 May and fires at the next minute check.
TEST_F(EventsBag, WithoutTheDialogStartUpGoesOnAndTheEventsFireLater) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 1, 9, 0), 1, "late")});
  PLATDLGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.ulResult, static_cast<ULONG>(DID_ERROR));  // no such template yet
  EXPECT_EQ(status() & (BAG_BUSY | BAG_LOADING), 0u);
  minuteChange();
  EXPECT_EQ(takenOf(UM_POSTEVENT).size(), 1u);
}

TEST_F(EventsBag, NoDialogWhenNothingIsPastDue) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0))});
  EXPECT_EQ(PlatTestQueryDlgBoxCount(), 0u);
  EXPECT_EQ(status() & (BAG_BUSY | BAG_LOADING), 0u);
}

TEST_F(EventsBag, AnUnknownStartUpStepIsFatal) {
  setTime(at(2001, 5, 6, 10, 0));
  makeBag();
  // The clock registrations made at creation are dropped, leaving only the fatal error to compare.
  log.Clear();
  WinSendMsg(bag, UM_TASKSTATUS, MPFROMSHORT(3), MPVOID);
  pump();
  EXPECT_MESSAGES_FOR(owner, {{UM_FATALERROR, kSent, kParams, 0x00040006, bag}});
  // The loading bit stays set after the error, and a bag that is loading refuses to save.
  EXPECT_EQ(status() & BAG_LOADING, static_cast<ULONG>(BAG_LOADING));
}

// The bag looks up the key of the posted copy. Key 4 is in the list, so the record of 9 May is
// edited and not the handed one of 6 May. Key 12 is not in the list, so the handed copy serves.
TEST_F(EventsBag, OpeningAPostedEventEditsItsCurrentVersion) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(4, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 10, 0), 1, "now")});
  PEVENT postedCopy = event(4, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 10, 0), 1, "then");
  WinSendMsg(bag, UM_OPENPOSTED, MPFROMP(postedCopy), MPVOID);
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0].hwnd, bag);
  EXPECT_TRUE(sameMinute(opened()[0].copy.nextTime, at(2001, 5, 9, 10, 0)));

  // A one-time event that has fired is edited from its posted copy.
  PEVENT retired = event(12, IDS_TYPE_MESSAGE, IDS_FREQ_ONETIME, at(2001, 5, 1, 10, 0));
  std::strcpy(retired->title, "retired");
  WinSendMsg(bag, UM_OPENPOSTED, MPFROMP(retired), MPVOID);
  ASSERT_EQ(opened().size(), 2u);
  EXPECT_EQ(opened()[1].title, "retired");
}

// UM_QUERYOWNER is answered by the bag itself and so does not appear among the owner's messages.
// The other two are passed on, and the name must arrive as the same pointer.
TEST_F(EventsBag, AnswersAndPassesOn) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag();
  msgtest::Respond(UM_QUERYMSGFILE, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMP(const_cast<char *>("T.MSG")); });
  EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(bag, UM_QUERYMSGFILE, MPVOID, MPVOID))), "T.MSG");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_QUERYOWNER, MPVOID, MPVOID)), owner);
  char name[] = "X";
  WinSendMsg(bag, UM_SETCONFIG, MPFROMSHORT(9), MPFROMP(name));
  EXPECT_MESSAGES_FOR(owner, {{UM_QUERYMSGFILE, kSent}, {UM_SETCONFIG, kSent, kParams, 9, reinterpret_cast<uintptr_t>(name)}});
}

// Nothing in the list changed, so no save wrote the key. Keys 1 and 2 were handed out, and
// destroying the bag stores 3, the next one to give.
TEST_F(EventsBag, HighKeyIsWrittenWhenTheBagIsDestroyed) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag();
  WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID);
  WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID);
  WinDestroyWindow(bag);
  bag = NULLHANDLE;
  EXPECT_EQ(profileHighKey(), 3u);
}

TEST_F(EventsBag, NoMemoryIsFatal) {
  struct Case {
    const char *name;
    int failing;  // 1: the window data; 2: the head record
  } cases[] = {{"window data", 1}, {"head record", 2}};
  for (const Case &c : cases) {
    static int countdown;
    countdown = c.failing;
    // Only the allocation that brings the countdown to 0 fails. With 2 the first call leaves 1 and
    // succeeds, the second fails, and later ones see negative values and succeed again.
    coreAlloc = [](size_t cb) -> void * { return --countdown == 0 ? nullptr : std::malloc(cb); };
    setTime(at(2001, 5, 6, 10, 0));
    makeBag();
    coreResetServices();
    EXPECT_EQ(takeOf(owner, UM_FATALERROR).size(), 1u) << c.name;
    // Without a list a record handed over is freed and closing is allowed.
    add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
    // The window still exists after the failure and must answer 1, or the program could not be
    // closed.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_QUERYCLOSE, MPVOID, MPVOID)), 1u);
    WinDestroyWindow(bag);
    bag = NULLHANDLE;
  }
}

}  // namespace
