// The application configuration dialog: its check boxes from the stored
// block, the weekday mask and options it stores, the check for at least one
// weekday, and Cancel.
#include "settings_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kSent;

// In bit order: the box at index n stands for bit 1 << n of CONFIG.weekdays, so Wednesday at index
// 3 is 0x08.
constexpr ULONG kWeekdayBoxes[] = {IDC_SUNDAY,   IDC_MONDAY, IDC_TUESDAY, IDC_WEDNESDAY,
                                   IDC_THURSDAY, IDC_FRIDAY, IDC_SATURDAY};

class AppConfig : public uitest::SettingsFixture {
 protected:
  // A stored block with Sunday and Saturday, the delayed write and a bit
  // that belongs to no box.
  CONFIG stored() {
    CONFIG block{};
    configSetDefaults(NULLHANDLE, &block);
    // Sunday 0x01 plus Saturday 0x40, the two ends of the mask.
    block.weekdays = 0x41;
    block.options = CFG_DELAYWRITE | 0x100;
    block.defaultFrequency = IDS_FREQ_WEEKS;
    return block;
  }

  // The order matters: the block goes into the profile before the store is made, and the dialog
  // opens last so that its boxes show that block.
  HWND openStored() {
    storeProfileBlock(stored());
    makeStore();
    return open(IDD_APPCONFIG, appConfigDialogProc);
  }

  // Clears all ten boxes before setting the listed ones, so the outcome does not depend on what
  // the dialog showed. Nothing is stored until a test sends OK.
  void checkOnly(HWND dialog, std::initializer_list<ULONG> ids) {
    for (ULONG id : kWeekdayBoxes) setChecked(dialog, id, false);
    for (ULONG id : {IDC_ALARM, IDC_RESTORE, IDC_DELAYWRITE}) setChecked(dialog, id, false);
    for (ULONG id : ids) setChecked(dialog, id, true);
  }
};

TEST_F(AppConfig, BoxesShowTheStoredWeekdaysAndOptions) {
  HWND dialog = openStored();
  for (int n = 0; n < 7; ++n) EXPECT_EQ(checked(dialog, kWeekdayBoxes[n]), n == 0 || n == 6) << "weekday " << n;
  EXPECT_FALSE(checked(dialog, IDC_ALARM));
  EXPECT_FALSE(checked(dialog, IDC_RESTORE));
  EXPECT_TRUE(checked(dialog, IDC_DELAYWRITE));
  EXPECT_TRUE(dismissedWith(dialog).empty());
}

TEST_F(AppConfig, MondayToFridayAndAlarmOnlyAreStoredKeepingOtherBits) {
  HWND dialog = openStored();
  checkOnly(dialog, {IDC_MONDAY, IDC_TUESDAY, IDC_WEDNESDAY, IDC_THURSDAY, IDC_FRIDAY, IDC_ALARM});
  command(dialog, ID_SETTINGS_OK);

  // One entry means the dialog was dismissed once; its value 0 is the result for OK, while Cancel
  // gives 1.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(takeOf(owner, UM_SETCONFIG).size(), 1u);
  CONFIG held = heldBlock();
  // 0x02 + 0x04 + 0x08 + 0x10 + 0x20 = 0x3E; the stored Sunday and Saturday bits are gone.
  EXPECT_EQ(held.weekdays, 0x3E);
  // The delayed write bit goes because checkOnly cleared its box, while 0x100 has no box and
  // survives.
  EXPECT_EQ(held.options, CFG_ALARM | 0x100u);
  // What the dialog does not show comes back as it was.
  EXPECT_EQ(held.defaultFrequency, IDS_FREQ_WEEKS);
  CONFIG written{};
  ASSERT_TRUE(profileBlock(&written));
  EXPECT_EQ(std::memcmp(&written, &held, sizeof held), 0);
}

TEST_F(AppConfig, EveryBoxMapsToItsOwnBit) {
  struct Case {
    ULONG id;
    UCHAR weekdays;
    ULONG options;
  } cases[] = {
      {IDC_SUNDAY, 0x01, 0},    {IDC_MONDAY, 0x02, 0},     {IDC_TUESDAY, 0x04, 0},
      {IDC_WEDNESDAY, 0x08, 0}, {IDC_THURSDAY, 0x10, 0},   {IDC_FRIDAY, 0x20, 0},
      {IDC_SATURDAY, 0x40, 0},  {IDC_ALARM, 0, CFG_ALARM}, {IDC_RESTORE, 0, CFG_RESTORE},
      {IDC_DELAYWRITE, 0, CFG_DELAYWRITE},
  };
  makeStore();
  // The store is made once and keeps the block of the case before, so a bit that OK failed to
  // clear would show up in the next case.
  for (const Case &c : cases) {
    HWND dialog = open(IDD_APPCONFIG, appConfigDialogProc);
    // Sunday too, so that there is always a weekday.
    checkOnly(dialog, {c.id, IDC_SUNDAY});
    command(dialog, ID_SETTINGS_OK);
    CONFIG held = heldBlock();
    // For an option box the table's mask is 0, which leaves just Sunday's 0x01.
    EXPECT_EQ(held.weekdays, c.weekdays | 0x01) << c.id;
    EXPECT_EQ(held.options, c.options) << c.id;
  }
}

TEST_F(AppConfig, NoWeekdayReportsApplicationMessageOneAndStays) {
  HWND dialog = openStored();
  checkOnly(dialog, {IDC_ALARM});
  // Drops what opening and checking logged, so that the list below holds only what OK caused.
  log.Clear();
  command(dialog, ID_SETTINGS_OK);

  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00040001, static_cast<uintptr_t>(dialog)}});
  EXPECT_TRUE(dismissedWith(dialog).empty());
  // The refused OK stores nothing at all, not even the alarm box that was checked.
  EXPECT_EQ(heldBlock().weekdays, 0x41);
  EXPECT_EQ(heldBlock().options, CFG_DELAYWRITE | 0x100u);

  // The dialog goes on working: one day checked, OK stores.
  setChecked(dialog, IDC_WEDNESDAY, true);
  command(dialog, ID_SETTINGS_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  EXPECT_EQ(heldBlock().weekdays, 0x08);
  EXPECT_EQ(heldBlock().options, CFG_ALARM | 0x100u);
}

TEST_F(AppConfig, CancelStoresNothing) {
  HWND dialog = openStored();
  CONFIG before{};
  ASSERT_TRUE(profileBlock(&before));
  // Differs from the stored block in weekdays and options alike, so a Cancel that stored anything
  // would be noticed.
  checkOnly(dialog, {IDC_MONDAY, IDC_ALARM, IDC_RESTORE});
  command(dialog, ID_SETTINGS_CANCEL);

  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
  EXPECT_TRUE(takeOf(owner, UM_SETCONFIG).empty());
  EXPECT_EQ(heldBlock().weekdays, 0x41);
  CONFIG after{};
  ASSERT_TRUE(profileBlock(&after));
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
