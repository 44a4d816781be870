// The X11 display: every surface is a top-level X window of its own.
//
// Windows are undecorated (_MOTIF_WM_HINTS), placed exactly where asked
// (USPosition), named in UTF-8 and Latin-1 (_NET_WM_NAME, WM_NAME), of class
// "record" (WM_CLASS), with an icon (_NET_WM_ICON) and WM_DELETE_WINDOW.
// Each window keeps a server-side copy of its presented pixels, so exposed
// parts are repainted here without asking the layer, and the process's own
// image of a window nothing draws into can be let go of (x11_pixels.cpp).  The focus is set with
// XSetInputFocus, so keys reach the activated window with no window manager.
//
// An event thread reads the connection and calls the sink; every other call
// may come from any thread (Xlib is initialised for threads).  When the
// connection breaks the display delivers SessionEnd and turns every later
// call into a no-op; the process is never ended from here.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace plat::display {

class X11Display final : public Display {
 public:
  // Opens the named server (":1"); null with the reason in why on failure.
  static std::unique_ptr<X11Display> open(const std::string &name, std::string *why = nullptr);
  ~X11Display() override;

  const char *backend_name() const override { return "x11"; }
  Rect screen() const override;
  double dots_per_inch() const override;
  SurfaceId create_surface(const SurfaceParams &params) override;
  void destroy_surface(SurfaceId id) override;
  cairo_surface_t *image(SurfaceId id) override;
  bool present(SurfaceId id, const Rect &rect) override;
  size_t release_images(const ImageKeeping &keeping, uint32_t *next_ms = nullptr) override;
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
  bool window_manager() const override;
  bool begin_drag(SurfaceId id, Drag drag, int screen_x, int screen_y) override;
  bool set_minimized(SurfaceId id, bool minimized) override;
  bool set_maximized(SurfaceId id, bool maximized) override;
  bool set_min_size(SurfaceId id, int width, int height) override;
  bool set_urgent(SurfaceId id, bool urgent) override;

  // The X window of a surface (0 if none), for tests that look at it.
  unsigned long window_of(SurfaceId id) const;
  // False once the connection has broken.
  bool connected() const;

  struct Impl;

 private:
  explicit X11Display(std::unique_ptr<Impl> impl);
  void run();
  // After a call that wrote to or read from the connection: wakes the event
  // thread only when Xlib took events into its queue meanwhile, which the
  // thread's poll on the socket cannot see.  Anything else would wake it
  // for nothing at every flush.
  void nudge_if_queued();
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat::display
