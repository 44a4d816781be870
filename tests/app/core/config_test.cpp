// The configuration store at the message level: loading from the profile
// with its check, queries, stored changes and the alarm.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "window_fixture.h"
#include "app/core/config.h"
#include "tests/support/test_env.h"

namespace {

using msgtest::kParams;
using msgtest::kSent;

// Checks a configuration store window from the profile to its messages: what it loads, what it
// answers, what it writes back and what it reports to its owner. The profile must be prepared
// before makeStore, because the store reads it while it is being created. Blocks and file names
// are answered as heap copies that the asker frees, while those sent with UM_SETCONFIG become the
// store's. validBlock differs from the defaults in type, frequency, session, weekdays and options,
// so a block that was loaded can be told from one that was replaced.
CONFIG validBlock() {
  CONFIG c{};
  c.defaultFrequency = IDS_FREQ_DAYS;
  c.defaultSession = IDS_SESSION_PM;
  c.defaultType = IDS_TYPE_MESSAGE;
  std::strcpy(c.style.faceName, "Helv");
  c.style.pointSize = 80;
  c.style.reserved = 0xABCD;
  c.weekdays = 0x41;
  c.options = CFG_DELAYWRITE | 0x100;
  c.reserved = 7;
  return c;
}

// The version and the byte count can be chosen to imitate an entry of another version or one cut
// short. The count must not exceed the size of CONFIG, since that many bytes are read from the
// block.
void storeProfile(const CONFIG &block, ULONG version = CONFIG_VERSION, ULONG cb = sizeof(CONFIG)) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_VERSION, &version, sizeof version));
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION, &block, cb));
}

// A file that cannot be opened gives an empty string, so the searches made in the text then fail
// and the test with them.
std::string fileText(const char *path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Config : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab, CONFIG_CLASS, ConfigWndProc, CS_SIZEREDRAW, 4));
  }

  // Loading is finished when this returns, and errors met on the way are already with the owner.
  // Profile entries, the current directory and a failing allocator therefore have to be in place
  // before the call.
  HWND makeStore() {
    HWND hwnd = WinCreateWindow(HWND_OBJECT, CONFIG_CLASS, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, ID_CONFIG, nullptr,
                                nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    pump();
    return hwnd;
  }

  // Takes the values out of the store's heap copy and frees it. Without a copy the test is marked
  // failed and a zeroed block comes back, so the caller never follows a null pointer.
  CONFIG block(HWND store) {
    auto *copy = static_cast<PCONFIG>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_BLOCK), MPVOID)));
    CONFIG result{};
    EXPECT_NE(copy, nullptr);
    if (copy) result = *copy;
    std::free(copy);
    return result;
  }

  // Returns the bare reply as a number. For CI_BLOCK and CI_EVENTSFILE the reply is a pointer to
  // memory the caller must free, so use this for them only where 0 is expected.
  ULONG item(HWND store, ULONG which) {
    return LONGFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(which), MPVOID));
  }

  std::string eventsFile(HWND store) {
    PSZ copy = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
    EXPECT_NE(copy, nullptr);
    // The placeholder keeps a missing reply apart from an empty name, which is a valid answer when
    // no events file is set.
    std::string name = copy ? copy : "(none)";
    std::free(copy);
    return name;
  }

  // The reserved word is left to the callers, since it depends on how the defaults came about:
  // 0xFFFFFFFF when no stored block was taken, the stored value when a block was read but failed
  // the check.
  void expectDefaults(const CONFIG &c) {
    EXPECT_EQ(c.defaultFrequency, static_cast<ULONG>(IDS_FREQ_ONETIME));
    EXPECT_EQ(c.defaultSession, static_cast<ULONG>(IDS_SESSION_DEFAULT));
    EXPECT_EQ(c.defaultType, static_cast<ULONG>(IDS_TYPE_PROGRAM));
    EXPECT_EQ(c.weekdays, 0x3E);
    EXPECT_EQ(c.options, static_cast<ULONG>(CFG_ALARM | CFG_RESTORE));
    // The system font, by whatever face the display gives it.
    EXPECT_NE(c.style.faceName[0], '\0');
    EXPECT_EQ(c.style.lcid, 1);
  }
};

TEST_F(Config, NoVersionGivesTheDefaultsWithoutAnError) {
  HWND store = makeStore();
  CONFIG c = block(store);
  expectDefaults(c);
  EXPECT_EQ(c.reserved, 0xFFFFFFFFu);
  EXPECT_EQ(eventsFile(store), "");
  EXPECT_MESSAGES_FOR(owner, {});
  // Nothing is written at load time.
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION, &size));
}

