// Inside the X11 display: the connection, the surfaces and the clipboard.
#pragma once

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/display/presented_tiles.h"
#include "x11_display.h"
#include "xlib.h"

namespace plat::display {

// What every surface's window listens to; an input context may add more.
constexpr long kSurfaceEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask | FocusChangeMask | ExposureMask | StructureNotifyMask |
                                   PropertyChangeMask;

struct X11Surface {
  SurfaceId id = 0;
  uint64_t user = 0;
  Window window = 0;
  Pixmap backing = 0;  // the presented pixels, for repainting exposed parts; 0 while hidden
  Rect geometry;       // as last set by the layer (screen coordinates)
  unsigned long configure_serial = 0;  // request serial of our last move or size
  cairo_surface_t *image = nullptr;  // null while hidden, and while let go of (backing holds the pixels)
  uint32_t last_used_ms = 0;         // when the layer last asked for the image or presented it
  PresentedTiles presented;          // what of the image the server has
  SurfaceId transient_for = 0;
  bool mapped = false;    // shown by the layer
  bool viewable = false;  // the server says it is on the screen
  bool ever_viewable = false;  // mapped once: a window manager has placed it
  uint32_t map_asked_ms = 0;   // when it was last mapped and not yet seen on the screen
  uint32_t map_wait_ms = 0;    // how long to wait for the window manager from then on
  Rect reported;          // the place last reported to the layer as someone else's
  bool iconic = false;    // minimised by the window manager, as we last knew
  bool urgent = false;
  int min_width = 0, min_height = 0;  // for WM_NORMAL_HINTS
  XIC ic = nullptr;       // its input context, none without an input method
};

// Atoms interned once at open.
struct X11Atoms {
  Atom wm_protocols, wm_delete_window, motif_wm_hints, net_wm_name, net_wm_icon_name, net_wm_icon,
      net_wm_pid, net_wm_window_type, net_wm_window_type_normal, net_wm_window_type_dialog,
      utf8_string, clipboard, targets, text, incr, transfer, wm_take_focus, net_wm_ping, wm_state,
      net_supporting_wm_check, net_supported, net_wm_moveresize, net_wm_state, net_wm_state_maximized_vert,
      net_wm_state_maximized_horz, net_wm_state_demands_attention, net_active_window, net_wm_user_time;
};

// A clipboard read in flight, filled by the event thread.
struct ClipboardRead {
  bool waiting = false;
  bool done = false;
  Atom target = 0;
  bool refused = false;  // no such form, or too large
  Atom type = 0;
  std::string data;
};

struct X11Display::Impl {
  X11Display *owner = nullptr;
  ::Display *dpy = nullptr;
  int screen = 0;
  Window root = 0;
  Visual *visual = nullptr;
  int depth = 0;
  int screen_width = 0, screen_height = 0;
  double dots_per_inch = 0;  // as the desktop states it; 0: unknown
  bool direct_pixels = false;  // the server takes cairo's pixels as they are
  GC gc = nullptr;
  X11Atoms atoms{};
  Window clip_window = 0;  // owns CLIPBOARD and receives what we read
  size_t max_property_bytes = 0;

  mutable std::mutex mutex;  // surfaces, clipboard text, pending focus
  std::map<SurfaceId, std::unique_ptr<X11Surface>> surfaces;
  std::unordered_map<Window, SurfaceId> by_window;
  SurfaceId next_id = 1;
  SurfaceId pending_focus = 0;
  std::string clip_utf8;
  bool clip_owned = false;
  ::Cursor cursors[8] = {};

  std::mutex read_turn;  // one clipboard read at a time
  std::mutex read_mutex;
  std::condition_variable read_done;
  ClipboardRead read;

  // The input method (none when the locale has no support): opened at
  // the first key press, its contexts kept with the surfaces.  Used under
  // mutex.
  XIM im = nullptr;
  bool im_tried = false;  // opened once already (or found missing)
  XIMStyle im_style = 0;
  std::atomic<bool> im_lost{false};  // its server went away

  std::atomic<bool> dead{false};
  bool session_end_sent = false;
  std::atomic<bool> wm_running{false};   // a window manager manages the screen
  std::atomic<bool> wm_can_drag{false};  // and takes _NET_WM_MOVERESIZE
  std::atomic<unsigned long> last_input_time{0};  // server time of the last key or button

