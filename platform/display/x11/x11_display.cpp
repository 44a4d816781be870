// The X11 display: connection, windows and their properties, pixels.
#include "x11_impl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/backend.h"
#include "platform/core/cp437.h"

namespace plat::display {
namespace {

// Protocol errors (a window gone between two requests, focus on a window the
// window manager has not mapped yet) are expected and harmless here.
int on_x_error(::Display *, XErrorEvent *error) {
  if (std::getenv("PLAT_DISPLAY_DEBUG"))
    std::fprintf(stderr, "os2plat: X error %d on request %d\n", error->error_code, error->request_code);
  return 0;
}

// Xlib calls this when a connection breaks, then the display's exit handler;
// neither ends the process.
int on_x_io_error(::Display *) { return 0; }

void on_x_io_exit(::Display *dpy, void *data) {
  auto *impl = static_cast<X11Display::Impl *>(data);
  // Set before wake(), so that the event thread finds the flag when it comes round. The other
  // methods test it before they issue X requests.
  impl->dead.store(true);
  // Xlib takes the display's user lock for this handler and, returning,
  // keeps it: every later call (XCloseDisplay too) would wait for it
  // forever.  Giving it back is harmless where Xlib does so itself.
  XUnlockDisplay(dpy);
  impl->owner->wake();  // the event thread delivers SessionEnd
}

const char *const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_MOTIF_WM_HINTS", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "UTF8_STRING", "CLIPBOARD", "TARGETS", "TEXT", "INCR",
    "_OS2PLAT_CLIPBOARD", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE", "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED", "_NET_WM_MOVERESIZE", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_DEMANDS_ATTENTION", "_NET_ACTIVE_WINDOW", "_NET_WM_USER_TIME",
};
// open() fills X11Atoms as if it were an array of Atom, so the names must stand in the order of
// its fields. This check catches a differing count, but not two names swapped.
static_assert(sizeof(kAtomNames) / sizeof(kAtomNames[0]) == sizeof(X11Atoms) / sizeof(Atom));

// Depth and storage size differ: a depth of 24 may be stored in 24 or 32 bits per pixel, and only
// the latter matches cairo's 32-bit words.
bool bits_per_pixel_is_32(::Display *dpy, int depth) {
  int count = 0;
  XPixmapFormatValues *formats = XListPixmapFormats(dpy, &count);
  bool found = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return found;
}

// Counts the zero bits below the mask: 0xFF00 gives 8. The test for a zero mask keeps the loop
// from running forever, and the result is then 0.
int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// The icon sizes offered to the desktop.
constexpr int kIconSides[] = {16, 32, 48};

// Scales an 8-bit channel to a visual's mask.
unsigned long channel(uint32_t value8, unsigned long mask) {
  // The + 127 rounds to the nearest step. With the mask 0xF800 the shift is 11 and max is 31, so
  // 255 becomes 31 << 11 = 0xF800, and 128 becomes (128 * 31 + 127) / 255 = 16 before the shift.
  int shift = shift_of(mask);
  unsigned long max = mask >> shift;
  return ((value8 * max + 127) / 255) << shift;
}

}  // namespace

// The caller holds mutex, and the pointer is good only while it does: destroy_surface() on another
// thread may free the surface afterwards.
X11Surface *X11Display::Impl::find(SurfaceId id) const {
  auto it = surfaces.find(id);
  return it == surfaces.end() ? nullptr : it->second.get();
}

