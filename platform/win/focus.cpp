// The keyboard focus, activation of top-level windows and the mouse
// capture.  The three handles are guarded by TreeMutex(); messages are sent
// without it, and each step checks that no handler moved the focus
// elsewhere meanwhile.
#include "focus.h"

#include <algorithm>
#include <vector>

#include "dispatch.h"
#include "display_glue.h"
#include "geometry.h"
#include "window_pos.h"

namespace plat::win {
namespace {

// SetFocusTo writes g_focus and g_active together, g_active being the top-level window that holds
// the focus; ForgetFocusOf can clear one without the other. Either may name a window that is
// already going, so the query functions pass them through Living.
HWND g_focus = 0;
HWND g_active = 0;
HWND g_capture = 0;

// A handle that still names a living window, else 0.  Lock held.
HWND Living(HWND hwnd) {
  if (!hwnd) return 0;
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  // A window being destroyed counts as gone even while its record can still be found, so it is
  // neither reported as the focus nor sent the messages for losing it.
  return window && window->life != Life::Destroying ? hwnd : 0;
}

// Lock held. The answer is 0 for a window that has no top-level window above it, which is how
// SetFocusTo recognises a window that cannot take the focus.
HWND TopOfLocked(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  std::shared_ptr<Window> top = TopLevelLocked(*window);
  return top ? top->hwnd : 0;
}

// Call without TreeMutex(): a handler may come back into the functions here, and std::mutex cannot
// be locked twice by one thread. A window that has gone since is skipped.
void Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (std::shared_ptr<Window> window = LookupWindow(hwnd)) SendToWindow(window, msg, mp1, mp2);
}

// SetFocusTo asks this after its messages, because a handler may itself have set the focus. A
// target of 0 works too: it matches as long as nobody has taken the focus.
bool StillFocus(HWND hwnd) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return g_focus == hwnd;
}

// Takes the lock itself, so the caller must not hold it.
uint32_t SurfaceOf(HWND top) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> window = LookupWindow(top);
  return window ? window->surface : 0;
}

// A top-level window that can take the activation: visible and enabled.
bool Activatable(const Window &top) {
  return top.life != Life::Destroying && (top.style & WS_VISIBLE) && !(top.style & WS_DISABLED);
}

// Who takes over when `leaving` (a top-level window) goes: its owner's
// top-level window, else the topmost other one.  Lock held.
HWND SuccessorLocked(HWND leaving) {
  std::shared_ptr<Window> window = LookupWindow(leaving);
  if (window && window->owner) {
    // An owner may be a child window, so it is its top-level window that is considered.
    HWND owner_top = TopOfLocked(window->owner);
    std::shared_ptr<Window> top = LookupWindow(owner_top);
    if (top && owner_top != leaving && Activatable(*top)) return owner_top;
  }
  std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
  // The desktop's children are kept topmost first (BringToTop puts its group at the front), so the
  // first one that fits is the topmost.
  for (HWND hwnd : desktop->children) {
    std::shared_ptr<Window> top = LookupWindow(hwnd);
    if (hwnd != leaving && top && Activatable(*top)) return hwnd;
  }
  return 0;
}

// The window that takes the keyboard when the window manager gives it to
// `top`: `top` itself, or, while `top` is disabled by a dialog it owns,
// that dialog (the frontmost, and its own dialog in turn).  Lock held.
HWND KeyboardTakerLocked(HWND top) {
  std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
  for (int depth = 0; depth < 16; ++depth) {
    std::shared_ptr<Window> window = LookupWindow(top);
    if (!window || !(window->style & WS_DISABLED)) return top;
    HWND owned = 0;
    for (HWND hwnd : desktop->children) {
      std::shared_ptr<Window> candidate = LookupWindow(hwnd);
      if (candidate && candidate->owner && TopOfLocked(candidate->owner) == top &&
          candidate->life != Life::Destroying && (candidate->style & WS_VISIBLE)) {
        owned = hwnd;
        break;
      }
    }
    if (!owned) return top;
    top = owned;
  }
  return top;
}

}  // namespace

