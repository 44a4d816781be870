// The events file: the bytes that are written, what reads back, the
// conversion of versions 30 and 23, and every way an entry can be refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io_test_support.h"

namespace {

using iotest::Bytes;
using iotest::entry301;
using iotest::makeEvent;
using iotest::put;
using iotest::put16;
using iotest::put32;
using iotest::putHeader;
using iotest::readAll;
using iotest::sameRecord;
using iotest::sampleFixed;
using iotest::Texts;

// Hours, minutes, seconds and hundredths come first, then day, month, year, time zone and weekday:
// Sunday, 6 May 2001, 14:02:30.45.
const DATETIME kNow = {14, 2, 30, 45, 6, 5, 2001, -60, 0, 0};

class EventsFile : public testing::Test {
 protected:
  void SetUp() override {
    dir = iotest::testDir();
    name = dir + "/EVENTS.DAT";
    // With the clock fixed, the creation time in a new record is predictable, so whole records can
    // be compared byte for byte.
    coreQueryDateTime = [](PDATETIME now) { *now = kNow; };
  }
  void TearDown() override {
    iotest::freeAll(records);
    // Puts the real clock back, and the allocator too where a test replaced it, so neither
    // replacement reaches the next test.
    coreResetServices();
  }

  // Writes the records as the writer does: header, then one entry each.
  void writeList(const std::vector<PEVENT> &list) {
    // The ASSERT macros return from this helper only. After a failure here the calling test still
    // runs on, with the failure recorded.
    HFILE file = NULLHANDLE;
    ASSERT_EQ(eventsFileCreate(name.c_str(), &file), 0u);
    for (PEVENT e : list) ASSERT_EQ(eventsFileWriteEntry(file, e), 0u);
    ASSERT_EQ(DosClose(file), NO_ERROR);
  }

  // Reads the whole file into `records`; reading it through the reader's
  // buffer, record by record or in blocks as the reader thread does, must
  // give the same records and the same end.
  ULONG load(ULONG *version = nullptr) {
    ULONG v = 0, result = 0;
    iotest::freeAll(records);
    records = readAll(name, &v, &result);
    for (bool inBlocks : {false, true}) {
      const char *way = inBlocks ? "read through the buffer in blocks" : "read through the buffer";
      ULONG vBuffered = 0, resultBuffered = 0;
      std::vector<PEVENT> buffered = iotest::readAllBuffered(name, &vBuffered, &resultBuffered, inBlocks);
      EXPECT_EQ(vBuffered, v) << way;
      EXPECT_EQ(resultBuffered, result) << way;
      EXPECT_EQ(buffered.size(), records.size()) << way;
      for (size_t i = 0; i < buffered.size() && i < records.size(); ++i)
        EXPECT_TRUE(sameRecord(buffered[i], records[i])) << "record " << i << " " << way;
      iotest::freeAll(buffered);
    }
    if (version) *version = v;
    return result;
  }

  // A file of the header and the raw entries.
  void writeRaw(const char *header, const std::vector<Bytes> &entries) {
    // The entries go in as given, with no checks by the real writer, so a test can store damaged
    // ones behind a valid header.
    Bytes content;
    putHeader(content, header);
    for (const Bytes &e : entries) content.insert(content.end(), e.begin(), e.end());
    iotest::writeFile(name, content);
  }

