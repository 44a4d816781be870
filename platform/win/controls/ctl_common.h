// What the standard controls share: their registration, the state block
// behind each control, the look (colours, 3-D edges, focus marks, text),
// notifications to the owner, mnemonics, keys, radio groups and the
// clipboard.
//
// Every control is one window procedure over a typed state struct that
// Dispatch() allocates at WM_CREATE and frees after WM_DESTROY, once no
// call of the procedure is running any more: an owner may destroy a
// control from inside a notification the control sends, so a handler
// checks `destroyed` after every send.
//
// Drawing: a Paint (or Measure) space is switched to RGB colours and has
// the control's font; every colour in a Colours record is RGB.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "plat/gpi.h"
#include "plat/win.h"
#include "plat/winctl.h"

namespace plat::win::ctl {

// ---- Registration ------------------------------------------------------

// Adds a class to those that WinInitialize registers.  Each control file
// calls it from a static initialiser, so a new control needs no change
// here.  Answers true so the call can initialise a constant.
bool AddStandardClass(const char *name, PFNWP proc, ULONG class_style = 0);
// Registers every added class; the first call in the process does it.
void RegisterStandardClasses(HAB hab);

// ---- State ---------------------------------------------------------------

// Window data of a control: word 0 is the application's (QWL_USER), word 1
// holds the state.
constexpr ULONG kWindowData = 8;
constexpr LONG kStateWord = 4;

struct StateBase {
  int depth = 0;           // calls of the procedure running
  bool destroyed = false;  // WM_DESTROY has been seen
};

template <class S>
S *StateOf(HWND hwnd) {
  return static_cast<S *>(WinQueryWindowPtr(hwnd, kStateWord));
}

// Runs handle(state, hwnd, msg, mp1, mp2) over the control's state.
template <class S, class Handler>
MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Handler handle) {
  if (msg == WM_CREATE) {
    S *made = new (std::nothrow) S();
    if (!made) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, kStateWord, made);
  }
  S *state = StateOf<S>(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ++state->depth;
  MRESULT result = handle(*state, hwnd, msg, mp1, mp2);
  // A refused creation gets no WM_DESTROY: its state goes now.
  if (msg == WM_DESTROY || (msg == WM_CREATE && result)) {
    state->destroyed = true;
    WinSetWindowPtr(hwnd, kStateWord, nullptr);
  }
  if (--state->depth == 0 && state->destroyed) delete state;
  return result;
}

// ---- Colours -------------------------------------------------------------

struct Colours {
  LONG back = 0;         // what the control stands on
  LONG text = 0;
  LONG disabled = 0;     // text of a disabled control
  LONG face = 0;         // 3-D surfaces
  LONG light = 0;        // lit edges
  LONG dark = 0;         // shaded edges
  LONG frame = 0;        // outlines
  LONG field = 0;        // the inside of entry fields and boxes
  LONG hilite_text = 0;  // selected text
  LONG hilite_back = 0;
};

// The system colours with the window's presentation parameters applied
// (its own and inherited).  text_default is the SYSCLR_ of the text.  The
// space resolves colour indices and must still be in index mode.
Colours ColoursOf(HWND hwnd, HPS hps, LONG text_default);

// ---- Spaces ----------------------------------------------------------------

// A WM_PAINT space: WinBeginPaint, RGB colours, the control's font.
class Paint {
 public:
  explicit Paint(HWND hwnd, LONG text_default = SYSCLR_WINDOWTEXT);
  ~Paint();
  Paint(const Paint &) = delete;
  Paint &operator=(const Paint &) = delete;

  HPS hps = NULLHANDLE;
  RECTL rect = {0, 0, 0, 0};  // the whole window
  Colours colours;
  FONTMETRICS font = {};
};

// A space for measuring text in the control's font outside WM_PAINT.
class Measure {
 public:
  explicit Measure(HWND hwnd);
  ~Measure();
  Measure(const Measure &) = delete;
  Measure &operator=(const Measure &) = delete;

  HPS hps = NULLHANDLE;
  FONTMETRICS font = {};
};