HWND FocusWindow() {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return Living(g_focus);
}

HWND ActiveWindow() {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return Living(g_active);
}

HWND CaptureWindow() {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return Living(g_capture);
}

void BringToTop(HWND top) {
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
    auto &tops = desktop->children;
    // A handle that is not a top-level window changes nothing, neither here nor on the screen.
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) return;
    // The window and the top-level windows it owns, directly or not, keep
    // their order among themselves and go to the top together.
    std::vector<HWND> group, rest;
    for (HWND hwnd : tops) {
      bool owned = false;
      std::shared_ptr<Window> at = LookupWindow(hwnd);
      // Follows the owners upwards from each window until `top` is met. The limit of 64 steps ends
      // the walk even if the owners form a ring.
      for (int depth = 0; at && depth < 64; ++depth) {
        if (at->hwnd == top) {
          owned = true;
          break;
        }
        at = at->owner ? LookupWindow(at->owner) : nullptr;
      }
      (owned ? group : rest).push_back(hwnd);
    }
    // With tops A, C, B, D and C owned by D, raising D gives the group C, D and the rest A, B, so
    // the new order is C, D, A, B.
    group.insert(group.end(), rest.begin(), rest.end());
    if (group == tops) return;
    tops = group;
  }
  // The lock has been released here; an order that did not change has returned above without
  // restacking.
  RestackAbove(top);
}

bool SetFocusTo(HWND target, bool tell_display) {
  if (target == HWND_DESKTOP) target = 0;
  HWND old_focus, old_top, new_top = 0;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (target) {
      std::shared_ptr<Window> window = LookupWindow(target);
      if (!window || IsRoot(target) || window->life == Life::Destroying || DisabledLocked(*window)) return false;
      new_top = TopOfLocked(target);
      if (!new_top) return false;  // object windows take no keys
    }
    old_focus = Living(g_focus);
    old_top = Living(g_active);
    if (old_focus == target && old_top == new_top) return true;
    g_focus = target;
    g_active = new_top;
    if (new_top) LookupWindow(new_top)->last_focus = target;
  }
  if (old_focus) {
    Send(old_focus, WM_FOCUSCHANGE, MPFROMHWND(target), MPFROM2SHORT(FALSE, 0));
    if (!StillFocus(target)) return true;  // moved on meanwhile
    Send(old_focus, WM_SETFOCUS, MPFROMHWND(target), MPFROMSHORT(FALSE));
  }
  if (old_top != new_top) {
    if (old_top) Send(old_top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(new_top));
    if (!StillFocus(target)) return true;
    if (new_top) {
      BringToTop(new_top);
      if (tell_display) glue::Activate(SurfaceOf(new_top));
      // Whoever asked for attention has it now.
      glue::SetUrgent(SurfaceOf(new_top), false);
      Send(new_top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old_top));
    }
  }
  if (target && StillFocus(target)) {
    Send(target, WM_FOCUSCHANGE, MPFROMHWND(old_focus), MPFROM2SHORT(TRUE, 0));
    if (StillFocus(target)) Send(target, WM_SETFOCUS, MPFROMHWND(old_focus), MPFROMSHORT(TRUE));
  }
  return true;
}

bool ActivateWindowOf(HWND hwnd, bool tell_display) {
  HWND target;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    HWND top = TopOfLocked(hwnd);
    if (!top) return false;
    // The top-level window takes the focus itself unless a better candidate is found below.
    target = top;
    std::shared_ptr<Window> record = LookupWindow(top);
    // last_focus may name a window that has since died or moved to another parent, hence this
    // check and the next one.
    HWND remembered = Living(record->last_focus);
    // The window of it that held the focus last, if it still can.
    if (remembered && IsWithinLocked(remembered, top)) {
      std::shared_ptr<Window> last = LookupWindow(remembered);
      if (VisibleLocked(*last) && !DisabledLocked(*last)) target = remembered;
    }
    // Already active with the focus inside: the focus stays put, even if it differs from the
    // remembered window.
    if (Living(g_active) == top && IsWithinLocked(Living(g_focus), top)) return true;
  }
  return SetFocusTo(target, tell_display);
}

