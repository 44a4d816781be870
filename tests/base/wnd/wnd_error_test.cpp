// WNDERROR: the message box it shows for each source, the built-in texts
// when memory, the file's name or the message service fails, the alarm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "b2base.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"
#include "base/wnd/wnd_storage.h"

namespace {

// Drives WNDERROR and inspects the message boxes and alarms that the test platform records. The
// fixture creates an owner window whose messages are logged and which can answer UM_QUERYMSGFILE
// with a file name or with null. report() shows one error and returns the box it produced, so most
// tests only compare that box's text. Memory failures are forced through the global hooks
// g_allocPath and g_allocText, which TearDown puts back.
constexpr char kAppFile[] = "TARVO.MSG";

// Owns the anchor, queue and owner window of one test. They are created in that order, because a
// window needs a queue and a queue needs the anchor, and are released in reverse.
class WndError : public testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    // A child of HWND_OBJECT is never shown; it is here to own the boxes and receive messages.
    owner = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 7,
                            nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    // With the counts back at zero, tests can address the first box or alarm as index 0.
    PlatTestResetMsgBoxes();
    PlatTestResetAlarms();
    WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
    // Cleared last, so messages sent while the owner was created do not appear in the exact log
    // comparisons.
    log.Clear();
  }
  void TearDown() override {
    // The allocation hooks are globals; without this a forced failure would carry over into the
    // next test.
    b2wnd::ResetStorage();
    msgtest::ClearResponders();
    WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
    WinDestroyWindow(owner);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  // The owner names the application's file as the dispatcher's main window
  // does, or names none.
  void answerMessageFile(PCSZ name) {
    // The lambda keeps the pointer, not the text, so the name must outlive the test's calls. The
    // callers pass literals, a constant array or null.
    msgtest::Respond(UM_QUERYMSGFILE, [name](HWND, ULONG, MPARAM, MPARAM) {
      return MRFROMP(const_cast<char *>(name));
    });
  }

  // Shows the error and answers the one box it showed.
  PLATMSGBOXCALL report(ULONG message, ULONG source) {
    // The old count is also the index of the new box: after one box it is 1, and the second box is
    // read at 1.
    ULONG before = PlatTestQueryMsgBoxCount();
    WNDERROR(owner, const_cast<PSZ>("Tarvo"), nullptr, 0, message, source);
    PLATMSGBOXCALL call{};
    // EXPECT is used here because gtest's ASSERT macros cannot leave a function that returns a
    // value.
    EXPECT_EQ(PlatTestQueryMsgBoxCount(), before + 1);
    EXPECT_TRUE(PlatTestQueryMsgBoxCall(before, &call));
    return call;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND owner = NULLHANDLE;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

TEST_F(WndError, EveryBoxIsOwnedByTheReporterWithOneOkButtonAndTheExclamationIcon) {
  PLATMSGBOXCALL call = report(38, MSG_SRC_BASE);
  EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(call.hwndOwner, owner);
  EXPECT_STREQ(call.pszCaption, "Tarvo");
  EXPECT_EQ(call.idWindow, 0u);
  EXPECT_EQ(call.flStyle, static_cast<ULONG>(MB_OK | MB_ICONEXCLAMATION));
  // rfind with position 0 tests for a prefix, so the wording after the number is left open. Number
  // 38 is padded to 0038.
  EXPECT_EQ(std::string(call.pszText).rfind("B2B0038: ", 0), 0u) << call.pszText;
}

TEST_F(WndError, FixedSourcesNameTheirFiles) {
  struct Case {
    ULONG source;
    ULONG message;
    const char *prefix;
  } cases[] = {
      {MSG_SRC_BASE, 15, "B2B0015: "},
      {MSG_SRC_SYSTEM, 8, "OSO0008: "},
      {MSG_SRC_SYSTEM2, 2, "OSO0002: "},
  };
  for (const Case &c : cases) {
    PLATMSGBOXCALL call = report(c.message, c.source);
    EXPECT_EQ(std::string(call.pszText).rfind(c.prefix, 0), 0u) << c.source << ": " << call.pszText;
  }
}

TEST_F(WndError, HllapiSourceReadsItsOwnFile) {
  // Whatever the file holds for a number it lacks, the failure names it.
  PLATMSGBOXCALL call = report(65000, MSG_SRC_HLLAPI);
  EXPECT_NE(std::string(call.pszText).find("\n    HLLAPI.MSG\n"), std::string::npos) << call.pszText;
}

TEST_F(WndError, ApplicationSourceAsksTheOwnerForItsFile) {
  answerMessageFile(kAppFile);
  PLATMSGBOXCALL call = report(6, MSG_SRC_APP);
  EXPECT_EQ(std::string(call.pszText).rfind("TRV0006: ", 0), 0u) << call.pszText;
  // The query is sent, not posted, since its answer is needed before the text can be fetched.
  EXPECT_MESSAGES(log, {{UM_QUERYMSGFILE, msgtest::kSent, msgtest::kParams, 0, 0, owner}});
}

TEST_F(WndError, OtherSourcesDoNotAskTheOwner) {
  report(6, MSG_SRC_BASE);
  EXPECT_MESSAGES(log, {});
}

TEST_F(WndError, LinesOfAMessageAreJoinedWithOneBlank) {
  // Message 12 of the library's file has two lines.
  PLATMSGBOXCALL call = report(12, MSG_SRC_BASE);
  std::string text = call.pszText;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Together with the next check this fixes the joint at exactly one blank.
  EXPECT_NE(text.find("directory. Type"), std::string::npos) << text;
  EXPECT_EQ(text.find("  Type"), std::string::npos) << text;
}

// The name only labels a failed case; the text is the whole box, compared exactly.
struct BuiltInCase {
  const char *name;
  ULONG message;
  const char *text;
};

TEST_F(WndError, OwnerThatNamesNoFile) {
  answerMessageFile(nullptr);
  // Four digits is a minimum width: 5 is padded to 0005, while 12345 is printed in full.
  const BuiltInCase cases[] = {
      {"four digits", 5,
       "MSG0000: Application error code 0005.  Consult the documentation for more information."},
      {"five digits", 12345,
       "MSG0000: Application error code 12345.  Consult the documentation for more information."},
  };
  for (const BuiltInCase &c : cases) EXPECT_STREQ(report(c.message, MSG_SRC_APP).pszText, c.text) << c.name;
}

TEST_F(WndError, MessageServiceFailure) {
  // A number the file lacks fails like a missing file, with the service's
  // code first, the file name and the message number last.
  const BuiltInCase cases[] = {
      {"four digits", 4321,
       "MSG0317: Cannot find error message repository file.  Make sure file \n    B2BASE.MSG\n is in your DPATH.  "
       "Original error code was 4321"},
      {"five digits", 54321,
       "MSG0317: Cannot find error message repository file.  Make sure file \n    B2BASE.MSG\n is in your DPATH.  "
       "Original error code was 54321"},
  };
  for (const BuiltInCase &c : cases) EXPECT_STREQ(report(c.message, MSG_SRC_BASE).pszText, c.text) << c.name;
}

TEST_F(WndError, MissingFileNamedByTheOwner) {
  answerMessageFile("NOSUCH.MSG");
  // A file that cannot be found gives code 0318, where a file that lacks the number gives 0317 in
  // the test above.
  std::string text = report(22, MSG_SRC_APP).pszText;
  EXPECT_EQ(text, "MSG0318: Cannot find error message repository file.  Make sure file \n    NOSUCH.MSG\n is in your "
                  "DPATH.  Original error code was 0022");
}

TEST_F(WndError, NoMemoryForTheNameBuffer) {
  // The base source fails too, so the name buffer is needed even when the owner is not asked.
  // MSG0008 stays the same for both message numbers.
  b2wnd::g_allocPath = []() -> PSZ { return nullptr; };
  const BuiltInCase cases[] = {
      {"four digits", 38, "MSG0008: Unable to open message repository file.\nOriginal error code was 0038"},
      {"five digits", 10003, "MSG0008: Unable to open message repository file.\nOriginal error code was 10003"},
  };
  for (const BuiltInCase &c : cases) EXPECT_STREQ(report(c.message, MSG_SRC_BASE).pszText, c.text) << c.name;
}

TEST_F(WndError, NoMemoryForTheText) {
  b2wnd::g_allocText = [](size_t) -> void * { return nullptr; };
  answerMessageFile(kAppFile);
  // Here the prefix carries the reported number itself, so 65535 gives MSG65535.
  const BuiltInCase cases[] = {
      {"four digits", 8, "MSG0008: Error text unavailable due to lack of storage\n"},
      {"five digits", 65535, "MSG65535: Error text unavailable due to lack of storage\n"},
  };
  for (const BuiltInCase &c : cases) EXPECT_STREQ(report(c.message, MSG_SRC_APP).pszText, c.text) << c.name;
  // Without a text buffer nothing is fetched, so the owner is not asked.
  EXPECT_MESSAGES(log, {});
}

TEST_F(WndError, AlarmFollowsTheSystemSetting) {
  report(38, MSG_SRC_BASE);
  ASSERT_EQ(PlatTestQueryAlarmCount(), 1u);
  PLATALARMCALL alarm{};
  ASSERT_TRUE(PlatTestQueryAlarmCall(0, &alarm));
  EXPECT_EQ(alarm.hwndDesktop, HWND_DESKTOP);
  EXPECT_EQ(alarm.rgfType, static_cast<ULONG>(WA_NOTE));

  // The setting silences only the alarm: after the second report the alarm count is still 1 but
  // the box count is 2.
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0);
  report(38, MSG_SRC_BASE);
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1u);  // no sound, the box all the same
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 2u);
}

TEST_F(WndError, InsertionsReachTheMessageService) {
  // More than nine insertions is a fault of the caller that the service
  // refuses; the box still names the message.
  PSZ inserts[10] = {};
  // Called directly because report() passes no insertions. Ten is one more than the service
  // accepts.
  WNDERROR(owner, const_cast<PSZ>("Tarvo"), inserts, 10, 38, MSG_SRC_BASE);
  PLATMSGBOXCALL call{};
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_NE(std::string(call.pszText).find("Original error code was 0038"), std::string::npos) << call.pszText;
}

}  // namespace
