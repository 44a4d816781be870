// The one look of the layer's windows: colours, 3-D edges, text and the
// small glyphs of frame buttons.  Frames, menus and the standard controls
// all paint through here, so they match.
//
// The look is that of a careful desktop of the early 1990s: pale grey
// faces lit from the upper left (white edge above and left, dark grey
// below and right, black outlines where a part stands out), a dark blue
// title bar with white text for the active window, black text on grey for
// menus, grey text for what cannot be chosen.  Colours are system colour
// indices, so a changed system colour changes every window.
//
// Rectangles are RECTL in the space's pels, right and top exclusive.
#pragma once

#include <string>

#include "platform/core/screen_scale.h"
#include "plat/gpi.h"
#include "plat/win.h"

namespace plat::win::look {

// Sizes of the look are given in pels of a 96-dpi screen; this is their
// size on the screen in use.
inline LONG Px(LONG pels96) { return LONG(plat::scaled_pels(pels96)); }

// Colours
constexpr LONG kFace = SYSCLR_BUTTONMIDDLE;  // grey faces of frames, menus, buttons
constexpr LONG kLight = SYSCLR_BUTTONLIGHT;  // lit edges
constexpr LONG kShadow = SYSCLR_BUTTONDARK;  // shaded edges
constexpr LONG kOutline = SYSCLR_WINDOWFRAME;
constexpr LONG kActiveTitle = SYSCLR_ACTIVETITLE;
constexpr LONG kActiveTitleText = SYSCLR_ACTIVETITLETEXT;
constexpr LONG kInactiveTitle = SYSCLR_INACTIVETITLE;
constexpr LONG kInactiveTitleText = SYSCLR_INACTIVETITLETEXT;
constexpr LONG kMenu = SYSCLR_MENU;
constexpr LONG kMenuText = SYSCLR_MENUTEXT;
constexpr LONG kMenuHilite = SYSCLR_MENUHILITEBGND;
constexpr LONG kMenuHiliteText = SYSCLR_MENUHILITE;
constexpr LONG kMenuDisabledText = SYSCLR_MENUDISABLEDTEXT;

// Fills the rectangle.
void Fill(HPS hps, const RECTL &rect, LONG color);
// A one-pel (times the scale) outline just inside the rectangle.
void Outline(HPS hps, const RECTL &rect, LONG color);
// Lit upper left, shaded lower right, `depth` pels (times the scale) deep,
// just inside the rectangle; Sunken the other way round.
void Raised(HPS hps, const RECTL &rect, int depth);
void Sunken(HPS hps, const RECTL &rect, int depth);
// A horizontal groove (separators): a dark line over a light one, across
// the rectangle at its vertical middle.
void Groove(HPS hps, const RECTL &rect);
// A raised grey button face with a black outline (frame buttons), pressed
// when `down`.
void Button(HPS hps, const RECTL &rect, bool down);

// Text in the space's current font.  `flags` are WinDrawText's DT_ flags
// (DT_MNEMONIC draws "~x" as an underlined x).
void Text(HPS hps, const std::string &text, const RECTL &rect, LONG color, ULONG flags);
// The width the text takes, without the "~" of a mnemonic.
LONG TextWidth(HPS hps, const std::string &text);
// The height of a line of the current font (ascender and descender).
LONG LineHeight(HPS hps);

// Glyphs of the frame buttons, centred in rect.
enum class Glyph { Minimize, Maximize, Restore, SystemMenu, SubmenuArrow, Check };
void DrawGlyph(HPS hps, const RECTL &rect, Glyph glyph, LONG color);

// Rectangle helpers.
inline RECTL Inset(const RECTL &r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight - dx, r.yTop - dy};
}
inline bool Empty(const RECTL &r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
inline bool Contains(const RECTL &r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

}  // namespace plat::win::look
