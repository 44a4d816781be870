// Entry fields (WC_ENTRYFIELD): one line of editable text.
//
// Keys: Left/Right (Ctrl: by words), Home/End, with Shift extending the
// selection; Backspace/Delete; Shift+Del, Ctrl+Ins, Shift+Ins and Ctrl+X,
// Ctrl+C, Ctrl+V for the clipboard; a typed character replaces the
// selection.  The mouse places the cursor, drags a selection (scrolling at
// the edges) and selects a word by a double click.  Characters the code
// page cannot hold (KC_INVALIDCHAR) and text beyond the limit are refused
// with the warning alarm.  Keys the field does not use (Tab, Enter, Up,
// ...) go on to the owner through the default window procedure.
//
// The owner hears of changes by WM_CONTROL EN_CHANGE (also when the
// program sets the text), of the focus by EN_SETFOCUS / EN_KILLFOCUS.
//
// ES_MARGIN draws a sunken border around the rectangle the field is given:
// the window grows by look::Px(kMargin) pels on every side when it is made and
// whenever it is moved or sized, so the given rectangle is the text's.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ctl_common.h"
#include "platform/win/look.h"

namespace plat::win::ctl {
namespace {

constexpr size_t kDefaultLimit = 32;
// Positions and lengths travel in 16-bit halves of message parameters (EM_QUERYSEL,
// EM_SETTEXTLIMIT), so the limit has to stay within what one of them holds.
constexpr size_t kMaxLimit = 32767;
constexpr LONG kMargin = 3;  // two pels of border and one of space
constexpr ULONG kCaretTimer = 0x7F01;

// The state of one field. Anchor and cursor are positions between characters, from 0 to
// text.size(), and first must not pass the end of the text. Code that shortens the text has to
// bring them back into range before anything indexes xs with them.
struct FieldState : StateBase {
  std::string text;
  size_t limit = kDefaultLimit;
  size_t anchor = 0;  // the selection runs from anchor to cursor
  size_t cursor = 0;
  size_t first = 0;   // the first character shown
  // Set by Changed and cleared when EM_QUERYCHANGED reads it, so it tells of changes since the
  // last query.
  bool changed = false;
  bool mouse_down = false;
  // The phase of the blink. Blink flips it, and Show sets it so the cursor is visible right after
  // a move or an edit.
  bool caret_on = true;
  // Character positions in the control's font: x of the left edge of each
  // character and of the end, from 0.
  std::vector<LONG> xs;
  // Cleared when the text or the font changes. The size of xs alone would not reveal a change that
  // keeps the length, such as "cat" becoming "dog".
  bool xs_valid = false;
  LONG ascender = 0, descender = 0;

