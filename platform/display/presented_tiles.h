// What of an image the screen already shows, so a present puts only the
// parts that changed.  The image is cut into tiles; each keeps a hash of
// its pixels as they were last put.  A window repainted whole where one
// line of text changed (the main window at a minute change) then costs the
// server that line's tiles, not the whole image.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "display.h"

namespace plat::display {

class PresentedTiles {
 public:
  static constexpr int kTileWidth = 64;
  static constexpr int kTileHeight = 16;

  // Of the tiles that meet rect (top-row coordinates, inside the image),
  // those whose pixels differ from what was last put: their bounding box,
  // which may reach past rect to whole tiles, or an empty rect when none
  // changed.  The hashes are then taken as put.  A tile is always judged
  // whole, so pixels painted outside rect and not yet put are never taken
  // as shown.
  Rect changed(cairo_surface_t *image, const Rect &rect);
  // The screen shows nothing known: every tile counts as changed.
  void forget() { hashes_.clear(); }

 private:
  int columns_ = 0, rows_ = 0;
  std::vector<uint64_t> hashes_;
};

}  // namespace plat::display
