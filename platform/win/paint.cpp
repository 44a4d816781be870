// Update regions and WM_PAINT; the presentation spaces of windows
// (WinBeginPaint, WinGetPS) over their top-level window's surface.
#include "paint.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <mutex>

#include "platform/gpi/colors.h"
#include "platform/gpi/window_ps.h"
#include "plat/gpi.h"
#include "dispatch.h"
#include "display_glue.h"
#include "geometry.h"
#include "queue.h"

namespace plat::win {
namespace {

// An update region this fragmented is kept as its bounds.
constexpr size_t kMaxUpdateRects = 32;

// The serial goes up for each invalidation, even for a window without a queue, because AfterPaint
// compares it to learn whether the procedure invalidated again. The hint is set before the wake,
// so the woken loop finds it when it calls TakePaint.
void MarkForPaint(Window &window) {
  ++window.update_serial;
  if (!window.queue) return;
  window.queue->paint_hint.store(true);
  // Another thread's loop may be waiting; ours looks at paint before it waits.
  if (window.queue.get() != CurrentQueue()) WakeQueue(*window.queue);
}

// The first window of the queue needing paint, in pre-order from `at`.
std::shared_ptr<Window> FindDirtyLocked(const std::shared_ptr<Window> &at, const MessageQueue &queue) {
  // A hidden window ends the search for its whole subtree, whatever its children's regions hold.
  if (!(at->style & WS_VISIBLE)) return nullptr;
  // Only this test looks at the queue. Children of a window that belongs to another queue are
  // still searched, since parent and child may have different threads.
  if (at->queue.get() == &queue && !at->update.Empty()) return at;
  for (HWND hwnd : at->children) {
    std::shared_ptr<Window> child = LookupWindow(hwnd);
    if (!child) continue;
    if (std::shared_ptr<Window> found = FindDirtyLocked(child, queue)) return found;
  }
  return nullptr;
}

// What a space on the window draws into: the top-level surface, the
// window's place in it and the visible parts of the window.
struct Target {
  // 0 means there is nothing to draw on; OpenSpace then falls back to the surface of Nowhere().
  uint32_t surface = 0;
  LONG x = 0, y = 0;  // the window's lower left in surface coordinates
  LONG cx = 0, cy = 0;
  Region visible;     // window coordinates
};

// Walks from the window up to its top-level window, adding up the offsets and cutting the visible
// region on the way. The caller holds TreeMutex(), as the walk reads positions, styles and child
// lists of several windows.
Target TargetLocked(const Window &window, bool clip_children) {
  Target t;
  t.cx = window.cx;
  t.cy = window.cy;
  std::shared_ptr<Window> top = TopLevelLocked(window);
  // A hidden window keeps its size but gets no surface and an empty visible region, so a space on
  // it can still be opened.
  if (!top || !VisibleLocked(window)) return t;
  t.surface = top->surface;
  t.visible.Add(WindowRectOf(window));
  // (ox, oy): the current node's lower left in the window's coordinates.
  LONG ox = 0, oy = 0;
  const Window *node = &window;
  while (node->parent != HWND_DESKTOP) {
    std::shared_ptr<Window> parent = LookupWindow(node->parent);
    if (!parent) return Target{};
    // Example: a window at (10, 20) in a parent that is itself at (5, 5) in the top-level window.
    // The first step gives (-10, -20), the second (-15, -25), and the negated result places the
    // window at (15, 25).
    LONG px = ox - node->x, py = oy - node->y;  // the parent's lower left
    for (HWND hwnd : parent->children) {
      // Child lists run from the top down, so only siblings before this node can cover it. The
      // same is done for each ancestor, since what covers a parent covers the window too.
      if (hwnd == node->hwnd) break;  // siblings above come first
      std::shared_ptr<Window> sibling = LookupWindow(hwnd);
      if (sibling && (sibling->style & WS_VISIBLE) && !sibling->transparent)
        t.visible.Subtract(OffsetRect(RECTL{sibling->x, sibling->y, sibling->x + sibling->cx, sibling->y + sibling->cy}, px, py));
    }
    // Each ancestor also clips: parts that stick out of a parent are not visible. The region stays
    // in the window's own coordinates throughout, which is why the parent's rectangle is moved by
    // (px, py).
    t.visible.Intersect(OffsetRect(WindowRectOf(*parent), px, py));
    ox = px, oy = py;
    node = parent.get();
  }
  t.x = -ox;
  t.y = -oy;
  if (clip_children) {
    for (HWND hwnd : window.children) {
      std::shared_ptr<Window> child = LookupWindow(hwnd);
      if (child && (child->style & WS_VISIBLE) && !child->transparent)
        t.visible.Subtract(RECTL{child->x, child->y, child->x + child->cx, child->y + child->cy});
    }
  }
  return t;
}

// Spaces handed out by WinBeginPaint and WinGetPS.
struct Session {
  uint32_t surface = 0;
  RECTL dirty{0, 0, 0, 0};  // surface coordinates
  bool owned = false;       // made here, released at the end
  bool held = false;        // WinGetPS: shown at idle while held
};

struct Sessions {
  std::mutex mutex;
  std::map<HPS, Session> by_ps;
};

Sessions &TheSessions() {
  static auto *sessions = new Sessions;
  return *sessions;
}

// Nowhere to draw: object windows and windows without a surface.
cairo_surface_t *Nowhere() {
  static cairo_surface_t *surface = gpi::create_window_surface(1, 1);
  return surface;
}

// Makes the space, or moves an existing one, and records it so that CloseSpace knows what to show.
// The clip is in window coordinates. It is called without TreeMutex(), from data copied out of the
// tree.
HPS OpenSpace(const Target &t, const Region &clip, HPS reuse, bool held) {
  cairo_surface_t *image = t.surface ? glue::Image(t.surface) : nullptr;
  std::vector<RECTL> rects = clip.Rects();
  // An empty clip is passed on as one empty rectangle, so the list handed to the space has at
  // least one entry.
  if (rects.empty()) rects.push_back(RECTL{0, 0, 0, 0});
  int origin_x = 0, origin_top = 0;
  if (image) {
    origin_x = t.x;
    // Window coordinates count up from the bottom, image rows down from the top. With an image 100
    // high and a window at y 20 that is 30 high, the window's top row is 100 - (20 + 30) = 50.
    origin_top = cairo_image_surface_get_height(image) - (t.y + t.cy);
  } else {
    image = Nowhere();
    rects.assign(1, RECTL{0, 0, 0, 0});
  }
  HPS hps = NULLHANDLE;
  bool owned = true;
  // The caller's space is used only if both the move and the new clip succeed; otherwise a new one
  // is created. Only a space created here is destroyed in CloseSpace, so the caller's own space
  // outlives the painting.
  if (reuse && gpi::move_surface_ps(reuse, image, origin_x, origin_top, t.cx, t.cy) &&
      gpi::set_surface_ps_clip(reuse, rects.data(), rects.size())) {
    hps = reuse;
    owned = false;
  } else {
    hps = gpi::create_surface_ps(image, origin_x, origin_top, t.cx, t.cy, rects.data(), rects.size());
  }
  if (!hps) return NULLHANDLE;
  Session session;
  // Drawing into Nowhere() is never presented, so the session records no surface for it.
  session.surface = image == Nowhere() ? 0 : t.surface;
  session.dirty = OffsetRect(clip.Bounds(), t.x, t.y);
  session.owned = owned;
  session.held = held;
  Sessions &sessions = TheSessions();
  std::lock_guard<std::mutex> lock(sessions.mutex);
  sessions.by_ps[hps] = session;
  return hps;
}

// The entry leaves the map under the lock, and presenting follows after the lock is released. A
// handle that is unknown or already closed gives FALSE and shows nothing.
BOOL CloseSpace(HPS hps) {
  Session session;
  {
    Sessions &sessions = TheSessions();
    std::lock_guard<std::mutex> lock(sessions.mutex);
    auto found = sessions.by_ps.find(hps);
    if (found == sessions.by_ps.end()) return FALSE;
    session = found->second;
    sessions.by_ps.erase(found);
  }
  if (session.surface && !RectEmpty(session.dirty)) glue::Present(session.surface, session.dirty);
  if (session.owned) GpiDestroyPS(hps);
  return TRUE;
}

}  // namespace

// The rectangle is clipped to the window first, then moved into each child's coordinates, where
// the recursion clips it again. Example: (10, 10)-(50, 50) becomes (-20, -20)-(20, 20) for a child
// at (30, 30), of which at most (0, 0)-(20, 20) is added.
void InvalidateLocked(Window &window, const RECTL &rect, bool include_children) {
  if (!VisibleLocked(window)) return;
  RECTL part = IntersectRects(rect, WindowRectOf(window));
  if (RectEmpty(part)) return;
  window.update.Add(part);
  window.update.Simplify(kMaxUpdateRects);
  MarkForPaint(window);
  if (!include_children && (window.style & WS_CLIPCHILDREN)) return;
  for (HWND hwnd : window.children) {
    std::shared_ptr<Window> child = LookupWindow(hwnd);
    if (!child || !(child->style & WS_VISIBLE)) continue;
    InvalidateLocked(*child, OffsetRect(part, -child->x, -child->y), include_children);
  }
}

// The serial and the queue's paint hint stay as they are: validating must not look like a new
// invalidation to AfterPaint, and a hint left over only costs TakePaint one search.
void ValidateLocked(Window &window, const RECTL *rect, bool include_children) {
  if (rect) {
    window.update.Subtract(*rect);
  } else {
    window.update.Clear();
  }
  if (!include_children) return;
  for (HWND hwnd : window.children) {
    std::shared_ptr<Window> child = LookupWindow(hwnd);
    if (!child) continue;
    if (rect) {
      RECTL mine = OffsetRect(*rect, -child->x, -child->y);
      ValidateLocked(*child, &mine, true);
    } else {
      ValidateLocked(*child, nullptr, true);
    }
  }
}

void DropUpdateLocked(Window &window) { ValidateLocked(window, nullptr, true); }

// Takes TreeMutex() itself, so a caller that already holds it must use InvalidateLocked instead.
void InvalidateWindow(const std::shared_ptr<Window> &window, const RECTL *rect, bool include_children) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  InvalidateLocked(*window, rect ? *rect : WindowRectOf(*window), include_children);
}