std::unique_ptr<X11Display> X11Display::open(const std::string &name, std::string *why) {
  auto fail = [&](const std::string &reason) {
    if (why) *why = reason;
    return std::unique_ptr<X11Display>();
  };
  XInitThreads();
  ::Display *dpy = XOpenDisplay(name.c_str());
  if (!dpy) return fail("cannot open the X display \"" + name + "\"");
  auto impl = std::make_unique<Impl>();
  impl->dpy = dpy;
  impl->screen = DefaultScreen(dpy);
  impl->root = RootWindow(dpy, impl->screen);
  impl->visual = DefaultVisual(dpy, impl->screen);
  impl->depth = DefaultDepth(dpy, impl->screen);
  if (impl->visual->c_class != TrueColor || impl->depth < 15) {
    XCloseDisplay(dpy);
    return fail("the X display \"" + name + "\" has no true-colour visual");
  }
  impl->screen_width = DisplayWidth(dpy, impl->screen);
  impl->screen_height = DisplayHeight(dpy, impl->screen);
  impl->dots_per_inch = stated_dots_per_inch(dpy, impl->screen);
  impl->direct_pixels = bits_per_pixel_is_32(dpy, impl->depth) && impl->visual->red_mask == 0xFF0000 &&
                        impl->visual->green_mask == 0xFF00 && impl->visual->blue_mask == 0xFF;
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
  XInternAtoms(dpy, const_cast<char **>(kAtomNames), sizeof(X11Atoms) / sizeof(Atom), False,
               reinterpret_cast<Atom *>(&impl->atoms));
  // Held keys repeat as presses only, so a release means the key is up.
  XkbSetDetectableAutoRepeat(dpy, True, nullptr);
  // A window manager that starts or ends later shows on the root's properties.
  XSelectInput(dpy, impl->root, PropertyChangeMask);
  impl->check_window_manager();
  impl->gc = XCreateGC(dpy, impl->root, 0, nullptr);
  XSetForeground(dpy, impl->gc, BlackPixel(dpy, impl->screen));
  XSetGraphicsExposures(dpy, impl->gc, False);
  // Selection events reach a window whatever its event mask.
  impl->clip_window = XCreateSimpleWindow(dpy, impl->root, -10, -10, 1, 1, 0, 0, 0);
  long max_request = XExtendedMaxRequestSize(dpy);
  if (max_request == 0) max_request = XMaxRequestSize(dpy);
  impl->max_property_bytes = static_cast<size_t>(max_request) * 4 - 1024;
  XFlush(dpy);

  std::unique_ptr<X11Display> display(new X11Display(std::move(impl)));
  XSetIOErrorExitHandler(dpy, on_x_io_exit, display->impl_.get());
  display->impl_->thread = std::thread([d = display.get()] { d->run(); });
  return display;
}

X11Display::X11Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->owner = this; }

X11Display::~X11Display() {
  request_stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  ::Display *dpy = impl_->dpy;
  bool alive = !impl_->dead.load();
  if (alive) impl_->close_input_method();
  for (auto &[id, surface] : impl_->surfaces) {
    if (alive) XDestroyWindow(dpy, surface->window);
    impl_->drop_pixels(*surface);
  }
  if (alive) {
    for (::Cursor cursor : impl_->cursors)
      if (cursor) XFreeCursor(dpy, cursor);
    XDestroyWindow(dpy, impl_->clip_window);
  }
  // Both free memory on our side too; on a broken connection Xlib sends
  // nothing.
  XFreeGC(dpy, impl_->gc);
  XCloseDisplay(dpy);
}

bool X11Display::connected() const { return !impl_->dead.load(); }

// The size is the one read in open().
Rect X11Display::screen() const { return {0, 0, impl_->screen_width, impl_->screen_height}; }

double X11Display::dots_per_inch() const { return impl_->dots_per_inch; }

// Gives 0 for an unknown id.
unsigned long X11Display::window_of(SurfaceId id) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  X11Surface *surface = impl_->find(id);
  return surface ? surface->window : 0;
}

void X11Display::Impl::set_normal_hints(const X11Surface &surface) {
  // USPosition: the window manager puts the window where we say; the
  // minimum is the frame's smallest tracking size.
  XSizeHints hints = {};
  hints.flags = USPosition | USSize | PPosition | PSize;
  hints.x = surface.geometry.x;
  hints.y = top_of(surface.geometry);
  hints.width = surface.geometry.width;
  hints.height = surface.geometry.height;
  if (surface.min_width > 0 || surface.min_height > 0) {
    hints.flags |= PMinSize;
    hints.min_width = surface.min_width;
    hints.min_height = surface.min_height;
  }
  XSetWMNormalHints(dpy, surface.window, &hints);
}

