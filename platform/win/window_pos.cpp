// WinSetWindowPos and its relatives: places, sizes, z-order, visibility and
// the minimised and maximised states.
#include <algorithm>
#include <vector>

#include "dispatch.h"
#include "display_glue.h"
#include "focus.h"
#include "geometry.h"
#include "paint.h"
#include "window_pos.h"

namespace plat::win {
namespace {

// Cleared as a group in SetWindowPos before at most one of them is put back, so a position record
// leaves there with no more than one state.
constexpr ULONG kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

struct Place {
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Place &) const = default;
};

// Reads fields guarded by TreeMutex(), so the caller holds it.
Place PlaceOf(const Window &window) { return {window.x, window.y, window.cx, window.cy}; }

// Gives exactly one state flag, which SetWindowPos can compare with the state asked for. Minimised
// is tested first and wins if both style bits are set; neither bit means restored.
ULONG StateOf(ULONG style) {
  if (style & WS_MINIMIZED) return SWP_MINIMIZE;
  if (style & WS_MAXIMIZED) return SWP_MAXIMIZE;
  return SWP_RESTORE;
}

// Restore words are 16-bit; places on a screen fit.
Place RestorePlace(const Window &window) {
  // The words are unsigned, so they go through SHORT to get their sign back: a window at x = -10
  // is kept as 65526 and read here as -10.
  return {static_cast<SHORT>(window.restore[0]), static_cast<SHORT>(window.restore[1]),
          static_cast<SHORT>(window.restore[2]), static_cast<SHORT>(window.restore[3])};
}

// Called only while the window is neither minimised nor maximised, so the words hold the place to
// come back to.
void KeepRestorePlace(Window &window) {
  window.restore[0] = static_cast<USHORT>(window.x);
  window.restore[1] = static_cast<USHORT>(window.y);
  window.restore[2] = static_cast<USHORT>(window.cx);
  window.restore[3] = static_cast<USHORT>(window.cy);
}

struct Sizes {
  LONG screen_cx, screen_cy, icon_cx, icon_cy;
};

// SetWindowPos calls this before it takes TreeMutex(), so the system values are not queried under
// that lock.
Sizes ReadSizes() {
  return {WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN),
          WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
}

// Where a minimised window goes: its minimise words when set, else the
// first icon slot along the parent's bottom edge that no minimised sibling
// holds.
bool Overlaps(const Place &a, const Place &b) {
  // Edges that merely touch do not overlap: a place at x = 0 with width 64 leaves one starting at
  // x = 64 free, since 64 < 64 is false.
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// Where a minimised window goes: its minimise words when set, else the
// first icon slot along the parent's bottom edge that no minimised sibling
// holds.  On the screen the icon is a window of its own, so it also looks
// for a slot (row by row upwards) that covers no other window; with none
// free the first slot of the bottom row does.
Place IconPlaceLocked(const Window &window, const Sizes &sizes) {
  Place place{static_cast<SHORT>(window.minimize[0]), static_cast<SHORT>(window.minimize[1]), sizes.icon_cx,
              sizes.icon_cy};
  // Two zero words mean that no place was set, so one nonzero word is enough for the pair to be
  // used.
  if (window.minimize[0] || window.minimize[1]) return place;
  std::shared_ptr<Window> parent = LookupWindow(window.parent);
  if (!parent) return place;
  // A slot is twice as wide as the icon and 20 units taller: a 32 by 32 icon gets 64 by 52. The
  // lower limit of 1 keeps the division below and the loop step valid when a size is reported as
  // 0.
  const LONG slot = std::max<LONG>(sizes.icon_cx * 2, 1);
  const LONG row = std::max<LONG>(sizes.icon_cy + 20, 1);
  const bool on_screen = window.parent == HWND_DESKTOP;
  const LONG width = on_screen ? sizes.screen_cx : parent->cx;
  const LONG rows = on_screen ? std::max<LONG>(sizes.screen_cy / row, 1) : 1;
  // A minimised sibling takes a slot only when it sits exactly at its origin. Other siblings count
  // only in the pass that avoids windows, and only if visible. The window itself is skipped,
  // because its record still holds the place it is leaving.
  auto free_at = [&](LONG x, LONG y, bool of_windows) {
    Place at{x, y, slot, row};
    for (HWND sibling : parent->children) {
      std::shared_ptr<Window> other = LookupWindow(sibling);
      if (!other || other.get() == &window) continue;
      if (other->style & WS_MINIMIZED) {
        if (other->x == x && other->y == y) return false;
      } else if (of_windows && (other->style & WS_VISIBLE) && Overlaps(at, PlaceOf(*other))) {
        return false;
      }
    }
    return true;
  };
  // Pass 0 runs only on the desktop and wants a slot clear of windows as well as icons. Pass 1
  // checks the bottom row against icons alone; a child of another window starts there.
  for (int pass = on_screen ? 0 : 1; pass < 2; ++pass) {
    const bool of_windows = pass == 0;
    for (LONG r = 0; r < (of_windows ? rows : 1); ++r) {
      // The last slot must fit whole: a width of 1024 with slots of 64 gives starts from 0 to 960.
      // A width below one slot still gives the start 0. Pass 1 ignores the width and goes on past
      // the right edge up to 65536.
      const LONG last = of_windows ? std::max(width, slot) - slot : 65536;
      for (LONG x = 0; x <= last; x += slot) {
        if (free_at(x, r * row, of_windows)) {
          place.x = x;
          place.y = r * row;
          return place;
        }
      }
    }
  }
  place.x = 0;
  place.y = 0;
  return place;
}

// Picks the place for a change of state. Minimising and maximising ignore the place asked for.
// Restoring starts from the restore words and lets SWP_MOVE and SWP_SIZE override their halves:
// words of 10, 20, 300, 200 with a move to 50, 60 give 50, 60, 300, 200.
Place TargetOfStateLocked(const Window &window, ULONG state, const SWP &asked, const Sizes &sizes) {
  if (state == SWP_MINIMIZE) return IconPlaceLocked(window, sizes);
  if (state == SWP_MAXIMIZE) {
    if (window.parent == HWND_DESKTOP) return {0, 0, sizes.screen_cx, sizes.screen_cy};
    std::shared_ptr<Window> parent = LookupWindow(window.parent);
    return parent ? Place{0, 0, parent->cx, parent->cy} : PlaceOf(window);
  }
  Place place = RestorePlace(window);
  if (asked.fl & SWP_MOVE) place.x = asked.x, place.y = asked.y;
  if (asked.fl & SWP_SIZE) place.cx = asked.cx, place.cy = asked.cy;
  return place;
}

// What applying a position record changed.
struct Changes {
  // Filled by ApplyLocked under the lock, so the steps after it compare old and new without
  // locking, whatever the handlers they call do to the window meanwhile.
  Place old_place, new_place;
  ULONG old_style = 0, new_style = 0;
  bool z_changed = false;
  bool top_level = false;
  uint32_t surface = 0;
  bool moved() const { return old_place.x != new_place.x || old_place.y != new_place.y; }
  bool sized() const { return old_place.cx != new_place.cx || old_place.cy != new_place.cy; }
  bool was_visible() const { return (old_style & WS_VISIBLE) != 0; }
  bool is_visible() const { return (new_style & WS_VISIBLE) != 0; }
  // Compares both bits, so going straight from minimised to maximised counts too.
  bool state_changed() const {
    return (old_style & (WS_MINIMIZED | WS_MAXIMIZED)) != (new_style & (WS_MINIMIZED | WS_MAXIMIZED));
  }
};

// Reports whether the order really changed, by comparing the list before and after; a window put
// back where it was causes no restacking or repaint. A window cannot go behind itself, since it is
// out of the list when its new neighbour is needed.
bool Relink(Window &window, HWND behind) {
  std::shared_ptr<Window> parent = LookupWindow(window.parent);
  if (!parent || behind == window.hwnd) return false;
  std::vector<HWND> before = parent->children;
  UnlinkChild(*parent, window.hwnd);
  LinkChild(*parent, window.hwnd, behind);
  return before != parent->children;
}

Changes ApplyLocked(Window &window, const SWP &swp, bool apply_state, ULONG state) {
  Changes changes;
  changes.old_place = PlaceOf(window);
  changes.old_style = window.style;
  changes.top_level = window.parent == HWND_DESKTOP;
  changes.surface = window.surface;
  if (apply_state) {
    // The state bits change before the place does, because the test for keeping the restore place
    // below must see the new state.
    window.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    if (state == SWP_MINIMIZE) window.style |= WS_MINIMIZED;
    if (state == SWP_MAXIMIZE) window.style |= WS_MAXIMIZED;
  }
  if (swp.fl & SWP_MOVE) window.x = swp.x, window.y = swp.y;
  // A negative size is stored as 0.
  if (swp.fl & SWP_SIZE) window.cx = std::max<LONG>(swp.cx, 0), window.cy = std::max<LONG>(swp.cy, 0);
  // Only a normal place is kept. Moving an icon or resizing a maximised window leaves the restore
  // words as they were.
  if (!(window.style & (WS_MINIMIZED | WS_MAXIMIZED)) && (swp.fl & (SWP_MOVE | SWP_SIZE))) KeepRestorePlace(window);
  if (swp.fl & SWP_ZORDER) changes.z_changed = Relink(window, swp.hwndInsertBehind);
  // Show wins when both flags are set. Either one also clears update_off, so a later
  // WinEnableWindowUpdate(TRUE) does not show a window that was hidden on purpose.
  if (swp.fl & SWP_SHOW) {
    window.style |= WS_VISIBLE;
    window.update_off = false;
  } else if (swp.fl & SWP_HIDE) {
    window.style &= ~WS_VISIBLE;
    window.update_off = false;
  }
  changes.new_place = PlaceOf(window);
  changes.new_style = window.style;
  if (changes.was_visible() && !changes.is_visible()) DropUpdateLocked(window);
  return changes;
}

// From position and size to edges: 10, 20, 300, 200 becomes 10, 20, 310, 220.
RECTL RectOfPlace(const Place &p) { return {p.x, p.y, p.x + p.cx, p.y + p.cy}; }

// What the change uncovers and covers is painted again.
void InvalidateChanges(const std::shared_ptr<Window> &window, const Changes &c) {
  bool placed = c.moved() || c.sized() || c.z_changed;
  bool shown = !c.was_visible() && c.is_visible();
  bool hidden = c.was_visible() && !c.is_visible();
  if (!placed && !shown && !hidden && !c.state_changed()) return;
  std::lock_guard<std::mutex> lock(TreeMutex());
  if (c.top_level) {
    // Its own surface: moving shows the same pixels elsewhere; a new size
    // keeps the old pixels at the lower left.
    // A new state draws the window anew (the icon's pixels are not the
    // restored window's).
    if (shown || (c.state_changed() && c.is_visible())) {
      InvalidateLocked(*window, WindowRectOf(*window), true);
    } else if (c.sized() && c.is_visible()) {
      if (window->window_class->style & CS_SIZEREDRAW) {
        InvalidateLocked(*window, WindowRectOf(*window), true);
      } else {
        // Only the strips gained are repainted. Growing from 200 by 100 to 300 by 150 gives the
        // right strip 200, 0, 300, 150 and the upper strip 0, 100, 300, 150.
        InvalidateLocked(*window, {c.old_place.cx, 0, c.new_place.cx, c.new_place.cy}, true);
        InvalidateLocked(*window, {0, c.old_place.cy, c.new_place.cx, c.new_place.cy}, true);
      }
    }
    return;
  }
  std::shared_ptr<Window> parent = LookupWindow(window->parent);
  if (!parent) return;
  // A child shares its parent's area, so the parent is invalidated: at the old place if the child
  // was seen there, at the new place if it is seen now. A visible move does both.
  if (c.was_visible() && (placed || hidden)) InvalidateLocked(*parent, RectOfPlace(c.old_place), true);
  if (c.is_visible() && (placed || shown)) InvalidateLocked(*parent, RectOfPlace(c.new_place), true);
}

// Walks the whole subtree, because children move on the screen with their parent. Each window with
// CS_MOVENOTIFY is told its position in its own parent, which for the descendants has not changed.
void SendMoveNotifications(const std::shared_ptr<Window> &window) {
  if (window->window_class->style & CS_MOVENOTIFY) {
    LONG x, y;
    {
      std::lock_guard<std::mutex> lock(TreeMutex());
      x = window->x, y = window->y;
    }
    SendToWindow(window, WM_MOVE, MPFROM2SHORT(x, y), nullptr);
  }
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    // Copied so that the lock is free while handlers run and may alter the list. A child destroyed
    // meanwhile fails the lookup and is skipped.
    children = window->children;
  }
  for (HWND child : children)
    if (std::shared_ptr<Window> record = LookupWindow(child)) SendMoveNotifications(record);
}

// A window manager minimises and maximises what it manages: a minimised
// surface keeps its size and goes to the window manager's icons, a
// maximised one is said to fill the screen.  True when the window manager
// took the minimising, so the surface keeps its place.
bool UpdateSurfaceState(const Changes &c) {
  const bool was_min = c.old_style & WS_MINIMIZED, is_min = c.new_style & WS_MINIMIZED;
  const bool was_max = c.old_style & WS_MAXIMIZED, is_max = c.new_style & WS_MAXIMIZED;
  if (!glue::WindowManager()) return false;
  if (was_max != is_max) glue::SetMaximized(c.surface, is_max);
  // True only if the window manager took a minimising. Coming back from minimised gives false, so
  // the caller sets the restored geometry.
  if (was_min != is_min) return glue::SetMinimized(c.surface, is_min) && is_min;
  // While a window stays minimised, later moves do not reach its surface either.
  return is_min;
}

// The display follows a top-level window.
void UpdateSurface(const std::shared_ptr<Window> &window, const Changes &c, HWND behind, ULONG fl) {
  if (!c.top_level || !c.surface) return;
  // Raising is not activating, whatever a window manager makes of it.
  if (c.z_changed && behind != HWND_BOTTOM && !(fl & SWP_ACTIVATE)) glue::RaisedWithoutActivation(c.surface);
  // Runs before the geometry is set, since its answer decides whether the icon's place may be
  // applied to the surface.
  const bool iconic = UpdateSurfaceState(c);
  if ((c.moved() || c.sized()) && !iconic)
    glue::SetGeometry(c.surface, c.new_place.x, c.new_place.y, c.new_place.cx, c.new_place.cy);
  // A window that is just appearing is restacked after SetVisible below, not before it.
  const bool shown_now = !c.was_visible() && c.is_visible();
  if (c.z_changed && !shown_now) {
    if (behind == HWND_BOTTOM) {
      glue::Lower(c.surface);
    } else {
      RestackAbove(window->hwnd);
    }
  }
  if (c.was_visible() != c.is_visible()) {
    glue::SetVisible(c.surface, c.is_visible());
    // A window manager puts a window it starts managing on top of the
    // others: the windows above it in our order go back above it.
    if (shown_now && behind == HWND_BOTTOM && c.z_changed) {
      glue::Lower(c.surface);
    } else if (shown_now && (c.z_changed || glue::WindowManager())) {
      RestackAbove(window->hwnd);
    }
  }
}

// Sends WM_SHOW, WM_SIZE, WM_MOVE and then WM_WINDOWPOSCHANGED, each only if its part changed.
// Showing or hiding alone does not send the last one.
void Notify(const std::shared_ptr<Window> &window, const Changes &c, const SWP &applied) {
  if (c.was_visible() != c.is_visible())
    SendToWindow(window, WM_SHOW, MPFROMSHORT(c.is_visible() ? TRUE : FALSE), nullptr);
  if (c.sized())
    SendToWindow(window, WM_SIZE, MPFROM2SHORT(c.old_place.cx, c.old_place.cy),
                 MPFROM2SHORT(c.new_place.cx, c.new_place.cy));
  if (c.moved()) SendMoveNotifications(window);
  if (c.moved() || c.sized() || c.z_changed || c.state_changed()) {
    // The first record holds the new place and the second the old. Both live on this stack frame,
    // so a handler that needs them later must copy them.
    SWP records[2] = {applied, applied};
    records[0].x = c.new_place.x, records[0].y = c.new_place.y;
    records[0].cx = c.new_place.cx, records[0].cy = c.new_place.cy;
    records[1].x = c.old_place.x, records[1].y = c.old_place.y;
    records[1].cx = c.old_place.cx, records[1].cy = c.old_place.cy;
    SendToWindow(window, WM_WINDOWPOSCHANGED, records, MPFROMLONG(applied.fl));
  }
}

void Activation(const std::shared_ptr<Window> &window, ULONG fl) {
  HWND hwnd = window->hwnd;
  if (fl & SWP_ACTIVATE) {
    bool top_level;
    {
      std::lock_guard<std::mutex> lock(TreeMutex());
      top_level = window->parent == HWND_DESKTOP;
    }
    if (top_level) {
      ActivateWindowOf(hwnd, true);
    } else {
      bool holds;
      // Called before the lock below is taken: std::mutex is not recursive, and taking it twice on
      // one thread would hang.
      HWND focus = FocusWindow();  // takes the tree lock itself
      {
        std::lock_guard<std::mutex> lock(TreeMutex());
        holds = IsWithinLocked(focus, hwnd);
      }
      // A focus already on the window or inside it stays where it is.
      if (!holds) SetFocusTo(hwnd, true);
    }
  } else if ((fl & SWP_DEACTIVATE) && ActiveWindow() == hwnd) {
    FocusLeaving(hwnd);
  }
}

}  // namespace

