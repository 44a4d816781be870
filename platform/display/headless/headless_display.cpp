// The headless display: images in memory, input from test hooks.
#include "headless_display.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/core/cp437.h"

namespace plat::display {

// Owns both images: callers draw on painted, and only present() copies pixels from there to shown.
// Either may still be null when create_surface() gives up halfway, hence the checks in the
// destructor.
struct HeadlessDisplay::Surface {
  SurfaceState state;
  cairo_surface_t *painted = nullptr;
  cairo_surface_t *shown = nullptr;

  ~Surface() {
    if (painted) cairo_surface_destroy(painted);
    if (shown) cairo_surface_destroy(shown);
  }
};

namespace {

// Leaves width and height alone on failure, so the caller's defaults survive.
bool parse_screen(const char *text, int &width, int &height) {
  if (!text) return false;
  int w = 0, h = 0;
  char tail = 0;
  // The extra %c catches trailing characters: "800x600" converts two items and passes, "800x600a"
  // converts three and is refused.
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < 64 || h < 64 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return false;
  width = w, height = h;
  return true;
}

bool is_mouse(EventType type) {
  return type == EventType::MouseDown || type == EventType::MouseUp ||
         type == EventType::MouseMove || type == EventType::Wheel;
}

bool is_key(EventType type) { return type == EventType::KeyDown || type == EventType::KeyUp; }

// Button number n takes bit n - 1, so 1 gives 1 and 3 gives 4. None must be handled apart, as it
// has no bit to shift to.
uint16_t button_bit(MouseButton button) {
  return button == MouseButton::None ? 0 : static_cast<uint16_t>(1u << (static_cast<int>(button) - 1));
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(int width, int height)
    : width_(std::clamp(width, 64, kMaxSurfaceSide)), height_(std::clamp(height, 64, kMaxSurfaceSide)) {
  // Started in the body, once all members exist, because run() uses this object straight away.
  thread_ = std::thread([this] { run(); });
}

std::unique_ptr<HeadlessDisplay> HeadlessDisplay::from_env() {
  int width = 1024, height = 768;
  const char *spec = std::getenv("PLAT_SCREEN");
  if (spec && *spec && !parse_screen(spec, width, height))
    std::fprintf(stderr, "os2plat: PLAT_SCREEN=\"%s\" is not WxH (64..16384); using 1024x768\n", spec);
  return std::make_unique<HeadlessDisplay>(width, height);
}

// The thread must be joined before the members go, since run() works on this object. The stop
// request has to come first or the join would not end.
HeadlessDisplay::~HeadlessDisplay() {
  request_stop();
  if (thread_.joinable()) thread_.join();
}

// Wake-ups and session signals come in on pipes; this thread turns them
// into events, as the X11 backend's event thread does.
void HeadlessDisplay::run() {
  while (!stop_requested()) {
    pollfd fds[2] = {{wake_fd(), POLLIN, 0}, {session_fd(), POLLIN, 0}};
    // The one-second timeout bounds how long a stop request can go unseen. A failed poll, such as
    // one interrupted by a signal, just goes round again.
    if (poll(fds, 2, 1000) < 0) continue;
    // Both pipes are drained before either result is acted on, and each pass delivers at most one
    // event of each kind, the session end ahead of the wake-up.
    bool woken = drain_wakes();
    bool session_ended = drain_session_signals();
    if (stop_requested()) break;
    if (session_ended) {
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

// Ids start at 1, so 0 gives null like any unknown id. The pointer holds good only until the
// surface is erased, which is why callers keep the lock while using it.
HeadlessDisplay::Surface *HeadlessDisplay::find(SurfaceId id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

SurfaceId HeadlessDisplay::create_surface(const SurfaceParams &params) {
  Rect geometry = clamp_geometry(params.geometry);
  auto surface = std::make_unique<Surface>();
  surface->painted = make_image(geometry.width, geometry.height);
  surface->shown = make_image(geometry.width, geometry.height);
  // Nothing is registered yet, so returning here lets the unique_ptr free whichever image was
  // made. 0 is never a valid id.
  if (!surface->painted || !surface->shown) return 0;
  surface->state.geometry = geometry;
  surface->state.user = params.user;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An unknown owner does not fail the call; the surface is simply created without one.
  if (params.transient_for && find(params.transient_for)) surface->state.transient_for = params.transient_for;
  SurfaceId id = next_id_++;
  surfaces_[id] = std::move(surface);
  // New surfaces start on top of the stack but hidden. Each id in surfaces_ has exactly one entry
  // in stack_, and other methods rely on that.
  stack_.push_back(id);
  return id;
}

// Frees both images, so pointers got from image() or presented() die here. Focus is dropped
// without a FocusOut event, and an unknown id is ignored.
void HeadlessDisplay::destroy_surface(SurfaceId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!surfaces_.erase(id)) return;
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
  if (active_ == id) active_ = 0;
  if (pending_active_ == id) pending_active_ = 0;
  // Surfaces owned by this one stay alive but lose their owner, so transient_for does not keep an
  // id that is gone.
  for (auto &[other, surface] : surfaces_)
    if (surface->state.transient_for == id) surface->state.transient_for = 0;
}

// The surface keeps ownership of the image. Fetch it again after a set_geometry() that changes the
// size, as that replaces the image and destroys the old one.
cairo_surface_t *HeadlessDisplay::image(SurfaceId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  return surface ? surface->painted : nullptr;
}

bool HeadlessDisplay::present(SurfaceId id, const Rect &rect) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  const Rect &g = surface->state.geometry;
  Rect clipped = clip_rect(rect, g.width, g.height);
  // Nothing to show still counts as success, but presents and last_present keep their values.
  if (clipped.width == 0) return true;
  cairo_surface_flush(surface->painted);
  cairo_t *cr = cairo_create(surface->shown);
  // SOURCE replaces the old pixels instead of blending over them, so shown matches painted exactly
  // inside the rectangle.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface->painted, 0, 0);
  // Cairo counts rows from the top, so the rectangle's y goes through flip_y() with the surface
  // height first.
  cairo_rectangle(cr, clipped.x, flip_y(clipped.y, clipped.height, g.height), clipped.width, clipped.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface->shown);
  ++surface->state.presents;
  surface->state.last_present = clipped;
  return true;
}

bool HeadlessDisplay::set_geometry(SurfaceId id, const Rect &geometry) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  Rect g = clamp_geometry(geometry);
  Rect &current = surface->state.geometry;
  // A plain move keeps the images, and with them any pointers callers hold.
  if (g.width != current.width || g.height != current.height) {
    cairo_surface_t *painted = regrow_image(surface->painted, g.width, g.height);
    cairo_surface_t *shown = regrow_image(surface->shown, g.width, g.height);
    // Both new images must exist before either old one is destroyed, so a failure leaves the
    // surface with its former size, position and pixels.
    if (!painted || !shown) {
      if (painted) cairo_surface_destroy(painted);
      if (shown) cairo_surface_destroy(shown);
      return false;
    }
    cairo_surface_destroy(surface->painted);
    cairo_surface_destroy(surface->shown);
    surface->painted = painted;
    surface->shown = shown;
  }
  current = g;
  return true;
}

bool HeadlessDisplay::set_visible(SurfaceId id, bool visible) {
  std::vector<Event> events;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Surface *surface = find(id);
    if (!surface) return false;
    surface->state.visible = visible;
    // Completes an earlier activate() on a hidden surface: activate(5) only records 5, and showing
    // 5 then moves the focus there.
    if (visible && pending_active_ == id) {
      pending_active_ = 0;
      focus_to(id, events);
    } else if (!visible && active_ == id) {
      // A hidden window keeps no focus; nobody has it until one is activated.
      focus_to(0, events);
    }
  }
  // Events gathered under the lock are delivered after it is released, so the sink may wait on
  // another thread that needs this display.
  for (const Event &event : events) deliver(event);
  return true;
}

// Queues FocusOut for the old surface before FocusIn for the new one, and nothing if the focus
// does not move. With id 0 only the FocusOut is queued. The user value is copied now, since the
// surface may be gone by delivery.
void HeadlessDisplay::focus_to(SurfaceId id, std::vector<Event> &out) {
  if (active_ == id) return;
  if (Surface *previous = find(active_)) {
    Event event;
    event.type = EventType::FocusOut;
    event.surface = active_;
    event.user = previous->state.user;
    out.push_back(event);
  }
  active_ = id;
  if (Surface *next = find(id)) {
    Event event;
    event.type = EventType::FocusIn;
    event.surface = id;
    event.user = next->state.user;
    out.push_back(event);
  }
}

bool HeadlessDisplay::raise(SurfaceId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!find(id)) return false;
  // Removing the id before adding it again keeps a single entry per surface. Raising changes
  // neither focus nor visibility.
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
  stack_.push_back(id);
  return true;
}

bool HeadlessDisplay::lower(SurfaceId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!find(id)) return false;
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
  stack_.insert(stack_.begin(), id);
  return true;
}

bool HeadlessDisplay::activate(SurfaceId id) {
  std::vector<Event> events;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Surface *surface = find(id);
    if (!surface) return false;
    if (surface->state.visible) {
      // A visible surface takes the focus at once and cancels any request still waiting for a
      // hidden one.
      pending_active_ = 0;
      focus_to(id, events);
    } else {
      // The current surface keeps the focus meanwhile. Only one request is remembered, so a later
      // activate() replaces it.
      pending_active_ = id;  // as a server would: focus once it is shown
    }
  }
  for (const Event &event : events) deliver(event);
  return true;
}

