// The X11 display's event thread: X events to seam events.
#include <poll.h>
#include <pthread.h>

#include "platform/display/backend.h"
#include "x11_impl.h"

namespace plat::display {
namespace {

// Runs the event thread's loop and turns X events into seam events. run() alternates between
// emptying Xlib's queue through pump() and sleeping in poll() on the X connection, the wake
// descriptor and the session descriptor. pump() hands events to handle(), which routes clipboard
// traffic away, finds the surface under the mutex and passes copies of its data on, so events are
// delivered with the mutex released. Y coordinates are flipped on the way, because the seam counts
// upwards from the bottom and X downwards from the top.
uint16_t buttons_of_state(unsigned state) {
  uint16_t buttons = 0;
  if (state & Button1Mask) buttons |= 1;  // left
  if (state & Button3Mask) buttons |= 2;  // right
  if (state & Button2Mask) buttons |= 4;  // middle
  return buttons;
}

// The modifier state after a modifier key's own press or release.
uint16_t mods_after(uint16_t mods, Key key, bool down) {
  // X reports the modifiers as they were just before the event, so a Shift press arrives without
  // ShiftMask and its release still with it. The bit is therefore added on press and removed on
  // release. Any other key gives bit 0, which leaves mods unchanged both ways.
  uint16_t bit = key == Key::Shift ? ModShift : key == Key::Ctrl ? ModCtrl : key == Key::Alt ? ModAlt : 0;
  return down ? mods | bit : mods & static_cast<uint16_t>(~bit);
}

}  // namespace

void X11Display::run() {
  // Named, so that a look at the process's threads shows which one wakes.
  pthread_setname_np(pthread_self(), "plat-x11");
  Impl &x = *impl_;
  int x_fd = ConnectionNumber(x.dpy);
  while (!stop_requested()) {
    x.pump();
    if (x.dead.load() && !x.session_end_sent) {
      x.session_end_sent = true;
      Event event;
      event.type = EventType::SessionEnd;
      deliver(event);
    }
    pollfd fds[3] = {{x.dead.load() ? -1 : x_fd, POLLIN, 0}, {wake_fd(), POLLIN, 0}, {session_fd(), POLLIN, 0}};
    // No time-out of its own: a thread that reads a reply may pull events
    // into Xlib's queue behind our back, but every such call nudges us
    // afterwards when it did (nudge_if_queued).  Only a new window no
    // window manager has answered yet sets one.
    poll(fds, 3, x.remap_unanswered());
    bool woken = drain_wakes();
    bool signalled = drain_session_signals();
    if (stop_requested()) break;
    if (signalled) {
      Event event;
      event.type = EventType::SessionEnd;
      deliver(event);
    }
    if (woken) {
      Event event;
      event.type = EventType::Wake;
      deliver(event);
    }
  }
}

void X11Display::nudge_if_queued() {
  Impl &x = *impl_;
  if (x.dead.load() || XEventsQueued(x.dpy, QueuedAlready) > 0) nudge();
}

void X11Display::Impl::pump() {
  while (!dead.load() && XPending(dpy) > 0) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == MotionNotify) {
      // Only the latest position of a burst of motion matters.
      XEvent next;
      while (XPending(dpy) > 0) {
        XPeekEvent(dpy, &next);
        // Peeking leaves the first event that does not match in the queue, so order is kept:
        // motion, motion, press becomes the second motion, then the press.
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(dpy, &event);
      }
    }
    handle(event);
  }
}

void X11Display::Impl::handle(XEvent &event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (filtered_by_input_method(event)) return;
  if (event.xany.window == clip_window) {
    handle_clipboard_event(event);
    return;
  }
  if (event.xany.window == root) {
    if (event.type == PropertyNotify && (event.xproperty.atom == atoms.net_supporting_wm_check ||
                                         event.xproperty.atom == atoms.net_supported))
      check_window_manager();
    return;
  }
  SurfaceId id = 0;
  uint64_t user = 0;
  int image_height = 0;
  Rect geometry;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = by_window.find(event.xany.window);
    if (it == by_window.end()) return;  // destroyed meanwhile
    X11Surface *surface = find(it->second);
    id = surface->id;
    user = surface->user;
    image_height = surface->geometry.height;
    geometry = surface->geometry;
  }
  handle_surface_event(event, id, user, image_height, geometry);
}

