// The event list: order by next occurrence, counting, keys, posted marks
// and purging.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreFixture;
using coretest::date;

// Builds small event lists from rows of key, time, flags and message, runs one list operation on
// them and checks the keys or flags left. The list hangs behind `head`, a record that is not
// itself an entry, so walks start at head->next and an empty list still has a head. Rows go
// through make() and insert() into eventInsertInOrder, and keys() reads the resulting order back.
// A record belongs to the list once inserted: TearDown frees whatever is still linked, head
// included.
struct Row {
  ULONG key;
  DATETIME when;
  ULONG flags = 0;
  const char *message = "";  // nullptr: no message at all
};

class EventList : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    head = eventCreate();
    ASSERT_NE(head, nullptr);
  }
  void TearDown() override {
    for (PEVENT p = head; p;) {
      // The link is read before the record is freed, as it is gone afterwards.
      PEVENT next = p->next;
      eventFree(p);
      p = next;
    }
    CoreFixture::TearDown();
  }

  PEVENT make(const Row &row) {
    PEVENT event = eventCreate();
    event->key = row.key;
    event->nextTime = row.when;
    event->flags = row.flags;
    // The message a new record comes with is freed before its pointer is overwritten. A null row
    // message leaves the record without one, a state the purge cases need.
    std::free(event->message);
    event->message = row.message ? strdup(row.message) : nullptr;
    return event;
  }

  // Returns the record in front of the new one, not the new one itself.
  PEVENT insert(const Row &row) { return eventInsertInOrder(make(row), head); }

  std::vector<ULONG> keys() const {
    std::vector<ULONG> result;
    for (PEVENT p = head->next; p; p = p->next) result.push_back(p->key);
    return result;
  }

  PEVENT head = nullptr;
};

TEST_F(EventList, InsertKeepsTheLatestFirstAndEqualsInArrivalOrder) {
  struct Step {
    Row row;
    // Times are compared down to the minute: key 2 at 10:00:59 goes behind key 1 at 10:00:00, and
    // key 5, a hundredth past 10:00, behind both. The date outweighs the time of day, so key 7 at
    // midnight on 6 May stands ahead of key 4 at 23:59 on 5 May.
    std::vector<ULONG> order;
  } steps[] = {
      {{1, date(2001, 5, 6, 10, 0)}, {1}},
      {{2, date(2001, 5, 6, 10, 0, 59)}, {1, 2}},   // same minute: behind
      {{3, date(2001, 5, 6, 10, 1)}, {3, 1, 2}},     // later than all: front
      {{4, date(2001, 5, 5, 23, 59)}, {3, 1, 2, 4}}, // earlier than all: end
      {{5, date(2001, 5, 6, 10, 0, 0, 1)}, {3, 1, 2, 5, 4}},
      {{6, date(2001, 5, 6, 10, 1)}, {3, 6, 1, 2, 5, 4}},
      {{7, date(2001, 5, 6, 0, 0)}, {3, 6, 1, 2, 5, 7, 4}},
  };
  for (const auto &step : steps) {
    insert(step.row);
    EXPECT_EQ(keys(), step.order) << "after key " << step.row.key;
  }
}

TEST_F(EventList, InsertReturnsThePredecessor) {
  EXPECT_EQ(insert({1, date(2001, 5, 6, 10, 0)}), head);
  PEVENT first = head->next;
  // Key 2 is earlier than key 1 and lands behind it, so key 1 comes back; key 3 is the latest and
  // goes directly behind head.
  EXPECT_EQ(insert({2, date(2001, 5, 6, 9, 0)}), first);
  EXPECT_EQ(insert({3, date(2001, 5, 6, 11, 0)}), head);
}

TEST_F(EventList, CountPendingSkipsDeletedRecords) {
  EXPECT_EQ(eventCountPending(head), 0u);
  insert({1, date(2001, 5, 6, 10, 0)});
  insert({2, date(2001, 5, 6, 11, 0), EVF_DELETED});
  insert({3, date(2001, 5, 6, 12, 0), EVF_POSTED | EVF_EDITED});
  insert({4, date(2001, 5, 6, 13, 0), EVF_DELETED | EVF_POSTED});
  // Keys 1 and 3 count. The posted and edited marks make no difference, only the deleted one does.
  EXPECT_EQ(eventCountPending(head), 2u);
}

