// The events bag's index: records land where the walk from the head would
// put them, loaded in file order or not, and keys are known after purges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bag_fixture.h"

namespace {

using wintest::at;

// Minutes after 1 May 2001 00:00, as the records are given.
struct OrderCase {
  const char *name;
  std::vector<ULONG> minutes;
};

class BagIndexOrder : public testing::TestWithParam<OrderCase> {};

DATETIME minute(ULONG m) { return at(2001, 5, 1 + m / 1440, m / 60 % 24, m % 60); }

std::vector<PEVENT> records(const std::vector<ULONG> &minutes) {
  std::vector<PEVENT> out;
  ULONG key = 0;
  for (ULONG m : minutes) {
    PEVENT e = eventCreate();
    e->nextTime = minute(m);
    e->key = ++key;
    out.push_back(e);
  }
  return out;
}

std::vector<ULONG> keysOf(PEVENT head) {
  std::vector<ULONG> keys;
  for (PEVENT p = head->next; p; p = p->next) keys.push_back(p->key);
  return keys;
}

void freeList(PEVENT head) {
  while (head) {
    PEVENT next = head->next;
    eventFree(head);
    head = next;
  }
}

TEST_P(BagIndexOrder, RecordsGoWhereTheWalkFromTheHeadPutsThem) {
  PEVENT walked = eventCreate();
  for (PEVENT e : records(GetParam().minutes)) eventInsertInOrder(e, walked);
  PEVENT indexed = eventCreate();
  BagIndex *index = bag::indexCreate();
  ASSERT_NE(index, nullptr);
  for (PEVENT e : records(GetParam().minutes)) bag::indexInsert(index, indexed, e);
  EXPECT_EQ(keysOf(indexed), keysOf(walked));
  for (ULONG key = 1; key <= GetParam().minutes.size(); ++key) EXPECT_TRUE(bag::indexHasKey(index, key));
  EXPECT_FALSE(bag::indexHasKey(index, 0));
  bag::indexFree(index);
  freeList(indexed);
  freeList(walked);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BagIndexOrder,
    testing::Values(OrderCase{"FileOrderLatestFirst", {900, 800, 700, 20, 10}},
                    OrderCase{"SameMinuteKeepsArrivalOrder", {500, 500, 500, 100, 100}},
                    OrderCase{"LaterThanAllGoesToTheFront", {100, 50, 900}},
                    OrderCase{"EarliestFirstIsReversed", {10, 20, 30, 40}},
                    OrderCase{"InBetween", {900, 100, 500, 500, 50, 700}},
                    OrderCase{"ALaterOneBehindEqualOnes", {60, 60, 61, 59}}),
    [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

class EventsBagIndex : public bagtest::BagFixture {};

// A purge that takes the last record out leaves the bag knowing its new
// last record and the keys still there.
TEST_F(EventsBagIndex, APurgedLastRecordAndItsKeyAreForgotten) {
  setTime(at(2001, 5, 6, 10, 0));
  runningBag({event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 10, 0)),
              event(2, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 8, 10, 0))});
  WinSendMsg(bag, UM_DELETEEVENT, MPFROMLONG(2), MPVOID);
  quarter(3);
  ASSERT_EQ(list().size(), 1u);
  EXPECT_FALSE(bag::indexHasKey(bag::data(bag)->index, 2));
  EXPECT_TRUE(bag::indexHasKey(bag::data(bag)->index, 1));

  // The earliest record now goes behind record 1, and a record with key 1
  // still supersedes it.
  add(event(3, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 10, 0)));
  add(event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 10, 10, 0)));
  pump();
  std::vector<EVENT> now = list();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].key, 1u);
  EXPECT_EQ(now[0].flags & EVF_DELETED, 0u);
  EXPECT_EQ(now[1].key, 1u);
  EXPECT_EQ(now[1].flags & EVF_DELETED, static_cast<ULONG>(EVF_DELETED));
  EXPECT_EQ(now[2].key, 3u);
}

}  // namespace

namespace {

// While a file loads the bag keeps the queue free: the change is told once
// when loading has finished, nothing is saved, and the desktop hears only
// of what it shows or may show.
TEST_F(EventsBagIndex, LoadingTellsOfTheChangeOnceAndTheDesktopOnlyWhatItShows) {
  setTime(at(2001, 5, 6, 9, 0));
  makeBag();
  log.Clear();
  PEVENT posted = event(2, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 8, 9, 0), 1, "shown");
  posted->flags |= EVF_POSTED;
  for (PEVENT e : {event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 9, 0), 1, "a"), posted,
                   event(3, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0), 1, "c"),
                   // A second record of key 3: its document may be shown.
                   event(3, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0), 1, "c again")})
    WinPostMsg(bag, UM_ADDEVENT, MPFROMP(e), MPVOID);
  pump();
  EXPECT_EQ(pending(), 3u);
  EXPECT_TRUE(takeOf(owner, UM_EVENTSCHANGED).empty());
  ASSERT_EQ(takenOf(UM_POSTEVENT).size(), 1u);
  EXPECT_EQ(takenOf(UM_POSTEVENT)[0].message, "shown");
  ASSERT_EQ(takenOf(UM_REFRESHPOSTED).size(), 1u);
  EXPECT_EQ(takenOf(UM_REFRESHPOSTED)[0].message, "c again");
  EXPECT_TRUE(bagtest::writer().handOvers.empty());

  finishLoading();
  EXPECT_EQ(takeOf(owner, UM_EVENTSCHANGED).size(), 1u);
  // Running, every change is told again.
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 10, 9, 0), 1, "new"));
  pump();
  EXPECT_EQ(takeOf(owner, UM_EVENTSCHANGED).size(), 1u);
}

}  // namespace
