// Records made many at once in blocks: one allocation for many records,
// yet each record goes its own way afterwards (freed alone in any order and
// on any thread, edited, purged from a list), and a block goes back once
// its last record is freed.  Under the sanitizer build a block given back
// too early, or a string freed that lives in a block, fails these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreFixture;
using coretest::hooks;

constexpr ULONG kBlock = 64 * 1024;

// A record in its own allocations, with a text in every string.
PEVENT source(int i, size_t messageBytes = 20) {
  PEVENT e = eventCreate();
  e->key = static_cast<ULONG>(i + 1);
  e->flags = EVF_POSTED;
  std::snprintf(e->title, EVENT_CB_TITLE, "Event %d", i);
  std::strcpy(e->program, "C:\\APPS\\RUN.EXE");
  std::strcpy(e->parameters, "/x");
  std::strcpy(e->workingDir, "C:\\WORK");
  eventReplaceMessage(e, strdup(std::string(messageBytes, static_cast<char>('a' + i % 26)).c_str()));
  return e;
}

// Equal fixed part (not the stored sum) and equal texts.
::testing::AssertionResult same(const EVENT *got, const EVENT *want) {
  if (std::memcmp(got, want, offsetof(EVENT, checksum)) != 0)
    return ::testing::AssertionFailure() << "fixed parts differ";
  const char *g[] = {got->title, got->program, got->parameters, got->workingDir, eventMessage(got)};
  const char *w[] = {want->title, want->program, want->parameters, want->workingDir, eventMessage(want)};
  for (int i = 0; i < 5; ++i)
    if (std::strcmp(g[i], w[i]) != 0)
      return ::testing::AssertionFailure() << "string " << i << ": \"" << g[i] << "\" for \"" << w[i] << "\"";
  return ::testing::AssertionSuccess();
}

class EventBlocks : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    for (int i = 0; i < kRecords; ++i) sources.push_back(source(i));
    eventBlocksBegin(&blocks, kBlock, kBlock);
  }
  void TearDown() override {
    eventBlocksEnd(&blocks);
    for (PEVENT e : sources) eventFree(e);
    CoreFixture::TearDown();
  }
  // Copies of every source, made in the blocks.
  std::vector<PEVENT> cloneAll() {
    std::vector<PEVENT> copies;
    for (PEVENT e : sources) copies.push_back(eventBlocksClone(&blocks, e));
    return copies;
  }

  static constexpr int kRecords = 100;
  std::vector<PEVENT> sources;
  EVENTBLOCKS blocks;
};

TEST_F(EventBlocks, ManyCopiesTakeOneAllocationAndEqualTheirSources) {
  hooks().allocations = 0;
  std::vector<PEVENT> copies = cloneAll();
  EXPECT_EQ(hooks().allocations, 1);
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_NE(copies[i], nullptr);
    EXPECT_TRUE(same(copies[i], sources[i])) << "copy " << i;
    EXPECT_EQ(copies[i]->cbHeld[EVS_TITLE], std::strlen(sources[i]->title) + 1) << "held at its length";
  }
  for (PEVENT e : copies) eventFree(e);
}

TEST_F(EventBlocks, ARecordLargerThanABlockGetsABlockOfItsOwn) {
  PEVENT large = source(7, 3 * kBlock);
  hooks().allocations = 0;
  PEVENT small = eventBlocksClone(&blocks, sources[0]);
  PEVENT copy = eventBlocksClone(&blocks, large);
  PEVENT after = eventBlocksClone(&blocks, sources[1]);
  EXPECT_EQ(hooks().allocations, 3);  // the first block, the large one's, one for what follows
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(same(copy, large));
  EXPECT_TRUE(same(small, sources[0]));
  EXPECT_TRUE(same(after, sources[1]));
  eventFree(copy);
  eventFree(small);
  eventFree(after);
  eventFree(large);
}