TEST_F(EventList, MarkDeletedMarksEveryRecordOfTheKey) {
  insert({5, date(2001, 5, 6, 12, 0)});
  insert({9, date(2001, 5, 6, 11, 0)});
  insert({5, date(2001, 5, 6, 10, 0), EVF_DELETED});
  PEVENT later = head->next->next->next;  // last key 5 in list order
  ASSERT_EQ(later->key, 5u);

  // The list runs 5, 9, 5. The last match is returned, even though it was already marked deleted;
  // an unknown key gives null and leaves key 9 pending.
  EXPECT_EQ(eventMarkDeleted(5, head), later);
  for (PEVENT p = head->next; p; p = p->next)
    EXPECT_EQ((p->flags & EVF_DELETED) != 0, p->key == 5) << p->key;
  EXPECT_EQ(eventMarkDeleted(77, head), nullptr);
  EXPECT_EQ(eventCountPending(head), 1u);
}

TEST_F(EventList, HighestKeyCountsDeletedRecordsAndCompareUnsigned) {
  EXPECT_EQ(eventHighestKey(head), 0u);
  insert({3, date(2001, 5, 6, 10, 0), EVF_DELETED});
  insert({11, date(2001, 5, 6, 9, 0), EVF_DELETED});
  EXPECT_EQ(eventHighestKey(head), 11u);
  // Read as a signed number this key would be negative and lose to 11.
  insert({0x80000001u, date(2001, 5, 6, 8, 0)});
  EXPECT_EQ(eventHighestKey(head), 0x80000001u);
}

TEST_F(EventList, ClearPostedOnlyForTheKey) {
  insert({1, date(2001, 5, 6, 10, 0), EVF_POSTED | EVF_DELETED});
  insert({1, date(2001, 5, 6, 11, 0), EVF_POSTED});
  insert({2, date(2001, 5, 6, 12, 0), EVF_POSTED});
  eventClearPosted(1, head);
  for (PEVENT p = head->next; p; p = p->next) {
    EXPECT_EQ((p->flags & EVF_POSTED) != 0, p->key == 2) << p->key;
    // The hour picks out the record that began with both marks; its deleted mark must outlive the
    // clearing of the posted one.
    if (p->key == 1 && p->nextTime.hours == 10) {
      EXPECT_TRUE(p->flags & EVF_DELETED);
    }
  }
}

// A deleted record survives only if it is posted and its message is neither null nor empty. Keys
// 1, 2, 3 and 6 stay.
TEST_F(EventList, PurgeRemovesDeletedRecordsUnlessPostedWithAText) {
  struct Case {
    ULONG flags;
    const char *message;
    bool stays;
  } cases[] = {
      {0, "text", true},
      {EVF_POSTED, "", true},
      {EVF_EDITED, nullptr, true},
      {EVF_DELETED, "text", false},
      {EVF_DELETED, "", false},
      {EVF_DELETED | EVF_POSTED, "text", true},  // still shown on the desktop
      {EVF_DELETED | EVF_POSTED, "", false},
      {EVF_DELETED | EVF_POSTED, nullptr, false},
      {EVF_DELETED | EVF_EDITED, "text", false},
  };
  std::vector<ULONG> staying;
  ULONG key = 0;
  for (const auto &c : cases) {
    ++key;
    // Spread out in time so list order is the table's order.
    insert({key, date(2001, 5, 6, 20 - static_cast<int>(key), 0), c.flags, c.message});
    if (c.stays) staying.push_back(key);
  }
  EXPECT_EQ(eventPurge(head), 0u);
  EXPECT_EQ(keys(), staying);
  EXPECT_EQ(eventPurge(head), 0u);  // a second purge finds nothing more
  EXPECT_EQ(keys(), staying);
}

TEST_F(EventList, PurgeOfConsecutiveAndTrailingRecords) {
  // Keys 1 and 2 form a deleted run right behind head, 4 and 5 one at the end, so unlinking must
  // cope with neighbours that go together and with a vanishing tail.
  for (ULONG key = 1; key <= 5; ++key)
    insert({key, date(2001, 5, 6, 20 - static_cast<int>(key), 0),
            key == 3 ? 0u : static_cast<ULONG>(EVF_DELETED)});
  eventPurge(head);
  EXPECT_EQ(keys(), std::vector<ULONG>{3});
}

TEST_F(EventList, OperationsOnAnEmptyList) {
  EXPECT_EQ(eventCountPending(head), 0u);
  EXPECT_EQ(eventMarkDeleted(1, head), nullptr);
  eventClearPosted(1, head);
  EXPECT_EQ(eventPurge(head), 0u);
  EXPECT_EQ(head->next, nullptr);
}

}  // namespace
