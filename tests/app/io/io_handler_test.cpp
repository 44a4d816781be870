// The I/O thread and its handler window, against a fake main client on the
// test's thread: start-up steps, loading in all its outcomes, forwarding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io_handler_fixture.h"

namespace {

using iotest::Bytes;
using iotest::EventList;
using iotest::g_loaded;
using iotest::IoHandler;
using iotest::kSafetyMs;
using iotest::Texts;
using msgtest::kMp1;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

// The name query is sent, so the handler has its answer before it goes on; step 1 is posted
// afterwards and carries the handler's window in mp2.
TEST_F(IoHandler, StartUpAsksForTheNameStartsTheWriterAndReportsStep1) {
  start();
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, mainMessages(),
      {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
       {UM_TASKSTATUS, kPosted, kParams, 1, static_cast<uintptr_t>(ioHandler)}}));
  // The handler is the object window the rest of the program expects.
  char className[64] = "";
  WinQueryClassName(ioHandler, sizeof className, className);
  EXPECT_STREQ(className, IO_HANDLER_CLASS);
  EXPECT_EQ(WinQueryWindowUShort(ioHandler, QWS_ID), ID_IO_HANDLER);
  EXPECT_EQ(WinQueryWindow(ioHandler, QW_OWNER), mainClient);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ioHandler, UM_QUERYCLOSE, 0, 0)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ioHandler, UM_QUERYOWNER, 0, 0)), static_cast<ULONG>(mainClient));
  // The writer it started serves the pipe.
  EventList list;
  // Two records with keys 1 and 2 hang below a dummy head, and the hand-over takes that head, not
  // the first record.
  list.addMany(2, 1);
  EXPECT_EQ(writerHandOver(bag, list.head), 1u);
  // 0 means that the write semaphore could be opened and was posted within kSafetyMs; a missing
  // semaphore or a time-out gives another code.
  EXPECT_EQ(waitForRewrite(), 0u);
}

TEST_F(IoHandler, WithoutAnEventsFileNameNoWriterStartsAndTheApplicationCloses) {
  msgtest::Respond(UM_QUERYCONFIG, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(0); });
  // The thread is started directly and the wait is for UM_FATALERROR, because step 1 is not
  // reported on this path.
  ASSERT_NE(ioStartThread(mainClient), -1);
  ASSERT_TRUE(waitForMessage(mainClient, UM_FATALERROR));
  std::vector<msgtest::Message> messages = mainMessages();
  // The handler's window is learned from mp2 of the last message, as no UM_TASKSTATUS has named
  // it.
  ioHandler = HWNDFROMMP(messages.back().mp2);
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, messages,
      {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
       {UM_FATALERROR, kPosted, kParams, 0x00010008, static_cast<uintptr_t>(ioHandler)}}));
  HFILE pipe = NULLHANDLE;
  ULONG action = 0;
  // OPEN_ACTION_OPEN_IF_EXISTS creates nothing, so ERROR_FILE_NOT_FOUND shows that no writer has
  // made the pipe.
  EXPECT_EQ(DosOpen(WRITER_PIPE_NAME, &pipe, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS, 0x4031, nullptr),
            static_cast<ULONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(IoHandler, WithoutAnEventsFileLoadingFinishesSilently) {
  start();
  // A missing file is no error: step 2, which ends loading in each outcome tested here, follows
  // the name query directly.
  EXPECT_TRUE(msgtest::SequenceMatches(log, load(),
                                       {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
                                        {UM_TASKSTATUS, kPosted, kParams, 2, 0}}));
  EXPECT_TRUE(g_loaded.empty());
}

TEST_F(IoHandler, AHeaderOnlyFileLoadsNothing) {
  // The header is 21 characters and a closing zero, 22 bytes in all, so the end of the file falls
  // where the first entry would begin and counts as a regular end.
  writeRaw("Tarvo - Events v3.0.1", {});
  start();
  EXPECT_TRUE(msgtest::SequenceMatches(log, load(),
                                       {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
                                        {UM_TASKSTATUS, kPosted, kParams, 2, 0}}));
  EXPECT_TRUE(g_loaded.empty());
}

TEST_F(IoHandler, EveryRecordReachesTheMainClientInFileOrder) {
  start();
  EventList list;
  list.addMany(30, 1);
  ASSERT_EQ(writerHandOver(bag, list.head), 1u);
  // The rewrite must be over before load(), or the reader could meet a file that is absent or half
  // written.
  ASSERT_EQ(waitForRewrite(), 0u);
  std::vector<msgtest::Message> messages = load();
  ASSERT_EQ(g_loaded.size(), 30u);
  for (ULONG i = 0; i < 30; ++i) {
    EXPECT_EQ(g_loaded[i].key, i + 1);
    EXPECT_EQ(g_loaded[i].title, "Event " + std::to_string(i + 1));
  }
  std::vector<msgtest::Expect> want = {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0}};
  // Only mp2 is compared for UM_ADDEVENT; what each record holds was checked through g_loaded
  // above. With 30 records the whole sequence has 32 messages.
  for (int i = 0; i < 30; ++i) want.push_back({UM_ADDEVENT, kPosted, msgtest::kMp2, 0, 0});
  want.push_back({UM_TASKSTATUS, kPosted, kParams, 2, 0});
  EXPECT_TRUE(msgtest::SequenceMatches(log, messages, want));
}

