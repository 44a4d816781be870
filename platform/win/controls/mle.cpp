// The multi-line editor (WC_MLE): the window procedure over the text of
// mle_text.h — its messages, painting, keys, the mouse and the clipboard.
#include <algorithm>
#include <cstring>
#include <new>

#include "ctl_lists.h"
#include "mle_text.h"
#include "platform/win/look.h"

namespace plat::win::controls {
namespace {

constexpr LONG kPad = 2;             // pels between the text and its edges
// Counted in characters of the stored text, where a line end is a single '\n'.
constexpr LONG kDefaultLimit = 65535;

enum class Drag { None, Text };

// Everything one editor window knows. Create makes it and hangs it on the window word, and the
// functions below take it by reference.
struct Mle : StateBase {
  HWND hwnd = NULLHANDLE;
  ULONG style = 0;
  MleText text;
  // Positions in the text, from 0 to its length. The selection lies between them and either may be
  // the larger; when they are equal nothing is selected.
  LONG anchor = 0, cursor = 0;
  LONG limit = kDefaultLimit;
  ULONG format = MLFIE_CFTEXT;
  char *buffer = nullptr;  // the import/export buffer (the program's)
  ULONG buffer_size = 0;
  LONG tab = 0;            // pels; 0 for eight average characters
  bool read_only = false, changed = false, wrap = false;
  LONG top = 0;            // first line shown
  LONG x_offset = 0;       // pels scrolled to the left
  LONG goal_x = -1;        // where Up and Down aim, kept while they repeat
  ControlFont font;
  // The text keeps a pointer to this member, so an Mle must not be copied or moved.
  TextMeasure measure;
  ChildScrollBar vbar, hbar;
  RECTL area{0, 0, 0, 0};  // inside the border and the scroll bars
  bool focused = false;
  Drag drag = Drag::None;
};

LONG SelMin(const Mle &m) { return std::min(m.anchor, m.cursor); }
LONG SelMax(const Mle &m) { return std::max(m.anchor, m.cursor); }
LONG LineHeight(const Mle &m) { return m.measure.LineHeight(); }
// Whole lines that fit under the top padding, and at least one so that paging and clamping still
// work in a tiny window. A height of 200 with 2 pels of padding and 16-pel lines gives 12.
LONG Rows(const Mle &m) { return std::max<LONG>(1, (m.area.yTop - m.area.yBottom - look::Px(kPad)) / LineHeight(m)); }
// Zero or negative while the window has no size or hardly any, so callers test it before wrapping
// or scrolling by it.
LONG TextWidth(const Mle &m) { return m.area.xRight - m.area.xLeft - 2 * look::Px(kPad); }

// The average width is taken as at least 1, so the stop is at least 8 pels even if the font
// metrics could not be read.
LONG TabPels(const Mle &m) {
  return m.tab > 0 ? m.tab : 8 * std::max<LONG>(1, m.measure.Metrics().lAveCharWidth);
}

// ----- Layout and scrolling ---------------------------------------------------------

void UpdateBars(Mle &m) {
  m.vbar.Set(m.text.LineCount(), Rows(m), m.top);
  if (m.hbar.Shown())
    m.hbar.Set(m.text.Widest() + 2 * look::Px(kPad), std::max<LONG>(1, m.area.xRight - m.area.xLeft), m.x_offset);
}

// Must run after any change of size, font, wrapping or tab stop. The order matters: the bars
// decide the area, the area decides the wrap width, and only then is the line count right for
// clamping top.
void Layout(Mle &m) {
  RECTL r = WindowRect(m.hwnd);
  if (m.style & MLS_BORDER) r = Inset(r, look::Px(2));
  LONG cxv = (m.style & MLS_VSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
  LONG cyh = (m.style & MLS_HSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0;
  // Bars are cut to the space there is, so the area can shrink to nothing but not turn inside out.
  cxv = std::min(cxv, r.xRight - r.xLeft);
  cyh = std::min(cyh, r.yTop - r.yBottom);
  // Without MLS_VSCROLL the width is 0 and Place hides the bar; the horizontal bar below works the
  // same way. Where both show, they leave the corner between them free.
  m.vbar.Place({r.xRight - cxv, r.yBottom + cyh, r.xRight, r.yTop});
  m.hbar.Place({r.xLeft, r.yBottom, r.xRight - cxv, r.yBottom + cyh});
  m.area = {r.xLeft, r.yBottom + cyh, r.xRight - cxv, r.yTop};
  // Before the editor has a width it wraps nowhere.
  m.text.SetWrapWidth(m.wrap && TextWidth(m) > 0 ? TextWidth(m) : 0);
  m.text.SetTabStop(TabPels(m));
  // Wrapped lines are broken to the text width, so there is nothing to scroll to sideways.
  if (m.wrap) m.x_offset = 0;
  m.top = std::clamp<LONG>(m.top, 0, std::max<LONG>(0, m.text.LineCount() - Rows(m)));
  UpdateBars(m);
}

// The scroll bars catch up when the editor paints.
void Invalidate(Mle &m) { WinInvalidateRect(m.hwnd, nullptr, FALSE); }

LONG MaxTop(Mle &m) { return std::max<LONG>(0, m.text.LineCount() - Rows(m)); }

// The owner hears of the scroll only if the user caused it; a program's own MLM_SETFIRSTCHAR
// passes false.
void SetTop(Mle &m, LONG top, bool by_user) {
  top = std::clamp<LONG>(top, 0, MaxTop(m));
  if (top == m.top) return;
  m.top = top;
  Invalidate(m);
  if (by_user) NotifyOwner(m.hwnd, MLN_VSCROLL);
}

void SetXOffset(Mle &m, LONG x, bool by_user) {
  LONG widest = m.text.Widest() + 2 * look::Px(kPad);
  // The padding on both sides counts as content: a widest line of 500 with 2 pels each side in an
  // area 300 wide scrolls to 204 at most.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(0, widest - (m.area.xRight - m.area.xLeft)));
  if (m.wrap) x = 0;
  if (x == m.x_offset) return;
  m.x_offset = x;
  Invalidate(m);
  if (by_user) NotifyOwner(m.hwnd, MLN_HSCROLL);
}

// Moves top and x_offset directly, without repainting or telling the owner; callers invalidate
// afterwards. The line count must be up to date, as top is worked out from lines as now broken.
void EnsureCursorVisible(Mle &m) {
  LONG line = m.text.LineOf(m.cursor);
  if (line < m.top) {
    m.top = line;
  } else if (line >= m.top + Rows(m)) {
    m.top = line - Rows(m) + 1;
  }
  if (!m.wrap && TextWidth(m) > 0) {
    LONG x = m.text.XOf(m.cursor), width = TextWidth(m);
    if (x < m.x_offset) {
      // Going a third of the width further than needed keeps a moving cursor from scrolling at
      // every character. With width 300 and offset 0, a cursor at 300 moves the offset to 100, not
      // to 1.
      m.x_offset = std::max<LONG>(0, x - width / 3);
    } else if (x >= m.x_offset + width) {
      m.x_offset = x - width + width / 3;
    }
  }
}

// The measurer gets the font before the text is told, because the text measures through it. A
// Layout has to follow, since tab stops, wrapping and rows depend on the font.
void SetFontFromWindow(Mle &m) {
  m.font = QueryControlFont(m.hwnd);
  m.measure.SetFont(m.font);
  m.text.FontChanged();
}

// ----- Changing the text ---------------------------------------------------------------

void Changed(Mle &m) {
  m.changed = true;
  m.goal_x = -1;
  EnsureCursorVisible(m);
  Invalidate(m);
  NotifyOwner(m.hwnd, MLN_CHANGE);
}

// The selection replaced by chars ('\n' line ends), cut to the limit.
// warn: part of the text was refused already; one warning covers that and
// an overflow alike.
LONG ReplaceSelection(Mle &m, std::string_view chars, bool by_user, bool warn = false) {
  LONG from = SelMin(m), to = SelMax(m);
  // What the selection frees counts as room: at limit 10 with 10 characters, 3 of them selected, 3
  // new ones still fit.
  LONG room = std::max<LONG>(0, m.limit - (m.text.Length() - (to - from)));
  bool overflow = static_cast<LONG>(chars.size()) > room;
  if (overflow) chars = chars.substr(0, size_t(room));
  if ((overflow && by_user) || warn) WinAlarm(HWND_DESKTOP, WA_WARNING);
  // Overflow is told to the owner even when by_user is false; that flag governs only the alarm.
  if (overflow) NotifyOwner(m.hwnd, MLN_OVERFLOW);
  // Nothing removed and nothing added is no change, so the changed flag stays as it was and no
  // MLN_CHANGE goes out.
  if (from == to && chars.empty()) return 0;
  m.text.Delete(from, to - from);
  LONG n = m.text.Insert(from, chars);
  // The cursor goes by the count Insert returns, and the selection closes behind the new text.
  m.anchor = m.cursor = from + n;
  Changed(m);
  return n;
}

// A position exactly at the insertion point stays, so text imported at the cursor ends up after
// it.
void ShiftForInsert(LONG &pos, LONG at, LONG n) {
  if (pos > at) pos += n;
}

// After deleting 5 characters at 10, position 20 becomes 15, 12 falls back to 10, and 8 stays.
void ShiftForDelete(LONG &pos, LONG at, LONG n) {
  if (pos >= at + n) {
    pos -= n;
  } else if (pos > at) {
    pos = at;
  }
}

// Removes any range, not just the selection, and shifts both selection ends so that they stay on
// the same characters where these survive.
LONG DeleteRange(Mle &m, LONG at, LONG count) {
  LONG n = m.text.Delete(at, count);
  if (n == 0) return 0;
  at = std::clamp<LONG>(at, 0, m.text.Length());
  ShiftForDelete(m.anchor, at, n);
  ShiftForDelete(m.cursor, at, n);
  Changed(m);
  return n;
}

// MLM_IMPORT: bytes of the buffer in the format, at the position.
LONG Import(Mle &m, PIPT pipt, ULONG bytes) {
  if (!m.buffer) return 0;
  bytes = std::min(bytes, m.buffer_size);
  // A null pointer or a negative position means the cursor.
  LONG at = pipt ? *pipt : -1;
  if (at < 0) at = m.cursor;
  at = std::min(at, m.text.Length());
  ImportedText in = ImportBytes(std::string_view(m.buffer, bytes), m.format);
  LONG room = std::max<LONG>(0, m.limit - m.text.Length());
  ULONG used = bytes;
  if (static_cast<LONG>(in.chars.size()) > room) {
    // The result tells the program how much of its buffer was used, so after an overflow it is the
    // byte count up to the last character kept: with room for 3, entry 2 of bytes_after.
    used = room > 0 ? in.bytes_after[size_t(room - 1)] : 0;
    in.chars.resize(size_t(room));
    NotifyOwner(m.hwnd, MLN_OVERFLOW);
  }
  LONG n = m.text.Insert(at, in.chars);
  // The position moves past the new text, so repeated imports through the same variable append to
  // each other. It is set before the owner is notified.
  if (pipt) *pipt = at + n;
  // Unlike Changed, this does not bring the cursor into view, so a long import in many pieces does
  // not move the display.
  if (n > 0) {
    ShiftForInsert(m.anchor, at, n);
    ShiftForInsert(m.cursor, at, n);
    m.changed = true;
    Invalidate(m);
    NotifyOwner(m.hwnd, MLN_CHANGE);
  }
  return static_cast<LONG>(used);
}

// MLM_EXPORT: from the position into the buffer, at most *pcb bytes.
LONG Export(Mle &m, PIPT pipt, PULONG pcb) {
  if (!m.buffer || !pipt || !pcb) return 0;
  LONG from = std::clamp<LONG>(*pipt, 0, m.text.Length());
  size_t budget = std::min(*pcb, m.buffer_size);
  LONG used = 0;
  std::string out = m.text.Export(from, m.text.Length(), m.format, budget, &used);
  // Just the exported bytes are written; no zero is added, so the program must go by the returned
  // length.
  memcpy(m.buffer, out.data(), out.size());
  *pipt = from + used;
  *pcb -= static_cast<ULONG>(out.size());
  return static_cast<LONG>(out.size());
}

// The text keeps line ends as '\n' while the clipboard gets CR LF: "a\nb" goes out as four bytes.
std::string AsClipboardText(const std::string &chars) {
  std::string out;
  out.reserve(chars.size());
  for (char c : chars) {
    if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

LONG Copy(Mle &m) {
  LONG from = SelMin(m), to = SelMax(m);
  if (from == to) return 0;
  if (!ClipboardPut(AsClipboardText(m.text.Chars(from, to)))) {
    NotifyOwner(m.hwnd, MLN_CLPBDFAIL);
    return 0;
  }
  // The result counts characters of the text, so a line end is 1 although the clipboard got two
  // bytes for it. 0 stands for no selection as well as for a clipboard that refused.
  return to - from;
}

LONG Cut(Mle &m) {
  if (m.read_only) return 0;
  LONG n = Copy(m);
  // The selection goes only once the clipboard has it; after a failed copy the text stays as it
  // was.
  if (n > 0) ReplaceSelection(m, {}, true);
  return n;
}

LONG Paste(Mle &m) {
  if (m.read_only) return 0;
  std::string text;
  size_t refused = 0;
  if (!ClipboardGet(&text, &refused)) return 0;
  // Characters the code page cannot hold stay out, with one warning.
  return ReplaceSelection(m, ImportBytes(text, MLFIE_CFTEXT).chars, true, refused > 0);
}

LONG Clear(Mle &m) {
  if (m.read_only) return 0;
  // Taken before the call, which closes the selection and would leave a length of 0.
  LONG n = SelMax(m) - SelMin(m);
  ReplaceSelection(m, {}, false);
  return n;
}

// Replaces everything and goes back to the start. Text beyond the limit is cut without alarm or
// MLN_OVERFLOW, but MLN_CHANGE is still sent and the changed flag set.
void SetAllText(Mle &m, std::string_view bytes) {
  m.text.Delete(0, m.text.Length());
  ImportedText in = ImportBytes(bytes, MLFIE_CFTEXT);
  if (static_cast<LONG>(in.chars.size()) > m.limit) in.chars.resize(size_t(m.limit));
  m.text.Insert(0, in.chars);
  m.anchor = m.cursor = 0;
  m.top = m.x_offset = 0;
  m.changed = true;
  Invalidate(m);
  NotifyOwner(m.hwnd, MLN_CHANGE);
}

// ----- The cursor -------------------------------------------------------------------

void MoveTo(Mle &m, LONG pos, bool extend, bool keep_goal = false) {
  m.cursor = std::clamp<LONG>(pos, 0, m.text.Length());
  if (!extend) m.anchor = m.cursor;
  if (!keep_goal) m.goal_x = -1;
  EnsureCursorVisible(m);
  Invalidate(m);
}

void MoveLines(Mle &m, LONG delta, bool extend) {
  LONG line = m.text.LineOf(m.cursor);
  // The column is remembered at the first step only: going down from x 200 through a short line
  // and on to a long one comes back to 200. Any move without keep_goal forgets it.
  if (m.goal_x < 0) m.goal_x = m.text.XOf(m.cursor);
  LONG target = std::clamp<LONG>(line + delta, 0, m.text.LineCount() - 1);
  MoveTo(m, m.text.PosAt(target, m.goal_x), extend, true);
}

// Only blanks, tabs, line ends and zero separate words, so punctuation belongs to the word it
// touches.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\n' && c != 0; }

// Skips separators first and then the word, ending on a word's first character: in "one two  "
// position 9 goes back to 7 and then to 4.
LONG WordLeft(const Mle &m, LONG pos) {
  while (pos > 0 && !IsWordChar(m.text.CharAt(pos - 1))) --pos;
  while (pos > 0 && IsWordChar(m.text.CharAt(pos - 1))) --pos;
  return pos;
}

// Skips the rest of the word first and then the separators, so it too ends on a word's start: in
// "one two" position 1 goes to 4.
LONG WordRight(const Mle &m, LONG pos) {
  LONG n = m.text.Length();
  while (pos < n && IsWordChar(m.text.CharAt(pos))) ++pos;
  while (pos < n && !IsWordChar(m.text.CharAt(pos))) ++pos;
  return pos;
}

// True means the key is used up; false sends it on to WinDefWindowProc. Virtual keys are looked at
// before characters, because Enter, Tab and Backspace may carry a character code as well.
bool HandleKey(Mle &m, const Key &key) {
  if (key.up() || key.alt()) return false;
  const bool shift = key.shift(), ctrl = key.ctrl();
  const bool selection = m.anchor != m.cursor;
  switch (key.vk) {
    case VK_LEFT:
      // An unshifted arrow with text selected just closes the selection at that side, without a
      // further step.
      if (!shift && selection) {
        MoveTo(m, SelMin(m), false);
      } else {
        MoveTo(m, ctrl ? WordLeft(m, m.cursor) : m.cursor - 1, shift);
      }
      return true;
    case VK_RIGHT:
      if (!shift && selection) {
        MoveTo(m, SelMax(m), false);
      } else {
        MoveTo(m, ctrl ? WordRight(m, m.cursor) : m.cursor + 1, shift);
      }
      return true;
    case VK_UP: MoveLines(m, -1, shift); return true;
    case VK_DOWN: MoveLines(m, 1, shift); return true;
    case VK_PAGEUP:
    case VK_PAGEDOWN: {
      // A page is one line less than what shows, so a line of context stays: 12 rows move by 11.
      LONG page = std::max<LONG>(1, Rows(m) - 1) * (key.vk == VK_PAGEUP ? -1 : 1);
      // The view moves first and the cursor then goes the same number of lines, so it keeps its
      // row on the screen except where an end of the text gets in the way.
      SetTop(m, m.top + page, true);
      MoveLines(m, page, shift);
      return true;
    }
    case VK_HOME:
      MoveTo(m, ctrl ? 0 : m.text.LineStart(m.text.LineOf(m.cursor)), shift);
      return true;
    case VK_END:
      MoveTo(m, ctrl ? m.text.Length() : m.text.LineEnd(m.text.LineOf(m.cursor)), shift);
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      // A read-only editor passes Enter on, as it does Tab below, leaving both to the default
      // handling.
      if (m.read_only) return false;
      ReplaceSelection(m, "\n", true);
      return true;
    case VK_TAB:
      if ((m.style & MLS_IGNORETAB) || m.read_only || ctrl) return false;
      ReplaceSelection(m, "\t", true);
      return true;
    case VK_BACKTAB:
    case VK_ESC: return false;
    case VK_BACKSPACE:
      if (!m.read_only) {
        // With nothing selected, the character or word before the cursor is selected first and
        // then removed like any selection. At position 0 nothing gets selected and
        // ReplaceSelection does nothing.
        if (!selection && m.cursor > 0) m.anchor = ctrl ? WordLeft(m, m.cursor) : m.cursor - 1;
        ReplaceSelection(m, {}, true);
      }
      return true;
    case VK_DELETE:
      if (shift) {
        Cut(m);
      } else if (!m.read_only) {
        // The same for the character after the cursor; at the end of the text there is none, and
        // the key does nothing.
        if (!selection && m.cursor < m.text.Length()) m.anchor = m.cursor + 1;
        ReplaceSelection(m, {}, true);
      }
      return true;
    case VK_INSERT:
      if (ctrl) {
        Copy(m);
        return true;
      }
      if (shift) {
        Paste(m);
        return true;
      }
      return false;
    default: break;
  }
  // Checked before typed(), which is false for such a key and would let it pass on unheard.
  if (key.invalid()) {
    // Refused: the code page cannot hold it; the user hears so.
    if (!m.read_only) WinAlarm(HWND_DESKTOP, WA_WARNING);
    return true;
  }
  if (key.typed()) {
    if (!m.read_only) {
      char c = static_cast<char>(key.chr);
      ReplaceSelection(m, std::string_view(&c, 1), true);
    }
    // A read-only editor uses up typed characters too, without putting them in.
    return true;
  }
  return false;
}

// ----- The mouse ----------------------------------------------------------------------

LONG PosAtPoint(Mle &m, LONG x, LONG y) {
  // Distance down from the first text row, as y grows upwards: with the top at 200, padding 2 and
  // 16-pel lines, y 197 is row 0, and y 181 is row 16 and so the second line.
  LONG row = (m.area.yTop - look::Px(kPad) - 1 - y);
  // Points above the text need the explicit -1, because -3 / 16 would round to 0 and hit the top
  // line.
  LONG line = m.top + (row < 0 ? -1 : row / LineHeight(m));
  line = std::clamp<LONG>(line, 0, m.text.LineCount() - 1);
  return m.text.PosAt(line, x - m.area.xLeft - look::Px(kPad) + m.x_offset);
}

void ButtonDown(Mle &m, LONG x, LONG y, USHORT flags, bool double_click) {
  // Clicks on the border or in the corner between the bars do nothing.
  if (!InRect(m.area, x, y)) return;
  if (!m.focused) WinSetFocus(HWND_DESKTOP, m.hwnd);
  LONG pos = PosAtPoint(m, x, y);
  if (double_click) {
    // The word under the pointer.
    LONG from = pos, to = pos;
    while (from > 0 && IsWordChar(m.text.CharAt(from - 1))) --from;
    while (to < m.text.Length() && IsWordChar(m.text.CharAt(to))) ++to;
    m.anchor = from;
    // The anchor was just put at the word's start, so extending to its end selects the word. No
    // drag begins here and the mouse is not captured.
    MoveTo(m, to, true);
    return;
  }
  MoveTo(m, pos, (flags & KC_SHIFT) != 0);
  m.drag = Drag::Text;
  // With the capture, moves and the button's release still arrive when the pointer leaves the
  // window, which scrolling by dragging depends on.
  WinSetCapture(HWND_DESKTOP, m.hwnd);
}

void MouseMove(Mle &m, LONG x, LONG y) {
  if (m.drag != Drag::Text) return;
  // Dragging past the top or the bottom scrolls a line a move.
  if (y >= m.area.yTop) SetTop(m, m.top - 1, true);
  if (y < m.area.yBottom) SetTop(m, m.top + 1, true);
  // Done after any scrolling, so the position below is worked out with the new top line.
  y = std::clamp<LONG>(y, m.area.yBottom, m.area.yTop - 1);
  MoveTo(m, PosAtPoint(m, x, y), true);
}

// WM_VSCROLL and WM_HSCROLL from the editor's scroll bars.
void Scrolled(Mle &m, bool vertical, MPARAM mp2) {
  if (vertical) {
    // Target returns -1 for codes that ask for no move, which the test below filters out; SetTop
    // does the upper clamping. The cursor stays put and may scroll out of sight.
    LONG top = m.vbar.Target(mp2, m.top, 1, std::max<LONG>(1, Rows(m) - 1));
    if (top >= 0) SetTop(m, top, true);
    return;
  }
  LONG line = std::max<LONG>(1, m.measure.Metrics().lAveCharWidth);
  LONG x = m.hbar.Target(mp2, m.x_offset, line, std::max<LONG>(1, TextWidth(m) - line));
  if (x >= 0) SetXOffset(m, x, true);
}

void ButtonUp(Mle &m) {
  // The capture is released only if a drag in this editor took it.
  if (m.drag == Drag::None) return;
  m.drag = Drag::None;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// ----- Painting ----------------------------------------------------------------------

void PaintLine(Mle &m, HPS hps, const Colors &c, bool enabled, LONG line, LONG line_top) {
  MleText::Line l = m.text.LineAt(line);
  const std::string &s = m.text.ParaText(l.para);
  const LONG base = m.text.ParaStart(l.para);
  // The edges are indexed from the line's own start, hence a - l.start, with one more entry for
  // the line's end.
  const std::vector<LONG> xs = m.text.LineXs(l);
  const LONG ox = m.area.xLeft + look::Px(kPad) - m.x_offset;
  const LONG baseline = line_top - m.measure.Ascender();
  const LONG bottom = line_top - LineHeight(m);
  const LONG sel_from = SelMin(m) - base, sel_to = SelMax(m) - base;
  const LONG fore = enabled ? c.text : c.disabled_text;
  // Pieces without tabs and without a selection edge inside.
  for (LONG a = l.start; a < l.end;) {
    // With characters 1 to 3 of "ab\tcd" selected the pieces are a, b, the tab, c and d. A tab
    // stands alone: its width comes from xs, it may be highlighted, and no glyph is drawn for it.
    bool selected = a >= sel_from && a < sel_to;
    LONG b = a + 1;
    if (s[size_t(a)] != '\t')
      while (b < l.end && s[size_t(b)] != '\t' && (b >= sel_from && b < sel_to) == selected) ++b;
    LONG x0 = ox + xs[size_t(a - l.start)], x1 = ox + xs[size_t(b - l.start)];
    if (selected) FillBox(hps, {x0, bottom, x1, line_top}, c.hilite_back);
    if (s[size_t(a)] != '\t') DrawText(hps, x0, baseline, s.data() + a, size_t(b - a), selected ? c.hilite_text : fore);
    a = b;
  }
  // A selected line end shows as a little highlight after the text.
  if (l.last && l.end >= sel_from && l.end < sel_to) {
    // Only a paragraph's last line reaches this; a wrapped line has no line end to show. The mark
    // is half an average character wide, but at least 2 pels.
    LONG x0 = ox + xs.back();
    FillBox(hps, {x0, bottom, x0 + std::max<LONG>(2, m.measure.Metrics().lAveCharWidth / 2), line_top}, c.hilite_back);
  }
}

void Paint(Mle &m) {
  RECTL update;
  HPS hps = WinBeginPaint(m.hwnd, NULLHANDLE, &update);
  if (!hps) return;
  // Has to come before any drawing, as it switches the space to RGB colours and selects the
  // editor's font.
  Colors c = PreparePaint(m.hwnd, hps, m.font);
  bool enabled = IsEnabled(m.hwnd);
  // Edits and cursor moves only invalidate, so this is where the bars learn the new line count and
  // position.
  UpdateBars(m);
  FillBox(hps, m.area, c.field);
  const LONG lh = LineHeight(m), count = m.text.LineCount();
  for (LONG line = m.top; line < count; ++line) {
    // line_top is the exclusive upper edge of the line. Lines above the update rectangle are
    // skipped, and the loop ends at the first one below it or below the area.
    LONG line_top = m.area.yTop - look::Px(kPad) - (line - m.top) * lh;
    if (line_top <= m.area.yBottom) break;
    if (line_top - lh >= update.yTop) continue;
    if (line_top <= update.yBottom) break;
    PaintLine(m, hps, c, enabled, line, line_top);
  }
  if (m.focused) {
    LONG line = m.text.LineOf(m.cursor);
    // One row more than Rows, so the cursor also shows in a last line that is only partly visible.
    if (line >= m.top && line < m.top + Rows(m) + 1) {
      LONG x = m.area.xLeft + look::Px(kPad) - m.x_offset + m.text.XOf(m.cursor);
      LONG line_top = m.area.yTop - look::Px(kPad) - (line - m.top) * lh;
      // The editor draws its own cursor, a bar one pel wide, over the finished text, so any cursor
      // move needs a repaint.
      FillBox(hps, {x, line_top - lh, x + 1, line_top}, c.text);
    }
  }
  // The corner between the two bars belongs to neither of them nor to the text area, so it is
  // filled here.
  if (m.vbar.Shown() && m.hbar.Shown())
    FillBox(hps, {m.vbar.Rect().xLeft, m.hbar.Rect().yBottom, m.vbar.Rect().xRight, m.hbar.Rect().yTop}, c.middle);
  if (m.style & MLS_BORDER) DrawSunkenEdge(hps, WindowRect(m.hwnd), c);
  WinEndPaint(hps);
}

// ----- Messages ------------------------------------------------------------------------

MRESULT QuerySel(const Mle &m, ULONG which) {
  switch (which) {
    case MLFQS_MINMAXSEL:
      // Both ends are packed into 16 bits each, so larger positions are capped: 70000 reads as
      // 65535. The other queries return the full value.
      return MRFROM2SHORT(std::min<LONG>(SelMin(m), 0xFFFF), std::min<LONG>(SelMax(m), 0xFFFF));
    case MLFQS_MINSEL: return MRFROMLONG(SelMin(m));
    case MLFQS_MAXSEL: return MRFROMLONG(SelMax(m));
    case MLFQS_ANCHORSEL: return MRFROMLONG(m.anchor);
    case MLFQS_CURSORSEL: return MRFROMLONG(m.cursor);
    default: return MRFROMLONG(0);
  }
}

// Any negative position, such as -1, stands for the cursor.
LONG PosOrCursor(const Mle &m, MPARAM mp) {
  LONG pos = static_cast<LONG>(LONGFROMMP(mp));
  return pos < 0 ? m.cursor : pos;
}

MRESULT EditorMessage(Mle &m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Read as signed, so that the negative values meaning the cursor or the end of the text can be
  // recognised.
  const LONG arg1 = static_cast<LONG>(LONGFROMMP(mp1)), arg2 = static_cast<LONG>(LONGFROMMP(mp2));
  switch (msg) {
    case MLM_SETTEXTLIMIT:
      // A limit below the present length is refused, so setting it does not cut text.
      if (arg1 < 0 || arg1 > MLE_MAXTEXT || m.text.Length() > arg1) return MRFROMLONG(FALSE);
      m.limit = arg1;
      return MRFROMLONG(TRUE);
    case MLM_QUERYTEXTLIMIT: return MRFROMLONG(m.limit);
    case MLM_SETWRAP:
      m.wrap = arg1 != 0;
      // Wrapping changes which line the cursor is on, so the lines are laid out again before it is
      // brought into view.
      Layout(m);
      EnsureCursorVisible(m);
      Invalidate(m);
      return MRFROMLONG(TRUE);
    case MLM_QUERYWRAP: return MRFROMLONG(m.wrap ? TRUE : FALSE);
    case MLM_SETTABSTOP:
      if (arg1 < 1) return MRFROMLONG(FALSE);
      m.tab = arg1;
      Layout(m);
      Invalidate(m);
      return MRFROMLONG(TRUE);
    case MLM_QUERYTABSTOP: return MRFROMLONG(TabPels(m));
    case MLM_SETREADONLY: {
      bool was = m.read_only;
      m.read_only = arg1 != 0;
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case MLM_QUERYREADONLY: return MRFROMLONG(m.read_only ? TRUE : FALSE);
    case MLM_SETCHANGED: {
      bool was = m.changed;
      m.changed = arg1 != 0;
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case MLM_QUERYCHANGED: return MRFROMLONG(m.changed ? TRUE : FALSE);
    case MLM_QUERYLINECOUNT: return MRFROMLONG(m.text.LineCount());
    case MLM_CHARFROMLINE: {
      LONG line = arg1 < 0 ? m.text.LineOf(m.cursor) : arg1;
      // A line past the last gives -1, which no real position can be.
      if (line >= m.text.LineCount()) return MRFROMLONG(static_cast<ULONG>(-1));
      return MRFROMLONG(m.text.LineStart(line));
    }
    case MLM_LINEFROMCHAR: return MRFROMLONG(m.text.LineOf(PosOrCursor(m, mp1)));
    case MLM_QUERYLINELENGTH: {
      MleText::Line l = m.text.LineAt(m.text.LineOf(PosOrCursor(m, mp1)));
      return MRFROMLONG(l.end - l.start);
    }
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(m.text.Length());
    case MLM_QUERYFORMATTEXTLENGTH: {
      LONG from = std::clamp<LONG>(arg1, 0, m.text.Length());
      // A negative length means up to the end of the text.
      LONG to = arg2 < 0 ? m.text.Length() : std::min<LONG>(m.text.Length(), from + arg2);
      return MRFROMLONG(m.text.FormattedLength(from, to, m.format));
    }
    case MLM_FORMAT:
      if (arg1 != MLFIE_CFTEXT && arg1 != MLFIE_NOTRANS && arg1 != MLFIE_WINFMT) return MRFROMLONG(FALSE);
      m.format = static_cast<ULONG>(arg1);
      return MRFROMLONG(TRUE);
    case MLM_SETIMPORTEXPORT:
      m.buffer = static_cast<char *>(mp1);
      // Nothing is copied here: Import and Export use the program's buffer directly, so it must
      // stay valid until another is set. A null pointer switches both off and sets the size to 0.
      m.buffer_size = m.buffer ? LONGFROMMP(mp2) : 0;
      return MRFROMLONG(TRUE);
    case MLM_IMPORT: return MRFROMLONG(Import(m, static_cast<PIPT>(mp1), LONGFROMMP(mp2)));
    case MLM_EXPORT: return MRFROMLONG(Export(m, static_cast<PIPT>(mp1), static_cast<PULONG>(mp2)));
    case MLM_DELETE: return MRFROMLONG(DeleteRange(m, arg1, arg2));
    case MLM_INSERT: {
      auto text = static_cast<PCSZ>(mp1);
      if (!text) return MRFROMLONG(0);
      return MRFROMLONG(ReplaceSelection(m, ImportBytes(text, MLFIE_CFTEXT).chars, false));
    }
    case MLM_SETSEL:
      // The anchor is set first and MoveTo then extends to the cursor argument, so arg1 may be the
      // larger and the selection runs backwards.
      m.anchor = std::clamp<LONG>(arg1, 0, m.text.Length());
      MoveTo(m, arg2, true);
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL: return QuerySel(m, LONGFROMMP(mp1));
    // SetTop clamps, so a line near the end may show further down than the first row.
    case MLM_SETFIRSTCHAR: SetTop(m, m.text.LineOf(std::max<LONG>(arg1, 0)), false); return MRFROMLONG(TRUE);
    case MLM_QUERYFIRSTCHAR: return MRFROMLONG(m.text.LineStart(m.top));
    case MLM_CUT: return MRFROMLONG(Cut(m));
    case MLM_COPY: return MRFROMLONG(Copy(m));
    case MLM_PASTE: return MRFROMLONG(Paste(m));
    case MLM_CLEAR: return MRFROMLONG(Clear(m));
    default: return nullptr;
  }
}

MRESULT QueryParams(Mle &m, WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    ULONG copied = 0;
    // cchText comes in as the size of the buffer and goes out as the number of bytes copied. One
    // byte is held back for the final zero, which the count leaves out.
    if (params->pszText && params->cchText > 0) {
      LONG used = 0;
      std::string out = m.text.Export(0, m.text.Length(), MLFIE_CFTEXT, params->cchText - 1, &used);
      memcpy(params->pszText, out.data(), out.size());
      params->pszText[out.size()] = '\0';
      copied = static_cast<ULONG>(out.size());
    }
    params->cchText = copied;
  } else if (params->fsStatus & WPM_CCHTEXT) {
    // Length only, in the same format as the text query. With WPM_TEXT also set this is skipped,
    // since cchText then already holds the bytes copied.
    params->cchText = static_cast<ULONG>(m.text.FormattedLength(0, m.text.Length(), MLFIE_CFTEXT));
  }
  if (params->fsStatus & WPM_CBCTLDATA) params->cbCtlData = 0;
  if (params->fsStatus & WPM_CBPRESPARAMS) params->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

// Returning TRUE from WM_CREATE stops the window from being made. The steps depend on each other:
// the measurer before the font, and font, bars and text before the Layout that sizes them all.
MRESULT Create(HWND hwnd, const CREATESTRUCT *create) {
  auto *m = new (std::nothrow) Mle;
  if (!m) return MRFROMLONG(TRUE);
  m->hwnd = hwnd;
  m->style = create ? create->flStyle : 0;
  m->read_only = (m->style & MLS_READONLY) != 0;
  m->wrap = (m->style & MLS_WORDWRAP) != 0;
  WinSetWindowPtr(hwnd, kStateWord, m);
  m->text.SetMeasure(&m->measure);
  SetFontFromWindow(*m);
  if (((m->style & MLS_VSCROLL) && !m->vbar.Create(hwnd, true)) ||
      ((m->style & MLS_HSCROLL) && !m->hbar.Create(hwnd, false))) {
    // The window word is cleared before the delete, so messages that still come to the window find
    // no freed state.
    WinSetWindowPtr(hwnd, kStateWord, nullptr);
    delete m;
    return MRFROMLONG(TRUE);
  }
  // The bars are created enabled, so a control that starts disabled passes that on to them here.
  if (m->style & WS_DISABLED) {
    for (HWND bar : {m->vbar.Window(), m->hbar.Window()})
      if (bar) WinEnableWindow(bar, FALSE);
  }
  if (create && create->pszText && *create->pszText) {
    std::string text = ImportBytes(create->pszText, MLFIE_CFTEXT).chars;
    if (static_cast<LONG>(text.size()) > m->limit) text.resize(size_t(m->limit));
    // The initial text goes straight in, so the changed flag stays false and the owner gets no
    // MLN_CHANGE.
    m->text.Insert(0, text);
  }
  Layout(*m);
  return nullptr;
}

MRESULT Handle(Mle &state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Mle *m = &state;
  // The editor's own messages form one range, from MLM_SETTEXTLIMIT to MLM_CLEAR; an id inside it
  // without a case returns null and does not reach WinDefWindowProc.
  if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_CLEAR) return EditorMessage(*m, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY: EndState(hwnd, state); return nullptr;
    case WM_PAINT: Paint(*m); return nullptr;
    case WM_SIZE: Layout(*m); Invalidate(*m); return nullptr;
    case WM_ENABLE:
      for (HWND bar : {m->vbar.Window(), m->hbar.Window()})
        if (bar) WinEnableWindow(bar, LONGFROMMP(mp1) ? TRUE : FALSE);
      Invalidate(*m);
      return nullptr;
    case WM_VSCROLL:
    case WM_HSCROLL: Scrolled(*m, msg == WM_VSCROLL, mp2); return nullptr;
    case WM_PRESPARAMCHANGED:
      SetFontFromWindow(*m);
      Layout(*m);
      Invalidate(*m);
      return nullptr;
    case WM_SETFOCUS: {
      bool gaining = SHORT1FROMMP(mp2) != 0;
      // A repeated message for the state it is already in causes neither a repaint nor a second
      // notification.
      if (m->focused == gaining) return nullptr;
      m->focused = gaining;
      Invalidate(*m);
      NotifyOwner(hwnd, gaining ? MLN_SETFOCUS : MLN_KILLFOCUS);
      return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
      auto *params = static_cast<const WNDPARAMS *>(mp1);
      if (!params) return MRFROMLONG(FALSE);
      // strnlen stops at cchText or at a zero, whichever comes first, so the text need not be
      // terminated. A null pointer empties the editor.
      if (params->fsStatus & WPM_TEXT)
        SetAllText(*m, params->pszText ? std::string_view(params->pszText, strnlen(params->pszText, params->cchText))
                                       : std::string_view());
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: return QueryParams(*m, static_cast<WNDPARAMS *>(mp1));
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_MLE);
    case WM_CHAR:
      if (IsEnabled(hwnd) && HandleKey(*m, DecodeKey(mp1, mp2))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      ButtonDown(*m, MouseX(mp1), MouseY(mp1), MouseFlags(mp2), false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      ButtonDown(*m, MouseX(mp1), MouseY(mp1), MouseFlags(mp2), true);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: ButtonUp(*m); return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      MouseMove(*m, MouseX(mp1), MouseY(mp1));
      // The text pointer is set only outside a drag and over the text area; otherwise the default
      // procedure gets the message.
      if (m->drag == Drag::None && InRect(m->area, MouseX(mp1), MouseY(mp1))) {
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EXPENTRY MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // At WM_CREATE there is no state yet, so this message goes straight to Create; the others reach
  // Handle through the state kept on the window.
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const CREATESTRUCT *>(mp2));
  return WithState<Mle>(hwnd, msg, mp1, mp2, Handle);
}

}  // namespace plat::win::controls