// The type follows transient_for, so it must be set again whenever that field changes.
void X11Display::Impl::set_window_type(const X11Surface &surface) {
  Atom type = surface.transient_for ? atoms.net_wm_window_type_dialog : atoms.net_wm_window_type_normal;
  XChangeProperty(dpy, surface.window, atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&type), 1);
}

SurfaceId X11Display::create_surface(const SurfaceParams &params) {
  Impl &x = *impl_;
  if (x.dead.load()) return 0;
  auto surface = std::make_unique<X11Surface>();
  surface->geometry = clamp_geometry(params.geometry);
  surface->user = params.user;
  const Rect &g = surface->geometry;

  XSetWindowAttributes attributes = {};
  attributes.background_pixel = BlackPixel(x.dpy, x.screen);
  attributes.bit_gravity = SouthWestGravity;  // surfaces grow from the lower left
  attributes.event_mask = kSurfaceEventMask;
  Window window = XCreateWindow(x.dpy, x.root, g.x, x.top_of(g), g.width, g.height, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWBackPixel | CWBitGravity | CWEventMask,
                                &attributes);
  surface->window = window;

  x.set_normal_hints(*surface);
  XWMHints wm_hints = {};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(x.dpy, window, &wm_hints);
  XClassHint class_hint = {const_cast<char *>("record"), const_cast<char *>("record")};
  XSetClassHint(x.dpy, window, &class_hint);
  // The window manager may hand us the focus, and asks whether we still
  // answer before it offers to end a hung program.
  Atom protocols[] = {x.atoms.wm_delete_window, x.atoms.wm_take_focus, x.atoms.net_wm_ping};
  XSetWMProtocols(x.dpy, window, protocols, 3);
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
    XTextProperty machine = {reinterpret_cast<unsigned char *>(host), XA_STRING, 8, std::strlen(host)};
    XSetWMClientMachine(x.dpy, window, &machine);
  }
  // The layer draws its own title bar and borders.
  long motif[5] = {2 /* decorations field valid */, 0, 0 /* no decorations */, 0, 0};
  XChangeProperty(x.dpy, window, x.atoms.motif_wm_hints, x.atoms.motif_wm_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(motif), 5);
  long pid = getpid();
  XChangeProperty(x.dpy, window, x.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&pid), 1);

  std::lock_guard<std::mutex> lock(x.mutex);
  if (X11Surface *owner = x.find(params.transient_for)) {
    surface->transient_for = params.transient_for;
    XSetTransientForHint(x.dpy, window, owner->window);
  }
  x.set_window_type(*surface);
  x.make_input_context(*surface);
  SurfaceId id = x.next_id++;
  surface->id = id;
  x.by_window[window] = id;
  x.surfaces[id] = std::move(surface);
  XFlush(x.dpy);
  nudge_if_queued();
  return id;
}

void X11Display::destroy_surface(SurfaceId id) {
  Impl &x = *impl_;
  std::lock_guard<std::mutex> lock(x.mutex);
  auto it = x.surfaces.find(id);
  if (it == x.surfaces.end()) return;
  std::unique_ptr<X11Surface> surface = std::move(it->second);
  x.surfaces.erase(it);
  x.by_window.erase(surface->window);
  if (x.pending_focus == id) x.pending_focus = 0;
  for (auto &[other_id, other] : x.surfaces)
    if (other->transient_for == id) other->transient_for = 0;
  if (!x.dead.load()) {
    x.drop_input_context(*surface);
    XDestroyWindow(x.dpy, surface->window);
    XFlush(x.dpy);
  }
  x.drop_pixels(*surface);
  nudge_if_queued();
}

