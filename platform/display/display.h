// The display seam: the only way the layer reaches the screen.
//
// A Display opens one *surface* per top-level frame.  A surface is a window
// of its own on the screen (undecorated: the layer draws the title bar and
// borders) whose pixels are a cairo ARGB32 image that the layer paints into;
// present() shows the parts it changed.  Input, focus, close requests and the
// end of the session come back as Events through one sink callback.  The
// clipboard, the bell, wake-ups and the screen size complete the interface.
//
// Two backends implement it: x11 (real use, x11/) and headless (tests and
// snapshots, headless/).  factory.cpp picks one; nothing above this folder
// knows which, and nothing above it touches X11.
//
// Coordinates.  Screen and surface coordinates both have their origin at the
// lower left and y growing upwards, as the layer's own.  A Rect is the lower
// left corner plus a size.  The cairo image keeps cairo's row order (row 0 at
// the top), so surface point (x, y) is pixel column x, row height-1-y.
//
// Text.  Strings that cross the seam are CP437 bytes (titles, clipboard);
// the backends convert to and from Unicode (cp437.h).  A key reports both the
// Unicode character typed and its CP437 byte, or -1 when CP437 has no such
// character, so the layer can refuse it.
//
// Threads.  Every Display call may be made from any thread; the layer makes
// them from its UI thread.  The sink is called from the backend's own event
// thread (x11, and for wake-ups and session ends in headless) or from the
// thread that injects input (headless test hooks); calls to the sink never
// overlap.  The sink should only post (queue) what it gets and return; it
// must not destroy the Display nor wait for clipboard text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat::display {

using SurfaceId = uint32_t;  // 0 is no surface; ids are never reused

struct Rect {
  int x = 0;  // lower left corner
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect &) const = default;
};

// Virtual keys: the keys the layer gives meaning to.  Keys that only type a
// character report Key::None with the character.
enum class Key : uint16_t {
  None = 0,
  Enter,        // the main Enter key
  KeypadEnter,  // the Enter key of the numeric keypad
  Tab,          // Shift+Tab is Tab with ModShift
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Escape,
  Space,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift,
  Ctrl,
  Alt,
  CapsLock,
  NumLock,
  ScrollLock,
  Pause,
  PrintScreen,
};

// Modifier bits of Event::mods.
enum : uint16_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// Mouse buttons, numbered as the layer numbers them: 1 left, 2 right,
// 3 middle.  Event::buttons holds the same as bits 1 << (button - 1).
enum class MouseButton : uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

enum class EventType : uint8_t {
  None = 0,
  KeyDown,     // key, codepoint, ch, mods, repeat, scancode
  KeyUp,       // as KeyDown
  MouseDown,   // button, clicks, x/y, screen_x/screen_y, mods, buttons
  MouseUp,     // as MouseDown (clicks 0)
  MouseMove,   // x/y, screen_x/screen_y, mods, buttons
  Wheel,       // wheel (+1 away from the user, -1 towards), x/y, mods
  FocusIn,     // the surface got the keyboard focus
  FocusOut,    // the surface lost it
  Close,       // the user asked to close the window (window manager)
  Expose,      // rect (surface coordinates): already repainted from the last
               // presented pixels; the layer may ignore it
  Configure,   // rect (screen coordinates): someone else (a window manager)
               // moved or sized the window; the layer should follow with
               // set_geometry() so the image matches
  Minimize,    // the window manager minimised the window (its own button,
               // a task bar); the layer follows
  Restore,     // the window manager brought a minimised window back
  Wake,        // wake() was called; surface 0
  SessionEnd,  // SIGTERM/SIGINT/SIGHUP or the X session ended; surface 0
};

struct Event {
  EventType type = EventType::None;
  SurfaceId surface = 0;
  uint64_t user = 0;     // the cookie given at create_surface()
  uint32_t time_ms = 0;  // input time stamp (server time; wraps)

  Key key = Key::None;
  char32_t codepoint = 0;  // the character typed, 0 if none (see char_of())
  int ch = -1;             // its CP437 byte, -1 if none or not in CP437
  bool repeat = false;     // a KeyDown repeated by holding the key
  uint16_t scancode = 0;   // hardware key code (backend specific)
  uint16_t mods = 0;       // ModShift | ModCtrl | ModAlt, after this event

  MouseButton button = MouseButton::None;
  int clicks = 0;       // MouseDown: 1, or 2 for the second click of a double
  int x = 0, y = 0;     // surface coordinates (y up)
  int screen_x = 0, screen_y = 0;  // screen coordinates (y up)
  uint16_t buttons = 0;  // buttons held before this event
  int wheel = 0;