bool TakePaint(MessageQueue &queue, const MessageFilter &filter, QMSG *out) {
  if (!filter.MessageMatches(WM_PAINT)) return false;
  // The hint is cleared before the search, not after it. An invalidation that arrives during or
  // after the search sets it again and is not lost.
  if (!queue.paint_hint.exchange(false)) return false;
  std::shared_ptr<Window> found;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
    for (HWND hwnd : desktop->children) {
      std::shared_ptr<Window> top = LookupWindow(hwnd);
      if (top && (found = FindDirtyLocked(top, queue))) break;
    }
  }
  if (!found) return false;
  // The hint is restored even when the filter then refuses the window, so a later call with
  // another filter searches again. The update region is not touched here; WinBeginPaint or
  // AfterPaint empties it.
  queue.paint_hint.store(true);  // there may be more
  if (!filter.WindowMatches(found->hwnd)) return false;
  *out = QMSG{};
  out->hwnd = found->hwnd;
  out->msg = WM_PAINT;
  return true;
}

uint64_t UpdateSerialOf(const std::shared_ptr<Window> &window) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return window->update_serial;
}

void AfterPaint(const std::shared_ptr<Window> &window, uint64_t serial_before) {
  // A procedure that neither validated nor invalidated again would get the
  // same WM_PAINT for ever.
  std::lock_guard<std::mutex> lock(TreeMutex());
  // With the serial at 7 before and after the call, what is left of the region is dropped. At 8
  // the window was invalidated meanwhile, so its region stays and brings another WM_PAINT.
  if (window->update_serial == serial_before) window->update.Clear();
}