  // The list owns its records: they are freed by the next load() or by TearDown.
  std::string dir, name;
  std::vector<PEVENT> records;
};

// ---- Writing ---------------------------------------------------------------

TEST_F(EventsFile, ThreeRecordsWithOneDeletedGiveTheHeaderAndTwoEntriesByteForByte) {
  Texts a, b, c;
  b.title = "Second";
  b.message = "";
  c.title = "Gone";
  // The three fixed parts come from different seeds, so entries written in the wrong order would
  // show in the comparison.
  EVENT fa = sampleFixed(1), fb = sampleFixed(2), fc = sampleFixed(3);
  fb.flags = EVF_DELETED | EVF_POSTED;  // deleted but still shown: written
  fc.flags = EVF_DELETED;               // deleted and not shown: left out
  PEVENT list[] = {makeEvent(fa, a), makeEvent(fb, b), makeEvent(fc, c)};
  writeList({list[0], list[1], list[2]});

  // The expected bytes are built by the test's own helpers and not by the writer under test, so an
  // error in the writer cannot hide in both.
  Bytes want;
  putHeader(want, "Tarvo - Events v3.0.1");
  Bytes ea = entry301(fa, a), eb = entry301(fb, b);
  want.insert(want.end(), ea.begin(), ea.end());
  want.insert(want.end(), eb.begin(), eb.end());
  EXPECT_EQ(iotest::readFile(name), want);
  // The checksum was stored in the written records too.
  uint32_t stored;
  // The checksum is the last field of the 144-byte fixed part, at bytes 140 to 143. The five
  // lengths follow at 144 and the strings at 164.
  std::memcpy(&stored, ea.data() + 140, 4);
  EXPECT_EQ(list[0]->checksum, stored);
  EXPECT_EQ(eventsFileChecksum(list[0]), stored);

  // EVENTS_EOF is the result of a good read to the end; an error code here would mean that an
  // entry was refused.
  EXPECT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(sameRecord(records[0], list[0]));
  EXPECT_TRUE(sameRecord(records[1], list[1]));
  // The written records and the loaded ones are separate allocations. This frees the written ones,
  // including the third, which did not reach the file.
  for (PEVENT e : list) eventFree(e);
}

TEST_F(EventsFile, TheChecksumCountsTheFixedPartAndTheStringsButNotTheStoredSum) {
  EVENT fixed = sampleFixed(7);
  Texts t;
  PEVENT e = makeEvent(fixed, t);
  e->checksum = 0x12345678;  // never part of the sum
  uint8_t raw[144];
  // The copy is taken with the planted sum in it, so both calculations start from the same 144
  // bytes.
  std::memcpy(raw, e, 144);
  EXPECT_EQ(eventsFileChecksum(e), iotest::sumOf(raw, t));
  EXPECT_EQ(e->checksum, 0x12345678u);  // put back
  // Bytes above 127 count as unsigned.
  e->title[0] = static_cast<char>(0xFF);
  // The expected text needs the same change. The raw copy does not, since the title lies outside
  // the fixed part. Read as a signed char, 0xFF would count as -1 instead of 255.
  t.title[0] = static_cast<char>(0xFF);
  EXPECT_EQ(eventsFileChecksum(e), iotest::sumOf(raw, t));
  eventFree(e);
}

TEST_F(EventsFile, AnExistingFileIsEmptiedAndAMissingDirectoryIsAnError) {
  // The old content is far longer than the 22-byte header, so a file that was overwritten but not
  // cut would keep a tail of x bytes and fail the comparison.
  iotest::writeFile(name, Bytes(5000, 'x'));
  writeList({});
  Bytes header;
  putHeader(header, "Tarvo - Events v3.0.1");
  EXPECT_EQ(iotest::readFile(name), header);

  // The writer creates the file but no directory, and the system's own error code comes back.
  HFILE file = NULLHANDLE;
  EXPECT_EQ(eventsFileCreate((dir + "/missing/EVENTS.DAT").c_str(), &file),
            static_cast<ULONG>(ERROR_PATH_NOT_FOUND));
}

TEST_F(EventsFile, StringsBeyondTheReadersLimitsAreCutSoTheFileReadsBack) {
  Texts t;
  PEVENT e = makeEvent(sampleFixed(1), t);
  std::string huge(20000, 'm');
  // The message is a separate heap block, so the old one is released before the longer one takes
  // its place. eventFree later releases the new one.
  std::free(e->message);
  e->message = strdup(huge.c_str());
  std::memset(e->title, 't', EVENT_CB_TITLE);  // no terminator in its buffer
  writeList({e});

  ASSERT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 1u);
  // The limit counts the terminating zero. With a limit of 16384, the 20000 characters come back
  // as 16383.
  EXPECT_EQ(std::string(records[0]->message), huge.substr(0, EVENTS_MAX_MESSAGE - 1));
  // A title that fills its buffer loses its last character to the terminator.
  EXPECT_EQ(std::string(records[0]->title), std::string(EVENT_CB_TITLE - 1, 't'));
  eventFree(e);
}

TEST_F(EventsFile, AWorkingDirectoryWithATrailingBackslashReadsBackWithoutIt) {
  Texts t;
  t.workingDir = "C:\\WORK\\";
  PEVENT e = makeEvent(sampleFixed(1), t);
  writeList({e});
  ASSERT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0]->workingDir, "C:\\WORK");
  eventFree(e);
}

// ---- Recognising the version ----------------------------------------------

TEST_F(EventsFile, HeadersAreRecognisedAsWholeTerminatedTexts) {
  struct Case {
    Bytes content;
    ULONG version;
  };
  // The default of 22 bytes takes the 21 characters and the literal's zero. Passing 21 leaves the
  // zero out.
  auto header = [](const char *text, size_t n = 22) {
    Bytes b;
    put(b, text, n);
    return b;
  };
  Bytes noZero = header("Tarvo - Events v3.0.1");
  // Byte 21 is where the zero belongs. The text before it is correct, so this shows that the
  // terminator is part of the match.
  noZero[21] = '!';
  const Case cases[] = {
      {header("Tarvo - Events v3.0.1"), EVENTS_VERSION_301},
      {header("Tarvo - Events {v3.0}"), EVENTS_VERSION_30},
      {header("Tarvo - Time Database"), EVENTS_VERSION_23},
      {header("tarvo - events v3.0.1"), EVENTS_VERSION_NONE},
      {header("Tarvo - Events v3.0.1", 21), EVENTS_VERSION_NONE},  // too short
      {noZero, EVENTS_VERSION_NONE},
      {Bytes(), EVENTS_VERSION_NONE},
  };
  for (const Case &c : cases) {
    iotest::writeFile(name, c.content);
    // 99 is none of the expected versions, so a reader that left the output unset would fail the
    // check.
    ULONG version = 99, result = 0;
    std::vector<PEVENT> got = readAll(name, &version, &result);
    EXPECT_EQ(version, c.version);
    EXPECT_TRUE(got.empty());
    iotest::freeAll(got);
  }
}

