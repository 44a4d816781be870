// The windowing core on the display seam: surfaces of top-level windows,
// the sink that turns display events into messages, the screen size, the
// bell, the pointer shape and the end of the session.
#include "display_glue.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/core/malloc_policy.h"
#include "platform/core/screen_scale.h"
#include "platform/display/backend.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "platform/gpi/window_ps.h"
#include "plat/wintest.h"
#include "geometry.h"
#include "input.h"
#include "queue.h"
#include "sysvalues.h"
#include "window.h"

namespace plat::win::glue {
namespace {

namespace disp = plat::display;

// A FocusIn that answers our own activate() arrives soon; one that has not
// come by then never will.
constexpr uint32_t kOwnFocusMs = 2000;

// A window's image is let go of once it has not been drawn into for half a
// second: a dialog being typed into keeps it between the keys, the Posted
// Events desktop and the main window between their minutes do not.
constexpr disp::ImageKeeping kImageKeeping = {500};

// Shared by the functions below and guarded by mutex. Code here takes what it needs under the lock
// and calls the display after letting go of it. Both deques grow at the back with the current
// time, so the oldest entry is in front and expiry need only look there.
struct State {
  std::mutex mutex;
  bool connected = false;
  // Disconnect leaves this set, so the session signals are asked for once, even if the display is
  // set up again later.
  bool watching = false;
  std::deque<std::pair<uint32_t, uint32_t>> own_focus;  // surface, when asked
  std::deque<std::pair<uint32_t, uint32_t>> raised;     // surface, when raised without activation
  disp::Cursor cursor = disp::Cursor::Arrow;
};

// Allocated and not deleted, so no destructor runs at exit and a late caller still finds a live
// mutex.
State &TheState() {
  static auto *state = new State;
  return *state;
}

disp::Display &D() { return disp::the(); }

// A surface is at least one pel each way: a 0 by 0 window gets a 1 by 1 surface at the same
// position.
disp::Rect RectOf(LONG x, LONG y, LONG cx, LONG cy) {
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::max<LONG>(cx, 1)),
          static_cast<int>(std::max<LONG>(cy, 1))};
}

// The alarm kind is ignored; each one sounds the same beep.
void SoundAlarm(ULONG) { D().beep(); }

// Posts with both parameters zero. A window that is gone, or a root without a queue, is passed
// over silently.
void PostTo(HWND hwnd, ULONG msg) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || !window->queue) return;
  QMSG qmsg = {};
  qmsg.hwnd = hwnd;
  qmsg.msg = msg;
  PostToQueue(*window->queue, qmsg);
}

// WM_SAVEAPPLICATION to every main window, topmost first, then WM_QUIT to
// the queue of the first one made (unless it cancelled shutdowns): the
// program leaves its message loop and closes without asking anything, since
// nobody may be there to answer at a logout or a kill.
void SessionEnded() {
  // Shared pointers keep the windows alive after the tree lock is released, so the posting below
  // runs without it.
  std::vector<std::shared_ptr<Window>> mains;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
    for (HWND hwnd : desktop->children) {
      std::shared_ptr<Window> top = LookupWindow(hwnd);
      // Owned windows, such as dialogs, are left out, as are those already being destroyed.
      if (top && !top->owner && top->life != Life::Destroying) mains.push_back(top);
    }
  }
  for (const auto &main : mains) PostTo(main->hwnd, WM_SAVEAPPLICATION);
  // The lowest serial marks the window made first. With serials 7, 3, 5 from the top down, the
  // saves are posted in that order and the quit goes to the queue of 3.
  auto first = std::min_element(mains.begin(), mains.end(),
                                [](const auto &a, const auto &b) { return a->serial < b->serial; });
  if (first == mains.end() || !(*first)->queue) return;
  bool cancelled;
  {
    // The flag belongs to the queue and is read under the queue's lock; the scope ends before
    // PostToQueue is called with the same queue.
    std::lock_guard<std::mutex> lock((*first)->queue->signal->mutex);
    cancelled = (*first)->queue->cancel_shutdown;
  }
  if (cancelled) return;
  // No window handle is set: the quit is for the queue as a whole, and is posted after the saves.
  QMSG quit = {};
  quit.msg = WM_QUIT;
  PostToQueue(*(*first)->queue, quit);
}

