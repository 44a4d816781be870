// Laying out and painting menus: a menu bar (items side by side, those
// from the first MIS_BUTTONSEPARATOR item on set apart at the right) and
// a pop-up menu (items in a column, accelerator texts right-aligned, a
// check mark room at the left and the submenu arrow at the right).
#pragma once

#include "menu_model.h"

namespace plat::win::menu {

// Pels of the layout.
constexpr LONG kBarItemPadding = 7;   // left and right of a bar item's text
constexpr LONG kPopupBorder = 3;      // the raised edge around a pop-up
constexpr LONG kPopupLeft = 18;       // before the label (room for a check mark)
constexpr LONG kPopupRight = 18;      // after the accelerator text (the arrow)
constexpr LONG kPopupGap = 24;        // between the label and the accelerator text
constexpr LONG kSeparatorHeight = 8;

// Item rectangles of a menu bar cx by cy.
void LayoutBar(HPS hps, MenuState &state, LONG cx, LONG cy);
// Item rectangles of a pop-up and its size (state.extent).
void LayoutPopup(HPS hps, MenuState &state);

void PaintBar(HPS hps, const MenuState &state, LONG cx, LONG cy);
void PaintPopup(HPS hps, const MenuState &state, LONG cx, LONG cy);

// The position of the item under the point, -1 if none.
int ItemAt(const MenuState &state, LONG x, LONG y);

}  // namespace plat::win::menu
