// The screen's scale: how many of the screen's pels stand for one pel of a
// 96-dpi screen.  Fonts, dialog units, frame controls, menus, borders,
// scroll bars and icons are all sized by it, so a window on a 192-dpi
// screen is twice the size of the same window at 96 dpi and as sharp; the
// program's own coordinates stay in the screen's pels.
#pragma once

namespace plat {

// The scale in force (1 until the display is connected).
double screen_scale();
// Replaces it; values outside 1..4 become the nearest end.
void set_screen_scale(double scale);

// Pels of a 96-dpi screen in pels of the scaled screen, rounded to the
// nearest (half away from zero).
long scaled_pels(long pels96);

// The scale for a resolution the desktop states: the nearest of 1, 1.25,
// 1.5, 2, 2.5, 3 and 4 times 96 dpi (a tie goes to the smaller); 1 when the
// resolution is unknown (0) or implausible (below 48 or above 960 dpi).
double scale_for_dpi(double dpi);
// A scale written by the user ("2", "1.5", "150%"), rounded to a quarter
// and kept within 1..4; 0 when the text is no such number.
double parse_scale(const char *text);
// The scale to use: PLAT_SCALE when it holds a scale, else the one for
// the display's resolution.
double choose_screen_scale(const char *setting, double dpi);

}  // namespace plat
