// Letting go of the images of windows nothing draws into, and bringing
// them back from the server's copy when something does.
//
// Every shown window's presented pixels sit in its backing pixmap on the
// server, so a window that has not been drawn into for a while (the Posted
// Events desktop for most of a session) need not keep the same pixels in the process as well: its image is freed
// and read back from the pixmap the next time the layer asks for it.  The
// screen never sees the difference: the pixmap stays as it is.  A window
// drawn at intervals (the main window at every minute) is read back for
// each drawing: well under a millisecond a minute, where keeping it would
// hold its whole image in the process all day.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/display/backend.h"
#include "x11_impl.h"

namespace plat::display {
namespace {

int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// A visual's channel back to 8 bits.
uint32_t channel8(unsigned long pixel, unsigned long mask) {
  int shift = shift_of(mask);
  unsigned long max = mask >> shift;
  if (max == 0) return 0;
  return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

constexpr int kHostByteOrder =
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    LSBFirst;
#else
    MSBFirst;
#endif

// The server's pixels into the image.  The server keeps no alpha, and what
// the layer presents is opaque, so every pixel comes back opaque.
void copy_into(const XImage &shot, const Visual &visual, bool direct, cairo_surface_t *image) {
  unsigned char *data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  bool words = direct && shot.bits_per_pixel == 32 && shot.byte_order == kHostByteOrder;
  for (int row = 0; row < height; ++row) {
    auto *line = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(row) * stride);
    if (words) {
      std::memcpy(line, shot.data + static_cast<size_t>(row) * shot.bytes_per_line, static_cast<size_t>(width) * 4);
      for (int column = 0; column < width; ++column) line[column] |= 0xFF000000u;
      continue;
    }
    for (int column = 0; column < width; ++column) {
      unsigned long p = XGetPixel(const_cast<XImage *>(&shot), column, row);
      line[column] = 0xFF000000u | channel8(p, visual.red_mask) << 16 | channel8(p, visual.green_mask) << 8 |
                     channel8(p, visual.blue_mask);
    }
  }
  cairo_surface_mark_dirty(image);
}

}  // namespace

bool X11Display::Impl::bring_back_image(X11Surface &surface) {
  if (surface.image || !surface.backing) return surface.image != nullptr;
  const Rect &g = surface.geometry;
  cairo_surface_t *image = make_image(g.width, g.height);
  if (!image) return false;
  XImage *shot = dead.load() ? nullptr : XGetImage(dpy, surface.backing, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
  if (shot) {
    copy_into(*shot, *visual, direct_pixels, image);
    XDestroyImage(shot);
  } else {
    // Nothing came back (the server went away): what the screen shows is
    // unknown, so the next present puts everything.
    surface.presented.forget();
  }
  surface.image = image;
  return true;
}

size_t X11Display::release_images(const ImageKeeping &keeping, uint32_t *next_ms) {
  Impl &x = *impl_;
  std::lock_guard<std::mutex> lock(x.mutex);
  uint32_t now = monotonic_ms();
  uint32_t next = UINT32_MAX;
  size_t released = 0;
  for (auto &[id, surface] : x.surfaces) {
    cairo_surface_t *image = surface->image;
    if (!image || !surface->backing) continue;
    uint32_t keep_ms = keeping.unused_ms;
    uint32_t unused_ms = now - surface->last_used_ms;
    if (unused_ms < keep_ms) {
      next = std::min(next, keep_ms - unused_ms);
      continue;
    }
    // A presentation space still drawing into the image holds it.
    if (cairo_surface_get_reference_count(image) != 1) continue;
    released += static_cast<size_t>(cairo_image_surface_get_stride(image)) * cairo_image_surface_get_height(image);
    cairo_surface_destroy(image);
    surface->image = nullptr;
  }
  if (next_ms) *next_ms = next;
  return released;
}

}  // namespace plat::display
