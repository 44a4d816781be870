// The window record and the window tree.
//
// Every window is a typed Window record behind a 32-bit handle.  The two
// roots, HWND_DESKTOP and HWND_OBJECT, are records too, kept outside the
// handle table under exactly those handle values.  Parent, children (in
// z-order, topmost first) and owner are explicit links by handle, so a
// stale link is detected instead of followed.
//
// All mutable fields are guarded by TreeMutex(); the window procedure is
// atomic so a send reads it without the lock.  No lock is ever held while a
// window procedure runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/win.h"
#include "region.h"

namespace plat::win {

struct MessageQueue;

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cb_window_data = 0;
};

enum class Life { Creating, Alive, Destroying };

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<const WindowClass> window_class;  // as registered when the window was made
  std::shared_ptr<MessageQueue> queue;              // fixed for life; null for the roots
  std::atomic<PFNWP> proc{nullptr};

  // Guarded by TreeMutex().
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // z-order, topmost first
  USHORT id = 0;
  ULONG style = 0;
  // Position in the parent and size, as given at creation; the frame and
  // display code keeps them current.
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::string text;
  std::vector<uintptr_t> words;  // one slot per 4 bytes of window data
  USHORT restore[4] = {0, 0, 0, 0};  // QWS_XRESTORE .. QWS_CYRESTORE
  USHORT minimize[2] = {0, 0};       // QWS_XMINIMIZE, QWS_YMINIMIZE
  Life life = Life::Creating;
  uint64_t serial = 0;  // creation order

  // Display and painting (display_glue.cpp, paint.cpp), guarded by
  // TreeMutex() like the rest.
  uint32_t surface = 0;       // top-level windows: their display surface
  Region update;              // window coordinates
  uint64_t update_serial = 0; // bumped by every invalidation
  HWND last_focus = 0;        // top-level windows: the focus they give back
  bool update_off = false;    // hidden by WinEnableWindowUpdate(FALSE)
  std::map<ULONG, std::string> pres_params;  // WinSetPresParam: attribute -> bytes
  // Drawn over what lies behind it and never hit by the mouse (a group
  // box): it clips neither its siblings below nor its parent.
  bool transparent = false;
};

std::mutex &TreeMutex();

// The record of a window or of a root; null for anything else.
std::shared_ptr<Window> LookupWindow(HWND hwnd);
bool IsRoot(HWND hwnd);

// Handle table access for creation and destruction.
HWND AddWindow(const std::shared_ptr<Window> &window);
void RemoveWindow(HWND hwnd);
// Calls f(window) for every window of the table (not the roots), outside
// the table's lock.
void ForEachWindow(const std::function<void(const std::shared_ptr<Window> &)> &f);

// Tree links; the caller holds TreeMutex().
void LinkChild(Window &parent, HWND child, HWND insert_behind);
void UnlinkChild(Window &parent, HWND child);

// Window classes.
std::shared_ptr<const WindowClass> FindClass(const char *name);

// Marks a window as transparent (see Window::transparent).
void SetTransparent(HWND hwnd, bool transparent);

}  // namespace plat::win
