// The settings dialogs run for real by the dialog manager: the keys a user
// presses reach the procedures, Escape does nothing, Enter presses OK.
#include "settings_fixture.h"

namespace {

class SettingsReal : public uitest::SettingsFixture {
 protected:
  // A queued run holds a pointer to a local variable of its test, so none may be left for the next
  // one.
  void TearDown() override {
    PlatTestResetDlgBoxes();
    SettingsFixture::TearDown();
  }
};

// Filled in by the driver while the dialog is up, as neither fact can be queried once WinDlgBox
// has returned.
struct AppConfigRun {
  BOOL visibleAfterEscape = FALSE;
  BOOL sundayFocused = FALSE;
};

void driveAppConfig(HWND dialog, PVOID user) {
  auto *run = static_cast<AppConfigRun *>(user);
  PlatTestPressKey(0, VK_ESC, 0);
  run->visibleAfterEscape = WinIsWindowVisible(dialog);
  // Space acts on the control with the focus, so the next key depends on this being Sunday.
  run->sundayFocused = WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog, IDC_SUNDAY);
  PlatTestPressKey(0, VK_SPACE, 0);    // Sunday on
  PlatTestPressKey(0, VK_NEWLINE, 0);  // OK
}

TEST_F(SettingsReal, EscapeKeepsTheDialogAndEnterStoresWhatSpaceChecked) {
  CONFIG block{};
  configSetDefaults(NULLHANDLE, &block);
  block.weekdays = 0x3E;
  // The profile must be written first, because the store loads it on creation. Sunday is bit 0, so
  // checking it turns 0x3E into 0x3F.
  storeProfileBlock(block);
  makeStore();
  AppConfigRun run;
  // WinDlgBox returns only after the dialog ends, so the keys must be queued beforehand.
  PlatTestQueueDlgBoxRun(IDD_APPCONFIG, driveAppConfig, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, appConfigDialogProc, 0, IDD_APPCONFIG, nullptr);
  EXPECT_TRUE(run.visibleAfterEscape) << "Escape must not end the dialog";
  EXPECT_TRUE(run.sundayFocused) << "the first tab stop starts with the focus";
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(heldBlock().weekdays, 0x3F);
}

struct FileRun {
  std::string typed;
};

void driveEventsFile(HWND, PVOID user) {
  auto *run = static_cast<FileRun *>(user);
  // The stored name is selected: typing replaces it.
  for (char c : run->typed) PlatTestPressKey(0, 0, static_cast<unsigned char>(c));
  // Escape comes after the typing to show that it neither ends the dialog nor discards the name.
  PlatTestPressKey(0, VK_ESC, 0);
  PlatTestPressKey(0, VK_NEWLINE, 0);
}

TEST_F(SettingsReal, ANameTypedIntoTheRealDialogIsStoredFullyQualified) {
  makeStore();
  const char *root = std::getenv("PLAT_TEST_ROOT");
  ASSERT_NE(root, nullptr);
  FileRun run{std::string(root) + "/typed.dat"};
  PlatTestQueueDlgBoxRun(IDD_EVENTSFILE, driveEventsFile, &run);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, eventsFileDialogProc, 0, IDD_EVENTSFILE, nullptr);
  EXPECT_EQ(result, 0u);
  std::string held = heldEventsFile();
  EXPECT_EQ(held.substr(0, 3), "C:\\");
  // The last ten characters, backslash included: typed.dat is stored in upper case.
  EXPECT_EQ(held.substr(held.size() - 10), "\\TYPED.DAT");
}

}  // namespace
