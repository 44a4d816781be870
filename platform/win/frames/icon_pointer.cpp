// WinLoadPointer, WinDestroyPointer and WinDrawPointer.
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/core/screen_scale.h"
#include "platform/dos/module_resources.h"
#include "plat/gpi.h"
#include "icon_image.h"

namespace plat::win::icon {
namespace {

// Turns RT_POINTER bytes into images kept under handles, and draws such images into a presentation
// space. Loading finds the resource, parses it and inserts the result in one table for the whole
// process, which is made on first use and not deleted. Drawing copies the pixels out through
// ImageOf, which also serves the default application icon, an image with no entry in that table.
// Draw then enlarges the image if the screen is scaled and paints it row by row in runs of one
// colour.
HandleTable<Image> &Pointers() {
  static auto *pointers = new HandleTable<Image>(0x6);
  return *pointers;
}

USHORT Word(const BYTE *p) { return static_cast<USHORT>(p[0] | (p[1] << 8)); }

// The application icon of a frame that has none of its own: a window with
// a blue title bar, 32 x 32.
const Image &DefaultIcon() {
  // Built by the lambda on the first call and then shared. The loops below rely on exactly 32
  // strings of 32 characters, since width and height are set by hand.
  static const Image *image = [] {
    static const char *rows[] = {
        "................................", "................................",
        "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..", "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
        "..KbWWbbbbbbbbbbbbbbbbbbbbbbbK..", "..KbbbbbbbbbbbbbbbbbbbbbbbbbbK..",
        "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..", "..KLLLLLLLLLLLLLLLLLLLLLLLLLLK..",
        "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWKKKKKKKKKKKKKKKKKKWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWKKKKKKKKKKKKKKWWWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWKKKKKKKKKKKKKKKKKKKKWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWKKKKKKKKKKKKKKKKWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWKKKKKKKKKKKKKKKKKKKWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.",
        "..KWWWWWWWWWWWWWWWWWWWWWWWWWWKD.", "..KKKKKKKKKKKKKKKKKKKKKKKKKKKKD.",
        "...DDDDDDDDDDDDDDDDDDDDDDDDDDDD.", "................................",
        "................................", "................................",
    };
    auto *made = new Image;
    made->width = 32;
    made->height = 32;
    for (const char *row : rows) {
      for (int x = 0; x < 32; ++x) {
        // A character without a case of its own, such as the dot, becomes a pel with alpha 0,
        // which Draw skips.
        switch (row[x]) {
          case 'K': made->argb.push_back(0xFF000000); break;
          case 'W': made->argb.push_back(0xFFFFFFFF); break;
          case 'b': made->argb.push_back(0xFF000080); break;
          case 'L': made->argb.push_back(0xFFC0C0C0); break;
          case 'D': made->argb.push_back(0xFF808080); break;
          default: made->argb.push_back(0x00000000); break;
        }
      }
    }
    return made;
  }();
  return *image;
}

}  // namespace

bool ParseImage(const BYTE *data, size_t size, Image *image) {
  // The header is five 16-bit words, so ten bytes must be there before any of them is read.
  if (!data || size < 10) return false;
  const int width = Word(data), height = Word(data + 2);
  const int hot_x = Word(data + 4), hot_y = Word(data + 6);
  const size_t colours = Word(data + 8);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  // The hot spot must lie on the image. An index is one byte, so more than 256 colours could not
  // be reached.
  if (hot_x >= width || hot_y >= height || colours < 1 || colours > 256) return false;
  const size_t pels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The size must match exactly, with no slack at the end: 32 x 32 pels with 16 colours need 10 +
  // 64 + 1024 = 1098 bytes. The limits checked above keep this sum small, so it cannot overflow,
  // and the reads below stay inside the data.
  if (size != 10 + colours * 4 + pels) return false;
  std::vector<uint32_t> palette(colours);
  for (size_t i = 0; i < colours; ++i) {
    const BYTE *p = data + 10 + i * 4;
    palette[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  const BYTE *indices = data + 10 + colours * 4;
  image->argb.resize(pels);
  for (size_t i = 0; i < pels; ++i) {
    // By now argb is already resized and perhaps partly filled, while the sizes keep their old
    // values. After a false return the caller must not use the image.
    if (indices[i] >= colours) return false;
    image->argb[i] = palette[indices[i]];
  }
  image->width = width;
  image->height = height;
  image->hot_x = hot_x;
  image->hot_y = hot_y;
  return true;
}

bool ImageOf(HPOINTER hptr, Image *image) {
  if (hptr == WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE)) {
    *image = DefaultIcon();
    return true;
  }
  // The shared pointer keeps the image alive while it is copied, even if the handle is removed
  // meanwhile.
  std::shared_ptr<Image> found = Pointers().get(hptr);
  if (!found) return false;
  *image = *found;
  return true;
}

// Positions are scaled with integer division that rounds down. From 32 to 48 pels, columns 0 to 5
// take source columns 0, 0, 1, 2, 2, 3, and column 47 takes 31, so the source is never read past
// its end.
Image Magnified(const Image &image, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  // The hot spot scales with the image; the lower bound of 1 avoids a division by zero for an
  // empty image.
  out.hot_x = image.hot_x * width / std::max(1, image.width);
  out.hot_y = image.hot_y * height / std::max(1, image.height);
  out.argb.resize(size_t(width) * size_t(height));
  for (int row = 0; row < height; ++row) {
    const int from_row = row * image.height / height;
    for (int col = 0; col < width; ++col)
      out.argb[size_t(row) * size_t(width) + size_t(col)] =
          image.argb[size_t(from_row) * size_t(image.width) + size_t(col * image.width / width)];
  }
  return out;
}

int ScreenSide(int side) { return int(plat::scaled_pels(side)); }

bool Draw(HPS hps, const Image &given, LONG x, LONG y, ULONG fs) {
  // The loops below index argb without checks, so an image with too few pels is refused here.
  if (given.width < 1 || given.height < 1 || given.argb.size() < size_t(given.width) * size_t(given.height))
    return false;
  // An icon keeps its share of the screen: on a scaled screen each of its
  // pels becomes a block, so its edges stay as sharp as drawn.
  const int width = ScreenSide(given.width), height = ScreenSide(given.height);
  Image magnified;
  if (width != given.width || height != given.height) magnified = Magnified(given, width, height);
  // An empty copy means that no scaling was needed, and the given image is drawn directly.
  const Image &image = magnified.argb.empty() ? given : magnified;
  // The colour table, mix, line type, colour and position change below. The saved state lets
  // GpiRestorePS give the caller's settings back.
  if (GpiSavePS(hps) == 0) return false;
  // With this table GpiSetColor takes 0xRRGGBB values, which is what is left of an argb value
  // without its alpha.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetMix(hps, FM_OVERPAINT);
  GpiSetLineType(hps, LINETYPE_SOLID);
  // Runs of one colour along a row, drawn as lines; transparent pels are
  // left alone.  Half-toned drops every other pel.
  for (int row = 0; row < image.height; ++row) {
    // Rows are stored from the top, but y grows upwards. With y = 100 and a height of 32, row 0 is
    // drawn at 131 and row 31 at 100.
    const LONG py = y + image.height - 1 - row;
    const uint32_t *pels = &image.argb[static_cast<size_t>(row) * static_cast<size_t>(image.width)];
    for (int col = 0; col < image.width;) {
      uint32_t argb = pels[col];
      int end = col + 1;
      if (!(fs & DP_HALFTONED))
        while (end < image.width && pels[end] == argb) ++end;
      // Pels are not blended: alpha below 0x80 leaves the background, anything else is painted
      // solid. Half-toned, row 0 keeps its even columns and row 1 its odd ones, which is why runs
      // are not joined above.
      bool skip = (argb >> 24) < 0x80 || ((fs & DP_HALFTONED) && ((col + row) & 1));
      if (!skip) {
        uint32_t rgb = argb & 0xFFFFFF;
        if (fs & DP_INVERTED) rgb ^= 0xFFFFFF;
        GpiSetColor(hps, static_cast<LONG>(rgb));
        // GpiLine paints both end points, so the line stops at end - 1: a run with col = 2 and end
        // = 5 covers columns 2, 3 and 4.
        POINTL from = {x + col, py}, to = {x + end - 1, py};
        GpiMove(hps, &from);
        if (end - 1 > col)
          GpiLine(hps, &to);
        else
          GpiSetPel(hps, &from);
      }
      col = end;
    }
  }
  GpiRestorePS(hps, -1);
  return true;
}

}  // namespace plat::win::icon

using namespace plat::win::icon;

extern "C" {

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  plat::ResourceBytes bytes;
  if (!plat::find_resource(hmod, RT_POINTER, idres, &bytes)) return NULLHANDLE;
  auto image = std::make_shared<Image>();
  // Malformed bytes give NULLHANDLE just as a missing resource does, and the half-made image is
  // freed with its last pointer.
  if (!ParseImage(bytes.data, bytes.size, image.get())) return NULLHANDLE;
  return Pointers().insert(image);
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
  if (!Pointers().remove(hptr)) return FALSE;  // system pointers are not destroyed
  // A pointer shape that is gone is no longer shown.
  if (WinQueryPointer(HWND_DESKTOP) == hptr)
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  return TRUE;
}

BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
  Image image;
  if (!ImageOf(hptr, &image)) return FALSE;
  return Draw(hps, image, x, y, fs) ? TRUE : FALSE;
}

}  // extern "C"
