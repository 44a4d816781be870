// The clipboard calls over the display's clipboard.  Text read while the
// clipboard is open is kept until it is closed, so the pointer handed out
// stays valid that long.
#include <mutex>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "plat/winclip.h"

namespace {

constexpr int kReadWaitMs = 2000;

// One opening at a time for the whole process: owner means something only while open is true, and
// haveRead tells a read that gave empty text from no read yet.
struct ClipboardState {
  std::mutex lock;
  bool open = false;
  std::thread::id owner;
  std::string readText;
  bool haveRead = false;
};

ClipboardState &state() {
  static ClipboardState s;
  return s;
}

// The lock is released before the answer is used, yet a true answer holds: only the owning thread
// can close, and it is busy in the calling function.
bool openedByCaller() {
  ClipboardState &s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.open && s.owner == std::this_thread::get_id();
}

}  // namespace

PLAT_API BOOL APIENTRY WinOpenClipbrd(HAB) {
  ClipboardState &s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Fails at once instead of waiting, also for the thread that already has it open, so openings
  // don't nest.
  if (s.open) return FALSE;
  s.open = true;
  s.owner = std::this_thread::get_id();
  s.haveRead = false;
  return TRUE;
}

PLAT_API BOOL APIENTRY WinCloseClipbrd(HAB) {
  ClipboardState &s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.open || s.owner != std::this_thread::get_id()) return FALSE;
  s.open = false;
  // Ends the life of the pointer WinQueryClipbrdData gave out.
  s.readText.clear();
  s.haveRead = false;
  return TRUE;
}

PLAT_API BOOL APIENTRY WinEmptyClipbrd(HAB) {
  if (!openedByCaller()) return FALSE;
  plat::display::the().clear_clipboard();
  return TRUE;
}

PLAT_API BOOL APIENTRY WinSetClipbrdData(HAB, uintptr_t ulData, ULONG fmt, ULONG) {
  if (fmt != CF_TEXT || !ulData || !openedByCaller()) return FALSE;
  return plat::display::the().set_clipboard_text(reinterpret_cast<const char *>(ulData)) ? TRUE : FALSE;
}

PLAT_API uintptr_t APIENTRY WinQueryClipbrdData(HAB, ULONG fmt) {
  if (fmt != CF_TEXT || !openedByCaller()) return 0;
  ClipboardState &s = state();
  // One read per opening: a second would replace readText and could leave the earlier pointer
  // dangling. A failed read isn't remembered, so the next call tries again.
  if (!s.haveRead) {
    plat::display::ClipboardText got = plat::display::the().get_clipboard_text(kReadWaitMs);
    if (got.status != plat::display::ClipStatus::Ok) return 0;
    s.readText = std::move(got.text);
    s.haveRead = true;
  }
  return reinterpret_cast<uintptr_t>(s.readText.c_str());
}

// Needs no opening, and leaves readText alone, so a pointer already handed out stays valid.
PLAT_API BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB, ULONG fmt, PULONG prgfFmtInfo) {
  if (prgfFmtInfo) *prgfFmtInfo = 0;
  if (fmt != CF_TEXT) return FALSE;
  plat::display::ClipboardText got = plat::display::the().get_clipboard_text(kReadWaitMs);
  if (got.status != plat::display::ClipStatus::Ok) return FALSE;
  if (prgfFmtInfo) *prgfFmtInfo = CFI_POINTER;
  return TRUE;
}