// Entries that lie across the reader's buffer boundaries read whole.
TEST_F(EventsFile, AFileLargerThanTheReadersBufferReadsWhole) {
  std::vector<PEVENT> list;
  for (ULONG i = 0; i < 400; ++i) {
    Texts t;
    t.message = std::string(100 + i * 7 % 500, static_cast<char>('a' + i % 26));
    list.push_back(makeEvent(sampleFixed(i + 1), t));
  }
  writeList(list);
  ASSERT_GT(iotest::readFile(name).size(), size_t{2 * EVENTS_SOURCE_BUFFER});
  EXPECT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(sameRecord(records[i], list[i])) << "record " << i;
  iotest::freeAll(list);
}

TEST_F(EventsFile, AHeaderOnlyFileHoldsNoEntry) {
  // The end of the file directly after the header is a normal, empty list and not an error.
  writeRaw("Tarvo - Events v3.0.1", {});
  ULONG version = 0;
  EXPECT_EQ(load(&version), EVENTS_EOF);
  EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_301));
  EXPECT_TRUE(records.empty());
}

// ---- Refused entries ---------------------------------------------------------

Bytes withLength(Bytes entry, int which, uint32_t length) {
  // The lengths are 32-bit values in the order title, program, parameters, working directory,
  // message. Number 4, the message, is therefore at byte 160. The strings and the checksum stay as
  // they were.
  std::memcpy(entry.data() + 144 + 4 * which, &length, 4);
  return entry;
}

TEST_F(EventsFile, BadCurrentEntriesReadAsInvalidDataAndGoodOnesBeforeThemStay) {
  Texts t;
  Texts longMessage;
  longMessage.message = std::string(EVENTS_MAX_MESSAGE - 1, 'q');
  Texts tooLong;
  tooLong.message = std::string(EVENTS_MAX_MESSAGE, 'q');
  Texts longProgram;
  longProgram.program = std::string(260, 'p');  // 261 with its zero
  EVENT fixed = sampleFixed(5);
  Bytes good = entry301(fixed, t);
  Bytes changedTitle = good;
  changedTitle[144 + 20] += 1;  // first byte of the title
  uint32_t wrongSum = 1;

  struct Case {
    const char *what;
    Bytes entry;
    ULONG result;
  };
  const Case cases[] = {
      {"title byte changed", changedTitle, ERROR_INVALID_DATA},
      {"wrong checksum", entry301(fixed, t, &wrongSum), ERROR_INVALID_DATA},
      {"title length 0", withLength(good, 0, 0), ERROR_INVALID_DATA},
      {"title length 513", withLength(good, 0, 513), ERROR_INVALID_DATA},
      {"parameters length 513", withLength(good, 2, 513), ERROR_INVALID_DATA},
      {"program longer than a path", entry301(fixed, longProgram), ERROR_INVALID_DATA},
      {"working directory length 0", withLength(good, 3, 0), ERROR_INVALID_DATA},
      {"message length 16384", entry301(fixed, longMessage), 0},
      {"message length 16385", entry301(fixed, tooLong), ERROR_INVALID_DATA},
      {"message length 0", withLength(good, 4, 0), ERROR_INVALID_DATA},
      {"huge length", withLength(good, 4, 0xFFFFFFFF), ERROR_INVALID_DATA},
      {"cut inside the record", Bytes(good.begin(), good.begin() + 100), ERROR_INVALID_DATA},
      {"cut inside the lengths", Bytes(good.begin(), good.begin() + 150), ERROR_INVALID_DATA},
      {"cut inside the message", Bytes(good.begin(), good.end() - 3), ERROR_INVALID_DATA},
      {"cut after the record", Bytes(good.begin(), good.begin() + 144), ERROR_INVALID_DATA},
      {"cut after the lengths", Bytes(good.begin(), good.begin() + 164), ERROR_INVALID_DATA},
      {"cut before the message", Bytes(good.begin(), good.end() - 6), ERROR_INVALID_DATA},
      {"cut before the message's zero", Bytes(good.begin(), good.end() - 1), ERROR_INVALID_DATA},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeRaw("Tarvo - Events v3.0.1", {good, c.entry});
    ULONG result = load();
    if (c.result == 0) {
      EXPECT_EQ(result, EVENTS_EOF);
      EXPECT_EQ(records.size(), 2u);
    } else {
      EXPECT_EQ(result, c.result);
      ASSERT_EQ(records.size(), 1u);  // the good first entry is kept
      EXPECT_STREQ(records[0]->title, "Title");
    }
  }
}

TEST_F(EventsFile, LackOfMemoryForTheMessageIsCode8) {
  writeRaw("Tarvo - Events v3.0.1", {entry301(sampleFixed(1), Texts())});
  HFILE file = iotest::openForReading(name);
  // Reading the version also moves the file position past the header, to the first entry.
  ASSERT_EQ(eventsFileReadVersion(file), static_cast<ULONG>(EVENTS_VERSION_301));
  PEVENT e = eventCreate();
  // The allocator is replaced after eventCreate has run, so the failure falls inside the read of
  // the entry.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  EXPECT_EQ(eventsFileReadEntry(file, e, EVENTS_VERSION_301), static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY));
  // The normal allocator comes back at once, so nothing after this point runs without memory.
  coreResetServices();
  DosClose(file);
}