TEST_F(IoHandler, OlderVersionsLoadRecordByRecordAndTheNextSaveWritesTheCurrentOne) {
  // An old record is a 46-byte fixed part, five 16-bit lengths and five strings. Each string is
  // "x" with its zero, length 2, so a record takes 46 + 10 + 10 = 66 bytes.
  Bytes v23 = Bytes(46, 0);
  v23[0] = 1;  // days
  v23[24] = 1;  // message
  for (int s = 0; s < 5; ++s) iotest::put16(v23, 2);
  for (int s = 0; s < 5; ++s) iotest::put(v23, "x", 2);
  // Three equal records in a row show that the reader finds where each one ends; a wrong size
  // would spoil the second.
  writeRaw("Tarvo - Time Database", {v23, v23, v23});
  start();
  load();
  ASSERT_EQ(g_loaded.size(), 3u);
  EXPECT_EQ(g_loaded[0].title, "x");

  EventList list;
  list.addMany(3, 1);
  ASSERT_EQ(writerHandOver(bag, list.head), 1u);
  ASSERT_EQ(waitForRewrite(), 0u);
  Bytes header(iotest::readFile(dir + "/EVENTS.DAT"));
  // Cutting to 22 bytes leaves the header, and end() - 1 below drops its zero. A shorter file
  // would be filled up with zeros and fail the comparison.
  header.resize(22);
  EXPECT_EQ(std::string(header.begin(), header.end() - 1), "Tarvo - Events v3.0.1");
  EXPECT_FALSE(iotest::exists(dir + "/EVENTS.BAD"));  // it loaded whole
}

// The first record is delivered, then the error of the second; the file is
// kept aside before the next save replaces it with the one record.  A file
// that ends inside the second entry is damaged in just the same way.
struct Damage {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char *name;
  // Gets an intact entry and returns the bytes to store in its place; the lambdas must capture
  // nothing to convert to this pointer.
  Bytes (*second)(const Bytes &entry);
};

class IoHandlerDamage : public IoHandler, public testing::WithParamInterface<Damage> {};

TEST_P(IoHandlerDamage, ASecondEntryThatIsDamagedDeliversTheFirstThenAFatalErrorAndIsKeptAsBad) {
  Texts t;
  Bytes second = GetParam().second(iotest::entry301(iotest::sampleFixed(8), t));
  std::vector<Bytes> entries = {iotest::entry301(iotest::sampleFixed(7), t), second};
  // A good third entry follows only if the second kept its full length. Behind a shortened one,
  // the reader would take the third entry's bytes for the missing rest. Where it is added, key 9
  // must not arrive, which shows that loading stops at the damage.
  if (second.size() == iotest::entry301(iotest::sampleFixed(8), t).size())
    entries.push_back(iotest::entry301(iotest::sampleFixed(9), t));
  writeRaw("Tarvo - Events v3.0.1", entries);
  // Taken before the handler starts, since the rewrite below replaces the file and EVENTS.BAD must
  // match these bytes exactly.
  Bytes damaged = iotest::readFile(dir + "/EVENTS.DAT");
  start();
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, load(),
      {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
       {UM_ADDEVENT, kPosted, msgtest::kMp2, 0, 0},
       {UM_FATALERROR, kPosted, kParams, 0x0001000D, static_cast<uintptr_t>(mainClient)},
       {UM_TASKSTATUS, kPosted, kParams, 2, 0}}));
  // Key 7 stays delivered although the file is damaged; the error does not take back what was read
  // before it.
  ASSERT_EQ(g_loaded.size(), 1u);
  EXPECT_EQ(g_loaded[0].key, 7u);

  EventList loaded;
  loaded.addMany(1, 7);
  ASSERT_EQ(writerHandOver(bag, loaded.head), 1u);
  ASSERT_EQ(waitForRewrite(), 0u);
  EXPECT_EQ(iotest::readFile(dir + "/EVENTS.BAD"), damaged);
  // Only once: the next rewrite does not copy the file it wrote itself.
  ASSERT_EQ(writerHandOver(bag, loaded.head), 1u);
  ASSERT_EQ(waitForRewrite(), 0u);
  // A second copy would have put the one-record file here, so the old bytes show that none was
  // made.
  EXPECT_EQ(iotest::readFile(dir + "/EVENTS.BAD"), damaged);
}