void Sink(const disp::Event &event) {
  switch (event.type) {
    case disp::EventType::None:
    case disp::EventType::Wake:
    case disp::EventType::Expose:  // the display repaints from its own copy
      return;
    case disp::EventType::SessionEnd:
      SessionEnded();
      return;
    case disp::EventType::Close:
      // The user value is the window handle that CreateSurface stored in the surface's parameters.
      PostTo(static_cast<HWND>(event.user), WM_CLOSE);
      return;
    default:
      QueueInput(event);
      return;
  }
}

// Shapes without a cursor of their own become the arrow, so a change between two of them is no
// change to PointerShapeChanged.
disp::Cursor CursorOf(LONG sptr) {
  switch (sptr) {
    case SPTR_TEXT: return disp::Cursor::Text;
    case SPTR_WAIT: return disp::Cursor::Wait;
    case SPTR_MOVE:
    case SPTR_SIZE: return disp::Cursor::Move;
    case SPTR_SIZENWSE: return disp::Cursor::SizeNWSE;
    case SPTR_SIZENESW: return disp::Cursor::SizeNESW;
    case SPTR_SIZEWE: return disp::Cursor::SizeWE;
    case SPTR_SIZENS: return disp::Cursor::SizeNS;
    default: return disp::Cursor::Arrow;
  }
}

// Collects the ids under the tree lock and returns them, so that the caller can talk to the
// display without holding it.
std::vector<uint32_t> AllSurfaces() {
  std::vector<uint32_t> surfaces;
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> desktop = LookupWindow(HWND_DESKTOP);
  for (HWND hwnd : desktop->children)
    if (std::shared_ptr<Window> top = LookupWindow(hwnd); top && top->surface) surfaces.push_back(top->surface);
  return surfaces;
}

}  // namespace

// Testing and setting the flag under one lock lets a single caller do the set-up; later calls
// return at once until Disconnect clears it.
void EnsureDisplay() {
  State &state = TheState();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.connected) return;
    state.connected = true;
  }
  disp::Display &display = D();
  // PLAT_SCALE, else the resolution the desktop states.
  ApplyScreenScale(plat::choose_screen_scale(std::getenv("PLAT_SCALE"), display.dots_per_inch()));
  disp::Rect screen = display.screen();
  SetSystemValue(SV_CXSCREEN, screen.width);
  SetSystemValue(SV_CYSCREEN, screen.height);
  SetSystemValue(SV_CXFULLSCREEN, screen.width);
  SetSystemValue(SV_CYFULLSCREEN, screen.height);
  gpi::set_display_size(screen.width, screen.height);
  SetAlarmSounder(&SoundAlarm);
  // The sink comes last, so the first event delivered finds the scale, the screen size and the
  // alarm in place.
  display.set_sink(&Sink);
}

// Does nothing before EnsureDisplay has run, and does not mark itself done then, so a later call
// can still succeed.
void WatchSession() {
  State &state = TheState();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.watching || !state.connected) return;
    state.watching = true;
  }
  D().watch_session_signals();
}

void Disconnect() {
  State &state = TheState();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.connected) return;
    // From here on ReleaseUnusedImages answers -1 and PointerShapeChanged merely notes the shape.
    // The cursor is kept for surfaces made after a new connection.
    state.connected = false;
    state.own_focus.clear();
    state.raised.clear();
  }
  // Once this returns no event is being delivered nor will be.
  D().set_sink({});
  SetAlarmSounder(nullptr);
}

// Returns 0 when the display makes no surface. Most functions below take 0 as "no surface" and do
// nothing, so callers may pass the result on unchecked.
uint32_t CreateSurface(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, uint32_t transient_for,
                       std::string_view title) {
  EnsureDisplay();
  disp::SurfaceParams params;
  params.geometry = RectOf(x, y, cx, cy);
  params.user = hwnd;
  params.transient_for = transient_for;
  disp::SurfaceId id = D().create_surface(params);
  if (!id) return 0;
  disp::Cursor cursor;
  {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    cursor = TheState().cursor;
  }
  if (!title.empty()) D().set_title(id, title);
  // PointerShapeChanged reaches just the surfaces that exist when the shape changes; one made
  // while the wait pointer shows must be given it here.
  if (cursor != disp::Cursor::Arrow) D().set_cursor(id, cursor);
  return id;
}

