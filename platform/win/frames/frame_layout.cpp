// The frame arithmetic (see frame_layout.h).
#include "frame_layout.h"

namespace plat::win::frame {
namespace {

LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }

}  // namespace

Parts PartsFromFlags(ULONG fcf) {
  Parts parts;
  if (fcf & FCF_SIZEBORDER)
    parts.border = Border::Size;
  else if (fcf & FCF_DLGBORDER)
    parts.border = Border::Dialog;
  else if (fcf & FCF_BORDER)
    parts.border = Border::Thin;
  parts.sysmenu = (fcf & FCF_SYSMENU) != 0;
  parts.titlebar = (fcf & FCF_TITLEBAR) != 0;
  // Gives 0, 1 or 2, the number of button widths LayoutFor reserves.
  parts.buttons = ((fcf & FCF_MINBUTTON) ? 1 : 0) + ((fcf & FCF_MAXBUTTON) ? 1 : 0);
  parts.menu = (fcf & FCF_MENU) != 0;
  return parts;
}

// If several border styles are set, the sizing border wins, then the dialog border, then the thin
// one.
Border BorderFromStyle(ULONG style) {
  if (style & FS_SIZEBORDER) return Border::Size;
  if (style & FS_DLGBORDER) return Border::Dialog;
  if (style & FS_BORDER) return Border::Thin;
  return Border::None;
}

LONG BorderWidth(Border border) {
  switch (border) {
    case Border::Size: return Sys(SV_CXSIZEBORDER);
    case Border::Dialog: return Sys(SV_CXDLGFRAME);
    case Border::Thin: return Sys(SV_CXBORDER);
    case Border::None: return 0;
  }
  return 0;
}

// Any one of these parts claims the full height of the row, even a lone button without a title
// bar.
bool HasTitleRow(const Parts &parts) { return parts.sysmenu || parts.titlebar || parts.buttons > 0; }

// The RECTL holds four thicknesses, not coordinates. With a border of 4, a title bar of 20 and a
// menu of 18 the result is 4, 4, 4, 42. It must add up the same rows as LayoutFor.
RECTL Margins(const Parts &parts) {
  const LONG b = BorderWidth(parts.border);
  LONG top = b;
  if (HasTitleRow(parts)) top += Sys(SV_CYTITLEBAR);
  if (parts.menu) top += Sys(SV_CYMENU);
  return RECTL{b, b, b, top};
}

// The origin is the bottom left corner, so top moves down as each row is taken. For 200 by 100
// with a border of 4, a title row of 20 and a menu of 18, the title row spans y 76 to 96, the menu
// 58 to 76, and the client runs from 4,4 to 196,58.
Layout LayoutFor(const Parts &parts, LONG cx, LONG cy) {
  Layout layout;
  const LONG b = BorderWidth(parts.border);
  const LONG left = b, right = cx - b;
  LONG top = cy - b;
  if (HasTitleRow(parts)) {
    const LONG row = Sys(SV_CYTITLEBAR);
    const LONG bottom = top - row;
    LONG x0 = left, x1 = right;
    // The system menu button is as wide as the row is high, the buttons
    // SV_CXMINMAXBUTTON each.
    if (parts.sysmenu) {
      layout.sysmenu = RECTL{x0, bottom, x0 + row, top};
      x0 += row;
    }
    if (parts.buttons > 0) {
      const LONG width = parts.buttons * Sys(SV_CXMINMAXBUTTON);
      layout.minmax = RECTL{x1 - width, bottom, x1, top};
      x1 -= width;
    }
    // The title bar gets what the buttons leave over; in a very narrow frame its width stops at
    // zero instead of going negative.
    if (parts.titlebar) layout.titlebar = RECTL{x0, bottom, x1 > x0 ? x1 : x0, top};
    top = bottom;
  }
  if (parts.menu) {
    const LONG bottom = top - Sys(SV_CYMENU);
    layout.menu = RECTL{left, bottom, right, top};
    top = bottom;
  }
  // Clamped in the same way, so a frame smaller than its borders and rows has an empty client,
  // never an inverted one.
  layout.client = RECTL{left, b, right > left ? right : left, top > b ? top : b};
  return layout;
}

}  // namespace plat::win::frame