const Damage kDamages[] = {
    {"WrongChecksum",
     [](const Bytes &entry) {
       Bytes e = entry;
       // Byte 140 is the lowest byte of the sum, and XOR with a value other than 0 always changes
       // it, so the stored sum can never match by chance.
       e[140] ^= 0x5A;  // the stored sum
       return e;
     }},
    {"EndsBeforeTheLastZero", [](const Bytes &entry) { return Bytes(entry.begin(), entry.end() - 1); }},
    {"EndsAfterTheLengths", [](const Bytes &entry) { return Bytes(entry.begin(), entry.begin() + 164); }},
};

// The generator ends each test's name with the damage, as in "/WrongChecksum", where the default
// would be an index.
INSTANTIATE_TEST_SUITE_P(Damages, IoHandlerDamage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST_F(IoHandler, LoadingFailuresAreReportedAsTheirRowsSay) {
  struct Case {
    const char *what;
    Bytes content;
    std::vector<msgtest::Expect> want;  // after the name query
  };
  Bytes good = iotest::entry301(iotest::sampleFixed(1), Texts());
  Bytes unknown;
  // putHeader copies exactly 22 bytes, so a header text must have 21 characters; a shorter literal
  // would be read past its end.
  iotest::putHeader(unknown, "Something else entire");
  Bytes cut;
  iotest::putHeader(cut, "Tarvo - Events v3.0.1");
  // The entry loses its last three bytes, so the message has 3 of the 6 bytes its length promises.
  cut.insert(cut.end(), good.begin(), good.end() - 3);
  Bytes badLength;
  iotest::putHeader(badLength, "Tarvo - Events v3.0.1");
  badLength.insert(badLength.end(), good.begin(), good.end());
  // The title's length starts right after the 144-byte fixed part, at byte 166 of the file.
  // Lengths count the closing zero, so even an empty text has length 1 and 0 is out of range.
  badLength[22 + 144] = 0;  // title length 0
  badLength[22 + 145] = 0;
  // An unknown header is a plain UM_ERROR, while damage inside an entry is fatal; step 2 follows
  // both.
  const Case cases[] = {
      {"unknown header", unknown,
       {{UM_ERROR, kPosted, kMp1, 0x00040005}, {UM_TASKSTATUS, kPosted, kParams, 2, 0}}},
      {"entry cut inside a part", cut,
       {{UM_FATALERROR, kPosted, kMp1, 0x0001000D}, {UM_TASKSTATUS, kPosted, kParams, 2, 0}}},
      {"length out of range", badLength,
       {{UM_FATALERROR, kPosted, kMp1, 0x0001000D}, {UM_TASKSTATUS, kPosted, kParams, 2, 0}}},
  };
  start();
  // One handler loads all three files in turn, so a failed load must not keep the next from
  // running.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    iotest::writeFile(dir + "/EVENTS.DAT", c.content);
    std::vector<msgtest::Expect> want = {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0}};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_TRUE(msgtest::SequenceMatches(log, load(), want));
    EXPECT_TRUE(g_loaded.empty());
  }
}

