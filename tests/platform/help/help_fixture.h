// Help libraries made for tests, a memory presentation space, and a thread
// with a queue, frames and a help instance.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/help/help_format.h"
#include "os2plat.h"
#include "tests/support/memory_ps.h"
#include "tests/support/tool_runner.h"
#include "plat/gpitest.h"
#include "plat/helptest.h"
#include "tests/support/message_recorder.h"

namespace helptest {

// A directory of its own under the test's scratch root.
using testtools::read_file;
using testtools::scratch_dir;
using testtools::write_file;

// Panels 1500 (help for help), 1501 main window (links to 1502 and 1510),
// 1502 keys, 1510 new, 1601 event window, 1611 time and 1700, long enough
// to scroll, with links every few paragraphs.
plat::helpfile::Library sample_library();
// The library's bytes (asserting it builds).
std::string library_bytes(const plat::helpfile::Library &library);


using testps::MemoryPS;

// The help table of the tests: frame 11000 (extended help 1501; items
// 512 -> 1510, 513 -> none, 506 -> 0), frame 20001 (1601; 516 -> 1611) and
// frame 20010 (no subtable, no extended help).
extern HELPTABLE kTable[];

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible top-level recording window with id `id` and a recording
  // client (FID_CLIENT); owner as given.
  HWND make_frame(USHORT id, HWND owner = NULLHANDLE);
  HWND client(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }
  // A help instance on this thread with kTable (unless given) and the
  // library "test.hlp" found on HELP.
  HWND make_instance(const char *libraries = "test.hlp", PHELPTABLE table = kTable, ULONG *rc = nullptr);
  PLATHELPSTATE state(HWND help);
  ULONG send(HWND help, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
    return LONGFROMMR(WinSendMsg(help, msg, mp1, mp2));
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  std::string dir;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

// A help instance made from the program's table and associated with a main
// frame (id 11000), for the tests of the help window.
class AssociatedHelpTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    main_ = make_frame(11000);
    help_ = make_instance();
    ASSERT_NE(help_, NULLHANDLE);
    WinAssociateHelpInstance(help_, main_);
  }
  void TearDown() override {
    WinDestroyHelpInstance(help_);
    HelpTest::TearDown();
  }
  HWND main_ = NULLHANDLE, help_ = NULLHANDLE;
};

}  // namespace helptest