// Call while hwnd can still be looked up: its parent and owner decide where the focus goes.
void FocusLeaving(HWND hwnd) {
  HWND next_focus = 0, next_top = 0;
  bool focus_inside, top_level;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    // The capture is just dropped; no other window inherits it.
    if (IsWithinLocked(Living(g_capture), hwnd)) g_capture = 0;
    // The active window counts even when no focus is inside it, so that the activation moves on as
    // well.
    focus_inside = IsWithinLocked(Living(g_focus), hwnd) || Living(g_active) == hwnd;
    if (!focus_inside) return;
    std::shared_ptr<Window> window = LookupWindow(hwnd);
    top_level = window && window->parent == HWND_DESKTOP;
    if (top_level) {
      next_top = SuccessorLocked(hwnd);
    } else if (window) {
      // The nearest ancestor that can hold the focus.
      for (HWND at = window->parent; at && !IsRoot(at);) {
        std::shared_ptr<Window> parent = LookupWindow(at);
        if (!parent) break;
        if (!DisabledLocked(*parent)) {
          next_focus = at;
          break;
        }
        at = parent->parent;
      }
    }
  }
  // A successor is activated through ActivateWindowOf so that it gets its remembered focus back;
  // an ancestor gets the focus directly.
  if (next_top) {
    ActivateWindowOf(next_top, true);
  } else {
    SetFocusTo(next_focus, true);
  }
}

void ForgetFocusOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  // Compares the stored handles as they are, since Living would already give 0 for a dying window.
  // Windows inside hwnd are not looked for.
  if (g_focus == hwnd) g_focus = 0;
  if (g_active == hwnd) g_active = 0;
  if (g_capture == hwnd) g_capture = 0;
}

void DisplayFocusIn(HWND top) {
  HWND taker;
  bool active;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    taker = KeyboardTakerLocked(top);
    active = Living(g_active) == taker;
  }
  if (taker != top) {
    // A click on a frame its dialog disables puts the dialog in front with
    // the keyboard, as it would without a window manager.
    if (active)
      glue::Activate(SurfaceOf(taker));
    else
      ActivateWindowOf(taker, true);
    return;
  }
  if (!active) ActivateWindowOf(top, false);
}

bool KeepActivation(HWND top) {
  HWND active = ActiveWindow();
  if (!active || active == top) return false;
  glue::Activate(SurfaceOf(active));
  return true;
}

void DisplayFocusOut(HWND top) {
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    // When the activation goes from A to B, the report that A lost the keyboard may come after B
    // became active; it must not take the focus from B.
    if (Living(g_active) != top) return;
  }
  // Another program has the keyboard now.
  SetFocusTo(0, false);
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinSetFocus(HWND, HWND hwndSetFocus) { return SetFocusTo(hwndSetFocus, true) ? TRUE : FALSE; }

HWND APIENTRY WinQueryFocus(HWND) { return FocusWindow(); }

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
  // No window, or the desktop, means that nothing of this program is active.
  if (!hwnd || hwnd == HWND_DESKTOP) return SetFocusTo(0, true) ? TRUE : FALSE;
  return ActivateWindowOf(hwnd, true) ? TRUE : FALSE;
}

HWND APIENTRY WinQueryActiveWindow(HWND) { return ActiveWindow(); }

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  // No window, or the desktop, releases the capture, whoever holds it.
  if (!hwnd || hwnd == HWND_DESKTOP) {
    g_capture = 0;
    return TRUE;
  }
  if (IsRoot(hwnd) || !Living(hwnd)) return FALSE;
  g_capture = hwnd;
  return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) { return CaptureWindow(); }

}  // extern "C"