  Rect rect;  // Expose: surface coordinates; Configure: screen coordinates

  // A character was typed that CP437 cannot hold: the layer refuses it.
  bool char_refused() const { return codepoint != 0 && ch < 0; }
};

using EventSink = std::function<void(const Event &)>;

// What a drag by the layer's own frame asks of a window manager: a move,
// or sizing by one edge or corner.
enum class Drag : uint8_t { Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// Pointer shapes for set_cursor().
enum class Cursor : uint8_t { Arrow, Text, Wait, Move, SizeNS, SizeWE, SizeNWSE, SizeNESW };

struct SurfaceParams {
  Rect geometry;              // screen coordinates; sizes are clamped to 1..16384
  uint64_t user = 0;          // echoed in every Event of the surface
  SurfaceId transient_for = 0;  // dialogs: the owner's surface
};

// The result of reading the clipboard.
enum class ClipStatus : uint8_t {
  Ok,        // text holds the CP437 text
  Empty,     // nobody offers text
  Refused,   // the owner offers no text form, or the text is too large
  Timeout,   // the owner did not answer in time
  Failed,    // no connection, or called from the sink
};

struct ClipboardText {
  ClipStatus status = ClipStatus::Failed;
  std::string text;     // CP437 bytes
  size_t dropped = 0;   // characters CP437 cannot hold, left out of text
};

// Text larger than this is refused on both sides of the clipboard.
constexpr size_t kMaxClipboardBytes = 1 << 20;

// Double-click rule applied to MouseDown::clicks by both backends: the same
// button on the same surface within this time and distance of the last press.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

// When release_images() lets go of an image: once nothing has used it for
// unused_ms.
struct ImageKeeping {
  uint32_t unused_ms = 500;
};

class Display {
 public:
  Display();
  virtual ~Display();
  Display(const Display &) = delete;
  Display &operator=(const Display &) = delete;

  virtual const char *backend_name() const = 0;  // "x11" or "headless"
  virtual Rect screen() const = 0;               // 0, 0, width, height
  // The screen's resolution as the desktop states it, in dots per inch;
  // 0 when it says nothing.  The layer's scale follows from it.
  virtual double dots_per_inch() const { return 0; }

  // Surfaces start hidden.  0 when the surface cannot be made.
  virtual SurfaceId create_surface(const SurfaceParams &params) = 0;
  virtual void destroy_surface(SurfaceId id) = 0;

  // The image to paint into: owned by the display, valid until the next
  // set_geometry() that changes the size, set_visible(false) or
  // destroy_surface().  A backend may keep no image for a hidden surface
  // (null then); showing the surface gives it one, to be painted whole.
  virtual cairo_surface_t *image(SurfaceId id) = 0;
  // Puts the painted pixels of rect (surface coordinates, clipped) on the
  // screen.  Flushes the image first.
  virtual bool present(SurfaceId id, const Rect &rect) = 0;
  // Frees the images of shown surfaces that nothing has asked for with
  // image() or presented for keeping.unused_ms and that nobody else holds
  // (a presentation space drawing into one keeps a reference), where the
  // backend keeps the presented pixels elsewhere: the next image() brings
  // them back, the same pixels.  The bytes freed; next_ms, when given,
  // learns how soon an image kept now may go (UINT32_MAX: none), for a
  // caller that would otherwise wait longer.  A backend without such a copy
  // (headless: tests read the images) keeps them and frees nothing.
  virtual size_t release_images(const ImageKeeping & /*keeping*/, uint32_t *next_ms = nullptr) {
    if (next_ms) *next_ms = UINT32_MAX;
    return 0;
  }

  // Moves and sizes in screen coordinates.  A new size gives a new image;
  // the old pixels are kept at the lower left, the rest is black.
  virtual bool set_geometry(SurfaceId id, const Rect &geometry) = 0;
  virtual bool set_visible(SurfaceId id, bool visible) = 0;
  virtual bool raise(SurfaceId id) = 0;
  virtual bool lower(SurfaceId id) = 0;
  // Gives the surface the keyboard focus (at once, or as soon as it is
  // shown).  Keys go to the activated surface, window manager or none.
  virtual bool activate(SurfaceId id) = 0;

  virtual bool set_title(SurfaceId id, std::string_view cp437) = 0;
  // Non-premultiplied 0xAARRGGBB pixels, row by row from the top; 1..256 a side.
  virtual bool set_icon(SurfaceId id, int width, int height, const uint32_t *argb) = 0;
  // Dialogs stay above their owner; 0 makes the surface independent.
  virtual bool set_transient_for(SurfaceId id, SurfaceId owner) = 0;
  virtual bool set_cursor(SurfaceId id, Cursor cursor) = 0;