  size_t sel_min() const { return std::min(anchor, cursor); }
  size_t sel_max() const { return std::max(anchor, cursor); }
  bool has_selection() const { return anchor != cursor; }
};

// ---- Geometry ------------------------------------------------------------

bool HasMargin(HWND hwnd) { return StyleOf(hwnd) & ES_MARGIN; }

// Where the text goes: the window less the margin.
RECTL TextArea(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (HasMargin(hwnd))
    r = {r.xLeft + look::Px(kMargin), r.yBottom + look::Px(kMargin), r.xRight - look::Px(kMargin),
         r.yTop - look::Px(kMargin)};
  if (r.xRight < r.xLeft) r.xRight = r.xLeft;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom;
  return r;
}

// Fills xs with one entry more than there are characters, the last being the width of the text. If
// the position query fails the entries stay 0, but the vector still has its full size.
void MeasureWith(FieldState &s, HPS hps) {
  const size_t n = s.text.size();
  std::vector<POINTL> points(n + 1);
  // The current position is put at a known place before the query, and the positions are then
  // taken relative to the first point, so xs starts at 0.
  POINTL origin = {0, 0};
  GpiMove(hps, &origin);
  s.xs.assign(n + 1, 0);
  if (GpiQueryCharStringPos(hps, 0, LONG(n), s.text.data(), nullptr, points.data()))
    for (size_t i = 0; i <= n; ++i) s.xs[i] = points[i].x - points[0].x;
  FONTMETRICS fm = {};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  s.ascender = fm.lMaxAscender;
  s.descender = fm.lMaxDescender;
  s.xs_valid = true;
}

// Callers that index xs go through here first. It returns at once while the cache fits the text,
// and otherwise borrows a presentation space for measuring.
void EnsureMeasured(HWND hwnd, FieldState &s) {
  if (s.xs_valid && s.xs.size() == s.text.size() + 1) return;
  Measure m(hwnd);
  if (m.hps) MeasureWith(s, m.hps);
  // Without a presentation space nothing was measured. Zeros of the right count keep later
  // indexing by any position up to the end within the vector.
  if (s.xs.size() != s.text.size() + 1) s.xs.assign(s.text.size() + 1, 0);
}

// An unmeasured field has width 0 and so counts as text that fits.
LONG TextWidth(const FieldState &s) { return s.xs.empty() ? 0 : s.xs.back(); }

// Where position 0 of the text stands on the window: the text scrolled by
// its first character shown, or short text placed by its alignment.
LONG OriginOf(HWND hwnd, const FieldState &s) {
  const RECTL area = TextArea(hwnd);
  const LONG room = area.xRight - area.xLeft, width = TextWidth(s);
  // Text wider than the area ignores the alignment styles. With characters 10 pels wide and first
  // = 3, position 0 stands 30 pels left of the area, which puts character 3 at its left edge.
  if (width > room) return area.xLeft - s.xs[std::min(s.first, s.text.size())];
  const ULONG style = StyleOf(hwnd);
  if (style & ES_RIGHT) return area.xLeft + room - width;
  // In 100 pels of room a text 40 wide starts 30 pels in. ES_RIGHT is tested before this, so it
  // wins if both styles are set.
  if (style & ES_CENTER) return area.xLeft + (room - width) / 2;
  return area.xLeft;
}

// The x of the left edge of character i (or of the end) on the window.
LONG XOf(HWND hwnd, const FieldState &s, size_t i) { return OriginOf(hwnd, s) + s.xs[i]; }

// Scrolls so the cursor shows, and no room is wasted at the right.
void EnsureVisible(HWND hwnd, FieldState &s) {
  EnsureMeasured(hwnd, s);
  const RECTL area = TextArea(hwnd);
  const LONG room = area.xRight - area.xLeft;
  const size_t n = s.text.size();
  // Text that fits is not scrolled, which lets OriginOf place it by alignment.
  if (TextWidth(s) <= room) {
    s.first = 0;
    return;
  }
  // The text may have become shorter since first was set, and the loops below index xs with it.
  s.first = std::min(s.first, n);
  // A cursor left of the view becomes the first character shown. The first loop then handles a
  // cursor too far right, and the second pulls text back in after a deletion. With characters 10
  // wide, room 45, first = 6 and both cursor and end at 8, first drops to 4: 80 - 40 = 40 still
  // fits, 80 - 30 = 50 does not.
  if (s.cursor < s.first) s.first = s.cursor;
  while (s.first < s.cursor && s.xs[s.cursor] - s.xs[s.first] >= room) ++s.first;
  while (s.first > 0 && s.xs[n] - s.xs[s.first - 1] < room && s.xs[s.cursor] - s.xs[s.first - 1] < room) --s.first;
}

// The position nearest to x; beyond an edge the one past it, so a drag
// there scrolls a character at a time.
size_t PositionAt(HWND hwnd, FieldState &s, LONG x) {
  EnsureMeasured(hwnd, s);
  const RECTL area = TextArea(hwnd);
  const LONG origin = OriginOf(hwnd, s);
  const size_t n = s.text.size();
  // One position before the view, so that MoveCursor scrolls by one character for each mouse move
  // beyond the left edge.
  if (x < area.xLeft && s.first > 0) return s.first - 1;
  if (x >= area.xRight) {
    // Counts the characters wholly inside the area. With 10 pels a character and 45 pels of room
    // it stops at 4 and the answer is 5; EnsureVisible then has to advance first to show position
    // 5.
    size_t shown = s.first;
    while (shown < n && origin + s.xs[shown + 1] <= area.xRight) ++shown;
    if (shown < n) return shown + 1;
  }
  size_t best = 0;
  // A negative distance means no candidate yet. The comparison is strict, so a tie goes to the
  // left: with edges at 10 and 20, x = 15 gives the position at 10.
  LONG best_distance = -1;
  for (size_t i = 0; i <= n; ++i) {
    LONG distance = std::abs(origin + s.xs[i] - x);
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// The character under x (for a double click).
size_t CharacterAt(HWND hwnd, FieldState &s, LONG x) {
  EnsureMeasured(hwnd, s);
  const LONG origin = OriginOf(hwnd, s);
  const size_t n = s.text.size();
  for (size_t i = 0; i < n; ++i)
    if (x < origin + s.xs[i + 1]) return i;
  // A point past the end counts as the last character. An empty text also gives 0, where there is
  // no character, so the caller must rule that out before indexing.
  return n ? n - 1 : 0;
}

// ---- Words -------------------------------------------------------------------

int ClassOf(char c) {
  // The cast matters: std::isalnum is undefined for negative values, which a plain char above 0x7F
  // may have. Those bytes count as word characters whatever the locale says.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u == ' ') return 0;
  if (std::isalnum(u) || u == '_' || u >= 0x80) return 1;
  return 2;
}

// Steps back over spaces and then over one run of a single class. In "ab  cd" from 4 it crosses
// both spaces to the b and ends at 0.
size_t WordLeft(const std::string &t, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && ClassOf(t[i]) == 0) --i;
  const int kind = ClassOf(t[i]);
  while (i > 0 && ClassOf(t[i - 1]) == kind) --i;
  return i;
}

// Skips the run it stands in and then the spaces after it, so it lands on the start of the next
// run. In "ab, cd" it goes from 0 to 2, and from 2 over the comma and the space to 4.
size_t WordRight(const std::string &t, size_t i) {
  const size_t n = t.size();
  if (i >= n) return n;
  const int kind = ClassOf(t[i]);
  while (i < n && ClassOf(t[i]) == kind) ++i;
  while (i < n && ClassOf(t[i]) == 0) ++i;
  return i;
}

// ---- Changes -------------------------------------------------------------------

void Alarm() { WinAlarm(HWND_DESKTOP, WA_WARNING); }

// Restarts the blink in its visible phase, since a cursor that moves while hidden would be hard to
// follow.
void Show(HWND hwnd, FieldState &s) {
  s.caret_on = true;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// After the text changed: scroll, show, and tell the owner.
void Changed(HWND hwnd, FieldState &s) {
  s.changed = true;
  // Must come before EnsureVisible, which would otherwise scroll by the positions of the old text
  // if the length happened to be the same.
  s.xs_valid = false;
  const size_t first = s.first;
  EnsureVisible(hwnd, s);
  Show(hwnd, s);
  Notify(hwnd, EN_CHANGE);
  // The owner may destroy the window while handling EN_CHANGE, so the flag is tested before
  // another notification is sent.
  if (!s.destroyed && s.first != first) Notify(hwnd, EN_SCROLL);
}

// The common way to move the cursor. With extend the anchor stays and the selection stretches;
// without it the anchor follows and the selection is gone. Positions past the end are brought back
// to it, so callers need not check.
void MoveCursor(HWND hwnd, FieldState &s, size_t to, bool extend) {
  to = std::min(to, s.text.size());
  s.cursor = to;
  if (!extend) s.anchor = to;
  const size_t first = s.first;
  EnsureVisible(hwnd, s);
  Show(hwnd, s);
  // EN_SCROLL is sent when the move changed the first character shown, not for a cursor that moves
  // within the view.
  if (s.first != first) Notify(hwnd, EN_SCROLL);
}

// What pasted or set text may hold: one line, no control characters.
std::string Cleaned(std::string_view text) {
  // Stops at the first line end or zero byte, turns a tab into one space and drops other control
  // characters: "a\tb\r\nc" becomes "a b".
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == '\r' || u == '\n' || u == 0) break;
    if (u == '\t') out += ' ';
    else if (u >= 0x20 && u != 0x7F) out += c;
  }
  return out;
}

// Puts text in place of the selection; false when nothing could go in.
// warn: part of the text was refused already; the one warning covers that
// and an overflow alike.
bool ReplaceSelection(HWND hwnd, FieldState &s, std::string insert, bool typed, bool warn = false) {
  if (StyleOf(hwnd) & ES_READONLY) return false;
  const size_t from = s.sel_min(), count = s.sel_max() - from;
  const size_t room = s.limit - std::min(s.limit, s.text.size() - count);
  bool overflow = false;
  if (insert.size() > room) {
    insert.resize(room);
    overflow = true;
  }
  if (typed && !insert.empty() && !(StyleOf(hwnd) & ES_AUTOSCROLL)) {
    // Without ES_AUTOSCROLL typing stops at the right edge.
    std::string trial = s.text;
    trial.replace(from, count, insert);
    FieldState probe;
    probe.text = trial;
    Measure m(hwnd);
    if (m.hps) MeasureWith(probe, m.hps);
    const RECTL area = TextArea(hwnd);
    if (TextWidth(probe) > area.xRight - area.xLeft) {
      insert.clear();
      overflow = true;
    }
  }
  if (overflow || warn) Alarm();
  if (overflow) {
    Notify(hwnd, EN_OVERFLOW);
    if (s.destroyed) return false;
  }
  if (insert.empty() && count == 0) return false;
  s.text.replace(from, count, insert);
  s.anchor = s.cursor = from + insert.size();
  Changed(hwnd, s);
  return true;
}

void SetText(HWND hwnd, FieldState &s, std::string_view text) {
  // Cleaned before it is cut, so characters that get dropped do not use up the limit.
  s.text = Cleaned(text);
  if (s.text.size() > s.limit) s.text.resize(s.limit);
  // The marks and the scroll position go back to the start before Changed measures and scrolls,
  // because the old ones may lie beyond the new text.
  s.anchor = s.cursor = 0;
  s.first = 0;
  Changed(hwnd, s);
}

// ---- The clipboard ---------------------------------------------------------------

bool Copy(FieldState &s) {
  // Without a selection the clipboard keeps what it holds.
  if (!s.has_selection()) return false;
  return ClipboardSetText(std::string_view(s.text).substr(s.sel_min(), s.sel_max() - s.sel_min()));
}

bool Cut(HWND hwnd, FieldState &s) {
  // The text is removed after the copy has succeeded; if the clipboard refuses it, the selection
  // stays in the field.
  if ((StyleOf(hwnd) & ES_READONLY) || !Copy(s)) return false;
  return ReplaceSelection(hwnd, s, "", false);
}

bool Paste(HWND hwnd, FieldState &s) {
  if (StyleOf(hwnd) & ES_READONLY) return false;
  std::string text;
  size_t refused = 0;
  if (!ClipboardGetText(&text, &refused)) return false;
  if (refused == 0) return ReplaceSelection(hwnd, s, Cleaned(text), false);
  // Characters the code page cannot hold stay out; the rest goes in, and
  // the warning (given here) says that something was left out.
  ReplaceSelection(hwnd, s, Cleaned(text), false, true);
  return true;
}

bool Clear(HWND hwnd, FieldState &s) {
  if (!s.has_selection()) return false;
  return ReplaceSelection(hwnd, s, "", false);
}

// ---- Keys --------------------------------------------------------------------------

// Backspace and Delete; false in a read-only field, where the key goes on.
bool DeleteBeside(HWND hwnd, FieldState &s, bool before) {
  if (StyleOf(hwnd) & ES_READONLY) return false;
  if (!s.has_selection()) {
    // At the end of the text in that direction there is nothing to delete, but the key still
    // counts as used and does not go on to the owner.
    if (before ? s.cursor == 0 : s.cursor >= s.text.size()) return true;
    // Selects the one neighbouring character, so that ReplaceSelection removes it in the same way
    // as a real selection.
    s.anchor = before ? s.cursor - 1 : s.cursor + 1;
  }
  ReplaceSelection(hwnd, s, "", false);
  return true;
}

// The editing keys; false for a key the field leaves to its owner.
bool VirtualKey(HWND hwnd, FieldState &s, const Key &key) {
  const bool extend = key.shift();
  const size_t n = s.text.size();
  switch (key.vk) {
    case VK_LEFT:
      // Without Ctrl or Shift, an existing selection collapses to its edge rather than moving on
      // from the cursor: with 2 to 6 selected, Left goes to 2 and Right to 6.
      if (key.ctrl()) MoveCursor(hwnd, s, WordLeft(s.text, s.cursor), extend);
      else if (s.has_selection() && !extend) MoveCursor(hwnd, s, s.sel_min(), false);
      else MoveCursor(hwnd, s, s.cursor ? s.cursor - 1 : 0, extend);
      return true;
    case VK_RIGHT:
      if (key.ctrl()) MoveCursor(hwnd, s, WordRight(s.text, s.cursor), extend);
      else if (s.has_selection() && !extend) MoveCursor(hwnd, s, s.sel_max(), false);
      else MoveCursor(hwnd, s, std::min(s.cursor + 1, n), extend);
      return true;
    case VK_HOME: MoveCursor(hwnd, s, 0, extend); return true;
    case VK_END: MoveCursor(hwnd, s, n, extend); return true;
    case VK_BACKSPACE:
      return DeleteBeside(hwnd, s, true);
    case VK_DELETE:
      // Shift+Del is tested before plain Delete, which would otherwise erase the text without
      // copying it.
      if (key.shift()) {
        if (!Cut(hwnd, s)) Alarm();
        return true;
      }
      return DeleteBeside(hwnd, s, false);
    case VK_INSERT:
      if (key.shift()) {
        if (!Paste(hwnd, s)) Alarm();
        return true;
      }
      if (key.ctrl()) {
        Copy(s);
        return true;
      }
      // Insert without Shift or Ctrl has no use here, so it falls back to KeyPressed and on to the
      // default procedure.
      return false;
    default:
      return false;
  }
}

// Ctrl+X, Ctrl+C, Ctrl+V.
bool ControlLetter(HWND hwnd, FieldState &s, const Key &key) {
  // Lower case is compared, so the letters work with Caps Lock on as well.
  switch (std::tolower(key.chr & 0xFF)) {
    case 'x':
      if (!Cut(hwnd, s)) Alarm();
      return true;
    case 'c':
      Copy(s);
      return true;
    case 'v':
      if (!Paste(hwnd, s)) Alarm();
      return true;
    default:
      return false;
  }
}

// Sorts a key in a fixed order: releases, characters that cannot be held, virtual keys, Ctrl
// letters, then text. Virtual keys come before text because one key message can carry both, as
// Backspace does with its character code.
MRESULT KeyPressed(HWND hwnd, FieldState &s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const Key key = KeyOf(mp1, mp2);
  if (key.up()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (key.fs & KC_INVALIDCHAR) {
    // A character the code page cannot hold is never stored.
    if (!(StyleOf(hwnd) & ES_READONLY)) Alarm();
    return MRFROMLONG(TRUE);
  }
  if (key.virt() && !key.alt() && VirtualKey(hwnd, s, key)) return MRFROMLONG(TRUE);
  if (key.character() && key.ctrl() && !key.alt() && ControlLetter(hwnd, s, key)) return MRFROMLONG(TRUE);
  // Control codes and DEL are kept out of the text here, since a typed character does not pass
  // through Cleaned.
  const bool typed = key.character() && !key.ctrl() && !key.alt() && key.chr >= 0x20 && key.chr <= 0xFF && key.chr != 0x7F;
  if (typed && !(StyleOf(hwnd) & ES_READONLY)) {
    ReplaceSelection(hwnd, s, std::string(1, char(key.chr)), true);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Mouse -------------------------------------------------------------------------

MRESULT MouseDown(HWND hwnd, FieldState &s, MPARAM mp1, MPARAM mp2) {
  if (!HasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
  // Taking the focus sends notifications to the owner, which may destroy the window before the
  // click is handled.
  if (s.destroyed) return MRFROMLONG(TRUE);
  const bool extend = SHORT2FROMMP(mp2) & KC_SHIFT;
  MoveCursor(hwnd, s, PositionAt(hwnd, s, PointOf(mp1).x), extend);
  s.mouse_down = true;
  WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT DoubleClick(HWND hwnd, FieldState &s, MPARAM mp1) {
  if (!HasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
  // Empty text must leave before CharacterAt, whose answer would not name a character.
  if (s.destroyed || s.text.empty()) return MRFROMLONG(TRUE);
  const size_t at = CharacterAt(hwnd, s, PointOf(mp1).x);
  // The selection grows both ways over characters of the same class as the one hit. In "one, two"
  // a double click on the w selects 5 to 8.
  const int kind = ClassOf(s.text[at]);
  size_t start = at, end = at;
  while (start > 0 && ClassOf(s.text[start - 1]) == kind) --start;
  while (end < s.text.size() && ClassOf(s.text[end]) == kind) ++end;
  // The anchor is set by hand, and extend = true then keeps MoveCursor from overwriting it.
  s.anchor = start;
  MoveCursor(hwnd, s, end, true);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, FieldState &s, MPARAM mp1) {
  if (s.mouse_down) MoveCursor(hwnd, s, PositionAt(hwnd, s, PointOf(mp1).x), true);
  // The pointer shape is set on every move, dragging or not. FALSE asks for the system's own
  // pointer rather than a copy that would have to be destroyed.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  return MRFROMLONG(TRUE);
}

void EndDrag(HWND hwnd, FieldState &s) {
  if (!s.mouse_down) return;
  s.mouse_down = false;
  // The capture is released if this window still holds it, so another window that has taken it
  // meanwhile keeps it.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// ---- Painting ------------------------------------------------------------------------

void DrawRun(HPS hps, const FieldState &s, size_t from, size_t to, LONG x, LONG baseline, LONG rgb) {
  if (to <= from) return;
  GpiSetColor(hps, rgb);
  POINTL at = {x, baseline};
  GpiCharStringAt(hps, &at, LONG(to - from), s.text.data() + from);
}

void PaintField(HWND hwnd, FieldState &s) {
  Paint p(hwnd, SYSCLR_WINDOWTEXT);
  if (!p.hps) return;
  MeasureWith(s, p.hps);
  const Colours &c = p.colours;
  const ULONG style = StyleOf(hwnd);
  const bool enabled = !(style & WS_DISABLED);
  const bool focus = HasFocus(hwnd);
  const RECTL area = TextArea(hwnd);
  Fill(p.hps, p.rect, c.field);

  const LONG height = area.yTop - area.yBottom;
  const LONG spare = height - (s.ascender + s.descender);
  const LONG baseline = area.yBottom + (spare >= 0 ? spare / 2 : -((1 - spare) / 2)) + s.descender;
  const size_t n = s.text.size();
  const size_t first = TextWidth(s) <= area.xRight - area.xLeft ? 0 : std::min(s.first, n);
  // Characters that start beyond the area are not drawn.
  const LONG origin = OriginOf(hwnd, s);
  size_t last = first;
  while (last < n && origin + s.xs[last] < area.xRight) ++last;
  const LONG ink = enabled ? c.text : c.disabled;
  const size_t sel_from = std::clamp(s.sel_min(), first, last), sel_to = std::clamp(s.sel_max(), first, last);
  if (focus && sel_to > sel_from) {
    Fill(p.hps, RECTL{XOf(hwnd, s, sel_from), area.yBottom, std::min(XOf(hwnd, s, sel_to), area.xRight), area.yTop},
         c.hilite_back);
    DrawRun(p.hps, s, first, sel_from, XOf(hwnd, s, first), baseline, ink);
    DrawRun(p.hps, s, sel_from, sel_to, XOf(hwnd, s, sel_from), baseline, c.hilite_text);
    DrawRun(p.hps, s, sel_to, last, XOf(hwnd, s, sel_to), baseline, ink);
  } else {
    DrawRun(p.hps, s, first, last, XOf(hwnd, s, first), baseline, ink);
  }
  if (focus && s.caret_on && enabled) {
    LONG x = std::min(XOf(hwnd, s, std::clamp(s.cursor, first, n)), area.xRight - 1);
    x = std::max(x, area.xLeft);
    Fill(p.hps,
         RECTL{x, std::max(area.yBottom, baseline - s.descender), x + look::Px(1),
               std::min(area.yTop, baseline + s.ascender)},
         c.text);
  }
  if (HasMargin(hwnd)) {
    // The border covers what ran past the text area.
    RECTL ring = p.rect;
    Sunken(p.hps, &ring, c);
    for (LONG k = 0; k < look::Px(1); ++k) Edge(p.hps, look::Inset(ring, k, k), c.field, c.field);
    Fill(p.hps, RECTL{area.xRight, area.yBottom, ring.xRight, area.yTop}, c.field);
  }
}

void Blink(HWND hwnd, FieldState &s) {
  s.caret_on = !s.caret_on;
  // The cursor is drawn as part of the field, so a blink repaints the window instead of touching
  // the screen directly.
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Messages --------------------------------------------------------------------------

void Create(HWND hwnd, FieldState &s, MPARAM mp1, const CREATESTRUCT *create) {
  const auto *data = static_cast<const ENTRYFDATA *>(mp1);
  if (data && data->cb >= 4) s.limit = std::min<size_t>(data->cchEditLimit, kMaxLimit);
  s.text = Cleaned(create->pszText ? create->pszText : "");
  if (s.text.size() > s.limit) s.text.resize(s.limit);
  if (data && data->cb >= sizeof(ENTRYFDATA)) {
    s.anchor = std::min<size_t>(data->ichMinSel, s.text.size());
    s.cursor = std::min<size_t>(data->ichMaxSel, s.text.size());
  }
  if ((create->flStyle & ES_MARGIN) && (create->cx > 0 || create->cy > 0))
    WinSetWindowPos(hwnd, NULLHANDLE, create->x - look::Px(kMargin), create->y - look::Px(kMargin),
                    create->cx + 2 * look::Px(kMargin), create->cy + 2 * look::Px(kMargin),
                    SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

void AdjustForMargin(HWND hwnd, SWP *swp) {
  if (!swp || !HasMargin(hwnd)) return;
  if (swp->fl & SWP_SIZE) {
    swp->cx += 2 * look::Px(kMargin);
    swp->cy += 2 * look::Px(kMargin);
  }
  if (swp->fl & SWP_MOVE) {
    swp->x -= look::Px(kMargin);
    swp->y -= look::Px(kMargin);
  }
}

MRESULT QueryParams(const FieldState &s, WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    ULONG copied = 0;
    if (params->pszText && params->cchText > 0) {
      // One place is kept for the terminator, and cchText comes back as the number copied without
      // it: "hello" into 4 bytes gives "hel" and 3.
      copied = ULONG(std::min<size_t>(s.text.size(), params->cchText - 1));
      std::copy_n(s.text.data(), copied, params->pszText);
      params->pszText[copied] = '\0';
    }
    params->cchText = copied;
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = ULONG(s.text.size());
  }
  if (params->fsStatus & WPM_CBCTLDATA) params->cbCtlData = 0;
  if (params->fsStatus & WPM_CBPRESPARAMS) params->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

void Focus(HWND hwnd, FieldState &s, bool gained) {
  const HAB hab = WinQueryAnchorBlock(hwnd);
  if (gained) {
    // The timer runs while the field has the focus. The rate is held to at least 100 ms so that a
    // tiny or zero setting cannot flood the field with repaints.
    WinStartTimer(hab, hwnd, kCaretTimer, ULONG(std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE), 100)));
  } else {
    WinStopTimer(hab, hwnd, kCaretTimer);
    // Button-up may go elsewhere once the focus is lost, so a drag in progress ends here.
    EndDrag(hwnd, s);
  }
  Show(hwnd, s);
  Notify(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

MRESULT HandleField(FieldState &s, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Create(hwnd, s, mp1, static_cast<const CREATESTRUCT *>(mp2));
      return nullptr;
    case WM_PAINT:
      PaintField(hwnd, s);
      return nullptr;
    case WM_CHAR:
      return KeyPressed(hwnd, s, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      return MouseDown(hwnd, s, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      return DoubleClick(hwnd, s, mp1);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, s, mp1);
    case WM_BUTTON1UP:
      EndDrag(hwnd, s);
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      // Reached by the keyboard, the field offers its whole text to be
      // typed over.
      if (SHORT1FROMMP(mp2) && FocusMovedByKey(hwnd, HWNDFROMMP(mp1))) {
        s.anchor = 0;
        s.cursor = s.text.size();
        EnsureVisible(hwnd, s);
      }
      Focus(hwnd, s, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kCaretTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      Blink(hwnd, s);
      return nullptr;
    case WM_ADJUSTWINDOWPOS:
      AdjustForMargin(hwnd, static_cast<SWP *>(mp1));
      return nullptr;
    case WM_SIZE:
      EnsureVisible(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_ENABLE:
      if (!SHORT1FROMMP(mp1)) EndDrag(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      s.xs_valid = false;
      EnsureVisible(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      const auto *params = static_cast<const WNDPARAMS *>(mp1);
      if (!params) return MRFROMLONG(FALSE);
      if (params->fsStatus & WPM_TEXT) {
        std::string_view text;
        if (params->pszText) text = std::string_view(params->pszText, strnlen(params->pszText, params->cchText));
        SetText(hwnd, s, text);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
      return QueryParams(s, static_cast<WNDPARAMS *>(mp1));
    case EM_QUERYCHANGED: {
      const bool changed = s.changed;
      s.changed = false;
      return MRFROMLONG(changed);
    }
    case EM_QUERYSEL:
      return MRFROM2SHORT(s.sel_min(), s.sel_max());
    case EM_SETSEL:
      s.anchor = std::min<size_t>(SHORT1FROMMP(mp1), s.text.size());
      MoveCursor(hwnd, s, SHORT2FROMMP(mp1), true);
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT:
      s.limit = std::min<size_t>(SHORT1FROMMP(mp1), kMaxLimit);
      if (s.text.size() > s.limit) {
        s.text.resize(s.limit);
        s.anchor = std::min(s.anchor, s.limit);
        s.cursor = std::min(s.cursor, s.limit);
        Changed(hwnd, s);
      }
      return MRFROMLONG(TRUE);
    case EM_QUERYTEXTLIMIT:
      return MRFROMLONG(s.limit);
    case EM_CUT:
      return MRFROMLONG(Cut(hwnd, s));
    case EM_COPY:
      return MRFROMLONG(Copy(s));
    case EM_PASTE:
      return MRFROMLONG(Paste(hwnd, s));
    case EM_CLEAR:
      return MRFROMLONG(Clear(hwnd, s));
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(s.first);
    case EM_SETFIRSTCHAR:
      s.first = std::min<size_t>(SHORT1FROMMP(mp1), s.text.size());
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG((StyleOf(hwnd) & ES_READONLY) != 0);
    case EM_SETREADONLY: {
      const ULONG style = StyleOf(hwnd);
      WinSetWindowULong(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? (style | ES_READONLY) : (style & ~ES_READONLY));
      return MRFROMLONG((style & ES_READONLY) != 0);
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(FALSE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Dispatch<FieldState>(hwnd, msg, mp1, mp2, HandleField);
}

// The variable exists for its initializer, which registers the window procedure when the program's
// static objects are set up.
[[maybe_unused]] const bool kRegistered = AddStandardClass(WC_ENTRYFIELD, EntryFieldWndProc);

}  // namespace
}  // namespace plat::win::ctl
