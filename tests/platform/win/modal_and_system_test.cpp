// System values, alarms, and scripted message boxes and dialogs.
#include <string>

#include "platform/win/dlg/modal_seam.h"
#include "platform/win/sysvalues.h"
#include "win_fixture.h"

namespace {

// Fixes the numeric values of the flags at compile time. The two styles combine to 0x24 and 5, so
// a changed flag value in the headers stops the build here instead of altering how stored or
// hard-coded styles behave.
static_assert((MB_YESNO | MB_ICONEXCLAMATION) == 0x24, "the style the posted documents ask with");
static_assert((CS_MOVENOTIFY | CS_SIZEREDRAW) == 5, "the style of the multiple-document classes");

// Gives each test empty message box, dialog and alarm records with the alarm setting on, and
// removes the installed callbacks afterwards. Records and runners are set through free functions
// rather than held in the fixture, so state left by one test could otherwise reach the next.
class ModalAndSystem : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    PlatTestResetMsgBoxes();
    PlatTestResetDlgBoxes();
    PlatTestResetAlarms();
    // Some tests turn SV_ALARM off and leave it off, so it is switched on again here before every
    // test.
    WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
  }
  void TearDown() override {
    // A null pointer uninstalls the callback. Without this, a later test's unscripted box could be
    // answered by a runner from an earlier test.
    plat::win::SetMessageBoxRunner(nullptr);
    plat::win::SetDialogBoxRunner(nullptr);
    plat::win::SetAlarmSounder(nullptr);
    WinTest::TearDown();
  }
};

TEST_F(ModalAndSystem, FrameMetricsAreSetAndOnlyPreferencesCanChange) {
  for (LONG index : {SV_CXSCREEN, SV_CYSCREEN, SV_CXICON, SV_CYICON, SV_CYTITLEBAR, SV_CXSIZEBORDER,
                     SV_CYSIZEBORDER, SV_CXMINMAXBUTTON, SV_CYMINMAXBUTTON, SV_CYMENU, SV_CXBORDER}) {
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, index), 0) << "system value " << index;
  }
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_MOUSEPRESENT), 1);
  // SV_CSYSVALUES and -1 are not readable indexes. Both read as 0, which is why the loop above
  // asks for values greater than 0: a missing metric would look the same as a bad index.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CSYSVALUES), 0);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, -1), 0);
  LONG screen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  // A refused set has to leave the old value in place as well as return FALSE, so the width is
  // read before and compared after.
  EXPECT_FALSE(WinSetSysValue(HWND_DESKTOP, SV_CXSCREEN, 10));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screen);
  EXPECT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_ALARM), 0);
  // The display sets what the application may not.
  ASSERT_TRUE(plat::win::SetSystemValue(SV_CXSCREEN, 1920));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1920);
  // Puts back the width read earlier, because SetUp resets no system value but SV_ALARM.
  plat::win::SetSystemValue(SV_CXSCREEN, screen);
}

ULONG g_sounded = 0;
void CountSound(ULONG) { ++g_sounded; }

TEST_F(ModalAndSystem, AlarmsAreRecordedAndSoundOnlyWhileTheSettingIsOn) {
  plat::win::SetAlarmSounder(CountSound);
  // The counter is a global that outlives a test, so it starts from zero here.
  g_sounded = 0;
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0);
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  // Type 7 is not a known alarm. It returns FALSE and leaves no record, so the count below is 2
  // and not 3.
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 7));
  ASSERT_EQ(PlatTestQueryAlarmCount(), 2u);
  PLATALARMCALL call;
  ASSERT_TRUE(PlatTestQueryAlarmCall(0, &call));
  EXPECT_EQ(call.rgfType, static_cast<ULONG>(WA_NOTE));
  EXPECT_TRUE(call.fSounded);
  ASSERT_TRUE(PlatTestQueryAlarmCall(1, &call));
  EXPECT_EQ(call.rgfType, static_cast<ULONG>(WA_ERROR));
  // With SV_ALARM at 0 the call still succeeds and is still recorded. Only fSounded and the
  // sounder's count of 1 show that it was silent.
  EXPECT_FALSE(call.fSounded);
  EXPECT_FALSE(PlatTestQueryAlarmCall(2, &call));
  EXPECT_EQ(g_sounded, 1u);
}