// Hands the display the surfaces from this window up to the topmost, lowest first. With A, B, C
// from the top and C given, the order is C, B, A. A window that is not a child of the desktop is
// left alone.
void RestackAbove(HWND hwnd) {
  std::vector<uint32_t> order;  // the window, then those above it, upwards
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
    const auto &tops = desktop->children;  // topmost first
    auto self = std::find(tops.begin(), tops.end(), hwnd);
    if (self == tops.end()) return;
    // The test for the first element comes before the step back, because an iterator must not go
    // below begin().
    for (auto it = self;; --it) {
      std::shared_ptr<Window> top = LookupWindow(*it);
      if (top && top->surface) order.push_back(top->surface);
      if (it == tops.begin()) break;
    }
  }
  glue::Raise(order);
}

// Works in two locked steps with messages between them. The first settles the state and target
// place, the handlers may then edit swp, and the second applies the result. Display, repaint,
// notifications and activation follow with the lock released, since they can run window
// procedures.
BOOL SetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  // SWP lists its fields as fl, cy, cx, y, x, the reverse of the parameters; keep this order when
  // editing.
  SWP swp = {fl, cy, cx, y, x, behind, hwnd, 0, 0};
  Sizes sizes = ReadSizes();
  // With several state flags, minimise wins over maximise and maximise over restore.
  ULONG state = fl & SWP_MINIMIZE ? SWP_MINIMIZE : fl & SWP_MAXIMIZE ? SWP_MAXIMIZE : fl & SWP_RESTORE ? SWP_RESTORE : 0;
  bool state_change = false;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->life == Life::Destroying) return FALSE;
    state_change = state && state != StateOf(window->style);
    if (state_change) {
      Place target = TargetOfStateLocked(*window, state, swp, sizes);
      swp.x = target.x, swp.y = target.y, swp.cx = target.cx, swp.cy = target.cy;
      // Move and size are added so that the target is applied even if the caller asked for the
      // state alone.
      swp.fl = (swp.fl & ~kStateFlags) | state | SWP_MOVE | SWP_SIZE;
    } else {
      swp.fl &= ~kStateFlags;  // already in that state: only the place counts
      if (state) swp.fl |= state;
    }
  }
  if (state_change) SendToWindow(window, WM_MINMAXFRAME, &swp, nullptr);
  if (!(swp.fl & SWP_NOADJUST) && (swp.fl & (SWP_MOVE | SWP_SIZE)))
    SendToWindow(window, WM_ADJUSTWINDOWPOS, &swp, nullptr);
  // Puts the handle back in case a handler overwrote it.
  swp.hwnd = hwnd;

  bool hiding = (swp.fl & SWP_HIDE) && !(swp.fl & SWP_SHOW);
  // The focus leaves while the window is still visible, before the style changes.
  if (hiding && WinIsWindowVisible(hwnd)) FocusLeaving(hwnd);

  Changes changes;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    // The handlers above ran without the lock and may have destroyed the window, so it is checked
    // again.
    if (window->life == Life::Destroying || !LookupWindow(hwnd)) return FALSE;
    // The state is applied only if its flag is still in swp.fl; a handler that clears it keeps the
    // old state bits, while the place in swp still counts.
    changes = ApplyLocked(*window, swp, state_change && (swp.fl & state), state);
  }
  UpdateSurface(window, changes, swp.hwndInsertBehind, swp.fl);
  InvalidateChanges(window, changes);
  Notify(window, changes, swp);
  Activation(window, swp.fl);
  return TRUE;
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  return SetWindowPos(hwnd, hwndInsertBehind, x, y, cx, cy, fl);
}

