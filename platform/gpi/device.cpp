// Device contexts, their capabilities, and memory bitmaps.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/screen_scale.h"
#include "fonts.h"
#include "objects.h"
#include "window_ps.h"

namespace plat::gpi {
namespace {

// Atomic because set_display_size writes them without taking the lock that DevQueryCaps holds
// while reading.
std::atomic<int> g_display_width{1024};
std::atomic<int> g_display_height{768};

constexpr int kPelsPerMetre = 3780;                  // 96 dpi
constexpr LONG kMaxBitmapSide = 32767;
// Needed beside the side limit, which alone would let through 32767 x 32767, over a thousand
// million pels.
constexpr int64_t kMaxBitmapPels = 64LL * 1024 * 1024;  // 256 MB of pels

// The bitmap formats, best first: (planes, bits per pel).
constexpr LONG kFormats[][2] = {{1, 24}, {1, 32}, {1, 8}, {1, 4}, {1, 1}};

bool supported_format(USHORT planes, USHORT bits) {
  for (const auto &f : kFormats)
    if (f[0] == planes && f[1] == bits) return true;
  return false;
}

// A header of cbFix bytes read into a whole one, missing fields 0.
bool read_header(const void *p, BITMAPINFOHEADER2 *out) {
  // Cleared before any check, so the caller finds zeros and not stray memory even when the read
  // fails.
  std::memset(out, 0, sizeof *out);
  if (!p) return false;
  ULONG cb;
  std::memcpy(&cb, p, sizeof cb);
  // cbFix comes from the caller and sets how much is copied, so it is bounded on both sides: at
  // least the 16 bytes that reach through cBitCount, at most the whole structure.
  if (cb < 16 || cb > sizeof(BITMAPINFOHEADER2)) return false;
  std::memcpy(out, p, cb);
  return true;
}

// Packs a pel as the image surface stores it, alpha always full: (0x12, 0x34, 0x56) becomes
// 0xFF123456.
inline uint32_t opaque(BYTE r, BYTE g, BYTE b) {
  return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

}  // namespace

// A width or height of zero or less leaves that dimension as it was.
void set_display_size(int width, int height) {
  if (width > 0) g_display_width = width;
  if (height > 0) g_display_height = height;
}

// Copies pel rows in the format `info` describes into scan lines (counted
// from the bottom) first_scan … of the bitmap.  Returns the rows copied.
static LONG write_scans(Bitmap &bm, LONG first_scan, LONG scans, const BYTE *data, const BITMAPINFO2 *info) {
  BITMAPINFOHEADER2 h;
  if (!data || !read_header(info, &h) || h.cPlanes != 1 || h.ulCompression != BCA_UNCOMP) return GPI_ALTERROR;
  const int bits = h.cBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return GPI_ALTERROR;
  if (first_scan < 0 || scans < 0) return GPI_ALTERROR;
  // A cx of 0 stands for the bitmap's own width. Columns beyond the bitmap are not copied, but
  // row_bytes below still counts the full width given, or every later row would start at the wrong
  // byte.
  const int64_t cx = h.cx ? std::min<int64_t>(h.cx, bm.width) : bm.width;
  // Rows are padded to a multiple of four bytes: 10 pels of 24 bits are 240 bits, which round up
  // to 8 words or 32 bytes.
  const int64_t row_bytes = ((int64_t(bits) * (h.cx ? h.cx : bm.width) + 31) / 32) * 4;
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    size_t entries = size_t(1) << bits;
    // cclrUsed is consulted only if the caller's header is long enough to hold it, and it can only
    // shorten the table.
    if (h.cbFix >= offsetof(BITMAPINFOHEADER2, cclrUsed) + 4 && h.cclrUsed != 0 && h.cclrUsed < entries)
      entries = h.cclrUsed;
    // The colour table starts right after the caller's header, whose length is cbFix and not the
    // size of the full structure.
    const auto *rgb = reinterpret_cast<const RGB2 *>(reinterpret_cast<const BYTE *>(info) + h.cbFix);
    for (size_t i = 0; i < entries; ++i) palette.push_back(opaque(rgb[i].bRed, rgb[i].bGreen, rgb[i].bBlue));
    // Colours not supplied become opaque black, so every index the bit count can express has an
    // entry and the lookups below need no check.
    palette.resize(size_t(1) << bits, 0xFF000000u);
  }
  // Cairo requires a flush before its pels are touched directly and a mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(bm.surface);
  auto *pels = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(bm.surface));
  const int stride = cairo_image_surface_get_stride(bm.surface) / 4;
  LONG done = 0;
  for (LONG i = 0; i < scans; ++i) {
    const int64_t scan = int64_t(first_scan) + i;
    // Rows above the top of the bitmap are dropped, and the returned count is then smaller than
    // scans.
    if (scan >= bm.height) break;
    const BYTE *src = data + i * row_bytes;
    // Scan 0 is the bottom line while the surface stores the top row first: in a bitmap 100 high,
    // scan 0 goes to row 99.
    uint32_t *dst = pels + (bm.height - 1 - scan) * stride;
    for (int64_t x = 0; x < cx; ++x) {
      // The leftmost pel sits in the highest bits of its byte: at 1 bit, x = 10 is byte 1 shifted
      // right by 5; at 4 bits, even columns use the upper half. The 24 and 32 bit forms hold blue,
      // green, red in that order, and a fourth byte is ignored.
      switch (bits) {
        case 1: dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
        case 8: dst[x] = palette[src[x]]; break;
        case 24: dst[x] = opaque(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        default: dst[x] = opaque(src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
      }
    }
    ++done;
  }
  cairo_surface_mark_dirty(bm.surface);
  return done;
}

}  // namespace plat::gpi

using namespace plat::gpi;

extern "C" {

// Only memory and information contexts can be opened. hdcComp, if given, must name an open
// context, but nothing is taken from it; the new context gets its bitmap later through
// GpiSetBitmap.
HDC DevOpenDC(HAB, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA, HDC hdcComp) {
  Lock lock(gpi_lock());
  if (lType != OD_MEMORY && lType != OD_INFO) return NULLHANDLE;
  if (lCount < 0) return NULLHANDLE;
  (void)pszToken;  // "*": the default device; there is only the display
  if (hdcComp != NULLHANDLE && !dc_table().get(hdcComp)) return NULLHANDLE;
  auto dc = std::make_shared<DeviceContext>();
  dc->type = lType;
  return dc_table().insert(dc);
}

HMF DevCloseDC(HDC hdc) {
  Lock lock(gpi_lock());
  auto dc = dc_table().remove(hdc);
  if (!dc) return DEV_ERROR;
  // Closing lets go of the bitmap and of the space, which stays usable
  // without a device instead of pointing at a closed one.
  if (dc->bitmap)
    if (auto bm = bitmap_table().get(dc->bitmap)) bm->selected_in = NULLHANDLE;
  if (dc->ps)
    if (auto ps = ps_table().get(dc->ps)) ps->dc = NULLHANDLE;
  return DEV_OK;
}

// Fills alArray with lCount consecutive capabilities from lStart on. An index without a case
// yields 0 and does not fail the call.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  Lock lock(gpi_lock());
  auto dc = dc_table().get(hdc);
  if (!dc || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  const Font &system = default_font();
  // The display size is the default; a selected bitmap replaces it, so a memory context reports
  // the area that can really be drawn on.
  LONG width = g_display_width, height = g_display_height;
  if (dc->bitmap)
    if (auto bm = bitmap_table().get(dc->bitmap)) {
      width = bm->width;
      height = bm->height;
    }
  for (LONG i = 0; i < lCount; ++i) {
    LONG v = 0;
    switch (lStart + i) {
      case CAPS_FAMILY: v = dc->type; break;
      case CAPS_TECHNOLOGY: v = CAPS_TECH_RASTER_DISPLAY; break;
      case CAPS_DRIVER_VERSION: v = 0x200; break;
      case CAPS_HEIGHT: v = height; break;
      case CAPS_WIDTH: v = width; break;
      // The lower bound of 1 keeps a font that reports a zero height or width from causing a
      // division by zero.
      case CAPS_HEIGHT_IN_CHARS: v = height / std::max<LONG>(1, system.metrics().lMaxBaselineExt); break;
      case CAPS_WIDTH_IN_CHARS: v = width / std::max<LONG>(1, system.metrics().lAveCharWidth); break;
      case CAPS_VERTICAL_RESOLUTION:
      // Scaled with the screen: a scale of 2 reports 7560 pels per metre.
      case CAPS_HORIZONTAL_RESOLUTION: v = LONG(std::lround(kPelsPerMetre * plat::screen_scale())); break;
      case CAPS_CHAR_HEIGHT:
      case CAPS_SMALL_CHAR_HEIGHT: v = system.metrics().lMaxBaselineExt; break;
      case CAPS_CHAR_WIDTH:
      case CAPS_SMALL_CHAR_WIDTH: v = system.metrics().lAveCharWidth; break;
      case CAPS_COLORS:
      case CAPS_PHYS_COLORS: v = 1 << 24; break;
      case CAPS_COLOR_PLANES: v = 1; break;
      case CAPS_COLOR_BITCOUNT: v = 24; break;
      case CAPS_COLOR_TABLE_SUPPORT: v = 1; break;
      case CAPS_MOUSE_BUTTONS: v = 3; break;
      case CAPS_FOREGROUND_MIX_SUPPORT:
      case CAPS_BACKGROUND_MIX_SUPPORT: v = 0x7; break;
      // Counts pairs, so a caller needs twice this many entries for GpiQueryDeviceBitmapFormats:
      // 10 for the five formats.
      case CAPS_BITMAP_FORMATS: v = static_cast<LONG>(std::size(kFormats)); break;
      case CAPS_RASTER_CAPS: v = CAPS_RASTER_BITBLT | CAPS_RASTER_SET_PEL | CAPS_RASTER_FONTS; break;
      case CAPS_DEVICE_FONTS: v = 0; break;
      case CAPS_HORIZONTAL_FONT_RES:
      case CAPS_VERTICAL_FONT_RES: v = font_resolution(); break;
      default: v = 0; break;
    }
    alArray[i] = v;
  }
  return TRUE;
}

// lCount counts single values, not pairs: 4 yields 1, 24, 1, 32. Entries beyond the last format
// are set to 0.
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray) {
  Lock lock(gpi_lock());
  if (!ps_of(hps) || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  LONG n = 0;
  for (const auto &f : kFormats)
    for (LONG v : f)
      if (n < lCount) alArray[n++] = v;
  for (; n < lCount; ++n) alArray[n] = 0;
  return TRUE;
}

// The handle is entered in the table as the last step, so a failure on the way leaves no half-made
// bitmap that could be looked up. The new bitmap is not selected into any device.
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2 *pbmpNew, ULONG flOptions,
                        const BYTE *pbInitData, const BITMAPINFO2 *pbmiInfoTable) {
  Lock lock(gpi_lock());
  BITMAPINFOHEADER2 h;
  if (!ps_of(hps) || !read_header(pbmpNew, &h)) return GPI_ERROR;
  if (h.cx < 1 || h.cy < 1 || h.cx > kMaxBitmapSide || h.cy > kMaxBitmapSide) return GPI_ERROR;
  if (int64_t(h.cx) * h.cy > kMaxBitmapPels) return GPI_ERROR;
  if (!supported_format(h.cPlanes, h.cBitCount)) return GPI_ERROR;
  auto bm = std::make_shared<Bitmap>();
  // Pels are kept as 32 bits whatever format was asked for; planes and bit_count are only
  // remembered, for GpiQueryBitmapInfoHeader to report.
  bm->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(h.cx), int(h.cy));
  if (cairo_surface_status(bm->surface) != CAIRO_STATUS_SUCCESS) return GPI_ERROR;
  bm->width = int(h.cx);
  bm->height = int(h.cy);
  bm->planes = h.cPlanes;
  bm->bit_count = h.cBitCount;
  {
    // New bitmaps are opaque black until drawn on.
    auto *pels = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(bm->surface));
    const int stride = cairo_image_surface_get_stride(bm->surface) / 4;
    for (int y = 0; y < bm->height; ++y) std::fill(pels + y * stride, pels + y * stride + bm->width, 0xFF000000u);
    cairo_surface_mark_dirty(bm->surface);
  }
  if ((flOptions & CBM_INIT) && write_scans(*bm, 0, bm->height, pbInitData, pbmiInfoTable) < 0)
    return GPI_ERROR;
  return bitmap_table().insert(bm);
}

