#include "io_post.h"

namespace {

constexpr ULONG kPostAttempts = 64;
constexpr ULONG kPauseStepMs = 8;

}  // namespace

ULONG ioPostMsgSafe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The same policy as B2BASE's WNDPOSTMSGSAFE: growing pauses give a busy
  // receiver time to drain its queue.
  for (ULONG attempt = 0; attempt < kPostAttempts; ++attempt) {
    if (WinPostMsg(hwnd, msg, mp1, mp2)) return 1;
    DosSleep(kPauseStepMs * attempt);
  }
  return 0;
}

void ioPostError(HWND to, ULONG msg, ULONG mp1, HWND reporter) {
  ioPostMsgSafe(to, msg, MPFROMLONG(mp1), MPFROMHWND(reporter));
}