TEST_F(EventsFile, AReadErrorOfTheSystemIsPassedOnUnchanged) {
  writeRaw("Tarvo - Events v3.0.1", {entry301(sampleFixed(1), Texts())});
  // A handle that can only write: the system refuses the read.
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  ASSERT_EQ(DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, nullptr),
            NO_ERROR);
  // The system's code must come through as it is. Turned into EVENTS_EOF or ERROR_INVALID_DATA, a
  // failed read would look like a finished or damaged file.
  EXPECT_EQ(eventsFileReadEntry(file, eventCreate(), EVENTS_VERSION_301),
            static_cast<ULONG>(ERROR_ACCESS_DENIED));
  DosClose(file);
}

TEST_F(EventsFile, StringsAreTerminatedWhateverTheFileHolds) {
  // A 301 entry whose title has no zero where its length ends: the title
  // is cut there (the checksum counts what is kept); a face name that fills
  // its 32 bytes is cut to 31 after the checksum has counted all of them.
  EVENT fixed = sampleFixed(1);
  std::memset(fixed.style.faceName, 'F', STYLE_FACESIZE);
  Texts t;
  // The entry is built while the face name still fills all 32 bytes, so its stored checksum covers
  // all 32 letters.
  Bytes e = entry301(fixed, t);
  // Byte 169 is the zero after the five letters of the title. The checksum is left as it was, and
  // the entry must still be accepted.
  e[144 + 20 + 5] = 'X';  // the title's zero
  writeRaw("Tarvo - Events v3.0.1", {e});
  ASSERT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0]->title, "Title");
  EXPECT_EQ(std::string(records[0]->style.faceName), std::string(STYLE_FACESIZE - 1, 'F'));
}

// A string with a zero inside its stored length ends at that zero, and the
// checksum counts it only up to there: the bytes behind the zero are in
// the file but not in the event.  Entries taken whole from the reader's
// buffer are summed in one pass, which must come to the same answer.
struct InnerZeroCase {
  const char *name;
  std::string title;        // as stored, zero included where it is
  bool sumOverStoredBytes;  // the stored checksum counts the bytes behind the zero
  ULONG result;             // of reading the one entry
  const char *kept;         // the title that reads back
};

void PrintTo(const InnerZeroCase &c, std::ostream *out) { *out << c.name; }

class EventsFileInnerZero : public EventsFile, public testing::WithParamInterface<InnerZeroCase> {};

