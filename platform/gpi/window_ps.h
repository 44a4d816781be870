// Presentation spaces over surfaces the windowing code owns, for
// WinGetPS and WinBeginPaint, and the display facts device queries report.
#pragma once

#include <cstddef>

#include "plat/gpi.h"

typedef struct _cairo_surface cairo_surface_t;

namespace plat::gpi {

// A presentation space that draws into `surface` (a cairo ARGB32 image).
// The window's top left pel is pel (origin_x, origin_y) of the image; the
// space is width x height pels with its origin at the window's lower left.
// clip lists the visible parts in space coordinates (RECTL, right and top
// exclusive); with no rectangles the whole window is visible.  Pass one
// empty rectangle for "nothing visible".  CLR_BACKGROUND and GpiErase give
// reset_background (a colour index such as SYSCLR_WINDOW).  The space keeps
// a reference to the surface until it is destroyed or moved to another.
PLAT_API HPS create_surface_ps(cairo_surface_t *surface, int origin_x, int origin_y, int width,
                               int height, const RECTL *clip, size_t clip_count,
                               LONG reset_background = SYSCLR_WINDOW);

// New visible parts (as for create_surface_ps).
PLAT_API bool set_surface_ps_clip(HPS hps, const RECTL *clip, size_t clip_count);

// Another surface or place, after the window moved or its surface was replaced.
PLAT_API bool move_surface_ps(HPS hps, cairo_surface_t *surface, int origin_x, int origin_y,
                              int width, int height);

// Back to the initial attributes: colours, mixes, pattern, line type,
// position, character set and box; logical fonts and saved states are
// dropped.  For a cached space handed out again.
PLAT_API bool reset_ps(HPS hps);

// An opaque white ARGB32 image to put spaces on, and its release (for the
// display backends and tests that have no cairo of their own).
PLAT_API cairo_surface_t *create_window_surface(int width, int height);
PLAT_API void release_window_surface(cairo_surface_t *surface);

// The screen's size in pels, reported by DevQueryCaps (default 1024 x 768).
PLAT_API void set_display_size(int width, int height);

}  // namespace plat::gpi

namespace plat::gpi {

// Font attributes for a presentation-parameter font such as "10.Tms Rmn"
// ("points.face"): the listed size of the face nearest to the points.
PLAT_API bool font_attrs_from_name_size(const char *name_size, FATTRS *attrs);

}  // namespace plat::gpi
