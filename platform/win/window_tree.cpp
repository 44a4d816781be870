// Creating and destroying windows, and walking the window tree.
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "dispatch.h"
#include "display_glue.h"
#include "focus.h"
#include "geometry.h"
#include "paint.h"
#include "queue.h"
#include "timers.h"
#include "trace.h"
#include "window.h"
#include "window_pos.h"

namespace plat::win {
namespace {

// Class style bits that become window style bits of every window of the
// class (they share positions with the WS_ bits).
constexpr ULONG kInheritedClassStyles = CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// Children made by WM_DESTROY handlers while their parent goes are
// destroyed too; this bounds a handler that keeps making new ones.
constexpr int kMaxChildRounds = 64;

std::vector<HWND> ChildrenOf(const Window &window) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  return window.children;
}

// Clears the owner link of every window that the destroyed one owned.
void ForgetOwner(HWND owner) {
  ForEachWindow([owner](const std::shared_ptr<Window> &window) {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->owner == owner) window->owner = 0;
  });
}

// Takes the window out of the tree and the table; its record lives on
// while someone still holds it (a procedure that is running).
void Unlink(const std::shared_ptr<Window> &window) {
  if (window->queue) StopTimersOfWindow(*window->queue, window->hwnd);
  ForgetOwner(window->hwnd);
  ForgetFocusOf(window->hwnd);
  uint32_t surface;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (std::shared_ptr<Window> parent = LookupWindow(window->parent)) UnlinkChild(*parent, window->hwnd);
    window->parent = 0;
    window->owner = 0;
    window->update.Clear();
    surface = window->surface;
    window->surface = 0;
  }
  glue::DestroySurface(surface);
  RemoveWindow(window->hwnd);
}

std::atomic<uint64_t> g_next_serial{1};

// The surface of the top-level window that holds `owner`, for dialogs.
uint32_t OwnerSurface(HWND owner) {
  std::shared_ptr<Window> record = LookupWindow(owner);
  if (!record) return 0;
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> top = TopLevelLocked(*record);
  return top ? top->surface : 0;
}

// A new top-level window is a surface of its own, made before WM_CREATE so
// the window can draw and measure from the start.
void GiveSurface(const std::shared_ptr<Window> &window, HWND owner) {
  LONG x, y, cx, cy;
  std::string title;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    x = window->x, y = window->y, cx = window->cx, cy = window->cy;
    title = window->text;
  }
  uint32_t surface = glue::CreateSurface(window->hwnd, x, y, cx, cy, OwnerSurface(owner), title);
  std::lock_guard<std::mutex> lock(TreeMutex());
  window->surface = surface;
}

// A window made visible shows itself: painted, and on the screen.
void ShowNewWindow(const std::shared_ptr<Window> &window, HWND insert_behind) {
  uint32_t surface = 0;
  bool top_level, visible;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    top_level = window->parent == HWND_DESKTOP;
    visible = (window->style & WS_VISIBLE) != 0;
    surface = window->surface;
    if (VisibleLocked(*window)) InvalidateLocked(*window, WindowRectOf(*window), true);
  }
  if (!top_level || !surface) return;
  if (insert_behind != HWND_TOP) RestackAbove(window->hwnd);
  if (visible) glue::SetVisible(surface, true);
}

void DestroyChildren(const Window &window, bool notify);

// Children first, each after its own children, then WM_DESTROY to the
// window itself: a child's WM_DESTROY may still use its parent's data.
void DestroyTree(const std::shared_ptr<Window> &window, bool notify_self, bool notify_children) {
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->life == Life::Destroying) return;
    window->life = Life::Destroying;
    window->style &= ~WS_VISIBLE;
  }
  DestroyChildren(*window, notify_children);
  if (notify_self) SendToWindow(window, WM_DESTROY, nullptr, nullptr);
  DestroyChildren(*window, notify_children);
  Unlink(window);
}

void DestroyChildren(const Window &window, bool notify) {
  for (int round = 0; round < kMaxChildRounds; ++round) {
    std::vector<HWND> children = ChildrenOf(window);
    if (children.empty()) return;
    for (HWND child : children) {
      std::shared_ptr<Window> record = LookupWindow(child);
      if (record) DestroyTree(record, notify, notify);
    }
  }
}

}  // namespace