// A surface keeps its pixels, here and on the server, only while it is
// shown: a hidden window (the Posted Events desktop, say, for most of a
// session) costs no image.  Showing it again paints it whole.
bool X11Display::Impl::keep_pixels(X11Surface &surface) {
  if (surface.image) return true;
  if (surface.backing) return bring_back_image(surface);  // shown already, its image let go of
  const Rect &g = surface.geometry;
  surface.image = make_image(g.width, g.height);
  if (!surface.image) return false;
  surface.presented.forget();
  surface.backing = XCreatePixmap(dpy, surface.window, g.width, g.height, depth);
  XFillRectangle(dpy, surface.backing, gc, 0, 0, g.width, g.height);
  return true;
}

void X11Display::Impl::drop_pixels(X11Surface &surface) {
  if (surface.backing && !dead.load()) XFreePixmap(dpy, surface.backing);
  surface.backing = 0;
  if (surface.image) cairo_surface_destroy(surface.image);
  surface.image = nullptr;
}

cairo_surface_t *X11Display::image(SurfaceId id) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  X11Surface *surface = impl_->find(id);
  if (!surface) return nullptr;
  if (!surface->image && surface->backing) {
    impl_->bring_back_image(*surface);
    nudge();  // the reply may have brought events in behind the event thread's back
  }
  surface->last_used_ms = monotonic_ms();
  return surface->image;
}

// Copies a part of the image to the same place in the backing pixmap, with top counted from the
// upper edge. The caller holds mutex, has clipped the rectangle to the image and has flushed
// cairo.
void X11Display::Impl::put_pixels(X11Surface &surface, int x, int top, int width, int height) {
  cairo_surface_t *image = surface.image;
  int image_width = cairo_image_surface_get_width(image);
  int image_height = cairo_image_surface_get_height(image);
  int stride = cairo_image_surface_get_stride(image);
  unsigned char *data = cairo_image_surface_get_data(image);
  if (direct_pixels) {
    // cairo's ARGB32 words are what a 24-bit true-colour server stores.
    XImage *ximage = XCreateImage(dpy, visual, depth, ZPixmap, 0, reinterpret_cast<char *>(data), image_width,
                                  image_height, 32, stride);
    if (!ximage) return;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The words are in this machine's byte order; stating it lets Xlib swap them for a server of
    // the other order.
    ximage->byte_order = LSBFirst;
#else
    ximage->byte_order = MSBFirst;
#endif
    // The XImage spans the whole cairo image, so source and target coordinates are the same and
    // nothing is copied on our side first.
    XPutImage(dpy, surface.backing, gc, ximage, x, top, x, top, width, height);
    ximage->data = nullptr;  // cairo's, not ours to free
    XDestroyImage(ximage);
    return;
  }
  // Other true-colour visuals: convert pixel by pixel.
  XImage *ximage = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (!ximage) return;
  // Allocated with malloc because XDestroyImage releases the data with free. Xlib has worked out
  // bytes_per_line itself, since 0 was passed for it above.
  ximage->data = static_cast<char *>(std::malloc(static_cast<size_t>(ximage->bytes_per_line) * height));
  if (!ximage->data) {
    XDestroyImage(ximage);
    return;
  }
  for (int row = 0; row < height; ++row) {
    const auto *pixels = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(top + row) * stride);
    for (int column = 0; column < width; ++column) {
      uint32_t p = pixels[x + column];
      unsigned long value = channel((p >> 16) & 0xFF, visual->red_mask) |
                            channel((p >> 8) & 0xFF, visual->green_mask) | channel(p & 0xFF, visual->blue_mask);
      XPutPixel(ximage, column, row, value);
    }
  }
  // This XImage holds only the rectangle, so the source starts at 0, 0, unlike in the direct case.
  XPutImage(dpy, surface.backing, gc, ximage, 0, 0, x, top, width, height);
  XDestroyImage(ximage);
}

