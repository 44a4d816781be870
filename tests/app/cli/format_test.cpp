// How --list shows events: the line of each, the JSON with every field,
// and the order of the pending ones.
#include <gtest/gtest.h>

#include <cstring>

#include "app/cli/cli_format.h"

namespace {

// The title is copied without a length check, so it must fit the record's own title field. Every
// part of the time except the year is a single digit, which lets the tests see the zero padding,
// as in 2030-01-02T09:05. The caller owns the record and frees it.
PEVENT make(ULONG key, const char *title, int day, ULONG frequency, ULONG count) {
  PEVENT e = eventCreate();
  e->key = key;
  std::strcpy(e->title, title);
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = frequency;
  e->count = count;
  e->nextTime = DATETIME{};
  e->nextTime.year = 2030;
  e->nextTime.month = 1;
  e->nextTime.day = static_cast<UCHAR>(day);
  e->nextTime.hours = 9;
  e->nextTime.minutes = 5;
  return e;
}

TEST(Format, LineSaysTimeFrequencyTypeAndTitle) {
  PEVENT once = make(1, "Tea", 2, IDS_FREQ_ONETIME, 1);
  PEVENT every = make(2, "Walk", 3, IDS_FREQ_DAYS, 2);
  EXPECT_EQ(cli::formatLine(once), "2030-01-02T09:05  One Time  Message  Tea");
  EXPECT_EQ(cli::formatLine(every), "2030-01-03T09:05  every 2 Day(s)  Message  Walk");
  eventFree(once);
  eventFree(every);
}

TEST(Format, JsonHasEveryFieldWithTextsEscaped) {
  PEVENT e = make(7, "Say \"hi\"\\", 2, IDS_FREQ_WEEKS, 1);
  // The record owns its message on the heap, so the old text is freed before the pointer is
  // overwritten.
  std::free(e->message);
  e->message = strdup("one\r\ntwo\x01");
  std::string json = cli::formatJson({e});
  for (const char *part : {"\"key\": 7", "\"title\": \"Say \\\"hi\\\"\\\\\"", "\"message\": \"one\\r\\ntwo\\u0001\"",
                           "\"frequency\": {\"code\": 415, \"text\": \"Week(s)\"}", "\"nextTime\": \"2030-01-02T09:05:00.00\"",
                           "\"lastFired\": null", "\"session\": {\"code\": 419, \"text\": null}", "\"program\": \"\"",
                           "\"parameters\"", "\"workingDir\"", "\"created\"", "\"flags\": 0", "\"count\": 1",
                           "\"style\": {", "\"lcid\": -1", "\"checksum\""})
    EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
  EXPECT_EQ(json.front(), '[');
  // With no events the result is still a valid JSON array and still ends the line.
  EXPECT_EQ(cli::formatJson({}), "[]\n");
  eventFree(e);
}

TEST(Format, PendingEventsComeEarliestFirstWithoutDeletedOnes) {
  // The list runs latest first.
  PEVENT head = eventCreate();
  PEVENT late = make(1, "Late", 9, IDS_FREQ_ONETIME, 1);
  PEVENT gone = make(2, "Gone", 5, IDS_FREQ_ONETIME, 1);
  gone->flags = EVF_DELETED;
  PEVENT soon = make(3, "Soon", 2, IDS_FREQ_ONETIME, 1);
  // The first record only anchors the chain and holds no event. The days run 9, 5, 2, so leaving
  // out the deleted 5 and reversing gives 2, 9.
  head->next = late;
  late->next = gone;
  gone->next = soon;
  std::vector<const EVENT *> pending = cli::pendingEarliestFirst(head);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0], soon);
  EXPECT_EQ(pending[1], late);
  // The next pointer is read before the record that holds it is freed.
  for (PEVENT p = head; p;) {
    PEVENT next = p->next;
    eventFree(p);
    p = next;
  }
}

}  // namespace
