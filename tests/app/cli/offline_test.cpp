// --list and --add without a running copy: the events file named in the
// profile is read as the program loads it and rewritten whole with the new
// event under a key above every other; a damaged file, a missing name or a
// lock held by another copy leave everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/cli/cli.h"
#include "app/cli/cli_offline.h"
#include "app/cli/cli_request.h"
#include "app/core/config.h"
#include "app/core/core_services.h"
#include "app/io/events_file.h"
#include "tests/support/test_env.h"

namespace {

// The year, month and hour are fixed, so the day alone decides the order: a smaller day is an
// earlier event.
PEVENT make(ULONG key, const char *title, int day) {
  PEVENT e = eventCreate();
  e->key = key;
  std::strcpy(e->title, title);
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_ONETIME;
  std::free(e->message);
  e->message = strdup("text");
  e->nextTime = DATETIME{};
  e->nextTime.year = 2030;
  e->nextTime.month = 1;
  e->nextTime.day = static_cast<UCHAR>(day);
  e->nextTime.hours = 8;
  return e;
}

class OfflineTest : public ::testing::Test {
 protected:
  // Writing with a null key drops everything stored for the application, so a key counter left by
  // one test cannot raise the keys in the next. The file is removed but still named in the
  // profile, which is the state a first add meets.
  void SetUp() override {
    PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, nullptr, nullptr, 0);
    file = testenv::root() + "/EVENTS.DAT";
    std::filesystem::remove(file);
    PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, file.c_str());
  }

  // Each event is freed once written, so callers pass fresh records and must not use them
  // afterwards. Entries land in the order given, and the tests pass them latest first. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void writeFile(std::initializer_list<PEVENT> events) {
    HFILE handle = NULLHANDLE;
    ASSERT_EQ(eventsFileCreate(file.c_str(), &handle), 0u);
    for (PEVENT e : events) {
      EXPECT_EQ(eventsFileWriteEntry(handle, e), 0u);
      eventFree(e);
    }
    ASSERT_EQ(DosClose(handle), NO_ERROR);
  }

  // The keys and titles in the file, in file order.
  std::vector<std::pair<ULONG, std::string>> readFile() {
    // A file that cannot be opened gives the same empty result as one without entries.
    std::vector<std::pair<ULONG, std::string>> out;
    HFILE handle = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(file.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, nullptr) != NO_ERROR)
      return out;
    // The version stands ahead of the entries and must be read first: it moves the handle to the
    // first entry, and reading each entry needs it.
    ULONG version = eventsFileReadVersion(handle);
    for (;;) {
      PEVENT e = eventCreate();
      if (eventsFileReadEntry(handle, e, version) != 0) break;
      out.emplace_back(e->key, e->title);
      eventFree(e);
    }
    DosClose(handle);
    return out;
  }

  ULONG highKey() {
    ULONG key = 0, cb = sizeof key;
    PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, &cb);
    return key;
  }

  // Comparing raw bytes also shows changes that the keys and titles from readFile would miss.
  std::string bytesOf() {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string file;
};

TEST_F(OfflineTest, AddWritesTheEventUnderAKeyAboveEveryOther) {
  writeFile({make(9, "Nine", 5), make(4, "Four", 3)});
  // The counter lags behind the file here: 3 against a highest key of 9. The new event must
  // therefore get 9 + 1 = 10, and the counter moves on to 11, the next key to give.
  ULONG three = 3;
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &three, sizeof three);
  std::string line;
  ASSERT_EQ(cli::offlineAdd(make(0, "New", 4), &line), cli::kExitOk);
  EXPECT_EQ(line, "2030-01-04T08:00  One Time  Message  New");
  auto stored = readFile();
  ASSERT_EQ(stored.size(), 3u);
  // The days are 5, 4 and 3 in file order, so the new event on day 4 goes to index 1 and is not
  // simply appended.
  EXPECT_EQ(stored[1], (std::pair<ULONG, std::string>{10, "New"})) << "in its place by time, latest first";
  EXPECT_EQ(highKey(), 11u);
}