bool X11Display::present(SurfaceId id, const Rect &rect) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  if (!surface->image) return true;  // hidden, or nothing drawn since its image was let go of
  int height = cairo_image_surface_get_height(surface->image);
  Rect clipped = clip_rect(rect, cairo_image_surface_get_width(surface->image), height);
  if (clipped.width == 0) return true;
  cairo_surface_flush(surface->image);
  int top = flip_y(clipped.y, clipped.height, height);
  // Only what differs from the pixels already put goes to the server.
  Rect put = surface->presented.changed(surface->image, {clipped.x, top, clipped.width, clipped.height});
  if (put.width == 0) return true;  // a space held open shown again unchanged: no use of the image
  surface->last_used_ms = monotonic_ms();
  x.put_pixels(*surface, put.x, put.y, put.width, put.height);
  XCopyArea(x.dpy, surface->backing, surface->window, x.gc, put.x, put.y, put.width, put.height, put.x, put.y);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_geometry(SurfaceId id, const Rect &geometry) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  Rect g = clamp_geometry(geometry);
  Rect old = surface->geometry;
  bool resized = g.width != old.width || g.height != old.height;
  if (resized && !surface->image && surface->backing) {
    if (!x.bring_back_image(*surface)) return false;
    nudge();
  }
  if (surface->image && resized) {
    cairo_surface_t *image = regrow_image(surface->image, g.width, g.height);
    if (!image) return false;
    cairo_surface_destroy(surface->image);
    surface->image = image;
    surface->presented.forget();
    Pixmap backing = XCreatePixmap(x.dpy, surface->window, g.width, g.height, x.depth);
    XFillRectangle(x.dpy, backing, x.gc, 0, 0, g.width, g.height);
    XCopyArea(x.dpy, surface->backing, backing, x.gc, 0, 0, old.width, old.height, 0, g.height - old.height);
    XFreePixmap(x.dpy, surface->backing);
    surface->backing = backing;
  }
  surface->geometry = g;
  x.set_normal_hints(*surface);
  // The layer following a window manager's move asks for nothing: the
  // request would reach the window manager behind its next move and take
  // the window back.
  if (g == surface->reported) {
    XFlush(x.dpy);
    nudge_if_queued();
    return true;
  }
  surface->reported = Rect{};
  // Configure events from before this request describe a place we have left.
  surface->configure_serial = NextRequest(x.dpy);
  XMoveResizeWindow(x.dpy, surface->window, g.x, x.top_of(g), g.width, g.height);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_visible(SurfaceId id, bool visible) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  if (visible && !x.keep_pixels(*surface)) return false;
  surface->mapped = visible;
  if (visible) {
    // A window shown without being activated asks the window manager not
    // to give it the keyboard (user time 0); one being activated carries
    // the time of the input that asked for it.
    long user_time = x.pending_focus == id ? static_cast<long>(x.last_input_time.load()) : 0;
    if (x.pending_focus == id && user_time == 0) {
      XDeleteProperty(x.dpy, surface->window, x.atoms.net_wm_user_time);
    } else {
      XChangeProperty(x.dpy, surface->window, x.atoms.net_wm_user_time, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(&user_time), 1);
    }
    XMapWindow(x.dpy, surface->window);
    x.note_map_asked(*surface);
    // Without a window manager the window is on the screen now; a pending
    // activation can take effect at once (and again on MapNotify).
    if (x.pending_focus == id) XSetInputFocus(x.dpy, surface->window, RevertToParent, CurrentTime);
  } else {
    XWithdrawWindow(x.dpy, surface->window, x.screen);
    x.drop_pixels(*surface);
  }
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::raise(SurfaceId id) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  XRaiseWindow(x.dpy, surface->window);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::lower(SurfaceId id) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  XLowerWindow(x.dpy, surface->window);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::activate(SurfaceId id) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  // The server refuses focus for a window that is not viewable: remember
  // the wish and repeat it when the window maps.
  x.pending_focus = surface->viewable ? 0 : id;
  if (surface->viewable && x.wm_running.load()) {
    // The window manager keeps its own idea of the active window (and
    // raises, or brings back, what it activates).
    x.send_to_root(surface->window, x.atoms.net_active_window, 1, static_cast<long>(x.last_input_time.load()), 0,
                   0, 0);
  }
  if (surface->mapped) XSetInputFocus(x.dpy, surface->window, RevertToParent, CurrentTime);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_title(SurfaceId id, std::string_view cp437) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::string utf8 = cp437::to_utf8(cp437);
  std::string latin1 = cp437::to_latin1(cp437);
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  auto bytes = [](const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); };
  int utf8_size = static_cast<int>(utf8.size()), latin1_size = static_cast<int>(latin1.size());
  for (Atom name : {x.atoms.net_wm_name, x.atoms.net_wm_icon_name})
    XChangeProperty(x.dpy, surface->window, name, x.atoms.utf8_string, 8, PropModeReplace, bytes(utf8), utf8_size);
  for (Atom name : {XA_WM_NAME, XA_WM_ICON_NAME})
    XChangeProperty(x.dpy, surface->window, name, XA_STRING, 8, PropModeReplace, bytes(latin1), latin1_size);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_icon(SurfaceId id, int width, int height, const uint32_t *argb) {
  Impl &x = *impl_;
  if (x.dead.load() || !argb || width < 1 || height < 1 || width > 256 || height > 256) return false;
  // Task bars, switchers and title bars pick the size they show from the
  // sizes offered; format-32 properties travel as longs in Xlib.
  std::vector<long> data;
  for (int side : kIconSides) {
    std::vector<uint32_t> scaled = scale_argb(argb, width, height, side, side);
    if (scaled.empty()) return false;
    data.push_back(side);
    data.push_back(side);
    for (uint32_t pixel : scaled) data.push_back(static_cast<long>(pixel));
  }
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  XChangeProperty(x.dpy, surface->window, x.atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(data.data()), static_cast<int>(data.size()));
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_transient_for(SurfaceId id, SurfaceId owner) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  X11Surface *owner_surface = owner ? x.find(owner) : nullptr;
  if (!surface || owner == id || (owner && !owner_surface)) return false;
  surface->transient_for = owner;
  if (owner_surface) {
    XSetTransientForHint(x.dpy, surface->window, owner_surface->window);
  } else {
    XDeleteProperty(x.dpy, surface->window, XA_WM_TRANSIENT_FOR);
  }
  x.set_window_type(*surface);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::set_cursor(SurfaceId id, Cursor cursor) {
  static const unsigned kShapes[] = {XC_left_ptr, XC_xterm, XC_watch, XC_fleur, XC_sb_v_double_arrow,
                                     XC_sb_h_double_arrow, XC_bottom_right_corner, XC_bottom_left_corner};
  Impl &x = *impl_;
  auto index = static_cast<size_t>(cursor);
  if (x.dead.load() || index >= std::size(kShapes)) return false;
  std::lock_guard<std::mutex> lock(x.mutex);
  X11Surface *surface = x.find(id);
  if (!surface) return false;
  if (!x.cursors[index]) x.cursors[index] = XCreateFontCursor(x.dpy, kShapes[index]);
  XDefineCursor(x.dpy, surface->window, x.cursors[index]);
  XFlush(x.dpy);
  nudge_if_queued();
  return true;
}

bool X11Display::pointer_position(int &px, int &py) {
  Impl &x = *impl_;
  if (x.dead.load()) return false;
  Window root_return = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned mask = 0;
  bool ok = XQueryPointer(x.dpy, x.root, &root_return, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  nudge_if_queued();
  if (!ok) return false;
  px = root_x;
  py = x.screen_height - 1 - root_y;
  return true;
}

void X11Display::beep() {
  Impl &x = *impl_;
  if (x.dead.load()) return;
  XBell(x.dpy, 0);
  XFlush(x.dpy);
  nudge_if_queued();
}

}  // namespace plat::display