bool HeadlessDisplay::set_title(SurfaceId id, std::string_view cp437) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  surface->state.title.assign(cp437);
  return true;
}

bool HeadlessDisplay::set_icon(SurfaceId id, int width, int height, const uint32_t *argb) {
  if (!argb || width < 1 || height < 1 || width > 256 || height > 256) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  // The pixels are copied, so the caller may free argb afterwards. It must hold width * height
  // values; a 32x32 icon reads 1024.
  surface->state.icon.assign(argb, argb + static_cast<size_t>(width) * height);
  surface->state.icon_width = width;
  surface->state.icon_height = height;
  return true;
}

// Negative sizes are stored as 0. The minimum is only recorded for tests to read; set_geometry()
// does not apply it.
bool HeadlessDisplay::set_min_size(SurfaceId id, int width, int height) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  surface->state.min_width = std::max(width, 0);
  surface->state.min_height = std::max(height, 0);
  return true;
}

bool HeadlessDisplay::set_urgent(SurfaceId id, bool urgent) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  surface->state.urgent = urgent;
  return true;
}

// Owner 0 removes the link. Unlike create_surface(), an unknown owner is an error here, as is a
// surface owning itself.
bool HeadlessDisplay::set_transient_for(SurfaceId id, SurfaceId owner) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface || owner == id || (owner && !find(owner))) return false;
  surface->state.transient_for = owner;
  return true;
}