void DestroySurface(uint32_t surface) {
  if (surface) D().destroy_surface(surface);
}

void SetGeometry(uint32_t surface, LONG x, LONG y, LONG cx, LONG cy) {
  if (surface) D().set_geometry(surface, RectOf(x, y, cx, cy));
}

void SetVisible(uint32_t surface, bool visible) {
  if (surface) D().set_visible(surface, visible);
}

// The order matters: each surface goes above those before it, so {3, 7} leaves 7 on top.
void Raise(const std::vector<uint32_t> &bottom_to_top) {
  for (uint32_t surface : bottom_to_top) D().raise(surface);
}

void Lower(uint32_t surface) {
  if (surface) D().lower(surface);
}

void Activate(uint32_t surface) {
  if (!surface) return;
  {
    State &state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Noted before the request goes out, so that a FocusIn arriving at once already finds its
    // entry.
    state.own_focus.emplace_back(surface, disp::monotonic_ms());
  }
  D().activate(surface);
}

// Tells whether a FocusIn answers our own Activate, and uses up the entry. The age is an unsigned
// difference and survives the clock's wrap: asked at 0xFFFFFF00 and checked at 0x100 gives 512 ms,
// still within the limit.
bool ConsumeOwnFocusIn(uint32_t surface) {
  State &state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  uint32_t now = disp::monotonic_ms();
  while (!state.own_focus.empty() && now - state.own_focus.front().second > kOwnFocusMs) state.own_focus.pop_front();
  // Finds the oldest request for the surface. With A, B, C waiting, a FocusIn for B removes A and
  // B and leaves C.
  auto found = std::find_if(state.own_focus.begin(), state.own_focus.end(),
                            [surface](const auto &entry) { return entry.first == surface; });
  if (found == state.own_focus.end()) return false;
  // The requests before it were overtaken.
  state.own_focus.erase(state.own_focus.begin(), found + 1);
  return true;
}

// Asks about any surface and uses up nothing but expired entries.
bool OwnActivationPending() {
  State &state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  uint32_t now = disp::monotonic_ms();
  while (!state.own_focus.empty() && now - state.own_focus.front().second > kOwnFocusMs) state.own_focus.pop_front();
  return !state.own_focus.empty();
}

void RaisedWithoutActivation(uint32_t surface) {
  if (!surface) return;
  State &state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.raised.emplace_back(surface, disp::monotonic_ms());
  // Bounds the list when no FocusIn ever comes: the 65th entry pushes out the oldest.
  if (state.raised.size() > 64) state.raised.pop_front();
}

bool ConsumeRaiseFocusIn(uint32_t surface) {
  State &state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  uint32_t now = disp::monotonic_ms();
  while (!state.raised.empty() && now - state.raised.front().second > kOwnFocusMs) state.raised.pop_front();
  auto found = std::find_if(state.raised.begin(), state.raised.end(),
                            [surface](const auto &entry) { return entry.first == surface; });
  if (found == state.raised.end()) return false;
  // Unlike ConsumeOwnFocusIn, this removes the one entry alone: with A and B raised, a FocusIn for
  // B still leaves A waiting.
  state.raised.erase(found);
  return true;
}

bool RaiseFocusPending() {
  State &state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  uint32_t now = disp::monotonic_ms();
  while (!state.raised.empty() && now - state.raised.front().second > kOwnFocusMs) state.raised.pop_front();
  return !state.raised.empty();
}

void SetTitle(uint32_t surface, std::string_view cp437) {
  if (surface) D().set_title(surface, cp437);
}

// A null image is ignored, so an icon cannot be taken away through this call.
void SetIcon(uint32_t surface, int width, int height, const uint32_t *argb) {
  if (surface && argb) D().set_icon(surface, width, height, argb);
}

