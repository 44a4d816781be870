// Running dialogs modally: WinProcessDlg, WinDismissDlg, the runner behind
// WinDlgBox, and the keys a test types into a running dialog.
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "plat/windlg.h"
#include "dialog_state.h"
#include "modal_seam.h"
#include "platform/win/trace.h"

namespace plat::win::dlg {

// Climbs one parent at a time until the parent is the desktop. The climb gives up after 64
// windows, so a chain that is deeper or loops answers NULLHANDLE instead of hanging the caller.
HWND TopLevelOf(HWND hwnd) {
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    if (parent == HWND_DESKTOP) return hwnd;
    if (!parent || parent == HWND_OBJECT) return NULLHANDLE;
    hwnd = parent;
  }
  return NULLHANDLE;
}

namespace {

bool Headless() { return plat::display::as_headless(plat::display::the()) != nullptr; }

// The focus WM_INITDLG left to the dialog manager, once the dialog shows.
void GiveInitialFocus(DialogState &state) {
  // Focus that is already on the dialog or inside it stays where it is. The pending window is
  // dropped so that a later run does not apply it.
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && (focus == state.hwnd || WinIsChild(focus, state.hwnd))) {
    state.pending_focus = NULLHANDLE;
    return;
  }
  HWND target = state.pending_focus;
  state.pending_focus = NULLHANDLE;
  // The pending window may have been destroyed, hidden or disabled since it was recorded, so it is
  // tested again here. A dialog with no item that can take the focus takes it itself.
  if (!target || !WinIsWindow(0, target) || !CanFocus(target)) target = FirstTabStop(state.hwnd);
  if (target)
    WinSetFocus(HWND_DESKTOP, target);
  else
    WinSetFocus(HWND_DESKTOP, state.hwnd);
}

// Clearing the handle makes a second call do nothing, which lets WinDismissDlg and RunModal both
// call this for the same run.
void EnableOwner(DialogState &state) {
  if (!state.disabled_owner) return;
  if (WinIsWindow(0, state.disabled_owner)) WinEnableWindow(state.disabled_owner, TRUE);
  state.disabled_owner = NULLHANDLE;
}

}  // namespace

ULONG RunModal(HWND dialog, PLATDLGDRIVER driver, PVOID user, ULONG idle_result) {
  // This shared_ptr keeps the state alive to the end of the function, even when a message handler
  // destroys and forgets the dialog inside the loop.
  std::shared_ptr<DialogState> state = DialogOf(dialog);
  if (!state) return DID_ERROR;
  if (state->dismissed) {
    // Dismissed before it ever ran (from WM_INITDLG).
    state->dismissed = false;
    // Nothing has been shown or disabled at this point, so there is nothing to undo.
    return state->result;
  }
  const HWND owner_top = TopLevelOf(WinQueryWindow(dialog, QW_OWNER));
  // Saved for a loop started on a dialog that is already running one: the inner loop tracks its
  // own owner window, and the outer loop's handle is put back at the end.
  const HWND outer_disabled = state->disabled_owner;
  state->disabled_owner = NULLHANDLE;
  // An owner that is already disabled is not recorded, so this loop does not enable it again. When
  // two dialogs share an owner, the second finds it disabled and leaves that to the first.
  if (owner_top && owner_top != dialog && WinIsWindowEnabled(owner_top)) {
    WinEnableWindow(owner_top, FALSE);
    state->disabled_owner = owner_top;
  }
  // Raised before the dialog shows, so a dismissal from a handler that runs during the showing
  // already enables the owner.
  ++state->modal_depth;
  // Giving the focus activates the dialog.
  WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  GiveInitialFocus(*state);

  const HAB hab = WinQueryAnchorBlock(dialog);
  const bool headless = Headless();
  bool driven = driver == nullptr;
  bool idle = false;
  while (!state->dismissed && WinIsWindow(0, dialog)) {
    QMSG qmsg = {};
    // Peeking first empties the queue before the driver is called or the loop is judged idle.
    if (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      if (qmsg.msg == WM_QUIT) {
        // The application is ending: the dialog goes unanswered and the
        // quit stays for the loop that ends the application.
        WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
        break;
      }
      WinDispatchMsg(hab, &qmsg);
      continue;
    }
    // The driver runs once, when the queue is first empty, so the dialog has handled its opening
    // messages. Going round again then handles whatever the driver posted or dismissed.
    if (!driven) {
      driven = true;
      driver(dialog, user);
      continue;
    }
    // Nothing can come to a headless display but what this process makes:
    // waiting would be for ever.
    if (headless) {
      idle = true;
      break;
    }
    if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
      if (qmsg.msg == WM_QUIT) WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  // A dismissal wins over an idle end. DID_ERROR is left for a quit or for a dialog destroyed
  // while it ran.
  ULONG result = state->dismissed ? state->result : idle ? idle_result : DID_ERROR;
  if (idle) {
    NoteIdleEnd();
    if (trace::Enabled()) trace::Note("dialog ended idle", dialog, "");
  }
  // The dismissal is used up here: the dialog can be run again, and an outer loop on the same
  // dialog goes on.
  state->dismissed = false;
  --state->modal_depth;
  // After a dismissal the owner is enabled already and this does nothing; it matters for the idle
  // and quit endings.
  EnableOwner(*state);
  state->disabled_owner = outer_disabled;
  if (WinIsWindow(0, dialog)) WinShowWindow(dialog, FALSE);
  if (owner_top && WinIsWindow(0, owner_top)) {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active || active == dialog || active != owner_top) WinSetActiveWindow(HWND_DESKTOP, owner_top);
  }
  return result;
}

