// The entry line of a combination box: one line of editable text that the
// box draws and feeds with keys and clicks itself.  It stands where an
// entry-field child would, behind the few calls the box makes of it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "win/controls/ctl_lists.h"

namespace plat::win::controls {

class EntryLine {
 public:
  static constexpr size_t kDefaultLimit = 32;
  static constexpr size_t kMaxLimit = 32767;

  // Replaces the text (cut to the limit) and counts as a change; the cursor
  // goes to the start.  True when the text is different.
  bool SetText(std::string_view text);
  const std::string &Text() const { return text_; }
  void SetLimit(size_t limit);
  size_t Limit() const { return limit_; }
  // EM_QUERYCHANGED: whether the text changed since the last question.
  bool TakeChanged();
  void SetReadOnly(bool on) { read_only_ = on; }
  bool ReadOnly() const { return read_only_; }

  void SetSel(LONG anchor, LONG cursor);
  LONG SelMin() const { return std::min(anchor_, cursor_); }
  LONG SelMax() const { return std::max(anchor_, cursor_); }
  LONG Cursor() const { return cursor_; }

  // Editing as the user does it; each answers whether the text changed.
  // A key that means nothing to the line leaves *used false.
  bool Key(const controls::Key &key, bool *used);
  bool Cut();
  bool Copy() const;
  bool Paste();
  bool Clear();

  // Clicks and drags at x (pels from the text's left edge as drawn).
  void Click(const TextMeasure &measure, LONG x, bool extend);

  // Draws into r: the text scrolled so the cursor shows, the selection and
  // the cursor when focused.
  void Paint(HPS hps, const RECTL &r, const TextMeasure &measure, const Colors &c, bool focused, bool enabled);

 private:
  bool ReplaceSelection(std::string_view with);
  LONG CharAt(const TextMeasure &measure, LONG x) const;

  std::string text_;
  size_t limit_ = kDefaultLimit;
  LONG anchor_ = 0, cursor_ = 0;
  LONG scroll_ = 0;  // pels of text hidden at the left
  bool changed_ = false;
  bool read_only_ = false;
};

}  // namespace plat::win::controls