void SetTransientFor(uint32_t surface, uint32_t owner) {
  if (surface) D().set_transient_for(surface, owner);
}

bool WindowManager() { return D().window_manager(); }

bool BeginDrag(uint32_t surface, ULONG fs, LONG screen_x, LONG screen_y) {
  if (!surface) return false;
  const bool left = fs & TF_LEFT, right = fs & TF_RIGHT, top = fs & TF_TOP, bottom = fs & TF_BOTTOM;
  disp::Drag drag;
  // TF_MOVE is all four edge bits together, so the whole mask must be compared, and before the
  // single edges; otherwise a move would be taken for a drag of the top left corner.
  if ((fs & TF_MOVE) == TF_MOVE) {
    drag = disp::Drag::Move;
  } else if (top) {
    // Top wins over bottom and left over right when both are set. TF_TOP with TF_RIGHT gives
    // TopRight, TF_TOP alone gives Top.
    drag = left ? disp::Drag::TopLeft : right ? disp::Drag::TopRight : disp::Drag::Top;
  } else if (bottom) {
    drag = left ? disp::Drag::BottomLeft : right ? disp::Drag::BottomRight : disp::Drag::Bottom;
  } else if (left || right) {
    drag = left ? disp::Drag::Left : disp::Drag::Right;
  } else {
    return false;
  }
  return D().begin_drag(surface, drag, static_cast<int>(screen_x), static_cast<int>(screen_y));
}

bool SetMinimized(uint32_t surface, bool minimized) { return surface && D().set_minimized(surface, minimized); }

bool SetMaximized(uint32_t surface, bool maximized) { return surface && D().set_maximized(surface, maximized); }

void SetMinSize(uint32_t surface, LONG cx, LONG cy) {
  if (surface) D().set_min_size(surface, static_cast<int>(cx), static_cast<int>(cy));
}

void SetUrgent(uint32_t surface, bool urgent) {
  if (surface) D().set_urgent(surface, urgent);
}

// No reference is added for the caller, unlike ShownImage.
cairo_surface_t *Image(uint32_t surface) { return surface ? D().image(surface) : nullptr; }

// The right and top edges are exclusive and y stays bottom-up: left 10, bottom 5, right 30, top 25
// becomes a 20 by 20 rectangle at (10, 5).
void Present(uint32_t surface, const RECTL &rect) {
  if (!surface) return;
  D().present(surface, {static_cast<int>(rect.xLeft), static_cast<int>(rect.yBottom),
                        static_cast<int>(rect.xRight - rect.xLeft), static_cast<int>(rect.yTop - rect.yBottom)});
}

// Returns the milliseconds until another call is worthwhile, or -1 when there is nothing to wait
// for. The 64-bit result holds the full unsigned range beside -1.
int64_t ReleaseUnusedImages() {
  {
    State &state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.connected) return -1;  // no display opened: nothing to let go of
  }
  uint32_t next_ms = UINT32_MAX;
  // Images go after a stretch of drawing: what the drawing freed goes
  // back with them.
  if (D().release_images(kImageKeeping, &next_ms) > 0) core::return_free_memory();
  return next_ms == UINT32_MAX ? -1 : static_cast<int64_t>(next_ms);
}

cairo_surface_t *ShownImage(uint32_t surface) {
  if (!surface) return nullptr;
  cairo_surface_t *image = nullptr;
  if (disp::HeadlessDisplay *headless = disp::as_headless(D())) {
    image = headless->presented(surface);
  } else {
    image = D().image(surface);
  }
  // Both branches yield a borrowed image; the added reference makes the result the caller's, to be
  // released with cairo_surface_destroy.
  if (image) cairo_surface_reference(image);
  return image;
}

void PointerShapeChanged(LONG sptr) {
  disp::Cursor cursor = CursorOf(sptr);
  {
    State &state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.cursor == cursor || !state.connected) {
      // Stored even without a connection, so that CreateSurface can apply it later.
      state.cursor = cursor;
      return;
    }
    state.cursor = cursor;
  }
  // The state lock is released by now; AllSurfaces takes the tree lock, and the two are not held
  // together.
  for (uint32_t surface : AllSurfaces()) D().set_cursor(surface, cursor);
}