TEST_F(Config, AValidStoredBlockIsUsedUnchanged) {
  CONFIG stored = validBlock();
  storeProfile(stored);
  HWND store = makeStore();
  CONFIG c = block(store);
  // The whole block is compared, so the reserved fields and the extra option bit 0x100 must come
  // through loading untouched as well.
  EXPECT_EQ(std::memcmp(&c, &stored, sizeof c), 0);
  EXPECT_MESSAGES_FOR(owner, {});
}

TEST_F(Config, BlocksThatFailTheCheckAreReportedAndReplacedByDefaults) {
  struct Case {
    const char *name;
    // Changes one field of an otherwise valid block, so each case shows that this field alone is
    // enough to have the block refused.
    void (*spoil)(CONFIG &);
  } cases[] = {
      {"mask 0", [](CONFIG &c) { c.weekdays = 0; }},
      {"type 402", [](CONFIG &c) { c.defaultType = IDS_TYPE_DDE; }},
      {"type 399", [](CONFIG &c) { c.defaultType = IDS_TYPE_NONE; }},
      {"frequency 409", [](CONFIG &c) { c.defaultFrequency = IDS_FREQ_NONE; }},
      {"frequency 418", [](CONFIG &c) { c.defaultFrequency = 418; }},
      {"session 419", [](CONFIG &c) { c.defaultSession = IDS_SESSION_NONE; }},
      {"session 426", [](CONFIG &c) { c.defaultSession = 426; }},
  };
  for (const Case &test : cases) {
    CONFIG stored = validBlock();
    test.spoil(stored);
    storeProfile(stored);
    HWND store = makeStore();
    CONFIG c = block(store);
    expectDefaults(c);
    EXPECT_EQ(c.reserved, 7u) << test.name;  // the reserved word keeps what it had
    // One bad field costs the whole block, and the owner hears of it once, with the handle of the
    // store.
    EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 38, store}});
    WinDestroyWindow(store);
  }
}

// Unlike a block with bad values, these entries cause no message, and nothing of them is kept: the
// reserved word is 0xFFFFFFFF, not the 7 that was stored.
TEST_F(Config, OtherVersionsAndDamagedEntriesGiveTheDefaultsQuietly) {
  struct Case {
    const char *name;
    ULONG version;
    ULONG cb;
  } cases[] = {{"version 300", 300, sizeof(CONFIG)}, {"short block", CONFIG_VERSION, 50}};
  for (const Case &test : cases) {
    storeProfile(validBlock(), test.version, test.cb);
    HWND store = makeStore();
    CONFIG c = block(store);
    expectDefaults(c);
    EXPECT_EQ(c.reserved, 0xFFFFFFFFu) << test.name;
    EXPECT_MESSAGES_FOR(owner, {});
    WinDestroyWindow(store);
  }
}

