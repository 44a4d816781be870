// Draws the program's desktop icon: a calendar page with a clock in front
// of it.  Built and run at build time; one drawing gives the PNG sizes the
// icon theme wants and the scalable SVG.
//
//   draw_icon png SIZE OUT.png
//   draw_icon svg OUT.svg
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// The drawing is made on a 256-unit square and scaled to the size asked for.
constexpr double kUnits = 256.0;
constexpr double kPi = std::numbers::pi;

void rounded_rectangle(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void set_rgb(cairo_t *cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// The page: white sheet, red heading band, two binder rings and a grid of
// days with one day marked.
void draw_calendar(cairo_t *cr, bool small) {
  const double x = 20, y = 28, w = 176, h = 180, r = 18;
  // Shadow.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  rounded_rectangle(cr, x + 6, y + 8, w, h, r);
  cairo_fill(cr);
  // Sheet.
  set_rgb(cr, 0xfafafa);
  rounded_rectangle(cr, x, y, w, h, r);
  cairo_fill_preserve(cr);
  set_rgb(cr, 0x5a5a5a);
  cairo_set_line_width(cr, small ? 8 : 4);
  cairo_stroke(cr);
  // Heading band.
  cairo_save(cr);
  rounded_rectangle(cr, x, y, w, h, r);
  cairo_clip(cr);
  set_rgb(cr, 0xc62828);
  cairo_rectangle(cr, x, y, w, 46);
  cairo_fill(cr);
  cairo_restore(cr);
  // Rings.
  set_rgb(cr, 0x424242);
  for (int ring = 0; ring < 2; ++ring) {
    double rx = ring == 0 ? x + 44 : x + w - 44;
    rounded_rectangle(cr, rx - 7, y - 16, 14, 36, 7);
    cairo_fill(cr);
  }
  // Days: 3 columns by 2 rows on the small sizes, 5 by 4 otherwise; the
  // clock is drawn over the lower right ones.
  int cols = small ? 3 : 5, rows = small ? 2 : 4;
  double gx = x + 16, gy = y + 62, gw = w - 32, gh = h - 78;
  double cw = gw / cols, ch = gh / rows;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      double cx = gx + col * cw, cy = gy + row * ch;
      if (row == 0 && col == 1)
        set_rgb(cr, 0xc62828);
      else
        set_rgb(cr, 0xb0bec5);
      cairo_rectangle(cr, cx + 3, cy + 3, cw - 6, ch - 6);
      cairo_fill(cr);
    }
  }
}

// The clock: a round face at the lower right with hour marks and hands at
// ten past ten.
void draw_clock(cairo_t *cr, bool small) {
  const double cx = 178, cy = 178, radius = 66;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_arc(cr, cx + 5, cy + 7, radius, 0, 2 * kPi);
  cairo_fill(cr);
  set_rgb(cr, 0x1565c0);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  cairo_fill(cr);
  set_rgb(cr, 0xffffff);
  cairo_arc(cr, cx, cy, radius - (small ? 14 : 10), 0, 2 * kPi);
  cairo_fill(cr);
  set_rgb(cr, 0x263238);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  int marks = small ? 4 : 12;
  for (int i = 0; i < marks; ++i) {
    double a = i * 2 * kPi / marks;
    bool quarter = (i * 12 / marks) % 3 == 0;
    double outer = radius - (small ? 20 : 16), inner = outer - (quarter ? 10 : 5);
    cairo_set_line_width(cr, quarter ? 6 : 3);
    cairo_move_to(cr, cx + inner * std::sin(a), cy - inner * std::cos(a));
    cairo_line_to(cr, cx + outer * std::sin(a), cy - outer * std::cos(a));
    cairo_stroke(cr);
  }
  // Hour hand at 10:10 (305 degrees), minute hand at 2 (60 degrees).
  double hour = (10 + 10 / 60.0) * 2 * kPi / 12, minute = 10 * 2 * kPi / 60;
  cairo_set_line_width(cr, small ? 12 : 9);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + 26 * std::sin(hour), cy - 26 * std::cos(hour));
  cairo_stroke(cr);
  cairo_set_line_width(cr, small ? 9 : 6);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + 40 * std::sin(minute), cy - 40 * std::cos(minute));
  cairo_stroke(cr);
  set_rgb(cr, 0xc62828);
  cairo_arc(cr, cx, cy, small ? 8 : 6, 0, 2 * kPi);
  cairo_fill(cr);
}

void draw(cairo_t *cr, double size) {
  cairo_scale(cr, size / kUnits, size / kUnits);
  // Below 64 pixels fine detail turns to mush: fewer, bolder shapes.
  bool small = size < 64;
  draw_calendar(cr, small);
  draw_clock(cr, small);
}

int write_png(int size, const char *out) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t *cr = cairo_create(surface);
  draw(cr, size);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(surface, out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "draw_icon: cannot write %s: %s\n", out, cairo_status_to_string(status));
    return 1;
  }
  return 0;
}

int write_svg(const char *out) {
  cairo_surface_t *surface = cairo_svg_surface_create(out, kUnits, kUnits);
  cairo_t *cr = cairo_create(surface);
  draw(cr, kUnits);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "draw_icon: cannot write %s: %s\n", out, cairo_status_to_string(status));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "png") == 0) {
    int size = std::atoi(argv[2]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "draw_icon: size %s is not between 8 and 1024\n", argv[2]);
      return 2;
    }
    return write_png(size, argv[3]);
  }
  if (argc == 3 && std::strcmp(argv[1], "svg") == 0) return write_svg(argv[2]);
  std::fprintf(stderr, "usage: draw_icon png SIZE OUT.png | draw_icon svg OUT.svg\n");
  return 2;
}