  // Screen coordinates of the mouse pointer.
  virtual bool pointer_position(int &x, int &y) = 0;

  // ---- Living with a window manager ----
  // Whether a window manager runs on the screen now.  It then owns moving
  // and sizing by the pointer, minimising and activation; without one the
  // layer does them itself.  The headless display never has one.
  virtual bool window_manager() const { return false; }
  // Hands a drag that button 1 started on the layer's own frame (at the
  // screen point given) to the window manager; false when there is none or
  // it cannot do that, so the layer tracks the pointer itself.  The moves
  // and sizes come back as Configure events.
  virtual bool begin_drag(SurfaceId, Drag, int /*screen_x*/, int /*screen_y*/) { return false; }
  // Minimises the surface by the window manager (true), or brings it back
  // (false); false when no window manager runs.
  virtual bool set_minimized(SurfaceId, bool) { return false; }
  // Tells the window manager that the surface fills the screen (or no
  // longer does); the layer sizes it itself either way.
  virtual bool set_maximized(SurfaceId, bool) { return false; }
  // The smallest size the window manager may give the surface.
  virtual bool set_min_size(SurfaceId, int /*width*/, int /*height*/) { return false; }
  // Asks for the user's attention without taking the keyboard (urgency);
  // cleared by false (the layer does so when it activates the surface: a
  // window manager's passing focus is no answer).
  virtual bool set_urgent(SurfaceId, bool) { return false; }

  // Takes the clipboard with this CP437 text; false if it is larger than
  // kMaxClipboardBytes or the clipboard cannot be taken.
  virtual bool set_clipboard_text(std::string_view cp437) = 0;
  virtual void clear_clipboard() = 0;
  // Reads the clipboard, waiting at most timeout_ms for its owner.
  virtual ClipboardText get_clipboard_text(int timeout_ms = 2000) = 0;

  virtual void beep() = 0;

  // Where events go; an empty function drops them.  A session end that
  // happens while no sink is set is delivered when one is.  Once this
  // returns, the old sink is not running and will not be called again.
  void set_sink(EventSink sink);
  // Makes the sink receive a Wake event soon, from the backend's thread (at
  // least one Wake follows every call).  Any thread, signal-safe.
  void wake();
  // Installs SIGTERM, SIGINT and SIGHUP handlers that turn those signals into
  // SessionEnd events (the process is never ended here).  Idempotent.
  void watch_session_signals();

 protected:
  // Calls the sink (serialised); events of type None are ignored.
  void deliver(const Event &event);
  // The read end of the wake pipe, and draining it: true when wake() was
  // called since the last drain.  nudge() only makes the backend's thread
  // look round (no Wake event).
  int wake_fd() const { return wake_pipe_[0]; }
  bool drain_wakes();
  void nudge();
  // The session signal pipe (-1 until watched) and draining it: true when a
  // signal came.
  int session_fd() const;
  bool drain_session_signals();
  // Asks the backend's thread to stop (it sees stop_requested() after a wake).
  void request_stop();
  bool stop_requested() const;

 private:
  struct SinkState;
  std::unique_ptr<SinkState> sink_;
  int wake_pipe_[2] = {-1, -1};
};

// Counts clicks for MouseDown events by the double-click rule.
class ClickCounter {
 public:
  int press(SurfaceId surface, MouseButton button, int x, int y, uint32_t time_ms);

 private:
  SurfaceId surface_ = 0;
  MouseButton button_ = MouseButton::None;
  int x_ = 0, y_ = 0;
  uint32_t time_ = 0;
  int clicks_ = 0;
};

// Fills ch from codepoint (CP437 byte or -1).
void fill_char(Event &event);
// The control character a virtual key types (Enter 0x0D, Tab 0x09,
// Backspace 0x08, Escape 0x1B, Space 0x20), else 0.
char32_t char_of_key(Key key);

// The backend chosen by PLAT_DISPLAY (headless | x11).  Without it: headless
// when PLAT_TEST is set (tests never open windows on a real screen), else
// x11 when DISPLAY names a server that can be opened, else headless; a
// fallback is reported on stderr once.  Never null.
std::unique_ptr<Display> open_display();

// The process's display, opened by open_display() on first use.
Display &the();
// Replaces the process's display (tests install their own); returns the old.
std::unique_ptr<Display> set_the(std::unique_ptr<Display> display);

}  // namespace plat::display
