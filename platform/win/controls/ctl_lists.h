// What the list box, the combination box and the multi-line editor share:
// their registration, the state kept in a window word, the font and text
// measuring, drawing of fields, frames and arrows, a scroll bar drawn inside
// the control, the clipboard and the decoding of WM_CHAR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os2plat.h"
#include "plat/winlist.h"

namespace plat::win::controls {

MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Window data of the three classes: offset 0 (QWL_USER) stays the
// program's, offset 4 holds the control's state.
constexpr ULONG kWindowBytes = 8;
constexpr LONG kStateWord = 4;

template <class State>
State *StateOf(HWND hwnd) {
  return static_cast<State *>(WinQueryWindowPtr(hwnd, kStateWord));
}

// An owner may destroy a control in answer to one of its notifications, so
// a control's state outlives a WM_DESTROY that comes while a call of its
// procedure is still running: it goes when the outermost call returns.
struct StateBase {
  int depth = 0;
  bool destroyed = false;
};

// WM_DESTROY: the window no longer leads to the state; lets go of the mouse.
void EndState(HWND hwnd, StateBase &state);

template <class State>
MRESULT WithState(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2,
                  MRESULT (*handle)(State &, HWND, ULONG, MPARAM, MPARAM)) {
  State *state = StateOf<State>(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ++state->depth;
  MRESULT result = handle(*state, hwnd, msg, mp1, mp2);
  if (--state->depth == 0 && state->destroyed) delete state;
  return result;
}

// A list box made by a combination box for its list: it never takes the
// focus, and tells its owner when a click has chosen an item.
constexpr ULONG kComboListStyle = 0x00008000U;
// The notification for that click (list box to combination box only).
constexpr USHORT kLnPicked = 0x7F01;

// WM_CONTROL (id, code) with the window to the owner; 0 without one.
MRESULT NotifyOwner(HWND hwnd, USHORT code);

// A control's own window (its rectangle in its own coordinates).
RECTL WindowRect(HWND hwnd);
bool IsEnabled(HWND hwnd);
// The number held in a SHORT of mp1 (indexes such as LIT_END).
inline LONG ShortIndex(MPARAM mp) { return static_cast<SHORT>(SHORT1FROMMP(mp)); }
inline MRESULT IndexResult(LONG index) { return MRFROMLONG(static_cast<ULONG>(index)); }

// ----- Fonts and text ------------------------------------------------------

// The font the control draws with: its PP_FONTNAMESIZE (inherited), else
// the space's default font.
struct ControlFont {
  std::string name;  // "" for the default
  FATTRS attrs{};
  bool custom = false;
  bool operator==(const ControlFont &other) const { return name == other.name; }
};
ControlFont QueryControlFont(HWND hwnd);
// Makes the font the space's current one (lcid 1 for a custom font).
void SelectControlFont(HPS hps, const ControlFont &font);

// Measures text in a control's font on a space of its own.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure &) = delete;
  TextMeasure &operator=(const TextMeasure &) = delete;

  void SetFont(const ControlFont &font);
  const FONTMETRICS &Metrics() const { return metrics_; }
  LONG LineHeight() const { return metrics_.lMaxBaselineExt > 0 ? metrics_.lMaxBaselineExt : 16; }
  LONG Ascender() const { return metrics_.lMaxAscender; }
  // The advance of the text as drawn in one piece.
  LONG Width(const char *text, size_t length) const;
  // The advance of each character as drawn in one piece: n + 1 offsets
  // from the start of the text.
  void Positions(const char *text, size_t length, std::vector<LONG> *xs) const;
  // A quick width from the advances of single characters (no kerning), for
  // sizes that need not be exact.
  LONG QuickWidth(std::string_view text) const;

 private:
  HPS hps_ = NULLHANDLE;
  FONTMETRICS metrics_{};
  mutable LONG advance_[256];
  mutable bool advance_known_ = false;
};

// ----- Colours and drawing --------------------------------------------------

// RGB values of a control's colours: those of the standard controls
// (ctl_common.h), with the presentation parameters applied.
struct Colors {
  LONG field;          // background of entry areas
  LONG text;
  LONG disabled_text;
  LONG hilite_back;
  LONG hilite_text;
  LONG light, middle, dark, frame;  // 3-D edges and buttons
};
// Reads the colours while the space is still in index mode.
Colors QueryColors(HWND hwnd, HPS hps);

// The colours, then the space in RGB mode with the control's font.
Colors PreparePaint(HWND hwnd, HPS hps, const ControlFont &font);

inline bool RectEmpty(const RECTL &r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
inline bool InRect(const RECTL &r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}
RECTL Inset(const RECTL &r, LONG by);

void FillBox(HPS hps, const RECTL &r, LONG rgb);
// A line from (x0, y0) to (x1, y1), both ends drawn.
void DrawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb);
// The 2-pel sunken edge of a field, inside r.
void DrawSunkenEdge(HPS hps, const RECTL &r, const Colors &c);
// A raised (or pressed) button face filling r.
void DrawButtonFace(HPS hps, const RECTL &r, const Colors &c, bool pressed);
// A one-pel frame inside r.
void DrawFrame(HPS hps, const RECTL &r, LONG rgb);
// A dotted one-pel frame inside r (the focus mark).
void DrawFocusFrame(HPS hps, const RECTL &r, LONG rgb);
enum class Arrow { Up, Down, Left, Right };
// A filled triangle centred in r.
void DrawArrow(HPS hps, const RECTL &r, Arrow dir, LONG rgb);
// Text from its baseline at x; nothing for an empty text.
void DrawText(HPS hps, LONG x, LONG baseline, const char *text, size_t length, LONG rgb);

// ----- Scroll bars ------------------------------------------------------------

// A WC_SCROLLBAR child of a control, owned by it, kept in step with what the
// control shows.  The control counts in its own units (rows, lines, pels);
// the bar's 16-bit range is scaled when they run beyond it.
class ChildScrollBar {
 public:
  static constexpr USHORT kVertId = 0x7FF1;
  static constexpr USHORT kHorzId = 0x7FF2;