bool HeadlessDisplay::set_cursor(SurfaceId id, Cursor cursor) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  surface->state.cursor = cursor;
  return true;
}

// Reports where the last accepted mouse event was, or 0,0 before the first one.
bool HeadlessDisplay::pointer_position(int &x, int &y) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  x = pointer_x_, y = pointer_y_;
  return true;
}

// The limit applies to the CP437 bytes, before conversion; the stored UTF-8 may be longer.
// Oversized text leaves the old clipboard in place.
bool HeadlessDisplay::set_clipboard_text(std::string_view cp437) {
  if (cp437.size() > kMaxClipboardBytes) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  clipboard_ = cp437::to_utf8(cp437);
  clipboard_set_ = true;
  return true;
}

void HeadlessDisplay::clear_clipboard() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  clipboard_.clear();
  // The flag, not the string, says whether there is a clipboard: empty text that was set reads
  // back as Ok, a cleared one as Empty.
  clipboard_set_ = false;
}

// The timeout is ignored because the text is already in memory and there is nobody to wait for.
ClipboardText HeadlessDisplay::get_clipboard_text(int) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ClipboardText result;
  if (!clipboard_set_) {
    result.status = ClipStatus::Empty;
    return result;
  }
  // A UTF-8 character takes up to four bytes, so this leaves room for kMaxClipboardBytes
  // characters of any kind. It is checked before decoding to bound the work.
  if (clipboard_.size() > kMaxClipboardBytes * 4) {
    result.status = ClipStatus::Refused;
    return result;
  }
  cp437::Decoded decoded = cp437::from_utf8(clipboard_);
  result.status = ClipStatus::Ok;
  result.text = std::move(decoded.bytes);
  result.dropped = decoded.refused;
  return result;
}

