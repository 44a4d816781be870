// Painting the parts of a frame: its border, title bar, system menu
// button, minimise and maximise buttons, and the icon of a minimised frame.
// Each takes the space of the window it paints and that window's size.
#pragma once

#include <string>

#include "frame_layout.h"
#include "icon_image.h"

namespace plat::win::frame {

// The border ring of a frame cx by cy; the inside is left alone.
void PaintBorder(HPS hps, Border border, LONG cx, LONG cy);
// The title bar: dark blue with white text when active, grey otherwise;
// the text centred, cut with "..." when it does not fit.
void PaintTitleBar(HPS hps, LONG cx, LONG cy, const std::string &title, bool active);
void PaintSysMenuButton(HPS hps, LONG cx, LONG cy, bool pressed);
// Buttons from the left: minimise (if `minimize`), then maximise or
// restore (if `maximize`); `pressed` 0 none, 1 the first, 2 the second.
void PaintMinMax(HPS hps, LONG cx, LONG cy, bool minimize, bool maximize, bool restore_glyph, int pressed);
// A minimised frame inside another window: the icon centred at the top,
// the title under it.
void PaintMinimized(HPS hps, LONG cx, LONG cy, const icon::Image &image, const std::string &title, bool active);

}  // namespace plat::win::frame
