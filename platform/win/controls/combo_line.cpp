// The combination box's own entry line.
#include "win/controls/combo_line.h"

#include <algorithm>

namespace plat::win::controls {

namespace {
// Kept free at both ends of the line. Paint lets the cursor stand exactly at the right end of the
// text width, so its one-pel bar falls in this pad.
constexpr LONG kTextPad = 2;
}

// The cut copy is made before text_ changes. The selection and scroll are reset even when the text
// is the same and the answer is false.
bool EntryLine::SetText(std::string_view text) {
  std::string cut(text.substr(0, std::min(text.size(), limit_)));
  anchor_ = cursor_ = 0;
  scroll_ = 0;
  // Setting the text counts as a change even when it is the same.
  changed_ = true;
  if (cut == text_) return false;
  text_ = std::move(cut);
  return true;
}

void EntryLine::SetLimit(size_t limit) {
  limit_ = std::min(limit, kMaxLimit);
  if (text_.size() > limit_) {
    text_.resize(limit_);
    changed_ = true;
  }
  // Clamps both ends again, as a shorter text may have left them past its end: with 15 characters
  // cut to 10, a cursor at 12 goes to 10.
  SetSel(anchor_, cursor_);
}

bool EntryLine::TakeChanged() {
  bool was = changed_;
  changed_ = false;
  return was;
}

// The anchor may lie after the cursor; SelMin and SelMax put them in order.
void EntryLine::SetSel(LONG anchor, LONG cursor) {
  LONG n = static_cast<LONG>(text_.size());
  anchor_ = std::clamp<LONG>(anchor, 0, n);
  cursor_ = std::clamp<LONG>(cursor, 0, n);
}

// Typing, deleting, cutting and pasting all end here. It does not look at read_only_, so callers
// must do that first.
bool EntryLine::ReplaceSelection(std::string_view with) {
  size_t from = size_t(SelMin()), to = size_t(SelMax());
  // The selected characters give up their room: with a limit of 32, 30 characters and 3 of them
  // selected, 5 fit. The text never exceeds limit_, so the subtraction cannot wrap.
  size_t room = limit_ - (text_.size() - (to - from));
  if (with.size() > room) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    with = with.substr(0, room);
  }
  if (from == to && with.empty()) return false;
  text_.replace(from, to - from, with);
  cursor_ = anchor_ = static_cast<LONG>(from + with.size());
  changed_ = true;
  return true;
}

bool EntryLine::Key(const controls::Key &key, bool *used) {
  *used = false;
  if (key.up() || key.alt()) return false;
  const LONG n = static_cast<LONG>(text_.size());
  // Answers false because moving changes no text. With Shift the anchor stays put, which extends
  // the selection.
  auto move = [&](LONG to) {
    cursor_ = std::clamp<LONG>(to, 0, n);
    if (!key.shift()) anchor_ = cursor_;
    *used = true;
    return false;
  };
  switch (key.vk) {
    case VK_LEFT:
      if (!key.shift() && anchor_ != cursor_) return move(SelMin());
      return move(cursor_ - 1);
    case VK_RIGHT:
      if (!key.shift() && anchor_ != cursor_) return move(SelMax());
      return move(cursor_ + 1);
    case VK_HOME: return move(0);
    case VK_END: return move(n);
    case VK_BACKSPACE:
      *used = true;
      if (read_only_) return false;
      if (anchor_ == cursor_) {
        if (cursor_ == 0) return false;
        // Selects the character before the cursor, so that the shared replacement removes it.
        anchor_ = cursor_ - 1;
      }
      return ReplaceSelection({});
    case VK_DELETE:
      *used = true;
      if (key.shift()) return Cut();
      if (read_only_) return false;
      if (anchor_ == cursor_) {
        if (cursor_ == n) return false;
        anchor_ = cursor_ + 1;
      }
      return ReplaceSelection({});
    case VK_INSERT:
      if (key.ctrl()) {
        *used = true;
        Copy();
        return false;
      }
      if (key.shift()) {
        *used = true;
        return Paste();
      }
      return false;
    default: break;
  }
  if (key.invalid()) {
    *used = true;  // refused: the code page cannot hold it
    return false;
  }
  if (key.typed()) {
    *used = true;
    if (read_only_) return false;
    char c = static_cast<char>(key.chr);
    return ReplaceSelection(std::string_view(&c, 1));
  }
  return false;
}