// With no answer queued, the button set in the style gives the list of buttons and MB_DEFBUTTONn
// picks one by position. For example, MB_YESNOCANCEL with MB_DEFBUTTON3 picks the third button and
// answers MBID_CANCEL, while MB_OK has one button and falls back to it. 0x000F names no known
// button set and answers MBID_ERROR.
TEST_F(ModalAndSystem, AnUnscriptedMessageBoxAnswersItsDefaultButton) {
  struct Case {
    ULONG style;
    ULONG answer;
  } cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, MBID_OK},
      {MB_OKCANCEL | MB_QUERY, MBID_OK},
      {MB_OKCANCEL | MB_DEFBUTTON2, MBID_CANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, MBID_YES},
      {MB_YESNO | MB_WARNING | MB_DEFBUTTON2, MBID_NO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MBID_CANCEL},
      {MB_RETRYCANCEL, MBID_RETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, MBID_RETRY},
      {MB_CANCEL, MBID_CANCEL},
      {MB_ENTERCANCEL | MB_MOVEABLE, MBID_ENTER},
      {MB_OK | MB_DEFBUTTON3, MBID_OK},  // no third button: the first
      {0x000F, MBID_ERROR},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "?", "Tarvo", 0, c.style), c.answer)
        << "style 0x" << std::hex << c.style;
  }
}

TEST_F(ModalAndSystem, MessageBoxesAreRecordedAndAnsweredByTheScript) {
  HWND owner = Make();
  // Queued answers are used in the order they were queued: the first box takes MBID_NO and the
  // second MBID_CANCEL. The third box finds the queue empty and falls back to its default button.
  PlatTestQueueMsgBoxAnswer(MBID_NO);
  PlatTestQueueMsgBoxAnswer(MBID_CANCEL);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Are you sure?", "Tarvo", 0, MB_YESNO | MB_ICONQUESTION),
            static_cast<ULONG>(MBID_NO));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Past due.", "Tarvo", 5, MB_OKCANCEL | MB_QUERY),
            static_cast<ULONG>(MBID_CANCEL));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, nullptr, 0, MB_OK), static_cast<ULONG>(MBID_OK));
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 3u);
  PLATMSGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(0, &call));
  EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(call.hwndOwner, owner);
  EXPECT_STREQ(call.pszText, "Are you sure?");
  EXPECT_STREQ(call.pszCaption, "Tarvo");
  EXPECT_EQ(call.flStyle, static_cast<ULONG>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(call.ulAnswer, static_cast<ULONG>(MBID_NO));
  EXPECT_TRUE(call.fScripted);
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(1, &call));
  EXPECT_EQ(call.idWindow, 5u);
  ASSERT_TRUE(PlatTestQueryMsgBoxCall(2, &call));
  // The null text passed to the third box is recorded as an empty string, so a reader of the
  // record can compare it without testing for null.
  EXPECT_STREQ(call.pszText, "");
  EXPECT_FALSE(call.fScripted);
  PlatTestResetMsgBoxes();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  // After the reset even index 0 is past the end, and the query returns FALSE.
  EXPECT_FALSE(PlatTestQueryMsgBoxCall(0, &call));
}

// Answers No because the default of a plain MB_YESNO box is Yes. An MBID_NO from an unscripted box
// therefore shows that the runner was asked.
ULONG AlwaysNo(HWND, HWND, PCSZ, PCSZ, ULONG, ULONG) { return MBID_NO; }

TEST_F(ModalAndSystem, AnInstalledMessageBoxRunnerAnswersUnscriptedBoxes) {
  plat::win::SetMessageBoxRunner(AlwaysNo);
  // In a test process the runner is asked only once real dialogs are on.
  PlatTestEnableRealDialogs(TRUE);
  // A queued answer comes before the runner: the first box takes this MBID_YES, and the second,
  // with the queue empty, gets MBID_NO from the runner.
  PlatTestQueueMsgBoxAnswer(MBID_YES);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "a", "b", 0, MB_YESNO), static_cast<ULONG>(MBID_YES));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "a", "b", 0, MB_YESNO), static_cast<ULONG>(MBID_NO));
}

