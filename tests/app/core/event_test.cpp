// Event records: initial values, copying, duplication, allocation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_fixture.h"
#include "plat/testclock.h"

namespace {

using coretest::CoreFixture;
using coretest::date;
using coretest::hooks;

class EventRecord : public CoreFixture {};

TEST_F(EventRecord, CreateGivesTheInitialValues) {
  hooks().maxPath = 300;
  PEVENT event = eventCreate();
  ASSERT_NE(event, nullptr);

  // The whole fixed part as it must be: every byte not named is 0.
  EVENT expected;
  std::memset(&expected, 0, sizeof expected);
  expected.count = 1;
  expected.frequency = IDS_FREQ_NONE;
  expected.session = IDS_SESSION_NONE;
  expected.type = IDS_TYPE_NONE;
  expected.style.lcid = STYLE_UNSET;
  expected.nextTime = hooks().now;
  expected.created = hooks().now;
  EXPECT_EQ(std::memcmp(event, &expected, EVENT_FIXED_SIZE), 0);
  EXPECT_EQ(event->nextTime.hundredths, 45);  // to the hundredth of a second
  EXPECT_EQ(event->lastFired.day, 0);
  EXPECT_EQ(event->lastFired.month, 0);
  EXPECT_EQ(event->lastFired.year, 0);

  EXPECT_EQ(event->next, nullptr);
  EXPECT_STREQ(event->title, "");
  EXPECT_STREQ(event->program, "");
  EXPECT_STREQ(event->parameters, "");
  EXPECT_STREQ(event->workingDir, "");
  ASSERT_NE(event->message, nullptr);
  EXPECT_STREQ(event->message, "");
  EXPECT_EQ(event->cbPath, 300u);
  // The buffers have their sizes (the sanitizer build checks the last byte).
  event->title[EVENT_CB_TITLE - 1] = 'x';
  event->parameters[EVENT_CB_PARAMETERS - 1] = 'x';
  event->program[299] = 'x';
  event->workingDir[299] = 'x';
  eventFree(event);
}

// Six allocations make a record; whichever fails, nothing is returned and
// nothing is left behind (the sanitizer build checks for leaks).
TEST_F(EventRecord, CreateFailsCleanlyAtEveryAllocation) {
  PEVENT probe = eventCreate();
  ASSERT_NE(probe, nullptr);
  eventFree(probe);
  const int needed = hooks().allocations;
  EXPECT_EQ(needed, 6);
  for (int failing = 1; failing <= needed; ++failing) {
    hooks().failAllocation = failing;
    EXPECT_EQ(eventCreate(), nullptr) << "allocation " << failing;
  }
  EXPECT_TRUE(hooks().errors.empty());  // creation itself reports nothing
}

PEVENT filledEvent() {
  PEVENT event = eventCreate();
  // A pattern through the whole fixed part, checksum and padding included.
  auto *bytes = reinterpret_cast<unsigned char *>(event);
  for (int i = 0; i < EVENT_FIXED_SIZE; ++i) bytes[i] = static_cast<unsigned char>(i * 5 + 1);
  std::strcpy(event->title, "Backup");
  std::strcpy(event->program, "C:\\TOOLS\\BACKUP.EXE");
  std::strcpy(event->parameters, "/all");
  std::strcpy(event->workingDir, "C:\\TOOLS");
  std::free(event->message);
  event->message = strdup("Backup done");
  return event;
}

TEST_F(EventRecord, CopyIntoCopiesTheFixedPartAndStringsButNotTheLink) {
  PEVENT src = filledEvent();
  PEVENT dest = eventCreate();
  EVENT marker{};
  dest->next = &marker;
  PSZ oldTitleBuffer = dest->title;

  EXPECT_EQ(eventCopyInto(dest, src), dest);
  EXPECT_EQ(std::memcmp(dest, src, EVENT_FIXED_SIZE), 0);
  EXPECT_EQ(dest->next, &marker);
  EXPECT_EQ(dest->title, oldTitleBuffer);  // fixed buffers are written in place
  EXPECT_STREQ(dest->title, "Backup");
  EXPECT_STREQ(dest->program, "C:\\TOOLS\\BACKUP.EXE");
  EXPECT_STREQ(dest->parameters, "/all");
  EXPECT_STREQ(dest->workingDir, "C:\\TOOLS");
  EXPECT_STREQ(dest->message, "Backup done");
  EXPECT_NE(dest->message, src->message);  // its own copy

  dest->next = nullptr;
  eventFree(dest);
  eventFree(src);
}

TEST_F(EventRecord, CopyIntoWithAMissingRecordDoesNothing) {
  PEVENT event = filledEvent();
  EXPECT_EQ(eventCopyInto(nullptr, event), nullptr);
  EXPECT_EQ(eventCopyInto(event, nullptr), event);
  EXPECT_EQ(eventCopyInto(event, event), event);
  EXPECT_STREQ(event->title, "Backup");
  EXPECT_STREQ(event->message, "Backup done");
  eventFree(event);
}

TEST_F(EventRecord, CopyIntoWhenTheMessageCannotBeCopied) {
  PEVENT src = filledEvent();
  PEVENT dest = eventCreate();
  hooks().failAllocation = 1;
  eventCopyInto(dest, src);
  EXPECT_EQ(dest->message, nullptr);
  EXPECT_STREQ(eventMessage(dest), "");
  EXPECT_STREQ(dest->title, "Backup");
  // A record without a message copies as one with "".
  PEVENT again = eventCreate();
  eventCopyInto(again, dest);
  ASSERT_NE(again->message, nullptr);
  EXPECT_STREQ(again->message, "");
  eventFree(again);
  eventFree(dest);
  eventFree(src);
}

// Records made while the system reported a longer path keep their texts
// inside the destination's buffers.
TEST_F(EventRecord, CopyIntoStaysInsideTheDestinationsBuffers) {
  hooks().maxPath = 400;
  PEVENT src = eventCreate();
  std::memset(src->program, 'p', 399);
  src->program[399] = '\0';
  hooks().maxPath = 260;
  PEVENT dest = eventCreate();
  eventCopyInto(dest, src);
  EXPECT_EQ(std::strlen(dest->program), 259u);
  eventFree(dest);
  eventFree(src);
}

TEST_F(EventRecord, DuplicateMakesAnEqualRecord) {
  PEVENT src = filledEvent();
  src->next = src;  // a link never travels with a copy
  PEVENT copy = eventDuplicate(7, src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, src, EVENT_FIXED_SIZE), 0);
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_STREQ(copy->message, "Backup done");
  EXPECT_TRUE(hooks().errors.empty());
  eventFree(copy);
  src->next = nullptr;
  eventFree(src);
}