bool EntryLine::Copy() const {
  if (anchor_ == cursor_) return false;
  return ClipboardPut(std::string_view(text_).substr(size_t(SelMin()), size_t(SelMax() - SelMin())));
}

bool EntryLine::Cut() {
  // Copies first, so the text stays when Copy answers false.
  if (read_only_ || anchor_ == cursor_ || !Copy()) return false;
  return ReplaceSelection({});
}

bool EntryLine::Paste() {
  if (read_only_) return false;
  std::string text;
  if (!ClipboardGet(&text)) return false;
  // One line: what follows the first line end is left out, as are
  // control characters.
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') break;
    // The cast keeps characters from 0x80 up, which are negative where char is signed and would be
    // dropped.
    if (static_cast<unsigned char>(c) >= 0x20) line += c;
  }
  // An empty line still replaces, and so deletes, a selection.
  return ReplaceSelection(line);
}

bool EntryLine::Clear() {
  if (read_only_) return false;
  return ReplaceSelection({});
}

// Gives the character boundary nearest x, using the scroll_ the last Paint left. A character from
// 10 to 17 has its middle at 14: 13 goes before it, 14 after it.
LONG EntryLine::CharAt(const TextMeasure &measure, LONG x) const {
  std::vector<LONG> xs;
  measure.Positions(text_.data(), text_.size(), &xs);
  LONG at = x + scroll_ - kTextPad;
  for (size_t i = 0; i < text_.size(); ++i)
    if (at < (xs[i] + xs[i + 1] + 1) / 2) return static_cast<LONG>(i);
  return static_cast<LONG>(text_.size());
}

void EntryLine::Click(const TextMeasure &measure, LONG x, bool extend) {
  cursor_ = CharAt(measure, x);
  if (!extend) anchor_ = cursor_;
}

void EntryLine::Paint(HPS hps, const RECTL &r, const TextMeasure &measure, const Colors &c, bool focused,
                      bool enabled) {
  FillBox(hps, r, c.field);
  std::vector<LONG> xs;
  measure.Positions(text_.data(), text_.size(), &xs);
  LONG width = r.xRight - r.xLeft - 2 * kTextPad;
  LONG cursor_x = xs[size_t(cursor_)];
  // Scrolls just far enough to show the cursor: at 250 in a width of 100, scroll_ becomes 150.
  if (cursor_x - scroll_ > width) scroll_ = cursor_x - width;
  if (cursor_x < scroll_) scroll_ = cursor_x;
  // Takes back scroll that would leave a gap at the right after the text shrinks: 180 pels of text
  // in a width of 100 bring a scroll_ of 120 down to 80.
  if (xs.back() - scroll_ < width) scroll_ = std::max<LONG>(0, xs.back() - width);
  const LONG origin = r.xLeft + kTextPad - scroll_;
  const LONG height = measure.LineHeight();
  const LONG bottom = r.yBottom + (r.yTop - r.yBottom - height) / 2;
  // y grows upwards, so the baseline lies the line's height less the ascender above the bottom.
  const LONG baseline = bottom + height - measure.Ascender();
  LONG fore = enabled ? c.text : c.disabled_text;
  DrawText(hps, origin, baseline, text_.data(), text_.size(), fore);
  if (focused && anchor_ != cursor_) {
    // The selected part again, in the highlight colours.
    LONG from = SelMin(), to = SelMax();
    RECTL band{origin + xs[size_t(from)], bottom, origin + xs[size_t(to)], bottom + height};
    FillBox(hps, band, c.hilite_back);
    DrawText(hps, origin + xs[size_t(from)], baseline, text_.data() + from, size_t(to - from), c.hilite_text);
  }
  if (focused) FillBox(hps, {origin + cursor_x, bottom, origin + cursor_x + 1, bottom + height}, c.text);
}

}  // namespace plat::win::controls