void X11Display::Impl::handle_surface_event(XEvent &xe, SurfaceId id, uint64_t user, int image_height,
                                            const Rect &geometry) {
  Event event;
  event.surface = id;
  event.user = user;
  switch (xe.type) {
    case KeyPress:
    case KeyRelease:
      handle_key(xe.xkey, id, user);
      return;
    case ButtonPress:
    case ButtonRelease:
      handle_button(xe.xbutton, id, user, image_height);
      return;
    case MotionNotify:
      event.type = EventType::MouseMove;
      event.time_ms = static_cast<uint32_t>(xe.xmotion.time);
      event.x = xe.xmotion.x;
      event.y = image_height - 1 - xe.xmotion.y;
      event.screen_x = xe.xmotion.x_root;
      event.screen_y = screen_height - 1 - xe.xmotion.y_root;
      event.mods = mods_of_state(xe.xmotion.state);
      event.buttons = buttons_of_state(xe.xmotion.state);
      break;
    case xlib::kFocusIn:
    case xlib::kFocusOut: {
      // Focus moving inside the window, or borrowed by a grab, is no change.
      const XFocusChangeEvent &f = xe.xfocus;
      if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer ||
          f.detail == NotifyInferior || f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone)
        return;
      if (xe.type == xlib::kFocusIn) {
        if (focused == id) return;
        focused = id;
        event.type = EventType::FocusIn;
      } else {
        if (focused != id) return;
        focused = 0;
        keys_down.reset();
        composing.reset();
        event.type = EventType::FocusOut;
      }
      focus_input_context(id, xe.type == xlib::kFocusIn);
      break;
    }
    case xlib::kExpose: {
      const XExposeEvent &e = xe.xexpose;
      {
        std::lock_guard<std::mutex> lock(mutex);
        X11Surface *surface = find(id);
        if (surface && surface->backing)
          XCopyArea(dpy, surface->backing, surface->window, gc, e.x, e.y, e.width, e.height, e.x, e.y);
      }
      XFlush(dpy);
      event.type = EventType::Expose;
      event.rect = {e.x, flip_y(e.y, e.height, image_height), e.width, e.height};
      break;
    }
    case ConfigureNotify:
      handle_configure(xe.xconfigure, id, user, geometry);
      return;
    case MapNotify:
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (X11Surface *surface = find(id)) {
          // A window manager may have placed a new window by its own
          // rules: it goes where the layer put it.
          if (!surface->ever_viewable && wm_running.load()) {
            const Rect &g = surface->geometry;
            surface->configure_serial = NextRequest(dpy);
            XMoveResizeWindow(dpy, surface->window, g.x, top_of(g), g.width, g.height);
            XFlush(dpy);
          }
          surface->viewable = surface->ever_viewable = true;
        }
      }
      apply_pending_focus(id);
      return;
    case UnmapNotify: {
      std::lock_guard<std::mutex> lock(mutex);
      if (X11Surface *surface = find(id)) surface->viewable = false;
      return;
    }
    case ClientMessage:
      handle_client_message(xe.xclient, id, user);
      return;
    case PropertyNotify:
      if (xe.xproperty.atom == atoms.wm_state) handle_wm_state(id, user);
      return;
    default:
      return;
  }
  deliver(event);
}

void X11Display::Impl::handle_key(XKeyEvent &key, SurfaceId id, uint64_t user) {
  bool down = key.type == KeyPress;
  if (release_of_filtered_key(key)) return;
  KeySym sym = 0;
  last_input_time.store(key.time);
  std::string utf8;
  bool through_method = down && look_up_press(key, id, sym, utf8);
  if (!through_method) {
    char text[32];
    XLookupString(&key, text, sizeof text, &sym, nullptr);
  }
  if (through_method && key.keycode == 0) {
    // What the input method composed (after a dead key, a compose
    // sequence, or from its own window) comes on a made-up press.
    deliver_committed(key, id, user, utf8);
    return;
  }
  Event event;
  event.type = down ? EventType::KeyDown : EventType::KeyUp;
  event.surface = id;
  event.user = user;
  event.time_ms = static_cast<uint32_t>(key.time);
  event.scancode = static_cast<uint16_t>(key.keycode);
  event.key = key_of_keysym(sym);
  event.mods = mods_after(mods_of_state(key.state), event.key, down);
  if (event.key != Key::None) {
    event.codepoint = char_of_key(event.key);
  } else {
    event.codepoint = typed_char(sym, utf8, event.mods);
  }
  fill_char(event);
  unsigned code = key.keycode & 0xFF;
  event.repeat = down && keys_down.test(code);
  keys_down.set(code, down);
  deliver(event);
}