TEST_F(EventRecord, DuplicateReportsLackOfMemoryToTheWindow) {
  PEVENT src = filledEvent();
  hooks().failAllocation = 1;  // the copy's record and strings
  EXPECT_EQ(eventDuplicate(42, src), nullptr);
  ASSERT_EQ(hooks().errors.size(), 1u);
  EXPECT_EQ(hooks().errors[0].hwnd, 42u);
  EXPECT_EQ(hooks().errors[0].mp1, 0x00010008u);
  eventFree(src);
}

TEST_F(EventRecord, FreeIgnoresNone) { eventFree(nullptr); }

// Without the test's hooks the record takes the platform clock's time.
TEST(EventRecordDefaults, CreateReadsTheCurrentTime) {
  DATETIME before{};
  coreDefaultDateTime(&before);
  PEVENT event = eventCreate();
  DATETIME after{};
  coreDefaultDateTime(&after);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(TMEISEARLIERTHAN(&before, &event->nextTime), 1u);
  EXPECT_EQ(TMEISEARLIERTHAN(&event->nextTime, &after), 1u);
  EXPECT_EQ(event->cbPath, 260u);
  eventFree(event);
}

// The default clock hook reads the platform clock, the test clock included.
TEST(EventRecordDefaults, DefaultTimeIsThePlatformClocksLocalTime) {
  DATETIME set = date(2001, 12, 14, 9, 41, 17, 30);
  PlatTestClockSet(&set);
  DATETIME now{};
  coreDefaultDateTime(&now);
  PlatTestClockOff();
  coretest::expectMoment(now, set);
}

}  // namespace
