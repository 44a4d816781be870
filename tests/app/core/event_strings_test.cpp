// The four strings held in place: copies at the length of their texts,
// growing when a longer text comes in, never past their limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_fixture.h"

namespace {

using coretest::CoreFixture;
using coretest::hooks;

class EventStrings : public CoreFixture {};

PEVENT filled() {
  PEVENT event = eventCreate();
  std::strcpy(event->title, "Backup");
  std::strcpy(event->program, "C:\\TOOLS\\BACKUP.EXE");
  std::strcpy(event->parameters, "/all");
  std::strcpy(event->workingDir, "");
  return event;
}

int g_systemAsked = 0;

TEST_F(EventStrings, ACopyHoldsEachTextAtItsLengthAndAsksTheSystemNothing) {
  PEVENT src = filled();
  g_systemAsked = 0;
  coreQueryDateTime = [](PDATETIME now) {
    ++g_systemAsked;
    *now = hooks().now;
  };
  coreQueryMaxPathLength = [] {
    ++g_systemAsked;
    return static_cast<ULONG>(260);
  };
  PEVENT copy = eventDuplicate(1, src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(g_systemAsked, 0);
  EXPECT_EQ(copy->cbHeld[EVS_TITLE], sizeof "Backup");
  EXPECT_EQ(copy->cbHeld[EVS_PROGRAM], sizeof "C:\\TOOLS\\BACKUP.EXE");
  EXPECT_EQ(copy->cbHeld[EVS_PARAMETERS], sizeof "/all");
  EXPECT_EQ(copy->cbHeld[EVS_WORKINGDIR], 1u);
  EXPECT_EQ(copy->cbPath, src->cbPath);  // the limit travels with the copy
  EXPECT_STREQ(copy->program, src->program);
  EXPECT_STREQ(copy->workingDir, "");
  eventFree(copy);
  eventFree(src);
}

struct StringCase {
  const char *name;
  ULONG which;
  ULONG limit;  // with a path length of 300
};

class EventStringLimits : public EventStrings, public testing::WithParamInterface<StringCase> {};

PSZ textOf(PEVENT event, ULONG which) {
  PSZ strings[] = {event->title, event->program, event->parameters, event->workingDir};
  return strings[which];
}

// A copy grows from its short text to a longer one and stops at the
// string's limit, however long the text given.
TEST_P(EventStringLimits, SettingGrowsTheStringUpToItsLimit) {
  hooks().maxPath = 300;
  PEVENT blank = eventCreate();
  PEVENT event = eventClone(blank);
  eventFree(blank);
  ASSERT_NE(event, nullptr);
  const StringCase &c = GetParam();
  EXPECT_EQ(eventStringLimit(event, c.which), c.limit);
  EXPECT_EQ(event->cbHeld[c.which], 1u);

  std::string middle(40, 'm');
  EXPECT_EQ(eventSetString(event, c.which, middle.c_str()), 0u);
  EXPECT_EQ(textOf(event, c.which), middle);
  EXPECT_EQ(event->cbHeld[c.which], 41u);

  std::string tooLong(c.limit + 50, 'x');
  EXPECT_EQ(eventSetString(event, c.which, tooLong.c_str()), 0u);
  EXPECT_EQ(std::strlen(textOf(event, c.which)), c.limit - 1);
  EXPECT_EQ(event->cbHeld[c.which], c.limit);

  // A shorter text stays in the room there is.
  EXPECT_EQ(eventSetString(event, c.which, "ab"), 0u);
  EXPECT_STREQ(textOf(event, c.which), "ab");
  EXPECT_EQ(event->cbHeld[c.which], c.limit);
  eventFree(event);
}

// Room asked for keeps the text and is cut to the limit.
TEST_P(EventStringLimits, RoomKeepsTheTextAndEndsAtTheLimit) {
  hooks().maxPath = 300;
  PEVENT blank = eventCreate();
  PEVENT event = eventClone(blank);
  eventFree(blank);
  const StringCase &c = GetParam();
  eventSetString(event, c.which, "kept");
  PSZ room = eventStringRoom(event, c.which, c.limit + 100);
  ASSERT_NE(room, nullptr);
  EXPECT_STREQ(room, "kept");
  EXPECT_EQ(event->cbHeld[c.which], c.limit);
  room[c.limit - 1] = '\0';  // the sanitizer build checks the last byte
  eventFree(event);
}

INSTANTIATE_TEST_SUITE_P(EachString, EventStringLimits,
                         testing::Values(StringCase{"Title", EVS_TITLE, EVENT_CB_TITLE},
                                         StringCase{"Program", EVS_PROGRAM, 300},
                                         StringCase{"Parameters", EVS_PARAMETERS, EVENT_CB_PARAMETERS},
                                         StringCase{"WorkingDir", EVS_WORKINGDIR, 300}),
                         [](const testing::TestParamInfo<StringCase> &info) { return info.param.name; });

TEST_F(EventStrings, AStringThatCannotGrowStaysAsItWas) {
  PEVENT src = filled();
  PEVENT event = eventClone(src);
  hooks().failAllocation = 1;
  EXPECT_EQ(eventSetString(event, EVS_TITLE, "A much longer title than before"), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_STREQ(event->title, "Backup");
  EXPECT_EQ(event->cbHeld[EVS_TITLE], sizeof "Backup");
  hooks().failAllocation = 1;
  EXPECT_EQ(eventStringRoom(event, EVS_PROGRAM, 200), nullptr);
  EXPECT_STREQ(event->program, "C:\\TOOLS\\BACKUP.EXE");
  eventFree(event);
  eventFree(src);
}

// Copying into a copy grows what is too short there; what cannot grow keeps
// as much as it holds.
TEST_F(EventStrings, CopyIntoACopyGrowsItsStrings) {
  PEVENT blank = eventCreate();
  PEVENT dest = eventClone(blank);
  PEVENT src = filled();
  std::free(src->message);
  src->message = strdup("note");
  eventCopyInto(dest, src);
  EXPECT_STREQ(dest->title, "Backup");
  EXPECT_STREQ(dest->program, "C:\\TOOLS\\BACKUP.EXE");
  EXPECT_STREQ(dest->parameters, "/all");
  EXPECT_STREQ(dest->message, "note");

  std::strcpy(src->title, "Weekly backup of everything");
  hooks().failAllocation = 1;  // the title cannot grow
  eventCopyInto(dest, src);
  EXPECT_STREQ(dest->title, "Weekly");  // the six characters "Backup" had room for
  eventFree(dest);
  eventFree(src);
  eventFree(blank);
}

}  // namespace
