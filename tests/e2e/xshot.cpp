// Saves what the X server shows as a PNG: the whole screen, or one window
// by id.  The end-to-end scripts take their pictures with it.
//   xshot out.png [window-id]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads the pixels of one drawable over the X connection, copies them one by one into a cairo
// image of the same size, and has cairo encode that image to the path in argv[1]. Exit code 2
// means wrong usage, 1 a display, window or file that failed, and 0 a written picture.
int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xshot out.png [window-id]\n");
    return 2;
  }
  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }
  Window window = argc > 2 ? static_cast<Window>(std::strtoul(argv[2], nullptr, 0)) : DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
    std::fprintf(stderr, "xshot: no such window\n");
    return 1;
  }
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "xshot: the window cannot be read\n");
    return 1;
  }
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
  unsigned char *data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image->height; ++y) {
    // Rows are found by cairo's stride in bytes, which may be larger than width times four.
    auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
    // The mask keeps the low 24 bits, the part RGB24 uses: 0xFF336699 is stored as 0x336699.
    for (int x = 0; x < image->width; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  }
  // Cairo has to be told that the pixels were written behind its back before it reads the surface
  // again.
  cairo_surface_mark_dirty(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
  cairo_surface_destroy(surface);
  XDestroyImage(image);
  XCloseDisplay(display);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "xshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