namespace {

ULONG RunDialogBox(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG id, PVOID params) {
  PLATDLGDRIVER driver = nullptr;
  PVOID user = nullptr;
  // Taken before WinLoadDlg, because WM_INITDLG may open another dialog box that would otherwise
  // take this driver. A null driver also counts as handed over, and then the queue is left alone.
  const bool handed = TakeHandedDriver(&driver, &user);
  HWND dialog = WinLoadDlg(parent, owner, proc, hmod, id, params);
  if (!dialog) return DID_ERROR;
  // Waiting for the load means that a dialog that fails to load uses up no queued driver.
  if (!handed) TakeQueuedDriver(&driver, &user);
  ULONG result = RunModal(dialog, driver, user, DID_ERROR);
  if (WinIsWindow(0, dialog)) WinDestroyWindow(dialog);
  ForgetDialog(dialog);
  return result;
}

// Constructing the static object registers the runner during static initialization, so WinDlgBox
// reaches this code through the seam without naming it.
struct Installer {
  Installer() { SetDialogBoxRunner(RunDialogBox); }
} installer;

// The display's key for a VK_ code, and the Shift it needs.
bool DisplayKeyOf(USHORT vk, plat::display::Key *key, uint16_t *mods) {
  using plat::display::Key;
  switch (vk) {
    case VK_NEWLINE: *key = Key::Enter; return true;
    case VK_ENTER: *key = Key::KeypadEnter; return true;
    case VK_TAB: *key = Key::Tab; return true;
    case VK_BACKTAB: *key = Key::Tab; *mods |= plat::display::ModShift; return true;
    case VK_BACKSPACE: *key = Key::Backspace; return true;
    case VK_DELETE: *key = Key::Delete; return true;
    case VK_INSERT: *key = Key::Insert; return true;
    case VK_HOME: *key = Key::Home; return true;
    case VK_END: *key = Key::End; return true;
    case VK_LEFT: *key = Key::Left; return true;
    case VK_RIGHT: *key = Key::Right; return true;
    case VK_UP: *key = Key::Up; return true;
    case VK_DOWN: *key = Key::Down; return true;
    case VK_PAGEUP: *key = Key::PageUp; return true;
    case VK_PAGEDOWN: *key = Key::PageDown; return true;
    case VK_ESC: *key = Key::Escape; return true;
    case VK_SPACE: *key = Key::Space; return true;
    default: break;
  }
  // Counts on both sets of function keys being consecutive: VK_F3 is 2 past VK_F1 and so gives
  // Key::F1 + 2.
  if (vk >= VK_F1 && vk <= VK_F12) {
    *key = static_cast<Key>(static_cast<int>(Key::F1) + (vk - VK_F1));
    return true;
  }
  return false;
}

}  // namespace
}  // namespace plat::win::dlg

using namespace plat::win;
using namespace plat::win::dlg;

extern "C" {

ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
  // Tested first so that a window that is no dialog does not use up a queued driver. Unlike
  // RunDialogBox, this leaves the dialog in existence, hidden, for the caller.
  if (!DialogOf(hwndDlg)) return DID_ERROR;
  PLATDLGDRIVER driver = nullptr;
  PVOID user = nullptr;
  TakeQueuedDriver(&driver, &user);
  return RunModal(hwndDlg, driver, user, DID_ERROR);
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  std::shared_ptr<DialogState> state = DialogOf(hwndDlg);
  if (!state) return FALSE;
  // The loop is not ended from here; it sees the flag at its next test. With no loop running the
  // flag stays set, and the next RunModal answers this result at once.
  state->result = usResult;
  state->dismissed = true;
  // The owner takes the activation back as the dialog goes, so it must be
  // enabled before the dialog hides.
  if (state->modal_depth > 0) EnableOwner(*state);
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

BOOL PlatTestPressKey(USHORT fs, USHORT usVk, USHORT chr) {
  plat::display::HeadlessDisplay *headless = plat::display::as_headless(plat::display::the());
  if (!headless) return FALSE;
  uint16_t mods = 0;
  if (fs & KC_SHIFT) mods |= plat::display::ModShift;
  if (fs & KC_CTRL) mods |= plat::display::ModCtrl;
  if (fs & KC_ALT) mods |= plat::display::ModAlt;
  plat::display::Key key = plat::display::Key::None;
  // A virtual key takes precedence and chr is then ignored. With usVk 0 and chr 0x61 the key stays
  // Key::None and the character 0x61 is injected.
  if (usVk && !DisplayKeyOf(usVk, &key, &mods)) return FALSE;
  if (!usVk && !chr) return FALSE;
  if (!headless->inject_key(key, mods, usVk ? 0 : static_cast<char32_t>(chr & 0xFF))) return FALSE;
  PlatTestPumpMessages(WinQueryAnchorBlock(HWND_DESKTOP));
  return TRUE;
}

}  // extern "C"
