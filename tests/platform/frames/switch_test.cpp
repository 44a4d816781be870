// The switch list: entries by window, titles bounded to 63 characters,
// changes and removal.
#include <unistd.h>

#include <cstring>
#include <string>

#include "frames_fixture.h"

namespace {

// Drives the switch list through its public calls, using one helper to build an entry for a
// window. Adding an entry yields a handle, and querying, changing and removing all go through that
// handle. The helper leaves the process id at zero, which the list replaces with the caller's own.
SWCNTRL Entry(HWND hwnd, const std::string &title) {
  SWCNTRL entry = {};
  entry.hwnd = hwnd;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  // Copying one byte less than the array keeps the last zero of the cleared struct as terminator.
  strncpy(entry.szSwtitle, title.c_str(), sizeof entry.szSwtitle - 1);
  return entry;
}

TEST_F(FramesTest, SwitchEntriesAreFoundByWindow) {
  HWND a = Recording(), b = Recording();
  SWCNTRL entry = Entry(a, "Tarvo - Event Dispatcher");
  HSWITCH hsw = WinAddSwitchEntry(&entry);
  ASSERT_NE(hsw, NULLHANDLE);
  EXPECT_EQ(WinQuerySwitchHandle(a, 0), hsw);
  EXPECT_EQ(WinQuerySwitchHandle(b, 0), NULLHANDLE);
  // Without a window the search goes by process, so the same entry is found.
  EXPECT_EQ(WinQuerySwitchHandle(NULLHANDLE, static_cast<PID>(getpid())), hsw);

  SWCNTRL got = {};
  ASSERT_EQ(WinQuerySwitchEntry(hsw, &got), 0u);
  EXPECT_STREQ(got.szSwtitle, "Tarvo - Event Dispatcher");
  EXPECT_EQ(got.idProcess, static_cast<PID>(getpid()));  // 0 is taken as this process
  EXPECT_EQ(got.uchVisibility, static_cast<ULONG>(SWL_VISIBLE));

  SWCNTRL moved = Entry(b, "Other");
  EXPECT_EQ(WinChangeSwitchEntry(hsw, &moved), 0u);
  EXPECT_EQ(WinQuerySwitchHandle(a, 0), NULLHANDLE);
  EXPECT_EQ(WinQuerySwitchHandle(b, 0), hsw);

  EXPECT_EQ(WinRemoveSwitchEntry(hsw), 0u);
  // Once removed, the handle is stale and later calls must report an error.
  EXPECT_NE(WinRemoveSwitchEntry(hsw), 0u);
  EXPECT_NE(WinQuerySwitchEntry(hsw, &got), 0u);
  EXPECT_EQ(WinQuerySwitchHandle(b, 0), NULLHANDLE);
}

TEST_F(FramesTest, SwitchTitlesAreCutTo63Characters) {
  SWCNTRL entry = {};
  entry.hwnd = Recording();
  memset(entry.szSwtitle, 'x', sizeof entry.szSwtitle);  // no terminator at all
  HSWITCH hsw = WinAddSwitchEntry(&entry);
  ASSERT_NE(hsw, NULLHANDLE);
  SWCNTRL got = {};
  ASSERT_EQ(WinQuerySwitchEntry(hsw, &got), 0u);
  EXPECT_EQ(strlen(got.szSwtitle), 63u);
  WinRemoveSwitchEntry(hsw);
  EXPECT_EQ(WinAddSwitchEntry(nullptr), NULLHANDLE);
}

}  // namespace
