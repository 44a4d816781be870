// The X11 display under a window manager: finding one, handing it the
// drags of our own frames, minimising, maximising, urgency and the
// protocols it speaks to us (WM_TAKE_FOCUS, _NET_WM_PING, WM_STATE).
#include <algorithm>

#include "platform/display/backend.h"
#include "x11_impl.h"

namespace plat::display {
namespace {

// _NET_WM_MOVERESIZE directions.
long DirectionOf(Drag drag) {
  switch (drag) {
    case Drag::TopLeft: return 0;
    case Drag::Top: return 1;
    case Drag::TopRight: return 2;
    case Drag::Right: return 3;
    case Drag::BottomRight: return 4;
    case Drag::Bottom: return 5;
    case Drag::BottomLeft: return 6;
    case Drag::Left: return 7;
    case Drag::Move: return 8;
  }
  return 8;
}

// A window property of 32-bit items; empty when it is not there.
std::vector<unsigned long> ReadLongs(::Display *dpy, Window window, Atom property, Atom type, long max_items) {
  std::vector<unsigned long> values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(dpy, window, property, 0, max_items, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // Format-32 items come as longs in Xlib.
    const auto *items = reinterpret_cast<const unsigned long *>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

// EWMH source indication: a normal application.
constexpr long kSourceApplication = 1;

}  // namespace

void X11Display::Impl::check_window_manager() {
  // A running window manager names its check window on the root, and the
  // window names itself (a stale property from one that died does not).
  bool running = false, drags = false;
  std::vector<unsigned long> check = ReadLongs(dpy, root, atoms.net_supporting_wm_check, XA_WINDOW, 1);
  if (!check.empty()) {
    std::vector<unsigned long> self = ReadLongs(dpy, check[0], atoms.net_supporting_wm_check, XA_WINDOW, 1);
    running = !self.empty() && self[0] == check[0];
  }
  if (running) {
    std::vector<unsigned long> supported = ReadLongs(dpy, root, atoms.net_supported, XA_ATOM, 4096);
    drags = std::find(supported.begin(), supported.end(), atoms.net_wm_moveresize) != supported.end();
  }
  wm_running.store(running);
  wm_can_drag.store(drags);
}

void X11Display::Impl::send_to_root(Window window, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Display::Impl::change_net_state(const X11Surface &surface, long action, Atom first, Atom second) {
  if (surface.mapped && wm_running.load()) {
    send_to_root(surface.window, atoms.net_wm_state, action, static_cast<long>(first), static_cast<long>(second),
                 kSourceApplication, 0);
    return;
  }
  // A withdrawn window keeps its wishes in the property itself, which the
  // window manager reads when it is mapped.
  std::vector<unsigned long> states = ReadLongs(dpy, surface.window, atoms.net_wm_state, XA_ATOM, 64);
  for (Atom state : {first, second}) {
    if (!state) continue;
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    if (action == 1) states.push_back(state);
  }
  std::vector<long> items(states.begin(), states.end());
  XChangeProperty(dpy, surface.window, atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(items.data()), static_cast<int>(items.size()));
}

void X11Display::Impl::set_urgency_hint(const X11Surface &surface) {
  XWMHints *old = XGetWMHints(dpy, surface.window);
  XWMHints hints = old ? *old : XWMHints{};
  if (old) XFree(old);
  hints.flags = surface.urgent ? hints.flags | XUrgencyHint : hints.flags & ~XUrgencyHint;
  XSetWMHints(dpy, surface.window, &hints);
  change_net_state(surface, surface.urgent ? 1 : 0, atoms.net_wm_state_demands_attention);
}

bool X11Display::window_manager() const { return impl_->wm_running.load(); }

bool X11Display::begin_drag(SurfaceId id, Drag drag, int screen_x, int screen_y) {
  Impl &x = *impl_;
  if (x.dead.load() || !x.wm_running.load() || !x.wm_can_drag.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface || !surface->viewable) return false;
  // The press grabbed the pointer for us: the window manager needs it.
  XUngrabPointer(x.dpy, CurrentTime);
  x.send_to_root(surface->window, x.atoms.net_wm_moveresize, screen_x, x.screen_height - 1 - screen_y,
                 DirectionOf(drag), Button1, kSourceApplication);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_minimized(SurfaceId id, bool minimized) {
  Impl &x = *impl_;
  if (x.dead.load() || !x.wm_running.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  if (surface->iconic == minimized) return true;  // the window manager's own doing, followed
  surface->iconic = minimized;
  if (minimized) {
    if (surface->mapped) {
      XIconifyWindow(x.dpy, surface->window, x.screen);
    } else {
      // Shown later: it starts minimised.
      XWMHints *old = XGetWMHints(x.dpy, surface->window);
      XWMHints hints = old ? *old : XWMHints{};
      if (old) XFree(old);
      hints.flags |= StateHint;
      hints.initial_state = IconicState;
      XSetWMHints(x.dpy, surface->window, &hints);
    }
  } else {
    XWMHints *old = XGetWMHints(x.dpy, surface->window);
    XWMHints hints = old ? *old : XWMHints{};
    if (old) XFree(old);
    hints.flags |= StateHint;
    hints.initial_state = NormalState;
    XSetWMHints(x.dpy, surface->window, &hints);
    if (surface->mapped) XMapWindow(x.dpy, surface->window);
  }
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_maximized(SurfaceId id, bool maximized) {
  Impl &x = *impl_;
  if (x.dead.load() || !x.wm_running.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  x.change_net_state(*surface, maximized ? 1 : 0, x.atoms.net_wm_state_maximized_vert,
                     x.atoms.net_wm_state_maximized_horz);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_min_size(SurfaceId id, int width, int height) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  width = std::clamp(width, 0, 16384), height = std::clamp(height, 0, 16384);
  if (surface->min_width == width && surface->min_height == height) return true;
  surface->min_width = width;
  surface->min_height = height;
  x.set_normal_hints(*surface);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_urgent(SurfaceId id, bool urgent) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  if (surface->urgent == urgent) return true;
  surface->urgent = urgent;
  x.set_urgency_hint(*surface);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

void X11Display::Impl::handle_client_message(XClientMessageEvent &message, SurfaceId id, uint64_t user) {
  if (message.message_type != atoms.wm_protocols || message.format != 32) return;
  const Atom protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms.net_wm_ping) {
    // Answered at once: the window manager only wants to know we live.
    XEvent reply;
    reply.xclient = message;
    reply.xclient.window = root;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    XFlush(dpy);
    return;
  }
  if (protocol == atoms.wm_take_focus) {
    // The window manager gives us the keyboard: take it on the window it
    // names, with its time stamp.
    std::lock_guard<std::mutex> lock(mutex);
    X11Surface *surface = find(id);
    if (surface && surface->viewable)
      XSetInputFocus(dpy, surface->window, RevertToParent, static_cast<Time>(message.data.l[1]));
    XFlush(dpy);
    return;
  }
  if (protocol == atoms.wm_delete_window) {
    Event event;
    event.type = EventType::Close;
    event.surface = id;
    event.user = user;
    deliver(event);
  }
}

void X11Display::Impl::handle_wm_state(SurfaceId id, uint64_t user) {
  Window window = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    X11Surface *surface = find(id);
    if (!surface) return;
    window = surface->window;
  }
  std::vector<unsigned long> state = ReadLongs(dpy, window, atoms.wm_state, atoms.wm_state, 2);
  if (state.empty()) return;  // withdrawn: the layer hid it
  const bool iconic = state[0] == IconicState;
  {
    std::lock_guard<std::mutex> lock(mutex);
    X11Surface *surface = find(id);
    // Our own wish coming true is no news.
    if (!surface || !surface->mapped || surface->iconic == iconic) return;
    surface->iconic = iconic;
  }
  Event event;
  event.type = iconic ? EventType::Minimize : EventType::Restore;
  event.surface = id;
  event.user = user;
  deliver(event);
}

// A window manager that is still starting up may lose the map request of a
// window the program shows meanwhile (openbox does): the window would stay
// off the screen, at the size it was created with, for the whole session.
// A new window the manager has not put on the screen after a while is
// asked for again, with its place, waiting twice as long each time.
constexpr uint32_t kFirstMapWaitMs = 2000;
constexpr uint32_t kLongestMapWaitMs = 32000;

void X11Display::Impl::note_map_asked(X11Surface &surface) {
  if (surface.ever_viewable || !wm_running.load()) return;
  surface.map_asked_ms = monotonic_ms();
  surface.map_wait_ms = kFirstMapWaitMs;
}

int X11Display::Impl::remap_unanswered() {
  std::lock_guard<std::mutex> lock(mutex);
  if (dead.load() || !wm_running.load()) return -1;
  const uint32_t now = monotonic_ms();
  int64_t next = -1;
  bool asked = false;
  for (auto &[id, surface] : surfaces) {
    X11Surface &s = *surface;
    if (!s.mapped || s.ever_viewable || s.iconic || s.map_wait_ms == 0) continue;
    uint32_t waited = now - s.map_asked_ms;
    if (waited < s.map_wait_ms) {
      int64_t left = s.map_wait_ms - waited;
      if (next < 0 || left < next) next = left;
      continue;
    }
    const Rect &g = s.geometry;
    s.configure_serial = NextRequest(dpy);
    XMoveResizeWindow(dpy, s.window, g.x, top_of(g), g.width, g.height);
    XMapWindow(dpy, s.window);
    asked = true;
    s.map_asked_ms = now;
    s.map_wait_ms = std::min(s.map_wait_ms * 2, kLongestMapWaitMs);
    if (next < 0 || s.map_wait_ms < next) next = s.map_wait_ms;
  }
  if (asked) XFlush(dpy);
  return static_cast<int>(next);
}

}  // namespace plat::display