// Selects the font the window's PP_FONTNAMESIZE names (its own or
// inherited) into the space, else leaves the system font.
void UseControlFont(HWND hwnd, HPS hps);

// ---- Drawing (RGB spaces) --------------------------------------------------

void Fill(HPS hps, const RECTL &rect, LONG rgb);
void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG rgb);
void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG rgb);
// A one-pel edge just inside rect: left and top in top_left, right and
// bottom in bottom_right (the corners where they meet go to bottom_right).
void Edge(HPS hps, const RECTL &rect, LONG top_left, LONG bottom_right);
// Edges of the given width; rect shrinks by it.
void Raised(HPS hps, RECTL *rect, const Colours &c, int width);
void Sunken(HPS hps, RECTL *rect, const Colours &c);
// Every other pel in fore and the others in back, a checkerboard fixed to
// the screen so neighbouring areas join without a seam.
void Halftone(HPS hps, const RECTL &rect, LONG fore, LONG back);
// A dotted rectangle, every other pel, just inside rect.
void FocusRect(HPS hps, const RECTL &rect, LONG rgb);
// A little picture: rows from the top, one character per pel; the
// characters of `keys` take the colour at the same place in `rgbs`, all
// others are left alone.  (x, y) is the lower left corner.
void Picture(HPS hps, LONG x, LONG y, const char *const *rows, int count, std::string_view keys,
             const LONG *rgbs);

// Text of one or more lines (DT_WORDBREAK) in rect, placed by the DT_
// flags; answers the bounds of what was drawn (or would be, with
// DT_QUERYEXTENT).
RECTL Text(HPS hps, std::string_view text, const RECTL &rect, LONG rgb, ULONG flags);

// ---- Windows ---------------------------------------------------------------

std::string WindowText(HWND hwnd);
ULONG StyleOf(HWND hwnd);
bool HasFocus(HWND hwnd);
// WM_CONTROL to the owner: mp1 = MPFROM2SHORT(id, code), mp2 the control.
MRESULT Notify(HWND hwnd, USHORT code);
// Mouse position of a mouse message (signed, window coordinates).
POINTL PointOf(MPARAM mp1);
bool Inside(const RECTL &rect, POINTL point);
// Keeps the window on the screen up to date now (after a state change
// that the user should see at once, such as a press).
void Redraw(HWND hwnd);

// ---- Mnemonics ---------------------------------------------------------------

// The character after the first single "~", 0 when there is none.
char MnemonicOf(std::string_view text);
bool MnemonicMatches(std::string_view text, USHORT chr);

// ---- Keys ----------------------------------------------------------------------

struct Key {
  USHORT fs = 0;
  USHORT chr = 0;
  USHORT vk = 0;
  bool up() const { return fs & KC_KEYUP; }
  bool virt() const { return fs & KC_VIRTUALKEY; }
  bool character() const { return fs & KC_CHAR; }
  bool shift() const { return fs & KC_SHIFT; }
  bool ctrl() const { return fs & KC_CTRL; }
  bool alt() const { return fs & KC_ALT; }
  bool repeat() const { return fs & KC_PREVDOWN; }
};
Key KeyOf(MPARAM mp1, MPARAM mp2);

// ---- Radio groups --------------------------------------------------------------

// The siblings of a control's group, in dialog order (the parent's children
// from the top): from the nearest window at or before it with WS_GROUP up
// to the next window with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd);

// ---- Focus -------------------------------------------------------------------------

// The focus came to hwnd from `from` by the keyboard (Tab, a mnemonic, the
// keys of a program's own field order): while a key press is in hand, from
// another window of the same top-level window.  Focus that comes back with
// a window's activation, or from another window, is not moved by keys.
bool FocusMovedByKey(HWND hwnd, HWND from);

// ---- Clipboard -----------------------------------------------------------------

// The display's clipboard as code page 437 text.
bool ClipboardSetText(std::string_view cp437);
// refused (when given): the characters the code page cannot hold, left out.
bool ClipboardGetText(std::string *cp437, size_t *refused = nullptr);

}  // namespace plat::win::ctl
