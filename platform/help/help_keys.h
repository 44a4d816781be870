// The key flags and virtual keys of WM_CHAR that the help window answers:
// mp1's low 16 bits hold the flags, mp2 the character (low 16 bits) and
// the virtual key (high 16 bits).  The windowing headers' KC_ and VK_
// values are used once they define them.
#pragma once

#include "plat/win.h"

namespace plat::help::keys {

#ifdef KC_CHAR
inline constexpr USHORT kChar = KC_CHAR, kVirtualKey = KC_VIRTUALKEY, kShift = KC_SHIFT, kCtrl = KC_CTRL,
                        kAlt = KC_ALT, kKeyUp = KC_KEYUP;
#else
inline constexpr USHORT kChar = 0x0001, kVirtualKey = 0x0002, kShift = 0x0008, kCtrl = 0x0010, kAlt = 0x0020,
                        kKeyUp = 0x0040;
#endif

#ifdef VK_ESC
inline constexpr USHORT kVkBackspace = VK_BACKSPACE, kVkTab = VK_TAB, kVkBackTab = VK_BACKTAB,
                        kVkNewLine = VK_NEWLINE, kVkEsc = VK_ESC, kVkPageUp = VK_PAGEUP, kVkPageDown = VK_PAGEDOWN,
                        kVkEnd = VK_END, kVkHome = VK_HOME, kVkUp = VK_UP, kVkDown = VK_DOWN, kVkEnter = VK_ENTER,
                        kVkF1 = VK_F1;
#else
inline constexpr USHORT kVkBackspace = 0x05, kVkTab = 0x06, kVkBackTab = 0x07, kVkNewLine = 0x08, kVkEsc = 0x0F,
                        kVkPageUp = 0x11, kVkPageDown = 0x12, kVkEnd = 0x13, kVkHome = 0x14, kVkUp = 0x16,
                        kVkDown = 0x18, kVkEnter = 0x1E, kVkF1 = 0x20;
#endif

}  // namespace plat::help::keys
