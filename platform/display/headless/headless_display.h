// The headless display: surfaces are images only, input comes from tests.
//
// It keeps what a real screen would show: present() copies the painted
// pixels into a second image per surface (what the user would see), so a
// test notices a paint that was never presented.  Surfaces, the active one,
// the stacking order, titles, icons, the clipboard (in memory) and the beeps
// can all be read back.  The screen is 1024x768 unless PLAT_SCREEN=WxH says
// otherwise (64..16384 a side).
//
// Injected input is delivered to the sink at once, on the injecting thread,
// in the order injected.  Keys go to the activated surface, as on a screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/display/display.h"

namespace plat::display {

class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(int width = 1024, int height = 768);
  // The screen size from PLAT_SCREEN, or the default.
  static std::unique_ptr<HeadlessDisplay> from_env();
  ~HeadlessDisplay() override;

  const char *backend_name() const override { return "headless"; }
  Rect screen() const override { return {0, 0, width_, height_}; }
  SurfaceId create_surface(const SurfaceParams &params) override;
  void destroy_surface(SurfaceId id) override;
  cairo_surface_t *image(SurfaceId id) override;
  bool present(SurfaceId id, const Rect &rect) override;
  bool set_geometry(SurfaceId id, const Rect &geometry) override;
  bool set_visible(SurfaceId id, bool visible) override;
  bool raise(SurfaceId id) override;
  bool lower(SurfaceId id) override;
  bool activate(SurfaceId id) override;
  bool set_title(SurfaceId id, std::string_view cp437) override;
  bool set_icon(SurfaceId id, int width, int height, const uint32_t *argb) override;
  bool set_transient_for(SurfaceId id, SurfaceId owner) override;
  bool set_cursor(SurfaceId id, Cursor cursor) override;
  bool pointer_position(int &x, int &y) override;
  bool set_clipboard_text(std::string_view cp437) override;
  void clear_clipboard() override;
  ClipboardText get_clipboard_text(int timeout_ms = 2000) override;
  void beep() override;
  bool set_min_size(SurfaceId id, int width, int height) override;
  bool set_urgent(SurfaceId id, bool urgent) override;

  // ---- Test hooks ----
  struct SurfaceState {
    Rect geometry;
    bool visible = false;
    std::string title;  // CP437
    SurfaceId transient_for = 0;
    Cursor cursor = Cursor::Arrow;
    int icon_width = 0, icon_height = 0;
    std::vector<uint32_t> icon;
    int presents = 0;   // present() calls that showed something
    Rect last_present;  // the clipped rectangle of the last one
    uint64_t user = 0;
    bool urgent = false;  // asks for attention
    int min_width = 0, min_height = 0;
  };
  bool surface_state(SurfaceId id, SurfaceState &state) const;
  std::vector<SurfaceId> stacking() const;  // bottom to top
  SurfaceId active() const;
  int beeps() const;
  // The presented pixels (not the painted ones); null for a bad id.
  cairo_surface_t *presented(SurfaceId id);
  bool save_png(SurfaceId id, const std::string &path);
  // Every visible surface in stacking order on a black screen.
  bool save_screen_png(const std::string &path);
  // The clipboard as another program would see it (UTF-8); setting it plays
  // another program taking the clipboard.
  std::string clipboard_utf8() const;
  void set_foreign_clipboard(std::string utf8);

  // Delivers an event as if it came from the screen; fills user, ch, the
  // screen position of mouse events, clicks of MouseDown, and the active
  // surface for keys and focus when surface is 0.  False when the surface
  // does not exist (or no surface is active, for keys): nothing is delivered.
  bool inject(Event event);
  // A key pressed and released, with its character (0: the one the key
  // types, see char_of_key()), to the active surface.
  bool inject_key(Key key, uint16_t mods = 0, char32_t codepoint = 0);
  // Every character of the UTF-8 text typed as a key press and release.
  bool inject_text(std::string_view utf8);
  // A press and a release of a mouse button at surface coordinates.
  bool inject_click(SurfaceId id, int x, int y, MouseButton button = MouseButton::Left,
                    uint32_t time_ms = 0);
  bool inject_close(SurfaceId id);
  void inject_session_end();

 private:
  struct Surface;
  Surface *find(SurfaceId id) const;  // mutex_ held
  // mutex_ held: moves the focus, adding the focus events to out, which
  // the caller delivers once it has let go of mutex_.
  void focus_to(SurfaceId id, std::vector<Event> &out);
  void run();

  int width_, height_;
  mutable std::recursive_mutex mutex_;
  std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
  std::vector<SurfaceId> stack_;  // bottom to top
  SurfaceId next_id_ = 1;
  SurfaceId active_ = 0;
  SurfaceId pending_active_ = 0;  // activated while hidden
  std::string clipboard_;         // UTF-8
  bool clipboard_set_ = false;
  int beeps_ = 0;
  int pointer_x_ = 0, pointer_y_ = 0;
  ClickCounter clicks_;
  uint16_t buttons_ = 0;
  std::thread thread_;  // wake-ups and session signals
};

// The headless display behind d, or null.
HeadlessDisplay *as_headless(Display &d);

}  // namespace plat::display