TEST_F(EventBlocks, WhenNoBlockCanBeHadNoRecordIsMade) {
  hooks().failAllocation = 1;
  EXPECT_EQ(eventBlocksClone(&blocks, sources[0]), nullptr);
  // The next attempt gets its block and its record.
  PEVENT copy = eventBlocksClone(&blocks, sources[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(same(copy, sources[0]));
  eventFree(copy);
}

// A reader fills a placed record in itself, straight from the file: the
// place must lay the strings out behind the record at the sizes asked for
// (cut to their limits), one record behind the other, and a record filled
// that way goes its own way like any other.
TEST_F(EventBlocks, PlacedRecordsLayTheirStringsOutBehindThemOneRecordBehindTheOther) {
  const ULONG cb[5] = {0, 5, EVENT_CB_PARAMETERS + 100, 3, 7};
  const ULONG held[4] = {1, 5, EVENT_CB_PARAMETERS, 3};
  hooks().allocations = 0;
  PEVENT first = eventBlocksPlace(&blocks, 260, cb);
  PEVENT second = eventBlocksPlace(&blocks, 260, cb);
  EXPECT_EQ(hooks().allocations, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (PEVENT e : {first, second}) {
    PSZ behind = reinterpret_cast<PSZ>(e + 1);
    EXPECT_EQ(e->title, behind);
    EXPECT_EQ(e->program, behind + 1);
    EXPECT_EQ(e->parameters, behind + 1 + 5);
    EXPECT_EQ(e->workingDir, behind + 1 + 5 + EVENT_CB_PARAMETERS);
    EXPECT_EQ(e->message, behind + 1 + 5 + EVENT_CB_PARAMETERS + 3);
    for (ULONG i = 0; i < 4; ++i) EXPECT_EQ(e->cbHeld[i], held[i]) << "string " << i;
    EXPECT_EQ(e->cbInline, 1u + 5 + EVENT_CB_PARAMETERS + 3 + 7);
    EXPECT_EQ(e->cbPath, 260u);
    EXPECT_EQ(e->next, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e) % alignof(EVENT), 0u);
  }
  EXPECT_GE(reinterpret_cast<PBYTE>(second), reinterpret_cast<PBYTE>(first + 1) + first->cbInline);
  // Filled in as a reader fills them: the fixed part, then every byte of
  // every string, up to the message's end.
  for (PEVENT e : {first, second}) {
    std::memcpy(e, sources[0], EVENT_FIXED_SIZE);
    std::strcpy(e->title, "");
    std::strcpy(e->program, "C:\\A");
    std::memset(e->parameters, 'p', EVENT_CB_PARAMETERS - 1);
    e->parameters[EVENT_CB_PARAMETERS - 1] = '\0';
    std::strcpy(e->workingDir, "C:");
    std::strcpy(e->message, "Gym at");
  }
  eventFree(first);
  EXPECT_STREQ(second->message, "Gym at");
  EXPECT_EQ(std::string(second->parameters), std::string(EVENT_CB_PARAMETERS - 1, 'p'));
  EXPECT_EQ(second->key, sources[0]->key);
  // Edited, it grows out of the block like a clone does.
  ASSERT_EQ(eventSetString(second, EVS_PROGRAM, "C:\\APPS\\LONGER.EXE"), 0u);
  EXPECT_STREQ(second->program, "C:\\APPS\\LONGER.EXE");
  EXPECT_STREQ(second->workingDir, "C:");
  eventFree(second);
}

TEST_F(EventBlocks, APlaceThatDoesNotFitTheBlockTakesANewOneOrNone) {
  // Most of the block taken by one record; the next does not fit.
  const ULONG large[5] = {1, 1, 1, 1, kBlock - 1024};
  const ULONG small[5] = {1, 1, 1, 1, 2000};
  PEVENT big = eventBlocksPlace(&blocks, 260, large);
  ASSERT_NE(big, nullptr);
  hooks().failAllocation = 1;
  EXPECT_EQ(eventBlocksPlace(&blocks, 260, small), nullptr);
  PEVENT next = eventBlocksPlace(&blocks, 260, small);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->block, big->block);
  EXPECT_EQ(reinterpret_cast<PBYTE>(next), static_cast<PBYTE>(next->block) + (reinterpret_cast<PBYTE>(big) -
                                                                               static_cast<PBYTE>(big->block)))
      << "a record taken from a new block lies at its start, as the first of the old one did";
  std::memcpy(next->message, "fits", 5);
  eventFree(big);
  EXPECT_STREQ(next->message, "fits");
  eventFree(next);
}

// ---- Freed one by one ------------------------------------------------------

struct FreeOrder {
  const char *name;
  std::vector<int> (*order)(int n);
  bool makerLetsGoFirst;  // the blocks end before any record is freed
};

void PrintTo(const FreeOrder &o, std::ostream *out) { *out << o.name; }

std::vector<int> firstToLast(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
  return v;
}
std::vector<int> lastToFirst(int n) {
  std::vector<int> v = firstToLast(n);
  std::reverse(v.begin(), v.end());
  return v;
}
std::vector<int> oddThenEven(int n) {
  std::vector<int> v;
  for (int i = 1; i < n; i += 2) v.push_back(i);
  for (int i = 0; i < n; i += 2) v.push_back(i);
  return v;
}

class EventBlocksFreed : public EventBlocks, public testing::WithParamInterface<FreeOrder> {};

TEST_P(EventBlocksFreed, EveryRecordStaysWholeUntilItIsFreedItself) {
  // Records with long messages, so that they fill several blocks.
  for (PEVENT &e : sources) {
    eventFree(e);
    e = nullptr;
  }
  for (int i = 0; i < kRecords; ++i) sources[static_cast<size_t>(i)] = source(i, 2000);
  std::vector<PEVENT> copies = cloneAll();
  if (GetParam().makerLetsGoFirst) eventBlocksEnd(&blocks);
  std::vector<int> order = GetParam().order(kRecords);
  std::vector<bool> freed(kRecords, false);
  for (size_t step = 0; step < order.size(); ++step) {
    int i = order[step];
    eventFree(copies[static_cast<size_t>(i)]);
    freed[static_cast<size_t>(i)] = true;
    if (step % 10 != 0) continue;
    for (int j = 0; j < kRecords; ++j) {
      if (freed[static_cast<size_t>(j)]) continue;
      ASSERT_TRUE(same(copies[static_cast<size_t>(j)], sources[static_cast<size_t>(j)]))
          << "record " << j << " after " << step + 1 << " were freed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EventBlocksFreed,
    testing::Values(FreeOrder{"FirstToLast", firstToLast, false}, FreeOrder{"LastToFirst", lastToFirst, false},
                    FreeOrder{"OddThenEven", oddThenEven, false},
                    FreeOrder{"FirstToLastAfterTheMakerLetGo", firstToLast, true},
                    FreeOrder{"OddThenEvenAfterTheMakerLetGo", oddThenEven, true}),
    [](const testing::TestParamInfo<FreeOrder> &info) { return std::string(info.param.name); });

TEST_F(EventBlocks, RecordsFreedOnAnotherThreadWhileMoreAreMade) {
  std::vector<PEVENT> first = cloneAll();
  std::thread freer([&first, this] {
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_TRUE(same(first[i], sources[i])) << "record " << i << " on the other thread";
      eventFree(first[i]);
    }
  });
  std::vector<PEVENT> second = cloneAll();
  freer.join();
  eventBlocksEnd(&blocks);
  for (int i = 0; i < kRecords; ++i) EXPECT_TRUE(same(second[static_cast<size_t>(i)], sources[static_cast<size_t>(i)]));
  for (PEVENT e : second) eventFree(e);
}

// ---- Edited, copied into, purged ----------------------------------------------

TEST_F(EventBlocks, AnEditedRecordGrowsItsStringsOutOfTheBlockAndKeepsTheRest) {
  PEVENT copy = eventBlocksClone(&blocks, sources[0]);
  PEVENT neighbour = eventBlocksClone(&blocks, sources[1]);
  PSZ inBlock = copy->title;
  ASSERT_EQ(eventSetString(copy, EVS_TITLE, "Ev"), 0u);  // shorter: stays where it is
  EXPECT_EQ(copy->title, inBlock);
  std::string longer(300, 'L');
  ASSERT_EQ(eventSetString(copy, EVS_TITLE, longer.c_str()), 0u);
  EXPECT_NE(copy->title, inBlock);
  EXPECT_EQ(std::string(copy->title), longer);
  ASSERT_EQ(eventSetString(copy, EVS_WORKINGDIR, "D:\\A\\MUCH\\LONGER\\DIRECTORY"), 0u);
  eventReplaceMessage(copy, strdup("a new message"));
  EXPECT_STREQ(copy->message, "a new message");
  EXPECT_STREQ(copy->program, sources[0]->program);
  EXPECT_TRUE(same(neighbour, sources[1]));  // the edits stayed in their record
  eventFree(copy);
  EXPECT_TRUE(same(neighbour, sources[1]));
  eventFree(neighbour);
}

TEST_F(EventBlocks, ARecordInABlockTakesAnotherRecordCopiedIntoIt) {
  PEVENT copy = eventBlocksClone(&blocks, sources[0]);
  PEVENT other = source(50, 900);
  eventCopyInto(copy, other);
  EXPECT_TRUE(same(copy, other));
  eventFree(other);
  eventFree(copy);
}

TEST_F(EventBlocks, PurgeFreesTheDeletedRecordsOfAListMadeInBlocks) {
  PEVENT head = eventCreate();
  PEVENT tail = head;
  std::vector<PEVENT> copies = cloneAll();
  for (int i = 0; i < kRecords; ++i) {
    PEVENT e = copies[static_cast<size_t>(i)];
    e->flags = i % 3 == 0 ? EVF_DELETED : 0;
    tail->next = e;
    tail = e;
  }
  tail->next = nullptr;
  eventBlocksEnd(&blocks);
  EXPECT_EQ(eventPurge(head), 0u);
  int kept = 0;
  for (PEVENT e = head->next; e; e = e->next, ++kept) {
    int i = static_cast<int>(e->key) - 1;
    EXPECT_NE(i % 3, 0) << "a deleted record stayed";
    EXPECT_STREQ(e->title, sources[static_cast<size_t>(i)]->title);
  }
  EXPECT_EQ(kept, kRecords - (kRecords + 2) / 3);
  while (PEVENT e = head->next) {
    head->next = e->next;
    eventFree(e);
  }
  eventFree(head);
}

}  // namespace
