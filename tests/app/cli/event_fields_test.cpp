// Every field check of `record --add`, with the message the event window
// or the program dialog shows for it, and the record a good set makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli/cli_event.h"
#include "app/core/core_services.h"
#include "tests/support/test_env.h"

namespace {

void fixedNow(PDATETIME now) {
  *now = DATETIME{};
  now->year = 2027;
  now->month = 3;
  now->day = 1;
  now->hours = 10;
  now->minutes = 0;
}

class EventFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreResetServices();
    coreQueryDateTime = fixedNow;
    dir = testenv::root() + "/work";
    std::filesystem::create_directories(dir);
    std::ofstream(testenv::root() + "/plain.txt") << "not a directory";
    record = eventCreate();
    ASSERT_NE(record, nullptr);
  }
  void TearDown() override {
    eventFree(record);
    coreResetServices();
  }

  static cli::EventFields message() {
    cli::EventFields f;
    f.title = "Tea";
    f.at = "2027-03-01 10:30";
    f.message = "Put the kettle on";
    return f;
  }
  cli::EventFields program() {
    cli::EventFields f;
    f.title = "List";
    f.at = "2027-03-02 08:00";
    f.program = "ls";
    f.args = "-l";
    f.dir = dir;
    return f;
  }

  std::string dir;
  PEVENT record = nullptr;
};

struct BadField {
  const char *name;
  bool programEvent;  // the change applies to a Program event, else to a Message event
  void (*change)(cli::EventFields &f, const std::string &root);
  const char *says;  // a part of the message
};

std::ostream &operator<<(std::ostream &out, const BadField &c) { return out << c.name; }

