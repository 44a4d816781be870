// X keysyms to the seam's virtual keys and characters.
#include "x11_impl.h"

namespace plat::display {

// Turns an X keysym into a virtual key, a character or both, and an X modifier state into modifier
// flags. The three functions are separate lookups that share no state and do not call each other.
// One keysym may answer both keysym lookups: XK_space gives Key::Space and also U+0020, while
// XK_Left gives just a key and XK_KP_Add just a character. Key::None and 0 stand for no match.
Key key_of_keysym(KeySym sym) {
  switch (sym) {
    case XK_Return: return Key::Enter;
    case XK_KP_Enter: return Key::KeypadEnter;
    case XK_Tab:
    case XK_KP_Tab:
    case XK_ISO_Left_Tab: return Key::Tab;  // Shift+Tab arrives as ISO_Left_Tab
    case XK_BackSpace: return Key::Backspace;
    case XK_Delete:
    case XK_KP_Delete: return Key::Delete;
    case XK_Insert:
    case XK_KP_Insert: return Key::Insert;
    case XK_Home:
    case XK_KP_Home: return Key::Home;
    case XK_End:
    case XK_KP_End: return Key::End;
    case XK_Left:
    case XK_KP_Left: return Key::Left;
    case XK_Right:
    case XK_KP_Right: return Key::Right;
    case XK_Up:
    case XK_KP_Up: return Key::Up;
    case XK_Down:
    case XK_KP_Down: return Key::Down;
    case XK_Page_Up:
    case XK_KP_Page_Up: return Key::PageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down: return Key::PageDown;
    case XK_Escape: return Key::Escape;
    case XK_space:
    case XK_KP_Space: return Key::Space;
    case XK_Shift_L:
    case XK_Shift_R: return Key::Shift;
    case XK_Control_L:
    case XK_Control_R: return Key::Ctrl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return Key::Alt;
    case XK_Caps_Lock: return Key::CapsLock;
    case XK_Num_Lock: return Key::NumLock;
    case XK_Scroll_Lock: return Key::ScrollLock;
    case XK_Pause: return Key::Pause;
    case XK_Print: return Key::PrintScreen;
    default: break;
  }
  // Function keysyms are numbered in a row, so XK_F5, 4 past XK_F1, gives Key::F1 + 4. The
  // enumerators Key::F1 to Key::F12 must stay in a row too.
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - XK_F1));
  return Key::None;
}

char32_t unicode_of_keysym(KeySym sym) {
  // Latin-1 keysyms are their own code points; Unicode keysyms carry theirs.
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
  // These keysyms hold the code point in their low 24 bits: 0x010020AC gives 0x20AC. The 24 bits
  // can exceed Unicode's range, so values past 0x10FFFF give 0, as do surrogates, which are no
  // characters by themselves.
  if ((sym & 0xFF000000) == 0x01000000) {
    char32_t c = static_cast<char32_t>(sym & 0x00FFFFFF);
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) ? c : 0;
  }
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return U'0' + static_cast<char32_t>(sym - XK_KP_0);
  switch (sym) {
    case XK_KP_Equal: return U'=';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Add: return U'+';
    case XK_KP_Separator: return U',';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Divide: return U'/';
    // The older keysyms of letters the code page holds; others type nothing.
    case XK_Greek_alpha: return 0x03B1;
    case XK_Greek_beta: return 0x03B2;
    case XK_Greek_GAMMA: return 0x0393;
    case XK_Greek_delta: return 0x03B4;
    case XK_Greek_epsilon: return 0x03B5;
    case XK_Greek_THETA: return 0x0398;
    case XK_Greek_mu: return 0x03BC;
    case XK_Greek_pi: return 0x03C0;
    case XK_Greek_SIGMA: return 0x03A3;
    case XK_Greek_sigma: return 0x03C3;
    case XK_Greek_tau: return 0x03C4;
    case XK_Greek_PHI: return 0x03A6;
    case XK_Greek_phi: return 0x03C6;
    case XK_Greek_OMEGA: return 0x03A9;
    case XK_EuroSign: return 0x20AC;
    default: return 0;
  }
}

// Bits other than these three, such as Caps Lock or held mouse buttons, are dropped.
uint16_t mods_of_state(unsigned state) {
  uint16_t mods = 0;
  if (state & ShiftMask) mods |= ModShift;
  if (state & ControlMask) mods |= ModCtrl;
  if (state & Mod1Mask) mods |= ModAlt;
  return mods;
}

}  // namespace plat::display