void DestroyWindowsOfQueue(MessageQueue &queue, bool notify) {
  // The windows of the queue whose parent is not one of them: destroying
  // those takes the rest.
  for (int round = 0; round < kMaxChildRounds; ++round) {
    std::vector<std::shared_ptr<Window>> tops;
    ForEachWindow([&](const std::shared_ptr<Window> &window) {
      if (window->queue.get() != &queue) return;
      HWND parent;
      {
        std::lock_guard<std::mutex> lock(TreeMutex());
        parent = window->parent;
      }
      std::shared_ptr<Window> parent_record = LookupWindow(parent);
      if (!parent_record || parent_record->queue.get() != &queue) tops.push_back(window);
    });
    if (tops.empty()) return;
    for (auto &window : tops) DestroyTree(window, notify, notify);
  }
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                              LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                              PVOID pCtlData, PVOID pPresParams) {
  std::shared_ptr<MessageQueue> queue = CurrentQueueShared();
  if (!queue) return NULLHANDLE;  // a thread needs a queue to own windows
  std::shared_ptr<const WindowClass> window_class = FindClass(pszClass);
  std::shared_ptr<Window> parent = LookupWindow(hwndParent);
  if (!window_class || !parent) return NULLHANDLE;

  auto window = std::make_shared<Window>();
  window->window_class = window_class;
  window->queue = queue;
  window->proc = window_class->proc;
  window->style = flStyle | (window_class->style & kInheritedClassStyles);
  window->id = static_cast<USHORT>(id);
  window->x = x;
  window->y = y;
  window->cx = std::max<LONG>(cx, 0);
  window->cy = std::max<LONG>(cy, 0);
  // While neither minimised nor maximised the restore words follow the place.
  window->restore[0] = static_cast<USHORT>(x);
  window->restore[1] = static_cast<USHORT>(y);
  window->restore[2] = static_cast<USHORT>(window->cx);
  window->restore[3] = static_cast<USHORT>(window->cy);
  window->serial = g_next_serial.fetch_add(1);
  window->text = pszName ? pszName : "";
  window->words.assign((window_class->cb_window_data + 3) / 4, 0);
  HWND hwnd = AddWindow(window);
  if (!hwnd) return NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (parent->life == Life::Destroying) {
      RemoveWindow(hwnd);
      return NULLHANDLE;
    }
    window->parent = hwndParent;
    std::shared_ptr<Window> owner = IsRoot(hwndOwner) ? nullptr : LookupWindow(hwndOwner);
    window->owner = owner && owner->life != Life::Destroying ? hwndOwner : 0;
    LinkChild(*parent, hwnd, hwndInsertBehind);
  }
  if (hwndParent == HWND_DESKTOP) {
    GiveSurface(window, hwndOwner);
    glue::WatchSession();
  }

  CREATESTRUCT create = {hwndParent, pszClass,  pszName, flStyle, x,        y,          cx,
                         cy,         hwndOwner, hwndInsertBehind, id, pCtlData, pPresParams};
  if (CallWindowProcedure(window, WM_CREATE, pCtlData, &create, Delivery::Sent)) {
    // The procedure refused and has set up nothing to undo, so it gets no
    // WM_DESTROY; children it made are destroyed in the ordinary way.
    if (trace::Enabled()) trace::Note("creation refused", hwnd);
    DestroyTree(window, false, true);
    return NULLHANDLE;
  }
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->life == Life::Destroying) return NULLHANDLE;  // destroyed itself meanwhile
    window->life = Life::Alive;
  }
  if ((cx != 0 || cy != 0) && WinIsWindow(0, hwnd))
    SendToWindow(window, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
  if (!WinIsWindow(0, hwnd)) return NULLHANDLE;
  ShowNewWindow(window, hwndInsertBehind);
  return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return FALSE;
  if (window->queue.get() != CurrentQueue()) return FALSE;
  // The focus leaves while the windows can still hear of it.
  FocusLeaving(hwnd);
  std::shared_ptr<Window> parent;
  RECTL covered{0, 0, 0, 0};
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->parent != HWND_DESKTOP && VisibleLocked(*window)) {
      parent = LookupWindow(window->parent);
      covered = {window->x, window->y, window->x + window->cx, window->y + window->cy};
    }
  }
  DestroyTree(window, true, true);
  // What the window covered shows its parent and siblings again.
  if (parent) InvalidateWindow(parent, &covered, true);
  return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) { return LookupWindow(hwnd) ? TRUE : FALSE; }

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return NULLHANDLE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  switch (cmd) {
    case QW_PARENT:
      return window->parent;
    case QW_OWNER:
      return window->owner;
    case QW_TOP:
      return window->children.empty() ? NULLHANDLE : window->children.front();
    case QW_BOTTOM:
      return window->children.empty() ? NULLHANDLE : window->children.back();
    case QW_NEXT:
    case QW_PREV: {
      std::shared_ptr<Window> parent = LookupWindow(window->parent);
      if (!parent) return NULLHANDLE;
      const auto &siblings = parent->children;
      auto self = std::find(siblings.begin(), siblings.end(), hwnd);
      if (self == siblings.end()) return NULLHANDLE;
      if (cmd == QW_NEXT) return self + 1 == siblings.end() ? NULLHANDLE : *(self + 1);
      return self == siblings.begin() ? NULLHANDLE : *(self - 1);
    }
    case QW_FRAMEOWNER: {
      std::shared_ptr<Window> owner = LookupWindow(window->owner);
      return owner && owner->parent == window->parent ? window->owner : NULLHANDLE;
    }
    default:
      return NULLHANDLE;
  }
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
  std::shared_ptr<Window> parent = LookupWindow(hwndParent);
  if (!parent) return NULLHANDLE;
  for (HWND child : ChildrenOf(*parent)) {
    std::shared_ptr<Window> record = LookupWindow(child);
    if (!record) continue;
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (record->id == static_cast<USHORT>(id)) return child;
  }
  return NULLHANDLE;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
  if (!hwndParent) return FALSE;
  std::lock_guard<std::mutex> lock(TreeMutex());
  for (HWND at = hwnd; at;) {
    if (at == hwndParent) return TRUE;
    std::shared_ptr<Window> window = LookupWindow(at);
    if (!window) return FALSE;
    at = window->parent;
  }
  return FALSE;
}

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  std::shared_ptr<Window> parent = LookupWindow(hwndNewParent);
  if (!window || !parent || IsRoot(hwnd)) return FALSE;
  if (WinIsChild(hwndNewParent, hwnd)) return FALSE;  // would make a loop
  uint32_t old_surface = 0;
  bool to_desktop;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    if (window->life == Life::Destroying || parent->life == Life::Destroying) return FALSE;
    if (std::shared_ptr<Window> old_parent = LookupWindow(window->parent)) {
      if (VisibleLocked(*window))
        InvalidateLocked(*old_parent, {window->x, window->y, window->x + window->cx, window->y + window->cy}, true);
      UnlinkChild(*old_parent, hwnd);
    }
    to_desktop = hwndNewParent == HWND_DESKTOP;
    if (!to_desktop) {
      old_surface = window->surface;
      window->surface = 0;
    }
    window->parent = hwndNewParent;
    LinkChild(*parent, hwnd, HWND_TOP);
  }
  // Only top-level windows have surfaces of their own.
  glue::DestroySurface(old_surface);
  bool needs_surface;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    needs_surface = to_desktop && !window->surface;
  }
  if (needs_surface) {
    GiveSurface(window, WinQueryWindow(hwnd, QW_OWNER));
    ShowNewWindow(window, HWND_TOP);
  } else {
    std::lock_guard<std::mutex> lock(TreeMutex());
    InvalidateLocked(*window, WindowRectOf(*window), true);
  }
  return TRUE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd) || hwnd == hwndNewOwner) return FALSE;
  std::shared_ptr<Window> owner = IsRoot(hwndNewOwner) ? nullptr : LookupWindow(hwndNewOwner);
  if (hwndNewOwner && !IsRoot(hwndNewOwner) && !owner) return FALSE;
  uint32_t surface;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    window->owner = owner ? hwndNewOwner : 0;
    surface = window->parent == HWND_DESKTOP ? window->surface : 0;
  }
  // An owned top-level window stays above its owner on the screen.
  if (surface) glue::SetTransientFor(surface, owner ? OwnerSurface(hwndNewOwner) : 0);
  return TRUE;
}

HWND APIENTRY WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }

HWND APIENTRY WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return NULLHANDLE;
  return window->queue ? window->queue->hab : CurrentAnchorBlock();
}

BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return FALSE;
  if (ppid) *ppid = static_cast<PID>(getpid());
  if (ptid) *ptid = window->queue ? window->queue->tid : 0;
  return TRUE;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || !pfnwp || IsRoot(hwnd)) return nullptr;
  return window->proc.exchange(pfnwp);
}

}  // extern "C"
