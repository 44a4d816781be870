// Where a frame's controls go: the arithmetic shared by WM_FORMATFRAME
// and WinCalcFrameRect, the same for top-level frames and frames inside
// another window.
//
// From the outer edge in: the border, the title row (system menu button,
// title bar, minimise and maximise buttons), the menu bar, the client.
#pragma once

#include "plat/win.h"

namespace plat::win::frame {

enum class Border { None, Thin, Dialog, Size };

struct Parts {
  Border border = Border::None;
  bool sysmenu = false;
  bool titlebar = false;
  int buttons = 0;  // minimise and maximise buttons in the title row
  bool menu = false;
};

struct Layout {
  RECTL sysmenu = {0, 0, 0, 0};
  RECTL titlebar = {0, 0, 0, 0};
  RECTL minmax = {0, 0, 0, 0};
  RECTL menu = {0, 0, 0, 0};
  RECTL client = {0, 0, 0, 0};
};

// The parts that creation flags ask for.
Parts PartsFromFlags(ULONG fcf);
Border BorderFromStyle(ULONG style);
// The border width and height in pels.
LONG BorderWidth(Border border);
bool HasTitleRow(const Parts &parts);

// The rectangles of a frame cx by cy (frame coordinates).
Layout LayoutFor(const Parts &parts, LONG cx, LONG cy);

// What the frame adds around the client: left, bottom, right, top.
RECTL Margins(const Parts &parts);

}  // namespace plat::win::frame