// The character a key types.  With Ctrl or Alt it is the letter on the key
// (the text would be a control character); otherwise the text the input
// method gave, which knows the keyboard's layout and the locale.
char32_t X11Display::Impl::typed_char(KeySym sym, const std::string &utf8, uint16_t mods) {
  if (mods & (ModCtrl | ModAlt)) return unicode_of_keysym(sym);
  std::u32string chars = decode_utf8(utf8);
  if (chars.empty() || chars[0] < 0x20 || chars[0] == 0x7F) return unicode_of_keysym(sym);
  return chars[0];
}

void X11Display::Impl::deliver_committed(const XKeyEvent &key, SurfaceId id, uint64_t user, const std::string &utf8) {
  for (char32_t c : decode_utf8(utf8)) {
    Event event;
    event.surface = id;
    event.user = user;
    event.time_ms = static_cast<uint32_t>(key.time);
    event.key = c == U'\r' ? Key::Enter : c == U'\t' ? Key::Tab : Key::None;
    event.codepoint = c;
    fill_char(event);
    for (EventType type : {EventType::KeyDown, EventType::KeyUp}) {
      event.type = type;
      deliver(event);
    }
  }
}

void X11Display::Impl::handle_button(XButtonEvent &button, SurfaceId id, uint64_t user, int image_height) {
  last_input_time.store(button.time);
  Event event;
  event.surface = id;
  event.user = user;
  event.time_ms = static_cast<uint32_t>(button.time);
  event.x = button.x;
  event.y = image_height - 1 - button.y;
  event.screen_x = button.x_root;
  event.screen_y = screen_height - 1 - button.y_root;
  event.mods = mods_of_state(button.state);
  event.buttons = buttons_of_state(button.state);
  bool down = button.type == ButtonPress;
  switch (button.button) {
    case Button1: event.button = MouseButton::Left; break;
    case Button2: event.button = MouseButton::Middle; break;
    case Button3: event.button = MouseButton::Right; break;
    case Button4:
    case Button5:
      // The wheel: one press per notch, the release says nothing more.
      if (!down) return;
      event.type = EventType::Wheel;
      event.wheel = button.button == Button4 ? 1 : -1;
      deliver(event);
      return;
    default: return;
  }
  event.type = down ? EventType::MouseDown : EventType::MouseUp;
  if (down) event.clicks = clicks.press(id, event.button, event.x, event.y, event.time_ms);
  deliver(event);
}

void X11Display::Impl::handle_configure(XConfigureEvent &c, SurfaceId id, uint64_t user, const Rect &geometry) {
  {
    // While the layer drags a window, events of its earlier moves are
    // stale; and what a window manager does with a window before it first
    // shows it (a 1 x 1 window being reparented) is no place of the
    // window's, nor is a size of a pel that nobody asked for.
    std::lock_guard<std::mutex> lock(mutex);
    X11Surface *surface = find(id);
    if (!surface || c.serial < surface->configure_serial || !surface->ever_viewable) return;
    if ((c.width <= 1 || c.height <= 1) && (geometry.width > 1 || geometry.height > 1)) return;
  }
  int root_x = c.x, root_y = c.y;
  if (!c.send_event) {
    // A real event gives the position in the parent, which a window
    // manager may have put around us.
    Window child = 0;
    if (!XTranslateCoordinates(dpy, c.window, root, 0, 0, &root_x, &root_y, &child)) return;
  }
  Rect actual = {root_x, screen_height - (root_y + c.height), c.width, c.height};
  if (actual == geometry) return;  // our own move or size
  {
    std::lock_guard<std::mutex> lock(mutex);
    X11Surface *surface = find(id);
    if (!surface) return;
    surface->reported = actual;
  }
  Event event;
  event.type = EventType::Configure;
  event.surface = id;
  event.user = user;
  event.rect = actual;
  deliver(event);
}

// Carries out a focus request that had to wait, because X refuses the focus to a window that is
// not viewable. Zero means no request, which works because ids start at 1.
void X11Display::Impl::apply_pending_focus(SurfaceId id) {
  std::lock_guard<std::mutex> lock(mutex);
  if (pending_focus != id) return;
  // Cleared before the lookup, so a request for a destroyed surface does not linger.
  pending_focus = 0;
  if (X11Surface *surface = find(id)) {
    XSetInputFocus(dpy, surface->window, RevertToParent, CurrentTime);
    XFlush(dpy);
  }
}

}  // namespace plat::display