void HeadlessDisplay::beep() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++beeps_;
}

// Hands out a full copy, title and icon included, so the caller can inspect it without the lock.
// On a bad id state is left untouched.
bool HeadlessDisplay::surface_state(SurfaceId id, SurfaceState &state) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  state = surface->state;
  return true;
}

std::vector<SurfaceId> HeadlessDisplay::stacking() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return stack_;
}

SurfaceId HeadlessDisplay::active() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return active_;
}

int HeadlessDisplay::beeps() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return beeps_;
}

// This is the live image, not a snapshot: later present() calls change it, and a resize or
// destroy_surface() frees it.
cairo_surface_t *HeadlessDisplay::presented(SurfaceId id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  return surface ? surface->shown : nullptr;
}

bool HeadlessDisplay::save_png(SurfaceId id, const std::string &path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Surface *surface = find(id);
  if (!surface) return false;
  // Writing under the lock keeps present() from changing the pixels halfway through the file.
  return cairo_surface_write_to_png(surface->shown, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool HeadlessDisplay::save_screen_png(const std::string &path) {
  // No lock is needed yet: the screen size does not change after construction and this image is
  // private to the call.
  cairo_surface_t *screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  if (cairo_surface_status(screen) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(screen);
    return false;
  }
  cairo_t *cr = cairo_create(screen);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Drawing from bottom to top lets higher surfaces cover lower ones. find() cannot return null
    // here, because stack_ and surfaces_ change together under mutex_.
    for (SurfaceId id : stack_) {
      Surface *surface = find(id);
      if (!surface->state.visible) continue;
      const Rect &g = surface->state.geometry;
      cairo_set_source_surface(cr, surface->shown, g.x, flip_y(g.y, g.height, height_));
      cairo_paint(cr);
    }
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  return ok;
}

std::string HeadlessDisplay::clipboard_utf8() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return clipboard_;
}

// Takes the bytes as they come, with no size limit or conversion, so tests can make
// get_clipboard_text() answer Refused or report dropped characters.
void HeadlessDisplay::set_foreign_clipboard(std::string utf8) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  clipboard_ = std::move(utf8);
  clipboard_set_ = true;
}