TEST_F(Config, ItemsAnswerTheirValues) {
  storeProfile(validBlock());
  HWND store = makeStore();
  // The switches are answered as 0 or 1: the stored options hold CFG_DELAYWRITE but not
  // CFG_RESTORE. Items 0 and 9 do not exist and give 0.
  struct Case {
    ULONG item;
    ULONG value;
  } cases[] = {
      {CI_DEFTYPE, IDS_TYPE_MESSAGE}, {CI_DEFFREQ, IDS_FREQ_DAYS}, {CI_WEEKDAYS, 0x41}, {CI_RESTORE, 0},
      {CI_DELAYWRITE, 1},             {CI_DEFSESSION, IDS_SESSION_PM}, {0, 0},        {9, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(item(store, c.item), c.value) << "item " << c.item;
}

TEST_F(Config, CopiesAreNewEachTimeAndNoneWhenMemoryIsShort) {
  HWND store = makeStore();
  PSZ a = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
  PSZ b = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
  ASSERT_NE(a, nullptr);
  // Both copies are still held here, so different addresses prove that the store does not hand out
  // one shared buffer.
  EXPECT_NE(a, b);
  EXPECT_STREQ(a, "");
  std::free(a);
  std::free(b);

  // The store already has its own data, so only the copies for the replies fail. Whoever asks for
  // a copy must be ready for a null reply.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  EXPECT_EQ(item(store, CI_EVENTSFILE), 0u);
  EXPECT_EQ(item(store, CI_BLOCK), 0u);
}

TEST_F(Config, StoringTheBlockWritesConfigurationBeforeVersion) {
  HWND store = makeStore();
  // The block has to come from malloc, because it is handed over for good; a block on the stack
  // could not be freed by the store.
  auto *changed = static_cast<PCONFIG>(std::malloc(sizeof(CONFIG)));
  *changed = validBlock();
  WinSendMsg(store, UM_SETCONFIG, MPFROMSHORT(CI_BLOCK), MPFROMP(changed));  // the store frees it

  CONFIG c = block(store);
  CONFIG want = validBlock();
  EXPECT_EQ(std::memcmp(&c, &want, sizeof c), 0);
  // A fresh profile lists keys in the order they were first written.
  std::string text = fileText(std::getenv("USER_INI"));
  size_t configuration = text.find("\"Configuration\"");
  size_t version = text.find("\"Version\"");
  ASSERT_NE(configuration, std::string::npos) << text;
  ASSERT_NE(version, std::string::npos) << text;
  EXPECT_LT(configuration, version);

  // What was written is what the next run loads.
  WinDestroyWindow(store);
  // A second store has only the profile to go by, so equal blocks here prove that the change was
  // written and not merely kept in memory.
  store = makeStore();
  c = block(store);
  EXPECT_EQ(std::memcmp(&c, &want, sizeof c), 0);
}

TEST_F(Config, StoringTheEventsFileName) {
  HWND store = makeStore();
  // Allocated and not freed here, because the store takes the name over along with the message.
  PSZ name = static_cast<PSZ>(std::malloc(32));
  std::strcpy(name, "C:\\EVENTS\\TARVO.DAT");
  WinSendMsg(store, UM_SETCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPFROMP(name));
  EXPECT_EQ(eventsFile(store), "C:\\EVENTS\\TARVO.DAT");
  char stored[64] = "";
  PrfQueryProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr, stored, sizeof stored);
  EXPECT_STREQ(stored, "C:\\EVENTS\\TARVO.DAT");

  // Other items are not the store's: nothing changes.
  char other[] = "C:\\OTHER.DAT";
  // This name is an array on the stack, so for an item it does not know the store must neither
  // keep nor free the pointer.
  WinSendMsg(store, UM_SETCONFIG, MPFROMSHORT(9), MPFROMP(other));
  EXPECT_EQ(eventsFile(store), "C:\\EVENTS\\TARVO.DAT");
}

TEST_F(Config, EventsFileNameFromEitherProfile) {
  // The user profile comes before the system profile, and an empty name there counts as no name.
  // With neither, the store answers an empty string, not null.
  struct Case {
    const char *name;
    const char *user;
    const char *system;
    const char *found;
  } cases[] = {
      {"system only", nullptr, "C:\\SYS.DAT", "C:\\SYS.DAT"},
      {"user first", "C:\\USER.DAT", "C:\\SYS.DAT", "C:\\USER.DAT"},
      {"empty user name", "", "C:\\SYS.DAT", "C:\\SYS.DAT"},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case &c : cases) {
    // Writing a null string removes the entry, so nothing from the previous round is left over.
    PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, c.user);
    PrfWriteProfileString(HINI_PROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, c.system);
    HWND store = makeStore();
    EXPECT_EQ(eventsFile(store), c.found) << c.name;
    WinDestroyWindow(store);
  }
}

// A relative name in the profile counts from the start directory, once:
// a later change of the current directory (a Program event's working
// directory) must not move the events file.
TEST_F(Config, ARelativeEventsFileNameIsQualifiedWhenItIsRead) {
  std::string start = testenv::root() + "/config_start";
  std::string other = testenv::root() + "/config_other";
  ::mkdir(start.c_str(), 0700);
  ::mkdir(other.c_str(), 0700);
  // The query gives the path without the drive and the leading backslash, which is why a backslash
  // is put in front when the directory is restored at the end.
  char before[CCHMAXPATH] = "";
  ULONG cb = sizeof before;
  ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(before), &cb), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir(start.c_str()), NO_ERROR);
  PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, "EVENTS.DAT");
  HWND store = makeStore();
  char want[CCHMAXPATH] = "";
  // The expected name is worked out while the start directory is still current, by the same rule
  // of the system that completes relative names.
  ASSERT_EQ(DosQueryPathInfo("EVENTS.DAT", FIL_QUERYFULLNAME, want, sizeof want), NO_ERROR);
  // The directory changes before the store is asked. A store that completed the name only when
  // queried would answer with a path in config_other.
  ASSERT_EQ(DosSetCurrentDir(other.c_str()), NO_ERROR);
  EXPECT_EQ(eventsFile(store), want);
  EXPECT_EQ(std::string(want).substr(0, 3), "C:\\");
  // The current directory belongs to the whole process and would otherwise stay changed for the
  // tests that follow.
  DosSetCurrentDir((std::string("\\") + before).c_str());
}