TEST_F(OfflineTest, AddHonoursAProfileCounterAheadOfTheFile) {
  writeFile({make(2, "Two", 5)});
  // The counter holds the next free key, not the last one used, so 40 itself is given out although
  // the file only reaches 2.
  ULONG forty = 40;
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &forty, sizeof forty);
  std::string line;
  ASSERT_EQ(cli::offlineAdd(make(0, "New", 4), &line), cli::kExitOk);
  auto stored = readFile();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].first, 40u);
}

TEST_F(OfflineTest, AddMakesAFileThatIsNotThereYet) {
  std::string line;
  ASSERT_EQ(cli::offlineAdd(make(0, "First", 4), &line), cli::kExitOk);
  // With neither a file nor a counter, the keys start at 1.
  EXPECT_EQ(readFile(), (std::vector<std::pair<ULONG, std::string>>{{1, "First"}}));
}

TEST_F(OfflineTest, AddLeavesADamagedFileAlone) {
  // The terminated text at the start is followed by bytes that form no entry, so loading fails
  // partway. Rewriting the file from what did load would lose the rest, which is why add must
  // refuse.
  std::ofstream(file, std::ios::binary) << "Tarvo - Events v3.0.1" << '\0' << "broken entry";
  std::string before = bytesOf();
  std::string line;
  testing::internal::CaptureStderr();
  EXPECT_EQ(cli::offlineAdd(make(0, "New", 4), &line), cli::kExitFailed);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be read whole"), std::string::npos);
  EXPECT_EQ(bytesOf(), before);
}

TEST_F(OfflineTest, AddWithoutAnEventsFileNamedSaysSo) {
  // Null data deletes just this key and undoes the file name that SetUp stored.
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr, 0);
  std::string line;
  testing::internal::CaptureStderr();
  EXPECT_EQ(cli::offlineAdd(make(0, "New", 4), &line), cli::kExitFailed);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no events file is named"), std::string::npos);
}

TEST_F(OfflineTest, AddWaitsForTheLockAndGivesUpWhileACopyHoldsIt) {
  writeFile({make(2, "Two", 5)});
  std::string before = bytesOf();
  HCHANNEL held = 0;
  // Holding the channel open plays the other copy. Nothing here serves requests on it, so the add
  // can neither take the lock nor get an answer.
  ASSERT_EQ(PlatChannelOpen(CLI_CHANNEL_NAME, 0, &held), NO_ERROR);
  std::string line;
  testing::internal::CaptureStderr();
  EXPECT_EQ(cli::offlineAdd(make(0, "New", 4), &line), cli::kExitFailed);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("does not answer"), std::string::npos);
  // The name has to be released, or later tests in this process could not open the channel.
  PlatChannelClose(held);
  EXPECT_EQ(bytesOf(), before);
}

TEST_F(OfflineTest, ListPrintsThePendingEventsEarliestFirst) {
  // Day 4 lies between the two other events, so if the deleted one were not filtered out it would
  // show up in the middle of the list.
  PEVENT gone = make(3, "Gone", 4);
  gone->flags = EVF_DELETED | EVF_POSTED;
  writeFile({make(9, "Later", 5), gone, make(4, "Sooner", 3)});
  testing::internal::CaptureStdout();
  EXPECT_EQ(cli::offlineList(false), cli::kExitOk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2030-01-03T08:00  One Time  Message  Sooner\n2030-01-05T08:00  One Time  Message  Later\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(cli::offlineList(true), cli::kExitOk);
  std::string json = testing::internal::GetCapturedStdout();
  EXPECT_LT(json.find("\"Sooner\""), json.find("\"Later\""));
  EXPECT_EQ(json.find("Gone"), std::string::npos);
}

TEST_F(OfflineTest, ListOfADamagedFileShowsWhatLoadedAndFails) {
  writeFile({make(9, "Kept", 5)});
  // The appended bytes follow one complete entry. That entry is still printed, but the status
  // reports failure so that a script does not take the list for complete.
  std::ofstream(file, std::ios::binary | std::ios::app) << "torn";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(cli::offlineList(false), cli::kExitFailed);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Kept"), std::string::npos);
  EXPECT_NE(err.find("could not be read whole"), std::string::npos);
}

}  // namespace