// Copies the rectangles first and presents them without the lock. The sessions stay in the map, so
// a space still held is shown again at the next call.
void FlushHeldSpaces() {
  std::vector<std::pair<uint32_t, RECTL>> shows;
  {
    Sessions &sessions = TheSessions();
    std::lock_guard<std::mutex> lock(sessions.mutex);
    for (const auto &[hps, session] : sessions.by_ps)
      if (session.held && session.surface && !RectEmpty(session.dirty)) shows.emplace_back(session.surface, session.dirty);
  }
  for (const auto &[surface, rect] : shows) glue::Present(surface, rect);
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || hwnd == HWND_OBJECT) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  // For the desktop the rectangle and the flag are not used: each visible top-level window is
  // invalidated whole, with its children.
  if (hwnd == HWND_DESKTOP) {
    for (HWND top_handle : window->children)
      if (std::shared_ptr<Window> top = LookupWindow(top_handle)) InvalidateLocked(*top, WindowRectOf(*top), true);
    return TRUE;
  }
  InvalidateLocked(*window, prcl ? *prcl : WindowRectOf(*window), fIncludeChildren != FALSE);
  return TRUE;
}

BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  ValidateLocked(*window, prcl, fIncludeChildren != FALSE);
  return TRUE;
}

// Only reads the region. For an empty one the caller gets an all-zero rectangle and FALSE.
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  RECTL bounds = window->update.Bounds();
  if (prcl) *prcl = bounds;
  return RectEmpty(bounds) ? FALSE : TRUE;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  // Parents before children; the walk is bounded by what can be dirty.
  for (int round = 0; round < 4096; ++round) {
    std::shared_ptr<Window> dirty;
    {
      std::lock_guard<std::mutex> lock(TreeMutex());
      // Checked again in each round, because the procedure called in the last round may have
      // hidden the window.
      if (!VisibleLocked(*window)) return TRUE;
      // Unlike FindDirtyLocked this accepts windows of any queue; SendToWindow delivers the
      // message to them.
      std::function<std::shared_ptr<Window>(const std::shared_ptr<Window> &)> find =
          [&](const std::shared_ptr<Window> &at) -> std::shared_ptr<Window> {
        if (!(at->style & WS_VISIBLE)) return nullptr;
        if (!at->update.Empty()) return at;
        for (HWND child : at->children)
          if (std::shared_ptr<Window> record = LookupWindow(child))
            if (std::shared_ptr<Window> found = find(record)) return found;
        return nullptr;
      };
      dirty = find(window);
    }
    if (!dirty) return TRUE;
    uint64_t serial = UpdateSerialOf(dirty);
    // Sent without TreeMutex(), which WinBeginPaint in the procedure takes itself. AfterPaint then
    // empties the region unless it was invalidated again, so a window that invalidates itself on
    // each paint is what uses up the rounds.
    SendToWindow(dirty, WM_PAINT, nullptr, nullptr);
    AfterPaint(dirty, serial);
  }
  return TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return NULLHANDLE;
  Target target;
  Region update;
  {
    // Position, visible parts and update region are taken under one lock, and the region is
    // emptied in the same step. Whatever is invalidated later counts as new and brings another
    // WM_PAINT.
    std::lock_guard<std::mutex> lock(TreeMutex());
    target = TargetLocked(*window, (window->style & WS_CLIPCHILDREN) != 0);
    update = window->update;
    // The window may have shrunk since the region was collected.
    update.Intersect(WindowRectOf(*window));
    window->update.Clear();
  }
  Region clip = target.visible;
  clip.Intersect(update);
  // The caller gets the bounds of the whole update region, which can be larger than the clip when
  // other windows cover part of it.
  if (prclPaint) *prclPaint = update.Bounds();
  return OpenSpace(target, clip, hps, false);
}

BOOL APIENTRY WinEndPaint(HPS hps) { return CloseSpace(hps); }

HPS APIENTRY WinGetPS(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return NULLHANDLE;
  Target target;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    target = TargetLocked(*window, (window->style & WS_CLIPCHILDREN) != 0);
  }
  // The clip is all that is visible, and the update region stays pending. Being held, the space is
  // also shown by FlushHeldSpaces before its release.
  return OpenSpace(target, target.visible, NULLHANDLE, true);
}

BOOL APIENTRY WinReleasePS(HPS hps) { return CloseSpace(hps); }

LONG APIENTRY WinQuerySysColor(HWND, LONG clr, LONG) {
  plat::gpi::Rgb rgb = plat::gpi::system_color(clr);
  return rgb == plat::gpi::kNoColor ? 0 : static_cast<LONG>(rgb);
}

}  // extern "C"