// Returns the handle selected before, or a null handle if there was none; a null hbm just
// deselects. The link runs both ways, dc->bitmap and bm->selected_in, and both sides must change
// together because closing a device and deleting a bitmap follow them.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps || !ps->dc) return HBM_ERROR;
  auto dc = dc_table().get(ps->dc);
  if (!dc || dc->type != OD_MEMORY) return HBM_ERROR;
  std::shared_ptr<Bitmap> bm;
  if (hbm) {
    bm = bitmap_table().get(hbm);
    if (!bm) return HBM_ERROR;
    if (bm->selected_in && bm->selected_in != ps->dc) return HBM_ERROR;  // in another device
  }
  HBITMAP previous = dc->bitmap;
  if (previous && previous != hbm)
    if (auto old = bitmap_table().get(previous)) old->selected_in = NULLHANDLE;
  dc->bitmap = hbm;
  if (bm) bm->selected_in = ps->dc;
  return previous;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  Lock lock(gpi_lock());
  auto bm = bitmap_table().remove(hbm);
  if (!bm) return FALSE;
  // A bitmap still selected is taken out of its device first, so the device
  // never draws into a deleted bitmap and none is lost whatever the order
  // of the clean-up calls.
  if (bm->selected_in)
    if (auto dc = dc_table().get(bm->selected_in))
      if (dc->bitmap == hbm) dc->bitmap = NULLHANDLE;
  return TRUE;
}

