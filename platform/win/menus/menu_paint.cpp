// Laying out and painting menus (see menu_paint.h).
#include "menu_paint.h"

#include <algorithm>

#include "platform/win/look.h"

namespace plat::win::menu {
namespace {

// Computes item rectangles for bars and pop-ups, then draws and hit-tests with them. The layout
// functions store the rects, extent and layout_valid in MenuState; painting and ItemAt read the
// rects without checking that flag, so a layout must run first. Measuring and painting use the
// same padding constants, so they must change together. Y grows upwards, which is why a pop-up is
// filled from its top edge down.
LONG RowHeight(HPS hps) { return std::max<LONG>(look::LineHeight(hps) + look::Px(4), look::Px(18)); }

// A menu can hold a selection while nobody is working it, for example after MM_SELECTITEM; the
// highlight waits for menu mode or tracking. A selection of -1 matches no index.
bool Highlighted(const MenuState &state, size_t i) {
  return state.selected == static_cast<int>(i) && (state.menu_mode || state.tracking);
}

LONG TextColor(const Item &item, bool highlighted) {
  if (item.attributes & MIA_DISABLED) return look::kMenuDisabledText;
  return highlighted ? look::kMenuHiliteText : look::kMenuText;
}

}  // namespace

void LayoutBar(HPS hps, MenuState &state, LONG cx, LONG cy) {
  LONG x = 0;
  size_t right_from = state.items.size();
  for (size_t i = 0; i < state.items.size(); ++i) {
    Item &item = state.items[i];
    // An index equal to the item count means none was found yet, so later separators do not move
    // the start.
    if ((item.style & MIS_BUTTONSEPARATOR) && right_from == state.items.size()) right_from = i;
    LONG width = IsTextItem(item) ? look::TextWidth(hps, Label(item.text)) + 2 * look::Px(kBarItemPadding) : 0;
    if (item.style & MIS_SEPARATOR) width = look::Px(kBarItemPadding);
    item.rect = RECTL{x, 0, x + width, cy};
    x += width;
  }
  // The items set apart go to the right edge, when there is room for them.
  if (right_from < state.items.size()) {
    // In a bar 300 wide, items of 50, 60 and 40 end at x = 150; if the third is set apart, it
    // moves from 110-150 to 260-300.
    LONG shift = cx - x;
    if (shift > 0)
      for (size_t i = right_from; i < state.items.size(); ++i) {
        state.items[i].rect.xLeft += shift;
        state.items[i].rect.xRight += shift;
      }
  }
  state.extent = SIZEL{x, cy};
  state.layout_valid = true;
}

void LayoutPopup(HPS hps, MenuState &state) {
  const LONG row = RowHeight(hps);
  LONG label = 0, accel = 0, height = 0;
  for (const Item &item : state.items) {
    if (item.style & MIS_SEPARATOR) {
      height += look::Px(kSeparatorHeight);
      continue;
    }
    height += row;
    if (!IsTextItem(item)) continue;
    label = std::max(label, look::TextWidth(hps, Label(item.text)));
    accel = std::max(accel, look::TextWidth(hps, AcceleratorText(item.text)));
  }
  // The gap counts only when some item has an accelerator. Before scaling, a label of 60 and an
  // accelerator of 40 give 18 + 60 + 24 + 40 + 18 + 6 = 166; without accelerators the width is
  // 102.
  const LONG width = look::Px(kPopupLeft) + label + (accel > 0 ? look::Px(kPopupGap) + accel : 0) +
                     look::Px(kPopupRight) + 2 * look::Px(kPopupBorder);
  const LONG total = height + 2 * look::Px(kPopupBorder);
  // Unscaled, rows of 18 around a separator of 8 make a total of 50: top starts at 47 and the
  // rects span 29-47, 21-29 and 3-21.
  LONG top = total - look::Px(kPopupBorder);
  for (Item &item : state.items) {
    LONG h = (item.style & MIS_SEPARATOR) ? look::Px(kSeparatorHeight) : row;
    item.rect = RECTL{look::Px(kPopupBorder), top - h, width - look::Px(kPopupBorder), top};
    top -= h;
  }
  state.extent = SIZEL{width, total};
  state.layout_valid = true;
}

void PaintBar(HPS hps, const MenuState &state, LONG cx, LONG cy) {
  look::Fill(hps, RECTL{0, 0, cx, cy}, look::kMenu);
  for (size_t i = 0; i < state.items.size(); ++i) {
    const Item &item = state.items[i];
    if (!IsTextItem(item)) continue;
    // Select in menu_ui.cpp stores a position without testing it, so the item is tested here.
    const bool hilite = Highlighted(state, i) && IsSelectable(item);
    RECTL box = item.rect;
    if (hilite) look::Fill(hps, look::Inset(box, 0, look::Px(1)), look::kMenuHilite);
    look::Text(hps, Label(item.text), box, TextColor(item, hilite), DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  }
}

void PaintPopup(HPS hps, const MenuState &state, LONG cx, LONG cy) {
  const RECTL all = {0, 0, cx, cy};
  look::Fill(hps, all, look::kMenu);
  look::Outline(hps, all, look::kOutline);
  look::Raised(hps, look::Inset(all, look::Px(1), look::Px(1)), 1);
  for (size_t i = 0; i < state.items.size(); ++i) {
    const Item &item = state.items[i];
    if (item.style & MIS_SEPARATOR) {
      look::Groove(hps, look::Inset(item.rect, look::Px(2), 0));
      continue;
    }
    if (!IsTextItem(item)) continue;
    const bool hilite = Highlighted(state, i) && IsSelectable(item);
    if (hilite) look::Fill(hps, item.rect, look::kMenuHilite);
    const LONG color = TextColor(item, hilite);
    if (item.attributes & MIA_CHECKED)
      look::DrawGlyph(hps,
                      RECTL{item.rect.xLeft, item.rect.yBottom, item.rect.xLeft + look::Px(kPopupLeft), item.rect.yTop},
                      look::Glyph::Check, color);
    RECTL text = {item.rect.xLeft + look::Px(kPopupLeft), item.rect.yBottom, item.rect.xRight - look::Px(kPopupRight),
                  item.rect.yTop};
    look::Text(hps, Label(item.text), text, color, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    std::string accel = AcceleratorText(item.text);
    if (!accel.empty()) look::Text(hps, accel, text, color, DT_RIGHT | DT_VCENTER);
    if (item.submenu)
      look::DrawGlyph(
          hps, RECTL{item.rect.xRight - look::Px(kPopupRight), item.rect.yBottom, item.rect.xRight, item.rect.yTop},
          look::Glyph::SubmenuArrow, color);
  }
}

// Separators and disabled items are found too; callers must test the result before acting on it.
int ItemAt(const MenuState &state, LONG x, LONG y) {
  for (size_t i = 0; i < state.items.size(); ++i)
    if (look::Contains(state.items[i].rect, x, y)) return static_cast<int>(i);
  return -1;
}

}  // namespace plat::win::menu
