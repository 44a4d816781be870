// Message boxes drawn as dialogs: the layout of text, icon and buttons, and
// the icons themselves.
#pragma once

#include "plat/win.h"

namespace plat::win::msgbox {

// The private class of the icon in a message box: its style's MB_ICON bits
// say which icon (MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK,
// MB_ICONHAND).
inline constexpr const char *kIconClass = "#PlatMessageBoxIcon";
inline constexpr LONG kIconSize = 32;

// Paints the 32 x 32 icon with its upper left corner at (left, top - 1),
// blending its edges into back (an RGB space).
void PaintIcon(HPS hps, ULONG icon, LONG left, LONG top, LONG back);

// The answer Escape (and closing the box) gives: Cancel where the box has
// it, No in a Yes/No box, the only button of an OK or Enter box; 0 where
// every answer is a decision (Abort/Retry/Ignore).
ULONG EscapeAnswer(ULONG flStyle);

// Makes the box (hidden, the default button to get the focus) and answers
// its frame, NULLHANDLE for a bad style.
HWND CreateMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                      ULONG flStyle);

}  // namespace plat::win::msgbox
