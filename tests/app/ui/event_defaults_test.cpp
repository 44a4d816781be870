// The defaults for new events: the boxes offer the names of the codes, show
// the stored ones, and OK stores the codes of the names chosen; a name that
// is in no table keeps the dialog open.
#include "settings_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kSent;

// Each test starts from a stored configuration with known defaults, works the three boxes and then
// looks at what the store holds.
class EventDefaults : public uitest::SettingsFixture {
 protected:
  // The block is written to the profile before the store is made, so the store starts out with
  // these values and not with the built-in defaults.
  HWND openWith(ULONG type, ULONG frequency, ULONG session) {
    CONFIG block{};
    configSetDefaults(NULLHANDLE, &block);
    block.defaultType = type;
    block.defaultFrequency = frequency;
    block.defaultSession = session;
    // The dialog has no controls for these two. They get recognisable values so that a test can
    // tell whether OK keeps the rest of the block.
    block.weekdays = 0x22;
    block.options = 0x105;
    storeProfileBlock(block);
    makeStore();
    return open(IDD_EVENTDEFAULTS, eventDefaultsDialogProc);
  }

  struct Item {
    std::string text;
    ULONG handle;
  };

  // Reads each entry's name together with its handle, where the box keeps the code that the name
  // stands for.
  std::vector<Item> items(HWND dialog, ULONG id) {
    std::vector<Item> out;
    LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i) {
      char text[64] = "";
      WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
      ULONG handle = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMHANDLE, MPFROMLONG(i), MPVOID));
      out.push_back({text, handle});
    }
    return out;
  }

  // Looks for the whole name with matching case, so "Day(s)" is not found by "day(s)" or by a part
  // of it. A failed assertion leaves only this helper, and the test calling it carries on.
  void choose(HWND dialog, ULONG id, const char *text) {
    LONG index = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_SEARCHSTRING,
                                              MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(text)));
    ASSERT_GE(index, 0) << text;
    WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
  }
};

TEST_F(EventDefaults, BoxesOfferTheNamesOfTheirCodesAndShowTheStoredOnes) {
  HWND dialog = openWith(IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, IDS_SESSION_PM);

  // Only Program and Message: the other types start nothing.
  auto types = items(dialog, IDC_DEFTYPE);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].text, "Program");
  EXPECT_EQ(types[0].handle, IDS_TYPE_PROGRAM);
  EXPECT_EQ(types[1].text, "Message");
  EXPECT_EQ(types[1].handle, IDS_TYPE_MESSAGE);

  auto frequencies = items(dialog, IDC_DEFFREQUENCY);
  ASSERT_EQ(frequencies.size(), 8u);
  EXPECT_EQ(frequencies.front().text, "One Time");
  EXPECT_EQ(frequencies.back().text, "Year(s)");
  EXPECT_EQ(frequencies.back().handle, IDS_FREQ_YEARS);

  auto sessions = items(dialog, IDC_DEFSESSION);
  ASSERT_EQ(sessions.size(), 6u);
  EXPECT_EQ(sessions.front().text, "Default");
  EXPECT_EQ(sessions.back().text, "DOS Window");

  EXPECT_EQ(itemText(dialog, IDC_DEFTYPE), "Message");
  EXPECT_EQ(itemText(dialog, IDC_DEFFREQUENCY), "Day(s)");
  EXPECT_EQ(itemText(dialog, IDC_DEFSESSION), "Presentation Manager");
  // The shown name is the one chosen in the list.
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DEFSESSION, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)),
            3);
}

TEST_F(EventDefaults, OkStoresTheCodesOfTheChosenNames) {
  HWND dialog = openWith(IDS_TYPE_PROGRAM, IDS_FREQ_ONETIME, IDS_SESSION_DEFAULT);
  choose(dialog, IDC_DEFTYPE, "Message");
  choose(dialog, IDC_DEFFREQUENCY, "Week(s)");
  choose(dialog, IDC_DEFSESSION, "DOS Fullscreen");
  command(dialog, ID_SETTINGS_OK);

  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  // Two places are checked: the block the store holds in memory and, further down, the one written
  // to the profile.
  CONFIG held = heldBlock();
  EXPECT_EQ(held.defaultType, IDS_TYPE_MESSAGE);
  EXPECT_EQ(held.defaultFrequency, IDS_FREQ_WEEKS);
  EXPECT_EQ(held.defaultSession, IDS_SESSION_DOSFULL);
  // The weekdays and options set by openWith must survive, so OK may replace only the three
  // defaults in the block.
  EXPECT_EQ(held.weekdays, 0x22);
  EXPECT_EQ(held.options, 0x105u);
  CONFIG written{};
  ASSERT_TRUE(profileBlock(&written));
  EXPECT_EQ(written.defaultFrequency, IDS_FREQ_WEEKS);
}

TEST_F(EventDefaults, ANameInNoTableReportsSystemMessage13AndStays) {
  HWND dialog = openWith(IDS_TYPE_PROGRAM, IDS_FREQ_ONETIME, IDS_SESSION_DEFAULT);
  choose(dialog, IDC_DEFTYPE, "Message");
  // A name that differs only in case is not a name of the table.
  WinSetDlgItemText(dialog, IDC_DEFFREQUENCY, "day(s)");
  log.Clear();
  command(dialog, ID_SETTINGS_OK);
  pump();

  // The low word of the first parameter is 0x000D, the 13 in the test's name, and the second
  // parameter is the dialog that reports. The expected list is complete: no UM_SETCONFIG may reach
  // the owner.
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x0001000D, static_cast<uintptr_t>(dialog)}});
  EXPECT_TRUE(dismissedWith(dialog).empty());
  // The type chosen above was a valid one, yet it is not stored either: one unknown name holds
  // back all three values.
  EXPECT_EQ(heldBlock().defaultType, IDS_TYPE_PROGRAM);

  // Once the frequency is one of the table's, OK stores all three.
  choose(dialog, IDC_DEFFREQUENCY, "Month(s)");
  command(dialog, ID_SETTINGS_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(heldBlock().defaultType, IDS_TYPE_MESSAGE);
  EXPECT_EQ(heldBlock().defaultFrequency, IDS_FREQ_MONTHS);
}

TEST_F(EventDefaults, CancelStoresNothing) {
  HWND dialog = openWith(IDS_TYPE_MESSAGE, IDS_FREQ_HOURS, IDS_SESSION_OS2WINDOW);
  choose(dialog, IDC_DEFTYPE, "Program");
  choose(dialog, IDC_DEFFREQUENCY, "Year(s)");
  command(dialog, ID_SETTINGS_CANCEL);

  // Cancel dismisses with 1 where OK gives 0, so the caller can tell them apart.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
  // The stored values being unchanged is not enough here; the dialog must not even have sent the
  // owner a new configuration.
  EXPECT_TRUE(takeOf(owner, UM_SETCONFIG).empty());
  EXPECT_EQ(heldBlock().defaultType, IDS_TYPE_MESSAGE);
  EXPECT_EQ(heldBlock().defaultFrequency, IDS_FREQ_HOURS);
}

}  // namespace