// On failure the point is left untouched.
bool PointerPosition(POINTL *point) {
  int x = 0, y = 0;
  if (!D().pointer_position(x, y)) return false;
  point->x = x;
  point->y = y;
  return true;
}

}  // namespace plat::win::glue

using namespace plat::win;

namespace {

// The window's part of what its top-level surface shows, as a new image.
cairo_surface_t *WindowPicture(HWND hwnd, LONG *width, LONG *height) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return nullptr;
  uint32_t surface = 0;
  POINTL at{0, 0};
  {
    // Surface, offset and size are read under one lock, so they describe the same moment.
    std::lock_guard<std::mutex> lock(TreeMutex());
    std::shared_ptr<Window> top = TopLevelLocked(*window);
    if (!top) return nullptr;
    surface = top->surface;
    POINTL mine = ScreenOriginLocked(*window), its = ScreenOriginLocked(*top);
    at = {mine.x - its.x, mine.y - its.y};
    *width = window->cx;
    *height = window->cy;
  }
  cairo_surface_t *shown = glue::ShownImage(surface);
  if (!shown) return nullptr;
  // Tested once the image is held, so this way out must release it too.
  if (*width <= 0 || *height <= 0) {
    cairo_surface_destroy(shown);
    return nullptr;
  }
  cairo_surface_flush(shown);
  int image_height = cairo_image_surface_get_height(shown);
  cairo_surface_t *part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, *width, *height);
  cairo_t *cr = cairo_create(part);
  // Copies pels with their alpha instead of blending them. Parts of the window outside the shown
  // image come out as zero.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Window coordinates count from the bottom, cairo's from the top. In an image 100 high, a window
  // at y 10 and 20 high starts at row 100 - 30 = 70, so the source is shifted up by 70.
  cairo_set_source_surface(cr, shown, -at.x, -(image_height - (at.y + *height)));
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(shown);
  cairo_surface_flush(part);
  return part;
}

}  // namespace

extern "C" {

BOOL PlatTestSaveWindowPNG(HWND hwnd, PCSZ pszFile) {
  if (!pszFile) return FALSE;
  LONG width = 0, height = 0;
  cairo_surface_t *part = WindowPicture(hwnd, &width, &height);
  if (!part) return FALSE;
  bool ok = cairo_surface_write_to_png(part, pszFile) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok ? TRUE : FALSE;
}

// Returns -1 for a point outside the window or when there is no picture; it cannot be confused
// with a colour, which lies within 0 to 0xFFFFFF.
LONG PlatTestQueryWindowPelRGB(HWND hwnd, LONG x, LONG y) {
  LONG width = 0, height = 0;
  cairo_surface_t *part = WindowPicture(hwnd, &width, &height);
  if (!part) return -1;
  LONG rgb = -1;
  if (x >= 0 && y >= 0 && x < width && y < height) {
    // y counts from the bottom: in a picture 20 high, y 0 reads row 19. The mask below drops the
    // alpha byte.
    const unsigned char *row =
        cairo_image_surface_get_data(part) + static_cast<size_t>(height - 1 - y) * cairo_image_surface_get_stride(part);
    rgb = static_cast<LONG>(reinterpret_cast<const uint32_t *>(row)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(part);
  return rgb;
}

// A child window answers with the surface of its top-level window.
ULONG PlatTestQueryWindowSurface(HWND hwnd) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> top = TopLevelLocked(*window);
  return top ? top->surface : 0;
}

// Answers FALSE on any display but the headless one, which alone keeps a state to ask.
BOOL PlatTestQueryWindowUrgent(HWND hwnd) {
  plat::display::HeadlessDisplay *headless = plat::display::as_headless(plat::display::the());
  plat::display::HeadlessDisplay::SurfaceState state;
  ULONG surface = PlatTestQueryWindowSurface(hwnd);
  return surface && headless && headless->surface_state(surface, state) && state.urgent ? TRUE : FALSE;
}

}  // extern "C"