  bool Create(HWND control, bool vertical);
  HWND Window() const { return hwnd_; }
  // Places the bar in the control (an empty rectangle hides it).
  void Place(const RECTL &rect);
  const RECTL &Rect() const { return rect_; }
  bool Shown() const { return !RectEmpty(rect_); }
  // Positions run from 0 to total - visible; only changes reach the bar.
  void Set(LONG total, LONG visible, LONG pos);
  // The position a WM_VSCROLL / WM_HSCROLL of the bar asks for (mp2) from
  // the position now, a line and a page being so many units; -1 for a
  // command that moves nothing.
  LONG Target(MPARAM mp2, LONG pos, LONG line, LONG page) const;

 private:
  HWND hwnd_ = NULLHANDLE;
  RECTL rect_{0, 0, 0, 0};
  LONG total_ = -1, visible_ = -1, pos_ = -1;
  LONG scale_ = 1;
};

// ----- Keys and the clipboard ------------------------------------------------

struct Key {
  USHORT fs = 0;
  UCHAR chr = 0;
  USHORT vk = 0;
  bool up() const { return (fs & KC_KEYUP) != 0; }
  bool shift() const { return (fs & KC_SHIFT) != 0; }
  bool ctrl() const { return (fs & KC_CTRL) != 0; }
  bool alt() const { return (fs & KC_ALT) != 0; }
  bool virt() const { return (fs & KC_VIRTUALKEY) != 0; }
  bool invalid() const { return (fs & KC_INVALIDCHAR) != 0; }
  // A character to type: KC_CHAR without Ctrl or Alt, not a control code.
  bool typed() const;
};
Key DecodeKey(MPARAM mp1, MPARAM mp2);

// The mouse position of a mouse message, in window coordinates.
inline LONG MouseX(MPARAM mp1) { return static_cast<SHORT>(SHORT1FROMMP(mp1)); }
inline LONG MouseY(MPARAM mp1) { return static_cast<SHORT>(SHORT2FROMMP(mp1)); }
inline USHORT MouseFlags(MPARAM mp2) { return SHORT2FROMMP(mp2); }

// CP437 text on the display's clipboard (line ends CR LF).
bool ClipboardPut(std::string_view text);
// false when nothing textual is there; characters the code page cannot
// hold are left out already (refused, when given, counts them).
bool ClipboardGet(std::string *text, size_t *refused = nullptr);

}  // namespace plat::win::controls