class EventFieldCheck : public EventFieldsTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(EventFieldCheck, IsRefusedWithItsMessage) {
  cli::EventFields f = GetParam().programEvent ? program() : message();
  GetParam().change(f, testenv::root());
  std::string error;
  EXPECT_FALSE(cli::fillEvent(f, record, &error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EventFieldCheck,
    ::testing::Values(
        BadField{"TitleEmpty", false, [](cli::EventFields &f, const std::string &) { f.title = ""; }, "TRV0002"},
        BadField{"TitleTooLong", false, [](cli::EventFields &f, const std::string &) { f.title = std::string(512, 't'); },
                 "OSO0013"},
        BadField{"MessageEmpty", false, [](cli::EventFields &f, const std::string &) { f.message = ""; }, "TRV0004"},
        BadField{"MessageTooLong", false,
                 [](cli::EventFields &f, const std::string &) { f.message = std::string(16383, 'm'); }, "OSO0013"},
        BadField{"CountZero", false, [](cli::EventFields &f, const std::string &) { f.everyCount = "0", f.everyUnit = "days"; },
                 "TRV0010"},
        BadField{"CountTooLarge", false,
                 [](cli::EventFields &f, const std::string &) { f.everyCount = "256", f.everyUnit = "days"; },
                 "TRV0010"},
        BadField{"CountNotANumber", false,
                 [](cli::EventFields &f, const std::string &) { f.everyCount = "two", f.everyUnit = "days"; },
                 "TRV0010"},
        BadField{"UnitUnknown", false,
                 [](cli::EventFields &f, const std::string &) { f.everyCount = "2", f.everyUnit = "fortnights"; },
                 "OSO0013"},
        BadField{"DateNotADay", false, [](cli::EventFields &f, const std::string &) { f.at = "2027-02-29 10:00"; }, "OSO0013"},
        BadField{"DateShortForm", false, [](cli::EventFields &f, const std::string &) { f.at = "2027-3-1 10:00"; }, "OSO0013"},
        BadField{"HourPastTheDay", false, [](cli::EventFields &f, const std::string &) { f.at = "2027-03-01 24:00"; },
                 "OSO0013"},
        BadField{"MinuteTooLarge", false, [](cli::EventFields &f, const std::string &) { f.at = "2027-03-01 10:60"; },
                 "OSO0013"},
        BadField{"YearBeforeTheCalendar", false, [](cli::EventFields &f, const std::string &) { f.at = "1900-03-01 10:00"; },
                 "OSO0013"},
        BadField{"PastDue", false, [](cli::EventFields &f, const std::string &) { f.at = "2027-03-01 10:00"; }, "past due"},
        BadField{"DirectoryOnAMessage", false,
                 [](cli::EventFields &f, const std::string &) { f.dir = "/tmp"; }, "TRV0003"},
        BadField{"ProgramNotFound", true,
                 [](cli::EventFields &f, const std::string &) { f.program = "no-such-program-anywhere"; },
                 "Program not found."},
        BadField{"DirNotFound", true, [](cli::EventFields &f, const std::string &root) { f.dir = root + "/missing"; },
                 "working directory entered was not found"},
        BadField{"DirIsAFile", true, [](cli::EventFields &f, const std::string &root) { f.dir = root + "/plain.txt"; },
                 "belongs to a file"},
        BadField{"DirWithWildcard", true, [](cli::EventFields &f, const std::string &root) { f.dir = root + "/w*"; },
                 "wildcard"},
        BadField{"ArgsTooLong", true, [](cli::EventFields &f, const std::string &) { f.args = std::string(512, 'a'); },
                 "OSO0013"},
        BadField{"SessionUnknown", true, [](cli::EventFields &f, const std::string &) { f.session = "Fullscreen-ish"; },
                 "OSO0013"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EventFieldsTest, MessageEventTakesItsFields) {
  cli::EventFields f = message();
  f.message = "line one\nline two";
  std::string error;
  ASSERT_TRUE(cli::fillEvent(f, record, &error)) << error;
  EXPECT_STREQ(record->title, "Tea");
  EXPECT_EQ(record->type, static_cast<ULONG>(IDS_TYPE_MESSAGE));
  EXPECT_EQ(record->frequency, static_cast<ULONG>(IDS_FREQ_ONETIME));
  EXPECT_EQ(record->count, 1u);
  EXPECT_EQ(std::make_tuple(record->nextTime.year, record->nextTime.month, record->nextTime.day,
                            record->nextTime.hours, record->nextTime.minutes),
            std::make_tuple(2027, 3, 1, 10, 30));
  EXPECT_STREQ(eventMessage(record), "line one\r\nline two") << "lines end as the editor stores them";
  EXPECT_EQ(record->key, 0u);
}

struct UnitCase {
  const char *unit;
  ULONG frequency;
};

class EveryUnit : public EventFieldsTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(EveryUnit, NamesItsFrequency) {
  cli::EventFields f = message();
  f.everyCount = "3";
  f.everyUnit = GetParam().unit;
  std::string error;
  ASSERT_TRUE(cli::fillEvent(f, record, &error)) << error;
  EXPECT_EQ(record->frequency, GetParam().frequency);
  EXPECT_EQ(record->count, 3u);
}

INSTANTIATE_TEST_SUITE_P(Units, EveryUnit,
                         ::testing::Values(UnitCase{"min", IDS_FREQ_MINUTES}, UnitCase{"minutes", IDS_FREQ_MINUTES},
                                           UnitCase{"Hour(s)", IDS_FREQ_HOURS}, UnitCase{"weekday", IDS_FREQ_WEEKDAYS},
                                           UnitCase{"DAYS", IDS_FREQ_DAYS}, UnitCase{"week", IDS_FREQ_WEEKS},
                                           UnitCase{"months", IDS_FREQ_MONTHS}, UnitCase{"year", IDS_FREQ_YEARS}),
                         [](const auto &info) {
                           std::string name;
                           for (const char *p = info.param.unit; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(EventFieldsTest, ProgramEventIsFoundOnThePathAndItsDirectoryQualified) {
  cli::EventFields f = program();
  f.session = "presentation manager";
  std::string error;
  ASSERT_TRUE(cli::fillEvent(f, record, &error)) << error;
  EXPECT_EQ(record->type, static_cast<ULONG>(IDS_TYPE_PROGRAM));
  std::string stored = record->program;
  EXPECT_EQ(stored.substr(0, 3), "C:\\");
  EXPECT_EQ(stored.substr(stored.size() - 3), "\\LS");
  EXPECT_STREQ(record->parameters, "-l");
  EXPECT_EQ(std::string(record->workingDir).substr(0, 3), "C:\\");
  EXPECT_EQ(std::string(record->workingDir).find("/"), std::string::npos);
  EXPECT_EQ(record->session, static_cast<ULONG>(IDS_SESSION_PM));
  // Without a session the program starts as Default.
  PEVENT other = eventCreate();
  f.session = "";
  ASSERT_TRUE(cli::fillEvent(f, other, &error)) << error;
  EXPECT_EQ(other->session, static_cast<ULONG>(IDS_SESSION_DEFAULT));
  eventFree(other);
}

TEST(ParseWhen, TakesTheIsoSeparatorToo) {
  DATETIME when{};
  ASSERT_TRUE(cli::parseWhen("2028-02-29T23:59", &when));
  EXPECT_EQ(std::make_tuple(when.year, when.month, when.day, when.hours, when.minutes), std::make_tuple(2028, 2, 29, 23, 59));
  EXPECT_FALSE(cli::parseWhen("2028-02-29 23:59 ", &when));
  EXPECT_FALSE(cli::parseWhen("", &when));
}

}  // namespace