// A name that does not fit is not taken cut (that would be some other
// file) and is reported, so the question for a name that follows says why;
// a name of exactly the longest length is taken whole.
TEST_F(Config, EventsFileNamesAtAndOverTheLongestLength) {
  struct Case {
    const char *name;
    size_t length;  // characters, without the terminating zero
    HINI profile;
    bool taken;
  } cases[] = {
      {"259 characters", 259, HINI_USERPROFILE, true},
      {"260 characters", 260, HINI_USERPROFILE, false},
      {"400 characters", 400, HINI_USERPROFILE, false},
      {"260 characters in the system profile", 260, HINI_PROFILE, false},
  };
  for (const Case &c : cases) {
    // Both entries are removed first, so a name from an earlier round cannot stand in for the one
    // that is refused.
    PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr);
    PrfWriteProfileString(HINI_PROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr);
    // Drive, colon and backslash take 3 characters and the extension 4: for a length of 259 there
    // are 252 letters between them. With its terminating zero that name fills CCHMAXPATH, 260,
    // exactly.
    std::string name = "C:\\" + std::string(c.length - 7, 'A') + ".DAT";
    ASSERT_EQ(name.size(), c.length);
    PrfWriteProfileString(c.profile, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, name.c_str());
    HWND store = makeStore();
    // A refused name leaves the store with an empty one; it still answers, and does not return
    // null.
    EXPECT_EQ(eventsFile(store), c.taken ? name : "") << c.name;
    if (c.taken)
      EXPECT_MESSAGES_FOR(owner, {});
    else
      EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, ERRORMP1(MSG_SRC_SYSTEM, 206), store}});
    WinDestroyWindow(store);
  }
}

TEST_F(Config, AlarmFollowsTheOption) {
  HWND store = makeStore();  // defaults: the alarm is on
  WinSendMsg(store, UM_ALARM, MPVOID, MPVOID);
  ASSERT_EQ(PlatTestQueryAlarmCount(), 1u);
  PLATALARMCALL alarm{};
  ASSERT_TRUE(PlatTestQueryAlarmCall(0, &alarm));
  EXPECT_EQ(alarm.rgfType, static_cast<ULONG>(WA_NOTE));
  EXPECT_EQ(alarm.hwndDesktop, HWND_DESKTOP);

  // The copy the store gave out is changed and sent back as the new block. It is not freed here,
  // since sending it hands it to the store again.
  auto *quiet = static_cast<PCONFIG>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_BLOCK), MPVOID)));
  ASSERT_NE(quiet, nullptr);
  quiet->options &= ~static_cast<ULONG>(CFG_ALARM);
  WinSendMsg(store, UM_SETCONFIG, MPFROMSHORT(CI_BLOCK), MPFROMP(quiet));
  WinSendMsg(store, UM_ALARM, MPVOID, MPVOID);
  // The count covers all alarms since the start of the test, so it staying at 1 means the second
  // UM_ALARM made no sound.
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1u);
}

TEST_F(Config, AnswersAndPassesOn) {
  HWND store = makeStore();
  // The recording owner answers 77, a value the store has no reason to give itself, so getting it
  // back shows that both the message and its reply pass through.
  msgtest::Respond(UM_DELETEEVENT, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(77); });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(store, UM_DELETEEVENT, MPFROMLONG(5), MPFROMLONG(1))), 77u);
  WinSendMsg(store, UM_FATALERROR, MPFROMLONG(0x00040006), MPFROMHWND(store));
  EXPECT_MESSAGES_FOR(owner, {{UM_DELETEEVENT, kSent, kParams, 5, 1}, {UM_FATALERROR, kSent, kParams, 0x00040006, store}});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(store, UM_QUERYCLOSE, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(store, UM_QUERYOWNER, MPVOID, MPVOID)), owner);
}

TEST_F(Config, NoMemoryIsFatal) {
  struct Case {
    const char *name;
    int failing;  // which allocation fails: 1 the window data, 2 the name buffer
  } cases[] = {{"window data", 1}, {"name buffer", 2}};
  for (const Case &c : cases) {
    // The lambda captures nothing, so its counter must be static, and it is set anew for each
    // case. With 2 the first allocation brings it to 1 and succeeds, the second brings it to 0 and
    // gets null, and later ones succeed again.
    static int countdown;
    countdown = c.failing;
    coreAlloc = [](size_t cb) -> void * { return --countdown == 0 ? nullptr : std::malloc(cb); };
    HWND store = makeStore();
    coreResetServices();
    EXPECT_MESSAGES_FOR(owner, {{UM_FATALERROR, kSent, kParams, 0x00010008, store}});
    // The allocator works again by now, so the null reply comes from the failed start and not from
    // a failed copy.
    EXPECT_EQ(item(store, CI_EVENTSFILE), 0u) << c.name;
    WinDestroyWindow(store);
  }
}

}  // namespace