TEST_P(EventsFileInnerZero, TheStringEndsAtItsFirstZeroAndTheSumCountsUpToThere) {
  const InnerZeroCase &c = GetParam();
  Texts t;
  t.title = c.title;
  EVENT fixed = sampleFixed(1);
  Texts counted = t;
  if (!c.sumOverStoredBytes) counted.title = std::string(c.title.c_str());
  uint8_t bytes[144];
  std::memcpy(bytes, &fixed, 144);
  uint32_t sum = iotest::sumOf(bytes, counted);
  writeRaw("Tarvo - Events v3.0.1", {entry301(fixed, t, &sum)});
  ASSERT_EQ(load(), c.result);
  if (c.result == EVENTS_EOF) {
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0]->title, c.kept);
  } else {
    EXPECT_TRUE(records.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, EventsFileInnerZero,
    testing::Values(
        InnerZeroCase{"ZerosBehindTheZero", std::string("Gym\0\0\0", 6), true, EVENTS_EOF, "Gym"},
        InnerZeroCase{"TextBehindTheZeroNotSummed", std::string("Gym\0Swim", 8), false, EVENTS_EOF, "Gym"},
        InnerZeroCase{"TextBehindTheZeroSummed", std::string("Gym\0Swim", 8), true, ERROR_INVALID_DATA, ""},
        InnerZeroCase{"AZeroFirst", std::string("\0Gym", 4), false, EVENTS_EOF, ""},
        InnerZeroCase{"NoZeroInside", "Gym", true, EVENTS_EOF, "Gym"}),
    [](const testing::TestParamInfo<InnerZeroCase> &info) { return std::string(info.param.name); });

// An entry that lies whole in the reader's buffer is copied into its
// record and summed in one pass, many bytes at a time, with the last
// bytes of a run that does not fill a whole step taken apart.  Every byte
// of every string must count, whatever the strings' total: a byte changed
// is refused, and a zero changed ends the string where its length ends,
// as the careful way reads it.
struct LayoutCase {
  const char *name;
  Texts texts;
  std::string workingDirRead;  // what the working directory reads back as
};

void PrintTo(const LayoutCase &c, std::ostream *out) { *out << c.name; }

Texts textsOf(std::string title, std::string program, std::string parameters, std::string dir,
              std::string message) {
  Texts t;
  t.title = std::move(title);
  t.program = std::move(program);
  t.parameters = std::move(parameters);
  t.workingDir = std::move(dir);
  t.message = std::move(message);
  return t;
}

class EventsFileLayout : public EventsFile, public testing::WithParamInterface<LayoutCase> {
 protected:
  // The offsets, from the strings' start, that are checked: all of them
  // for a short entry, those near the ends of the steps for a long one.
  static std::vector<size_t> offsetsToChange(size_t cbStrings) {
    std::vector<size_t> at;
    for (size_t i = 0; i < cbStrings; ++i)
      if (cbStrings < 200 || i < 80 || i + 80 > cbStrings || (i % 4096) < 40 || (i % 4096) > 4050) at.push_back(i);
    return at;
  }
};

TEST_P(EventsFileLayout, EveryStoredByteCountsAndTheStringsReadBack) {
  const LayoutCase &c = GetParam();
  EVENT fixed = sampleFixed(9);
  const Bytes good = entry301(fixed, c.texts);
  writeRaw("Tarvo - Events v3.0.1", {good});
  ASSERT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::string(records[0]->title), c.texts.title);
  EXPECT_EQ(std::string(records[0]->program), c.texts.program);
  EXPECT_EQ(std::string(records[0]->parameters), c.texts.parameters);
  EXPECT_EQ(std::string(records[0]->workingDir), c.workingDirRead);
  EXPECT_EQ(std::string(eventMessage(records[0])), c.texts.message);

  std::vector<size_t> zeros;  // each string's zero, from the strings' start
  size_t end = 0;
  for (int s = 0; s < 5; ++s) zeros.push_back((end += c.texts.at(s).size() + 1) - 1);
  const size_t strings = EVENT_FIXED_SIZE + EVENTS_LENGTHS_301;
  for (size_t at : offsetsToChange(good.size() - strings)) {
    Bytes changed = good;
    bool isZero = std::find(zeros.begin(), zeros.end(), at) != zeros.end();
    changed[strings + at] = isZero ? 'X' : static_cast<uint8_t>(changed[strings + at] + 1);
    writeRaw("Tarvo - Events v3.0.1", {good, changed});
    if (isZero) {
      ASSERT_EQ(load(), EVENTS_EOF) << "zero at " << at << " changed";
      ASSERT_EQ(records.size(), 2u);
      EXPECT_TRUE(sameRecord(records[1], records[0])) << "zero at " << at << " changed";
    } else {
      ASSERT_EQ(load(), static_cast<ULONG>(ERROR_INVALID_DATA)) << "byte " << at << " changed";
      EXPECT_EQ(records.size(), 1u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strings, EventsFileLayout,
    testing::Values(
        LayoutCase{"AllEmpty", textsOf("", "", "", "", ""), ""},
        LayoutCase{"FifteenBytes", textsOf("Gym", "", "", "", "Go now!"), ""},
        LayoutCase{"SixteenBytes", textsOf("Gym", "", "", "", "Go now!!"), ""},
        LayoutCase{"SeventeenBytes", textsOf("Gym", "", "", "", "Go now!!!"), ""},
        LayoutCase{"ThirtyTwoBytes", textsOf("Dentist", "C:\\D.EXE", "", "C:", "Call Bob!!"), "C:"},
        LayoutCase{"ThirtyThreeBytes", textsOf("Dentist", "C:\\D.EXE", "", "C:\\X", "Call Bob!"), "C:\\X"},
        LayoutCase{"HighBytesOnly", textsOf(std::string(40, '\xFF'), std::string(200, '\xFE'),
                                            std::string(511, '\xFD'), std::string(100, '\xFC'),
                                            std::string(700, '\xFB')),
                   std::string(100, '\xFC')},
        LayoutCase{"ALongMessageBeyondTheZeroCountersReach",
                   textsOf("Report", "", "", "C:\\WORK\\", std::string(3 * 4096 + 77, 'm')), "C:\\WORK"}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

// ---- Version 30 ----------------------------------------------------------------

struct Record30 {
  // The fields stand in the order in which version 30 stores them. Frequency, session and type are
  // 16 bits wide here and are widened by the conversion.
  uint16_t frequency = IDS_FREQ_WEEKS;
  DATETIME next = {7, 45, 0, 0, 3, 3, 1998, -60, 2, 0};
  DATETIME created = {1, 2, 3, 4, 5, 6, 1995, -60, 1, 0};
  DATETIME last = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  uint16_t session = IDS_SESSION_OS2WINDOW, type = IDS_TYPE_MESSAGE;
  uint32_t flags = EVF_POSTED, key = 41;
  char face[32] = "Tms Rmn";
  // 0xFFFF in the spacing must become 65535, while the same bits in the right margin below must
  // become -1. The pair shows which fields are widened with their sign.
  uint16_t spacing = 0xFFFF, pointSize = 120, selection = 3;
  uint32_t reserved = 0xA5A5A5A5;
  uint16_t right = 0xFFFF, left = 2, alignment = 1, tab = 8;
  uint16_t charWidth = 0xFFFE, lineHeight = 18, descender = 5;
  uint32_t lcid = 0xFFFFFFFF, match = 12;
};

// The record as the reader must convert it, count 1 and widened fields.
EVENT converted30(const Record30 &r) {
  EVENT e;
  // The result is compared with memcmp and summed as raw bytes, so padding and unset fields must
  // be zero and not stack garbage.
  std::memset(&e, 0, sizeof e);
  // A version 30 entry stores no count. The conversion supplies 1, a single step of the frequency.
  e.count = 1;
  e.frequency = r.frequency;
  e.nextTime = r.next;
  e.created = r.created;
  e.lastFired = r.last;
  e.session = r.session;
  e.type = r.type;
  e.flags = r.flags;
  e.key = r.key;
  std::memcpy(e.style.faceName, r.face, 32);
  e.style.spacing = r.spacing;
  e.style.pointSize = static_cast<SHORT>(r.pointSize);
  e.style.selection = r.selection;
  e.style.reserved = r.reserved;
  // The cast to a signed 16-bit type has to come before the widening. Without it 0xFFFF would
  // arrive as 65535 instead of -1.
  e.style.rightMargin = static_cast<int16_t>(r.right);
  e.style.leftMargin = static_cast<int16_t>(r.left);
  e.style.alignment = r.alignment;
  e.style.tabWidth = r.tab;
  e.style.charWidth = static_cast<int16_t>(r.charWidth);
  e.style.lineHeight = static_cast<int16_t>(r.lineHeight);
  e.style.descender = static_cast<int16_t>(r.descender);
  e.style.lcid = static_cast<LONG>(r.lcid);
  e.style.match = static_cast<LONG>(r.match);
  return e;
}

Bytes entry30(const Record30 &r, const Texts &t, const uint32_t *checksum = nullptr) {
  // The sum in a version 30 entry is taken over the converted 144-byte record and the strings, not
  // over the 118 bytes that are stored. The conversion must therefore come first.
  EVENT conv = converted30(r);
  uint8_t fixed[144];
  std::memcpy(fixed, &conv, 144);
  // A caller can pass a sum of its own to build an entry that is sound except for its checksum.
  uint32_t sum = checksum ? *checksum : iotest::sumOf(fixed, t);
  Bytes out;
  // The fields are appended one by one, since copying the struct would also bring in the
  // compiler's padding.
  put16(out, r.frequency);
  put(out, &r.next, 12);
  put(out, &r.created, 12);
  put(out, &r.last, 12);
  put16(out, r.session);
  put16(out, r.type);
  put32(out, r.flags);
  put32(out, r.key);
  put(out, r.face, 32);
  for (uint16_t v : {r.spacing, r.pointSize, r.selection}) put16(out, v);
  put32(out, r.reserved);
  for (uint16_t v : {r.right, r.left, r.alignment, r.tab, r.charWidth, r.lineHeight, r.descender})
    put16(out, v);
  put32(out, r.lcid);
  put32(out, r.match);
  put32(out, sum);
  // Checks the layout itself: the tests below change lengths by fixed offsets that start at 118.
  EXPECT_EQ(out.size(), 118u);
  // Lengths are 16 bits here, against 32 in the current version, and include the zero. They take
  // bytes 118 to 127, the message's at 126.
  for (int s = 0; s < 5; ++s) put16(out, static_cast<uint16_t>(t.at(s).size() + 1));
  for (int s = 0; s < 5; ++s) put(out, t.at(s).c_str(), t.at(s).size() + 1);
  return out;
}

TEST_F(EventsFile, Version30EntriesConvertFieldByFieldWithTheChecksumOverTheConversion) {
  Record30 r;
  Texts t;
  t.workingDir = "D:\\OLD\\";
  writeRaw("Tarvo - Events {v3.0}", {entry30(r, t), entry30(Record30{}, Texts())});
  ULONG version = 0;
  ASSERT_EQ(load(&version), EVENTS_EOF);
  EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_30));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->style.rightMargin, -1);
  EXPECT_EQ(records[0]->style.spacing, 65535u);
  EXPECT_EQ(records[0]->style.charWidth, -2);
  EXPECT_EQ(records[0]->count, 1u);
  EVENT want = converted30(r);
  uint8_t fixed[144];
  std::memcpy(fixed, &want, 144);
  // The sum covers the working directory with its trailing backslash, as the file holds it. The
  // reader must therefore check the sum before it removes the backslash.
  want.checksum = iotest::sumOf(fixed, t);
  EXPECT_EQ(std::memcmp(records[0], &want, EVENT_FIXED_SIZE), 0);
  EXPECT_STREQ(records[0]->workingDir, "D:\\OLD");
  EXPECT_STREQ(records[0]->message, "Hello");
}

TEST_F(EventsFile, Version30EntriesWithAWrongSumOrBadLengthsAreRefused) {
  Record30 r;
  uint32_t wrong = 7;
  Bytes zeroTitle = entry30(r, Texts());
  // Both bytes of the title's 16-bit length are cleared, which makes it 0, less than the one byte
  // an empty string needs.
  zeroTitle[118] = 0;
  zeroTitle[119] = 0;
  Bytes bigMessage = entry30(r, Texts());
  // The low byte comes first, so 01 40 reads as 0x4001, which is one above the limit of 16384.
  bigMessage[126] = 0x01;  // 16385
  bigMessage[127] = 0x40;
  for (const Bytes &bad : {entry30(r, Texts(), &wrong), zeroTitle, bigMessage}) {
    writeRaw("Tarvo - Events {v3.0}", {entry30(r, Texts()), bad});
    EXPECT_EQ(load(), static_cast<ULONG>(ERROR_INVALID_DATA));
    EXPECT_EQ(records.size(), 1u);
  }
}

// ---- Version 23 ----------------------------------------------------------------

struct Record23 {
  uint16_t frequency = 3;
  DATETIME next = {6, 15, 0, 0, 24, 12, 1994, 0, 6, 0};
  uint16_t session = 2;
  uint8_t type = 2;
};

Bytes entry23(const Record23 &r, const Texts &t, const std::vector<uint16_t> &lengths = {}) {
  // The used fields are set over this filler: frequency at byte 0, next time at 8, session at 22
  // and type at 24. A reader that took a value from anywhere else would pick up 0xEE. There is no
  // checksum in this version.
  Bytes out(46, 0xEE);  // the bytes that are skipped hold anything
  std::memcpy(out.data(), &r.frequency, 2);
  std::memcpy(out.data() + 8, &r.next, 12);
  std::memcpy(out.data() + 22, &r.session, 2);
  out[24] = r.type;
  for (int s = 0; s < 5; ++s)
    put16(out, lengths.empty() ? static_cast<uint16_t>(t.at(s).size() + 1) : lengths[s]);
  for (int s = 0; s < 5; ++s) {
    size_t n = lengths.empty() ? t.at(s).size() + 1 : lengths[s];
    std::string text = t.at(s);
    // Fits the text to the stated length, so that lengths and bytes agree. For "Title", 5 drops
    // the zero, 6 keeps it, and 0 writes nothing.
    text.resize(n, '\0');
    put(out, text.data(), n);
  }
  return out;
}

TEST_F(EventsFile, Version23CodesMapAndEverythingElseIsANewRecords) {
  struct Case {
    uint16_t frequency, session;
    uint8_t type;
    ULONG wantFrequency, wantSession, wantType;
  };
  // Codes outside the known range fall back and do not refuse the entry: frequency 6 becomes one
  // time, session 4 the default, and types 3 and 200 none.
  const Case cases[] = {
      {0, 0, 0, IDS_FREQ_ONETIME, IDS_SESSION_DEFAULT, IDS_TYPE_NONE},
      {1, 1, 1, IDS_FREQ_DAYS, IDS_SESSION_OS2FULL, IDS_TYPE_MESSAGE},
      {2, 2, 2, IDS_FREQ_WEEKS, IDS_SESSION_OS2WINDOW, IDS_TYPE_PROGRAM},
      {3, 3, 3, IDS_FREQ_WEEKDAYS, IDS_SESSION_PM, IDS_TYPE_NONE},
      {4, 4, 200, IDS_FREQ_MONTHS, IDS_SESSION_DEFAULT, IDS_TYPE_NONE},
      {5, 0xFFFF, 1, IDS_FREQ_YEARS, IDS_SESSION_DEFAULT, IDS_TYPE_MESSAGE},
      {6, 0, 0, IDS_FREQ_ONETIME, IDS_SESSION_DEFAULT, IDS_TYPE_NONE},
      {0xFFFF, 0, 0, IDS_FREQ_ONETIME, IDS_SESSION_DEFAULT, IDS_TYPE_NONE},
  };
  std::vector<Bytes> entries;
  for (const Case &c : cases) {
    Record23 r;
    r.frequency = c.frequency;
    r.session = c.session;
    r.type = c.type;
    entries.push_back(entry23(r, Texts()));
  }
  writeRaw("Tarvo - Time Database", entries);
  ULONG version = 0;
  ASSERT_EQ(load(&version), EVENTS_EOF);
  EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_23));
  // The loop below uses the index for both lists, so a missing record has to stop the test here.
  ASSERT_EQ(records.size(), std::size(cases));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]->frequency, cases[i].wantFrequency);
    EXPECT_EQ(records[i]->session, cases[i].wantSession);
    EXPECT_EQ(records[i]->type, cases[i].wantType);
  }

  // The rest is as in a new record, whatever the skipped bytes held.
  PEVENT fresh = eventCreate();
  EVENT want;
  // A new record made under the same fixed clock is the model. Just the four fields that version
  // 23 supplies are then replaced, with the values of the first case.
  std::memcpy(&want, fresh, EVENT_FIXED_SIZE);
  eventFree(fresh);
  want.frequency = IDS_FREQ_ONETIME;
  want.session = IDS_SESSION_DEFAULT;
  want.type = IDS_TYPE_NONE;
  want.nextTime = Record23().next;
  EXPECT_EQ(std::memcmp(records[0], &want, EVENT_FIXED_SIZE), 0);
  EXPECT_EQ(records[0]->created.hundredths, kNow.hundredths);
  EXPECT_EQ(records[0]->lastFired.year, 0);
  EXPECT_EQ(records[0]->style.lcid, STYLE_UNSET);
  EXPECT_STREQ(records[0]->program, "C:\\BIN\\PROG.EXE");
}

