// The objects behind the drawing handles: bitmaps, device contexts and
// presentation spaces, and the one lock every drawing call takes.
//
// Drawing is serialised by a single lock: the program draws from its main
// thread, and one lock keeps the links between the objects (a bitmap
// selected into a device context, a presentation space associated with
// one) and the shared font machinery consistent without ordering rules.
#pragma once

#include <cairo.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/handle_table.h"
#include "colors.h"
#include "raster.h"
#include "plat/gpi.h"

namespace plat::gpi {

std::recursive_mutex &gpi_lock();
using Lock = std::lock_guard<std::recursive_mutex>;

struct Bitmap {
  cairo_surface_t *surface = nullptr;  // ARGB32, opaque
  int width = 0, height = 0;
  USHORT planes = 1, bit_count = 24;  // the format it was asked for
  HDC selected_in = NULLHANDLE;
  ~Bitmap();
};

struct DeviceContext {
  LONG type = OD_MEMORY;
  HBITMAP bitmap = NULLHANDLE;
  HPS ps = NULLHANDLE;
};

struct Font;

// A logical font: what GpiCreateLogFont chose for an lcid.
struct LogicalFont {
  const Font *font = nullptr;  // a listed font, or the outline record
  bool outline = false;        // sized by the character box
  bool bold = false, italic = false;
  bool underscore = false, strikeout = false;
};

// The colour table: indices into a table of RGB values, or RGB directly.
struct ColorTable {
  bool rgb = false;
  std::vector<Rgb> table;  // empty: the classic colours
};

// Every attribute GpiSavePS keeps.
struct PsState {
  LONG color = CLR_DEFAULT;
  LONG back_color = CLR_DEFAULT;
  LONG mix = FM_DEFAULT;
  LONG back_mix = BM_DEFAULT;
  LONG pattern = PATSYM_DEFAULT;
  LONG line_type = LINETYPE_DEFAULT;
  POINTL position{0, 0};
  LONG charset = LCID_DEFAULT;
  SIZEF char_box{0, 0};
  ColorTable colors;
};

struct PresentationSpace {
  // Where it draws: the bitmap selected into its memory device context, or
  // a part of a surface given by the windowing code.
  HDC dc = NULLHANDLE;
  cairo_surface_t *surface = nullptr;  // referenced while attached
  int ox = 0, oy = 0, width = 0, height = 0;
  std::vector<RECTL> clip;  // space coordinates; empty: all of it
  LONG reset_background = CLR_WHITE;  // what CLR_BACKGROUND and GpiErase give

  PsState state;
  std::vector<PsState> saved;
  std::map<LONG, LogicalFont> fonts;

  bool area_open = false;
  ULONG area_options = 0;
  std::vector<std::vector<POINTL>> figures;
  uint32_t line_phase = 0;

  ~PresentationSpace();

  // The RGB value a colour of the space's colour mode names.  CLR_DEFAULT
  // is black for the foreground and the reset background for the
  // background.  In RGB mode every value 0 .. 0xFFFFFF is that colour (0
  // is black); in the index modes CLR_BACKGROUND is the reset background.
  Rgb resolve(LONG color, bool foreground) const;
  // What GpiErase fills with: white in a bitmap, the window colour in a window.
  Rgb erase_color() const;
  bool valid_color(LONG color) const;
  Paint paint() const;  // colours, mixes and pattern of the current state
};

HandleTable<Bitmap> &bitmap_table();
HandleTable<DeviceContext> &dc_table();
HandleTable<PresentationSpace> &ps_table();

// What a presentation space draws on right now.  Valid while the lock is held.
struct Target {
  cairo_surface_t *surface = nullptr;
  Canvas canvas;
  bool valid() const { return surface != nullptr; }
};
Target target_of(const PresentationSpace &ps);
// Tells cairo that pels were written behind its back.
void mark_dirty(const Target &t);

// The presentation space of a handle, or nullptr.
std::shared_ptr<PresentationSpace> ps_of(HPS hps);

}  // namespace plat::gpi
