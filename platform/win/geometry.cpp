// Tree walks over window places: origins, visibility, what lies under a
// point; and the calls that only read places.
#include "geometry.h"

#include <algorithm>
#include <atomic>

#include "display_glue.h"

namespace plat::win {

// Works out where windows are by following parent handles from record to record. A window's place
// is stored relative to its parent, so a screen position is the sum of the places along the chain.
// The walks end at a root window or when a lookup finds nothing, and each has its own answer for a
// broken chain. The exported calls find their records first and then hold TreeMutex while they
// read places.
std::shared_ptr<Window> TopLevelLocked(const Window &window) {
  if (IsRoot(window.hwnd)) return nullptr;
  std::shared_ptr<Window> at = LookupWindow(window.hwnd);
  // Depth bound: the tree has no loops, but a record being unlinked may
  // briefly point nowhere.
  for (int depth = 0; at && depth < 4096; ++depth) {
    if (at->parent == HWND_DESKTOP) return at;
    if (at->parent == HWND_OBJECT || at->parent == 0) return nullptr;
    at = LookupWindow(at->parent);
  }
  return nullptr;
}

POINTL ScreenOriginLocked(const Window &window) {
  POINTL origin{0, 0};
  if (IsRoot(window.hwnd)) return origin;
  origin.x = window.x;
  origin.y = window.y;
  // A child at 5, 7 in a top-level window at 100, 200 gives 105, 207. If a parent's record is
  // gone, the sum so far is returned.
  for (HWND at = window.parent; at && !IsRoot(at);) {
    std::shared_ptr<Window> parent = LookupWindow(at);
    if (!parent) break;
    origin.x += parent->x;
    origin.y += parent->y;
    at = parent->parent;
  }
  return origin;
}

bool VisibleLocked(const Window &window) {
  if (window.hwnd == HWND_DESKTOP) return true;
  if (window.hwnd == HWND_OBJECT || !(window.style & WS_VISIBLE)) return false;
  for (HWND at = window.parent;;) {
    if (at == HWND_DESKTOP) return true;
    std::shared_ptr<Window> parent = LookupWindow(at);
    // A chain that breaks or ends at HWND_OBJECT counts as hidden, so only a walk that reaches the
    // desktop gives true.
    if (!parent || at == HWND_OBJECT || !(parent->style & WS_VISIBLE)) return false;
    at = parent->parent;
  }
}

bool DisabledLocked(const Window &window) {
  if (IsRoot(window.hwnd)) return false;
  if (window.style & WS_DISABLED) return true;
  for (HWND at = window.parent; at && !IsRoot(at);) {
    std::shared_ptr<Window> parent = LookupWindow(at);
    // A broken chain counts as enabled here, unlike in VisibleLocked, where it counts as hidden.
    if (!parent) return false;
    if (parent->style & WS_DISABLED) return true;
    at = parent->parent;
  }
  return false;
}

bool IsWithinLocked(HWND inner, HWND outer) {
  if (!inner || !outer) return false;
  for (HWND at = inner; at;) {
    if (at == outer) return true;
    // Tested after the comparison, so that a root can itself be the outer window.
    if (IsRoot(at)) return false;
    std::shared_ptr<Window> window = LookupWindow(at);
    if (!window) return false;
    at = window->parent;
  }
  return false;
}

namespace {

bool Contains(const Window &window, const POINTL &point) {
  // The right and top edges are outside: a window with x = 10 and cx = 20 holds 10 to 29.
  // Neighbours that touch therefore never both contain a point.
  return point.x >= window.x && point.x < window.x + window.cx && point.y >= window.y &&
         point.y < window.y + window.cy;
}

// The topmost visible child of parent under point (parent coordinates);
// transparent windows let the point through.
std::shared_ptr<Window> ChildAtLocked(const Window &parent, const POINTL &point) {
  // The list is searched from its front, so the first match is the topmost child.
  for (HWND hwnd : parent.children) {
    std::shared_ptr<Window> child = LookupWindow(hwnd);
    if (child && (child->style & WS_VISIBLE) && !child->transparent && Contains(*child, point)) return child;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Window> DeepestAtLocked(const std::shared_ptr<Window> &window, POINTL &point) {
  std::shared_ptr<Window> at = window;
  for (;;) {
    // Each step down moves the point into the child's coordinates, since that child's own children
    // are placed relative to it. The point 50, 40 becomes 20, 30 in a child at 30, 10.
    std::shared_ptr<Window> child = ChildAtLocked(*at, point);
    if (!child) return at;
    point.x -= child->x;
    point.y -= child->y;
    at = child;
  }
}

}  // namespace plat::win

using namespace plat::win;

namespace {

// The screen's size as the system values give it (the display sets them).
RECTL ScreenRect() {
  return RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
}

// Counts the default places handed out. It is atomic because threads may ask at the same time
// without a lock.
std::atomic<unsigned> g_task_places{0};

}  // namespace

extern "C" {

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  if (!prclDest) return FALSE;
  if (hwnd == HWND_DESKTOP) {
    *prclDest = ScreenRect();
    return TRUE;
  }
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  *prclDest = WindowRectOf(*window);
  return TRUE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  if (cwpt < 0 || (cwpt > 0 && !prgptl)) return FALSE;
  // A null handle stands for the desktop, whose origin is 0, 0.
  std::shared_ptr<Window> from = LookupWindow(hwndFrom ? hwndFrom : HWND_DESKTOP);
  std::shared_ptr<Window> to = LookupWindow(hwndTo ? hwndTo : HWND_DESKTOP);
  if (!from || !to) return FALSE;
  POINTL a, b;
  {
    // Both origins are read under one lock, so they belong to the same state of the tree.
    std::lock_guard<std::mutex> lock(TreeMutex());
    a = ScreenOriginLocked(*from);
    b = ScreenOriginLocked(*to);
  }
  for (LONG i = 0; i < cwpt; ++i) {
    // With origins 100, 50 and 30, 20, the point 5, 5 becomes 75, 35.
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

HWND APIENTRY WinWindowFromPoint(HWND hwnd, const POINTL *pptl, BOOL fChildren) {
  if (!pptl) return NULLHANDLE;
  std::shared_ptr<Window> parent = LookupWindow(hwnd);
  if (!parent) return NULLHANDLE;
  // The screen size is queried before TreeMutex is taken; a window's own size has to be read under
  // it.
  RECTL bounds = hwnd == HWND_DESKTOP ? ScreenRect() : RECTL{0, 0, 0, 0};
  std::lock_guard<std::mutex> lock(TreeMutex());
  if (hwnd != HWND_DESKTOP) bounds = WindowRectOf(*parent);
  POINTL point = *pptl;
  if (point.x < bounds.xLeft || point.x >= bounds.xRight || point.y < bounds.yBottom || point.y >= bounds.yTop)
    return NULLHANDLE;
  if (fChildren) return DeepestAtLocked(parent, point)->hwnd;
  // Only direct children are looked at here; if none is hit, the answer is the given window
  // itself.
  for (HWND child_handle : parent->children) {
    std::shared_ptr<Window> child = LookupWindow(child_handle);
    if (child && (child->style & WS_VISIBLE) && point.x >= child->x && point.x < child->x + child->cx &&
        point.y >= child->y && point.y < child->y + child->cy)
      return child_handle;
  }
  return hwnd;
}

BOOL APIENTRY WinQueryTaskSizePos(HAB, ULONG, PSWP pswp) {
  if (!pswp) return FALSE;
  RECTL screen = ScreenRect();
  LONG cx = screen.xRight * 3 / 4, cy = screen.yTop * 3 / 4;
  LONG step = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  // Places cascade down and to the right and start again after eight. On a 1024 x 768 screen a
  // window is 768 x 576; with a step of 24, place 0 is at 0, 192 and place 3 at 72, 120. The bound
  // of 0 below keeps the lower edge on the screen.
  LONG place = static_cast<LONG>(g_task_places.fetch_add(1) % 8);
  *pswp = SWP{};
  pswp->fl = SWP_MOVE | SWP_SIZE;
  pswp->cx = cx;
  pswp->cy = cy;
  pswp->x = step * place;
  pswp->y = std::max<LONG>(0, screen.yTop - cy - step * place);
  return TRUE;
}

BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  return glue::PointerPosition(pptl) ? TRUE : FALSE;
}

}  // extern "C"