TEST_F(EventsFile, Version23HasUpperLimitsOnly) {
  Record23 r;
  Texts t;
  // The entry really holds 16385 message bytes. The refusal therefore comes from the limit and not
  // from the file ending early.
  Bytes big = entry23(r, t, {6, 16, 5, 8, 0x4001});
  writeRaw("Tarvo - Time Database", {entry23(r, t), big});
  EXPECT_EQ(load(), static_cast<ULONG>(ERROR_INVALID_DATA));
  EXPECT_EQ(records.size(), 1u);
}

// A zero length stored by the old version is an empty string, not the end
// of the file: the entry and all that follow it are loaded, so the next
// save does not drop them.
TEST_F(EventsFile, AZeroLengthInAVersion23FileIsAnEmptyStringAndReadingGoesOn) {
  Record23 r;
  Texts t;
  t.parameters = "";
  t.message = "";
  // The parameters and the message have length 0 and no bytes at all in the file, not even a zero.
  Bytes zeros = entry23(r, t, {6, 16, 0, 8, 0});
  // The old version did not always store the zero either.
  Bytes noZero = entry23(r, t, {5, 16, 1, 8, 1});
  // The third, ordinary entry shows that the reader is still at the right position after the two
  // unusual ones.
  writeRaw("Tarvo - Time Database", {zeros, noZero, entry23(r, Texts())});
  ASSERT_EQ(load(), EVENTS_EOF);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_STREQ(records[0]->parameters, "");
  EXPECT_STREQ(records[0]->message, "");
  EXPECT_STREQ(records[0]->workingDir, "C:\\WORK");
  // The stored length of 5 covers the letters alone. The reader puts its zero in the last byte it
  // read, so the final "e" is lost.
  EXPECT_STREQ(records[1]->title, "Titl");
  EXPECT_STREQ(records[2]->message, "Hello");
}

