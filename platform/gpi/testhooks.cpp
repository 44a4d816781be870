// Reading pels back and saving PNG files, for tests and the gallery.
#include "objects.h"
#include "plat/gpitest.h"

using namespace plat::gpi;

namespace {

// The part is painted onto a fresh image of its own size: shifting the source by -x, -y brings its
// pel (x, y) to the top left corner. The SOURCE operator copies alpha as it is instead of blending
// it, and anything outside the source comes out transparent.
BOOL save_part(cairo_surface_t *surface, int x, int y, int width, int height, PCSZ file) {
  if (!surface || !file || width <= 0 || height <= 0) return FALSE;
  cairo_surface_t *part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t *cr = cairo_create(part);
  cairo_set_source_surface(cr, surface, -x, -y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(part, file) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok ? TRUE : FALSE;
}

}  // namespace

extern "C" {

// Gives 0xRRGGBB, or -1 for a bad handle or a point off the image. Masking off the alpha byte
// keeps a real colour from ever being negative. Limits come from on_image, not the clip list, so
// hidden pels can be read too.
LONG PlatGpiQueryPelRGB(HPS hps, LONG x, LONG y) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return -1;
  Target t = target_of(*ps);
  if (!t.valid()) return -1;
  const RECTL &r = t.canvas.on_image;
  if (x < r.xLeft || x >= r.xRight || y < r.yBottom || y >= r.yTop) return -1;
  return LONG(*t.canvas.pel(x, y) & 0xFFFFFF);
}

BOOL PlatGpiSavePNG(HPS hps, PCSZ pszFile) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return FALSE;
  Target t = target_of(*ps);
  if (!t.valid()) return FALSE;
  const Canvas &c = t.canvas;
  return save_part(t.surface, c.ox, c.oy, c.width, c.height, pszFile);
}

BOOL PlatGpiSaveBitmapPNG(HBITMAP hbm, PCSZ pszFile) {
  Lock lock(gpi_lock());
  auto bm = bitmap_table().get(hbm);
  if (!bm) return FALSE;
  return save_part(bm->surface, 0, 0, bm->width, bm->height, pszFile);
}

}  // extern "C"