// Completes its own copy of the event under the lock, then delivers it unlocked. The caller's
// event is not changed.
bool HeadlessDisplay::inject(Event event) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (event.time_ms == 0) event.time_ms = monotonic_ms();
    if (is_key(event.type) || event.type == EventType::FocusIn || event.type == EventType::FocusOut) {
      // With no active surface this stays 0, and the lookup further down refuses the event.
      if (event.surface == 0) event.surface = active_;
      // A character supplied by the caller wins; otherwise it is derived from the key. This must
      // come before fill_char(), which works from the finished event.
      if (event.codepoint == 0 && event.key != Key::None) event.codepoint = char_of_key(event.key);
      fill_char(event);
    }
    if (is_mouse(event.type) && event.surface == 0) {
      // Find the topmost visible surface under the screen point.
      for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const Surface *surface = find(*it);
        const Rect &g = surface->state.geometry;
        if (surface->state.visible && event.screen_x >= g.x && event.screen_x < g.x + g.width &&
            event.screen_y >= g.y && event.screen_y < g.y + g.height) {
          event.surface = *it;
          event.x = event.screen_x - g.x;
          event.y = event.screen_y - g.y;
          break;
        }
      }
    } else if (is_mouse(event.type)) {
      // Here the surface is given, so the conversion runs the other way: a surface at x 100 and an
      // event at x 5 give screen x 105.
      if (const Surface *surface = find(event.surface)) {
        event.screen_x = surface->state.geometry.x + event.x;
        event.screen_y = surface->state.geometry.y + event.y;
      }
    }
    // Every event needs an existing surface from here on. Refusing before the pointer and button
    // updates means a rejected event leaves them unchanged.
    Surface *surface = find(event.surface);
    if (!surface) return false;
    event.user = surface->state.user;
    if (is_mouse(event.type)) {
      pointer_x_ = event.screen_x, pointer_y_ = event.screen_y;
      // Carries the buttons held before this event: a first press reports none, a following move
      // reports that button, and its release still includes it.
      event.buttons = buttons_;
      if (event.type == EventType::MouseDown) {
        // Only presses feed the click counter, which gets the surface, button, place and time of
        // each.
        event.clicks = clicks_.press(event.surface, event.button, event.x, event.y, event.time_ms);
        buttons_ |= button_bit(event.button);
      } else if (event.type == EventType::MouseUp) {
        buttons_ &= static_cast<uint16_t>(~button_bit(event.button));
      }
    }
  }
  deliver(event);
  return true;
}

bool HeadlessDisplay::inject_key(Key key, uint16_t mods, char32_t codepoint) {
  Event event;
  event.type = EventType::KeyDown;
  event.key = key;
  event.mods = mods;
  event.codepoint = codepoint;
  // inject() works on a copy, so surface is still 0 for the release. If the sink moves the focus
  // during KeyDown, KeyUp goes to the newly active surface.
  if (!inject(event)) return false;
  event.type = EventType::KeyUp;
  return inject(event);
}

// Stops at the first malformed sequence or refused key; characters before it have already been
// delivered.
bool HeadlessDisplay::inject_text(std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = cp437::next_utf8(utf8, pos);
    if (c == cp437::kBadUtf8) return false;
    // Characters without a key of their own here, letters included, travel as Key::None with only
    // the codepoint set.
    Key key = c == U' ' ? Key::Space : c == U'\r' ? Key::Enter : c == U'\t' ? Key::Tab : Key::None;
    if (!inject_key(key, 0, c)) return false;
  }
  return true;
}

// The coordinates belong to the surface, so id must name one. A time of 0 stamps press and release
// separately with the current time; explicit times make double clicks repeatable.
bool HeadlessDisplay::inject_click(SurfaceId id, int x, int y, MouseButton button, uint32_t time_ms) {
  Event event;
  event.type = EventType::MouseDown;
  event.surface = id;
  event.button = button;
  event.x = x, event.y = y;
  event.time_ms = time_ms;
  if (!inject(event)) return false;
  event.type = EventType::MouseUp;
  return inject(event);
}

// Only delivers the request; the surface stays until someone calls destroy_surface().
bool HeadlessDisplay::inject_close(SurfaceId id) {
  Event event;
  event.type = EventType::Close;
  event.surface = id;
  return id != 0 && inject(event);
}

// Bypasses inject(), which would refuse an event that names no surface.
void HeadlessDisplay::inject_session_end() {
  Event event;
  event.type = EventType::SessionEnd;
  deliver(event);
}

// Casting the pointer rather than the reference gives null for another backend instead of
// throwing.
HeadlessDisplay *as_headless(Display &d) { return dynamic_cast<HeadlessDisplay *>(&d); }

}  // namespace plat::display