// cbFix is input here: the caller sets it to the size of its own structure, and exactly that many
// bytes are written back, so a short header is not overrun. Fields other than size and format come
// back as 0.
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
  Lock lock(gpi_lock());
  auto bm = bitmap_table().get(hbm);
  if (!bm || !pbmpData) return FALSE;
  ULONG cb = pbmpData->cbFix;
  if (cb < 16 || cb > sizeof(BITMAPINFOHEADER2)) return FALSE;
  BITMAPINFOHEADER2 h{};
  h.cbFix = cb;
  h.cx = ULONG(bm->width);
  h.cy = ULONG(bm->height);
  h.cPlanes = bm->planes;
  h.cBitCount = bm->bit_count;
  std::memcpy(pbmpData, &h, cb);
  return TRUE;
}

// Writes into the bitmap selected in the space's memory device, and fails if none is selected. The
// result is the number of lines copied.
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE *pbBuffer,
                      const BITMAPINFO2 *pbmiInfoTable) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps || !ps->dc) return GPI_ALTERROR;
  auto dc = dc_table().get(ps->dc);
  if (!dc || !dc->bitmap) return GPI_ALTERROR;
  auto bm = bitmap_table().get(dc->bitmap);
  if (!bm) return GPI_ALTERROR;
  return write_scans(*bm, lScanStart, lScans, pbBuffer, pbmiInfoTable);
}

}  // extern "C"