TEST_F(IoHandler, AFileThatCannotBeOpenedEndsLoadingThenClosesTheApplication) {
  start();
  // The name changes only after start-up. Loading asks for it again, so it is the load that meets
  // the missing directory.
  answerEventsFile(dosName(dir + "/missing/EVENTS.DAT"));
  load();
  // The fatal error is posted after step 2, so the end of loading does not mean that it has
  // arrived yet.
  ASSERT_TRUE(waitForMessage(mainClient, UM_FATALERROR));
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, mainMessages(),
      {{UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
       {UM_TASKSTATUS, kPosted, kParams, 2, 0},
       {UM_FATALERROR, kPosted, kParams, 0x00010003, static_cast<uintptr_t>(ioHandler)}}));
}

TEST_F(IoHandler, AStepOtherThan5IsAFatalErrorOfTheApplicationsFile) {
  start();
  // Drops the start-up messages, so that the sequence below begins with the answer to the wrong
  // step.
  got.clear();
  WinPostMsg(ioHandler, UM_TASKSTATUS, MPFROMSHORT(3), 0);
  ASSERT_TRUE(waitForMessage(mainClient, UM_FATALERROR));
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, mainMessages(),
      {{UM_FATALERROR, kPosted, kParams, 0x00040008, static_cast<uintptr_t>(ioHandler)}}));
}

TEST_F(IoHandler, QuestionsAreSentOnAndReportsPostedOnToTheMainClient) {
  start();
  got.clear();
  // This thread also runs the main client, which must answer the forwarded question while the
  // thread waits inside WinSendMsg.
  MRESULT answer = WinSendMsg(ioHandler, UM_QUERYMSGFILE, MPFROMLONG(11), MPFROMLONG(12));
  EXPECT_STREQ(static_cast<const char *>(answer), "TARVO.MSG");
  WinPostMsg(ioHandler, UM_ERROR, MPFROMLONG(0x00010002), MPFROMLONG(77));
  WinPostMsg(ioHandler, UM_FATALERROR, MPFROMLONG(0x00040001), MPFROMLONG(78));
  WinPostMsg(ioHandler, UM_DELETEEVENT, MPFROMLONG(42), MPFROMLONG(1));
  // Posted messages keep their order, so once the last one has come the two reports before it are
  // there too.
  ASSERT_TRUE(waitForMessage(mainClient, UM_DELETEEVENT));
  EXPECT_TRUE(msgtest::SequenceMatches(log, mainMessages(),
                                       {{UM_QUERYMSGFILE, kSent, kParams, 11, 12},
                                        {UM_ERROR, kPosted, kParams, 0x00010002, 77},
                                        {UM_FATALERROR, kPosted, kParams, 0x00040001, 78},
                                        {UM_DELETEEVENT, kPosted, kParams, 42, 1}}));
}

TEST_F(IoHandler, AProgramEventWithoutAProgramStartsNothing) {
  start();
  got.clear();
  PEVENT e = eventCreate();
  e->type = IDS_TYPE_PROGRAM;
  // The handler may still use the record after WinPostMsg returns, so the test must not free it
  // here.
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(e), 0);
  // A question after it is answered only once the copy has been dealt with.
  WinSendMsg(ioHandler, UM_QUERYMSGFILE, 0, 0);
  // A launch attempt that failed would have left a UM_ERROR before the question.
  EXPECT_TRUE(msgtest::SequenceMatches(log, mainMessages(), {{UM_QUERYMSGFILE, kSent}}));
}

// The benchmarks' setting for the start-up pause: a number of milliseconds
// up to a minute; anything else leaves the usual pause.
TEST(ReaderPacingSetting, TakesMillisecondsUpToAMinuteElseTheUsualPause) {
  struct Case {
    const char *setting;
    ULONG expected;
  };
  // 60000 is the last value taken and 60001 the first refused; "10ms" shows that the whole text
  // must be a number, not just its start.
  const Case cases[] = {
      {nullptr, IO_READER_PACING}, {"", IO_READER_PACING},    {"0", 0},
      {"7", 7},                    {"60000", 60000},          {"60001", IO_READER_PACING},
      {"-1", IO_READER_PACING},    {"10ms", IO_READER_PACING}, {"fast", IO_READER_PACING},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ioReaderPacingFrom(c.setting), c.expected) << (c.setting ? c.setting : "(unset)");
}

}  // namespace