TEST_F(ModalAndSystem, AnUnscriptedDialogWithoutTemplateAnswersError) {
  HWND owner = Make();
  // Only the address of this variable matters. It has to come back unchanged in pCreateParams.
  int param = 0;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, msgtest::RecordingWindowProc, 0, 10004, &param),
            static_cast<ULONG>(DID_ERROR));
  // The failed call is recorded with all its arguments, so a test can still check what was asked
  // for when no dialog could be shown.
  ASSERT_EQ(PlatTestQueryDlgBoxCount(), 1u);
  PLATDLGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(0, &call));
  EXPECT_EQ(call.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(call.hwndOwner, owner);
  EXPECT_EQ(call.pfnDlgProc, msgtest::RecordingWindowProc);
  EXPECT_EQ(call.hmod, 0u);
  EXPECT_EQ(call.idDlg, 10004u);
  EXPECT_EQ(call.pCreateParams, &param);
  EXPECT_EQ(call.ulResult, static_cast<ULONG>(DID_ERROR));
  EXPECT_FALSE(call.fScripted);
}

TEST_F(ModalAndSystem, DialogAnswersGoToTheirTemplateBeforeAnyOther) {
  // The general answer is queued first on purpose. The first call still gets 0, the answer for
  // 10005, so a match on the template beats queue order. The second call uses up the general
  // answer, and the third finds nothing left and gets DID_ERROR.
  PlatTestQueueDlgBoxAnswer(PLAT_ANY_DIALOG, 1);
  PlatTestQueueDlgBoxAnswer(10005, 0);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 10005, nullptr), 0u);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 10005, nullptr), 1u);  // the "any" answer
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 10005, nullptr), static_cast<ULONG>(DID_ERROR));
  PLATDLGBOXCALL call;
  ASSERT_TRUE(PlatTestQueryDlgBoxCall(1, &call));
  EXPECT_TRUE(call.fScripted);
  PlatTestQueueDlgBoxAnswer(10006, 0);
  // The reset drops waiting answers as well as past calls, so the answer just queued for 10006 is
  // never given.
  PlatTestResetDlgBoxes();
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 10006, nullptr), static_cast<ULONG>(DID_ERROR));
}

// Plays the date and time dialog: edits the caller's record and tells the
// owner, as the dialog would.
ULONG EditDate(const PLATDLGBOXCALL *call, PVOID user) {
  auto *date = static_cast<DATETIME *>(call->pCreateParams);
  date->hours = 10;
  date->minutes = 0;
  WinSendMsg(call->hwndOwner, WM_USER + 17, MPFROMLONG(3), nullptr);
  *static_cast<ULONG *>(user) += 1;
  return 0;
}

TEST_F(ModalAndSystem, ADialogScriptRunsInPlaceOfTheDialog) {
  HWND owner = Make();
  // Drops the messages from creating the owner, so the log below must hold exactly the one message
  // the script sends.
  log.Clear();
  ULONG runs = 0;
  PlatTestQueueDlgBoxScript(10001, EditDate, &runs);
  DATETIME date = {};
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, nullptr, 0, 10001, &date), 0u);
  EXPECT_EQ(runs, 1u);
  EXPECT_EQ(date.hours, 10);
  EXPECT_MESSAGES(log, {{WM_USER + 17, msgtest::kSent, msgtest::kMp1, 3, 0, owner}});
}

// Accepts template 10000 and no other, so the results below tell which id reached the runner.
ULONG FromTheDialogManager(HWND, HWND, PFNWP, HMODULE, ULONG idDlg, PVOID) { return idDlg == 10000 ? 0 : DID_ERROR; }

TEST_F(ModalAndSystem, TheDialogManagerPlugsInBehindTheScript) {
  plat::win::SetDialogBoxRunner(FromTheDialogManager);
  PlatTestEnableRealDialogs(TRUE);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 10000, nullptr), 0u);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 300, nullptr), static_cast<ULONG>(DID_ERROR));
  // Template 300 just failed in the runner. With an answer queued it gives 1, so the script is
  // looked at before the runner.
  PlatTestQueueDlgBoxAnswer(300, 1);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, nullptr, 0, 300, nullptr), 1u);
}

}  // namespace