// Applies the records one after another, not as a unit: a failure does not stop the rest or undo
// earlier ones, it only makes the result FALSE. Zero records succeed, even with a null pointer.
BOOL APIENTRY WinSetMultWindowPos(HAB, const SWP *pswp, ULONG cswp) {
  if (cswp > 0 && !pswp) return FALSE;
  BOOL all = TRUE;
  for (ULONG i = 0; i < cswp; ++i) {
    const SWP &s = pswp[i];
    if (!SetWindowPos(s.hwnd, s.hwndInsertBehind, s.x, s.y, s.cx, s.cy, s.fl)) all = FALSE;
  }
  return all;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (!pswp) return FALSE;
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  *pswp = SWP{};
  pswp->hwnd = hwnd;
  // The desktop's size comes from the system values, not from its record, and is answered before
  // the lock is taken.
  if (hwnd == HWND_DESKTOP) {
    pswp->cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    pswp->cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    pswp->fl = SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_RESTORE;
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(TreeMutex());
  pswp->x = window->x;
  pswp->y = window->y;
  pswp->cx = window->cx;
  pswp->cy = window->cy;
  pswp->fl = SWP_MOVE | SWP_SIZE | ((window->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE) | StateOf(window->style);
  std::shared_ptr<Window> parent = LookupWindow(window->parent);
  if (parent) {
    // The sibling it lies behind, as SWP_ZORDER would take it.
    auto &siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    // With siblings A, B, C from the top, B reports A, and A reports HWND_TOP as nothing lies
    // above it.
    pswp->hwndInsertBehind = self == siblings.end() || self == siblings.begin() ? HWND_TOP : *(self - 1);
  }
  return TRUE;
}

BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  // Only a window that this call hid is shown again.
  if (fEnable) {
    // Succeeds without doing anything for a window that is visible or was hidden some other way.
    if (!window->update_off) return TRUE;
    window->update_off = false;
    window->style |= WS_VISIBLE;
    InvalidateLocked(*window, WindowRectOf(*window), true);
  } else if (window->style & WS_VISIBLE) {
    // Only the style bit and the pending update change here; no WM_SHOW is sent. A second FALSE
    // finds the bit clear and keeps update_off set.
    window->style &= ~WS_VISIBLE;
    window->update_off = true;
    DropUpdateLocked(*window);
  }
  return TRUE;
}

}  // extern "C"