  // Event thread only.
  std::thread thread;
  SurfaceId focused = 0;
  ClickCounter clicks;
  std::bitset<256> keys_down;
  std::bitset<256> composing;  // keys whose press the input method took

  X11Surface *find(SurfaceId id) const;  // mutex held
  // y-up screen rect to X's top-left origin, and back.
  int top_of(const Rect &screen_rect) const { return screen_height - (screen_rect.y + screen_rect.height); }

  void put_pixels(X11Surface &surface, int x, int top, int width, int height);
  // The image and backing pixmap of a shown surface (false: no memory), and
  // their release when it is hidden.  Mutex held.
  bool keep_pixels(X11Surface &surface);
  void drop_pixels(X11Surface &surface);
  // The image of a shown surface whose image was let go of, read back from
  // its backing pixmap (x11_pixels.cpp).  Mutex held; the caller nudges the
  // event thread afterwards (the reply may bring events in).
  bool bring_back_image(X11Surface &surface);
  void set_normal_hints(const X11Surface &surface);
  void set_window_type(const X11Surface &surface);
  void set_urgency_hint(const X11Surface &surface);
  // A _NET_WM_STATE change (1 add, 0 remove) of one or two states.
  void change_net_state(const X11Surface &surface, long action, Atom first, Atom second = 0);
  void send_to_root(Window window, Atom type, long l0, long l1, long l2, long l3, long l4);
  // Looks for a window manager (on the root's properties); event thread or open.
  void check_window_manager();

  // The input method (x11_input_method.cpp).  Mutex held for the contexts.
  void open_input_method();
  void open_input_method_for_keys();
  void close_input_method();
  void make_input_context(X11Surface &surface);
  void drop_input_context(X11Surface &surface);
  void forget_lost_input_method();
  // Event thread: true when the input method took the event (part of a
  // sequence it composes).
  bool filtered_by_input_method(XEvent &event);
  bool release_of_filtered_key(const XKeyEvent &key);
  void focus_input_context(SurfaceId id, bool focused);
  // The keysym and the UTF-8 text of a key press through the surface's
  // input context; false when it has none.
  bool look_up_press(XKeyEvent &key, SurfaceId id, KeySym &sym, std::string &utf8);

  // Event thread.
  void pump();
  void handle(XEvent &event);
  void handle_surface_event(XEvent &event, SurfaceId id, uint64_t user, int image_height, const Rect &geometry);
  void handle_key(XKeyEvent &key, SurfaceId id, uint64_t user);
  char32_t typed_char(KeySym sym, const std::string &utf8, uint16_t mods);
  void deliver_committed(const XKeyEvent &key, SurfaceId id, uint64_t user, const std::string &utf8);
  void handle_button(XButtonEvent &button, SurfaceId id, uint64_t user, int image_height);
  void handle_configure(XConfigureEvent &configure, SurfaceId id, uint64_t user, const Rect &geometry);
  void handle_clipboard_event(XEvent &event);
  void answer_selection_request(const XSelectionRequestEvent &request);
  void take_selection_notify(const XSelectionEvent &notify);
  void apply_pending_focus(SurfaceId id);
  void handle_client_message(XClientMessageEvent &message, SurfaceId id, uint64_t user);
  void handle_wm_state(SurfaceId id, uint64_t user);
  // A new window whose map a window manager has not answered in time is
  // mapped again; the time until the next such check, -1 for none.
  int remap_unanswered();
  void note_map_asked(X11Surface &surface);
  void deliver(const Event &event) { owner->deliver(event); }
};

// Keysyms to the seam's keys and characters (x11_keys.cpp).
Key key_of_keysym(KeySym sym);
char32_t unicode_of_keysym(KeySym sym);
uint16_t mods_of_state(unsigned state);
// UTF-8 text as code points; broken bytes are left out.
std::u32string decode_utf8(const std::string &utf8);

// Xft.dpi in a resource string (0 when it is not there), and the
// resolution the screen states (x11_resolution.cpp).
double xft_dpi_of_resources(const char *resources);
double stated_dots_per_inch(::Display *dpy, int screen);

}  // namespace plat::display