// A file cut at any offset: only a cut between two entries reads as a clean
// end, with every entry before it; a cut anywhere inside an entry is
// damage, whichever part it falls in, in every version read.
TEST_F(EventsFile, AFileCutInsideAnEntryIsDamagedAtEveryOffset) {
  Texts second, third;
  second.title = "Second";
  third.message = "Third message";
  struct Version {
    const char *header;
    std::vector<Bytes> entries;
  };
  const Version versions[] = {
      {"Tarvo - Events v3.0.1", {entry301(sampleFixed(1), Texts()), entry301(sampleFixed(2), second),
                                 entry301(sampleFixed(3), third)}},
      {"Tarvo - Events {v3.0}", {entry30(Record30{}, Texts()), entry30(Record30{}, second),
                                 entry30(Record30{}, third)}},
      {"Tarvo - Time Database", {entry23(Record23{}, Texts()), entry23(Record23{}, second),
                                 entry23(Record23{}, third)}},
  };
  for (const Version &v : versions) {
    Bytes whole;
    putHeader(whole, v.header);
    std::vector<size_t> ends;  // where each entry ends
    for (const Bytes &e : v.entries) {
      whole.insert(whole.end(), e.begin(), e.end());
      ends.push_back(whole.size());
    }
    for (size_t cut = EVENTS_HEADER_SIZE; cut <= whole.size(); ++cut) {
      SCOPED_TRACE(std::string(v.header) + ", cut at " + std::to_string(cut));
      iotest::writeFile(name, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
      ULONG result = load();
      size_t complete = static_cast<size_t>(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
      bool between = cut == EVENTS_HEADER_SIZE || std::find(ends.begin(), ends.end(), cut) != ends.end();
      EXPECT_EQ(result, between ? EVENTS_EOF : static_cast<ULONG>(ERROR_INVALID_DATA));
      EXPECT_EQ(records.size(), complete);
    }
  }
}

// ---- Converted files are written as 301 ------------------------------------------

TEST_F(EventsFile, OlderFilesReadAndWrittenAgainComeOutAsTheCurrentVersion) {
  for (const char *header : {"Tarvo - Events {v3.0}", "Tarvo - Time Database"}) {
    SCOPED_TRACE(header);
    Texts second;
    second.title = "Other";
    // Character 15 is the brace in the version 30 header and a "t" in the version 23 header, so it
    // selects the matching entry layout.
    if (header[15] == '{')
      writeRaw(header, {entry30(Record30{}, Texts()), entry30(Record30{}, second)});
    else
      writeRaw(header, {entry23(Record23{}, Texts()), entry23(Record23{}, second)});
    ASSERT_EQ(load(), EVENTS_EOF);
    ASSERT_EQ(records.size(), 2u);
    // The pointers move to a second list and the fixture's list is emptied. Otherwise the next
    // load() would free the very records it is to be compared with.
    std::vector<PEVENT> old = records;
    records.clear();
    writeList(old);

    ULONG version = 0;
    ASSERT_EQ(load(&version), EVENTS_EOF);
    EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_301));
    ASSERT_EQ(records.size(), 2u);
    // Comparing with the converted records shows that the conversion loses nothing further when it
    // is saved and read again.
    EXPECT_TRUE(sameRecord(records[0], old[0]));
    EXPECT_TRUE(sameRecord(records[1], old[1]));
    // These records no longer belong to the fixture, so TearDown would not free them.
    iotest::freeAll(old);
  }
}

}  // namespace
