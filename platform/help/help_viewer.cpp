/*
 * Keeps the state of the help window and turns keys, characters and clicks into changes of it. A
 * new view goes through go(), which records the old place and calls relayout() to rebuild the
 * lines and links from content_; back() restores a place the same way. Scroll position and
 * selection are indexes into that layout, so relayout() brings them back into range whenever it
 * changes. Handlers return an Outcome that tells the caller whether to redraw or close, and draw()
 * paints the current state without changing it.
 */
#include "help_viewer.h"

#include <algorithm>
#include <string>

#include "help_render.h"

namespace plat::help {

namespace {

constexpr LONG kMargin = 10;      // left and right of the text
constexpr LONG kTopMargin = 8;
// When a further place is pushed, the oldest one is dropped.
constexpr size_t kMaxHistory = 64;
// The key bar; Esc reads "Back" while there is something to go back to.
const char kPanelHint[] = "Tab Next link    Enter Follow    Ctrl+I Index    Ctrl+T Contents    F1 Help";
const char kListHint[] = "\x18\x19 Select    Enter Open    Ctrl+I Index    Ctrl+T Contents    F1 Help";

helpfile::Block text_block(helpfile::BlockKind kind, const char *text, const char *key = "") {
  helpfile::Block b;
  b.kind = kind;
  b.key = key;
  b.spans.push_back({0, text});
  return b;
}

// What help for help shows when the libraries have no panel of their own.
helpfile::Panel builtin_help_for_help() {
  using helpfile::BlockKind;
  helpfile::Panel p;
  p.id = HelpViewer::kBuiltinHelpForHelp;
  p.title = "Using the help window";
  p.blocks.push_back(text_block(BlockKind::paragraph,
                                "The help window shows one help panel at a time. Press F1 in any window of the "
                                "program for help on it, or on the menu item that is highlighted."));
  p.blocks.push_back(text_block(BlockKind::paragraph,
                                "Words in blue are links to other panels. Tab selects the next link, Shift+Tab "
                                "the one before, and Enter or a click shows its panel."));
  p.blocks.push_back(text_block(BlockKind::heading, "Keys of the help window"));
  p.blocks.push_back(text_block(BlockKind::key, "Scroll the text up or down by a line.", "Up, Down"));
  p.blocks.push_back(text_block(BlockKind::key, "Scroll by a page.", "PgUp, PgDn"));
  p.blocks.push_back(text_block(BlockKind::key, "Go to the start or the end of the panel.", "Home, End"));
  p.blocks.push_back(text_block(BlockKind::key, "Select the next or the previous link.", "Tab, Shift+Tab"));
  p.blocks.push_back(text_block(BlockKind::key, "Show the panel of the selected link or index entry.", "Enter"));
  p.blocks.push_back(text_block(BlockKind::key, "Go back to the panel shown before.", "Backspace"));
  p.blocks.push_back(text_block(BlockKind::key, "Go back; close the help window when there is nothing to go back to.",
                                "Esc"));
  p.blocks.push_back(text_block(BlockKind::key, "Show the index of help topics.", "Ctrl+I"));
  p.blocks.push_back(text_block(BlockKind::key, "Show the list of all panels.", "Ctrl+T"));
  p.blocks.push_back(text_block(BlockKind::key, "Show this panel.", "F1"));
  p.blocks.push_back(text_block(BlockKind::heading, "The index"));
  p.blocks.push_back(text_block(BlockKind::paragraph,
                                "The index lists the help topics by name. Move the highlight with the arrow "
                                "keys, or type the first letter of a topic; Enter or a double click shows it."));
  p.blocks.push_back(text_block(BlockKind::paragraph,
                                "The help window can be moved by its title bar, sized by its border and closed "
                                "from its system menu, like any other window."));
  return p;
}

// x1 and y1 are exclusive while GpiBox includes its corner, hence the - 1: 0 to 480 fills pels 0
// to 479. Empty areas must return early, or the box would be drawn between swapped corners.
void fill(HPS hps, LONG color, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (x1 <= x0 || y1 <= y0) return;
  GpiSetColor(hps, color);
  GpiSetPattern(hps, PATSYM_SOLID);
  POINTL a{x0, y0}, b{x1 - 1, y1 - 1};
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
}

}  // namespace

// The memory device lets text be measured without a window. The fonts must be defined before the
// bar height is taken from them; a body line of 16 pels gives a bar of 24.
HelpViewer::HelpViewer(const LibrarySet *libraries) : libraries_(libraries) {
  dc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  ps_ = GpiCreatePS(0, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  create_help_fonts(ps_);
  bar_ = GpiTextMeasure(ps_).line_height(TextStyle::body) + 8;
}

HelpViewer::~HelpViewer() {
  // The space is associated with the device context, so it goes first.
  GpiDestroyPS(ps_);
  DevCloseDC(dc_);
}

void HelpViewer::set_size(LONG cx, LONG cy) {
  cx = std::max<LONG>(cx, 1);
  cy = std::max<LONG>(cy, 1);
  if (cx == cx_ && cy == cy_) return;
  cx_ = cx;
  cy_ = cy;
  relayout();
}

void HelpViewer::set_right_inset(LONG pels) {
  pels = std::max<LONG>(pels, 0);
  if (pels == inset_) return;
  inset_ = pels;
  relayout();
}

void HelpViewer::set_show_panel_ids(bool show) {
  if (show == show_ids_) return;
  show_ids_ = show;
  relayout();
}

// With 480 x 360 pels, a bar of 24 and no inset, the area runs from (10, 28) to (470, 352). The
// lower limits keep it at least one pel wide and high in a tiny window, so the layout gets a
// positive width.
RECTL HelpViewer::text_area() const {
  return RECTL{kMargin, bar_ + 4, std::max<LONG>(cx_ - inset_ - kMargin, kMargin + 1),
               std::max<LONG>(cy_ - kTopMargin, bar_ + 5)};
}

LONG HelpViewer::text_height() const {
  RECTL r = text_area();
  return r.yTop - r.yBottom;
}

// At least 1, so paging still moves on when the first line is taller than the area.
size_t HelpViewer::page_lines() const { return std::max<size_t>(1, lines_fitting(layout_, first_, text_height())); }

size_t HelpViewer::last_first() const { return last_page_first(layout_, text_height()); }

void HelpViewer::relayout() {
  if (view_ == View::none) {
    layout_ = Layout{};
    return;
  }
  // The id is put in front of the title of a copy; in content_ itself it would pile up with each
  // relayout.
  helpfile::Panel shown = content_;
  if (show_ids_ && view_ == View::panel) shown.title = "[" + std::to_string(panel_id_) + "] " + shown.title;
  LayoutOptions options;
  options.bullets = view_ == View::panel;
  options.list = is_list();
  RECTL area = text_area();
  GpiTextMeasure m(ps_);
  layout_ = layout_panel(shown, area.xRight - area.xLeft, m, options);
  // The position is kept as a line number, so after a change of width the top line may show other
  // text. Clamping also covers positions that back() restores from a layout of another size.
  first_ = std::min(first_, last_page_first(layout_, text_height()));
  if (selected_ >= static_cast<int>(layout_.links.size())) selected_ = -1;
  // A list always has an entry selected, so Enter opens one at once.
  if (is_list() && selected_ < 0 && !layout_.links.empty()) selected_ = 0;
}

// The place is saved before the fields are overwritten. It holds no content, just the view and
// panel id, from which back() fetches the content again.
void HelpViewer::go(View view, USHORT panel, const helpfile::Panel &content) {
  if (view_ != View::none) {
    history_.push_back({view_, panel_id_, first_, selected_});
    if (history_.size() > kMaxHistory) history_.erase(history_.begin());
  }
  view_ = view;
  panel_id_ = panel;
  content_ = content;
  first_ = 0;
  selected_ = -1;
  relayout();
}

// An unknown id returns before anything changes, so view and history stay as they are.
bool HelpViewer::show_panel(USHORT id) {
  const helpfile::Panel *p = libraries_->panel(id);
  if (!p) return false;
  go(View::panel, id, *p);
  return true;
}

void HelpViewer::show_index() { go(View::index, 0, libraries_->index_panel()); }
void HelpViewer::show_contents() { go(View::contents, 0, libraries_->contents_panel()); }

void HelpViewer::show_help_for_help() {
  // Falls through to the built-in text both when no panel is set (0) and when the libraries lack
  // the one that is set.
  if (help_for_help_ != 0 && show_panel(help_for_help_)) return;
  go(View::panel, kBuiltinHelpForHelp, builtin_help_for_help());
}

// Generated content is put in `store` and the result points at it, so `store` must outlive the use
// of the pointer. A library panel is returned directly. Null means that the place can no longer be
// shown.
const helpfile::Panel *HelpViewer::content_of(View view, USHORT panel, helpfile::Panel *store) const {
  switch (view) {
    case View::panel:
      if (panel == kBuiltinHelpForHelp) {
        *store = builtin_help_for_help();
        return store;
      }
      return libraries_->panel(panel);
    case View::index:
      *store = libraries_->index_panel();
      return store;
    case View::contents:
      *store = libraries_->contents_panel();
      return store;
    case View::none:
      break;
  }
  return nullptr;
}

// Places whose panel is gone are popped and skipped. If none is left the current view stays and
// the result is false. The place being left is not recorded, so there is no way forward again.
bool HelpViewer::back() {
  while (!history_.empty()) {
    Place place = history_.back();
    history_.pop_back();
    helpfile::Panel store;
    const helpfile::Panel *p = content_of(place.view, place.panel, &store);
    if (!p) continue;
    content_ = *p;
    view_ = place.view;
    panel_id_ = place.panel;
    first_ = place.first;
    selected_ = place.selected;
    // Runs after the position and selection are set, because it checks both against the new
    // layout.
    relayout();
    return true;
  }
  return false;
}

void HelpViewer::reset() {
  history_.clear();
  view_ = View::none;
  panel_id_ = 0;
  content_ = helpfile::Panel{};
  first_ = 0;
  selected_ = -1;
  // With the view already none, this empties the layout, so no line or link of the old content
  // remains.
  relayout();
}

void HelpViewer::scroll_to(size_t first) { first_ = std::min(first, last_page_first(layout_, text_height())); }

void HelpViewer::make_visible(int link) {
  size_t line = layout_.link_lines[static_cast<size_t>(link)];
  if (line < first_ || line >= first_ + page_lines()) scroll_to(line);
}

void HelpViewer::select(int link) {
  const int links = static_cast<int>(layout_.links.size());
  if (links == 0) return;
  // Clamping lets callers pass selected_ plus or minus a page; the selection then stops at the
  // first or last entry.
  selected_ = std::clamp(link, 0, links - 1);
  make_visible(selected_);
}

HelpViewer::Outcome HelpViewer::scroll_to_line(size_t first) {
  const size_t before = first_;
  scroll_to(first);
  return first_ != before ? Outcome::redraw : Outcome::none;
}

HelpViewer::Outcome HelpViewer::key(Key key) {
  const size_t before_first = first_;
  const int before_selected = selected_;
  const int links = static_cast<int>(layout_.links.size());
  // False for a list without entries, whose keys then scroll like a panel's and select nothing.
  const bool list = is_list() && links > 0;
  // Entries a page of the list holds, to move the selection by a page.
  const int page_entries = list ? std::max<int>(1, static_cast<int>(page_lines()) - 1) : 0;
  switch (key) {
    case Key::escape:
      // Back through what was shown; closed when there is nothing before.
      return this->back() ? Outcome::redraw : Outcome::close;
    case Key::page_down:
      if (list)
        select(selected_ + page_entries);
      else
        scroll_to(first_ + page_lines());
      break;
    case Key::page_up: {
      if (list) {
        select(selected_ - page_entries);
        break;
      }
      // Back by as many lines as fit above the current first line.
      size_t n = first_;
      const LONG h = text_height();
      while (n > 0) {
        const Line &above = layout_.lines[first_ - 1];
        if (above.top + above.height - layout_.lines[n - 1].top > h) break;
        --n;
      }
      // A line taller than the area fits nowhere, so step over it by one line or the key would be
      // stuck.
      if (n == first_ && first_ > 0) n = first_ - 1;
      scroll_to(n);
      break;
    }
    case Key::line_down:
      if (list)
        select(selected_ + 1);
      else
        scroll_to(first_ + 1);
      break;
    case Key::line_up:
      if (list) {
        select(selected_ - 1);
        // The title above the first entry comes back into sight too.
        if (selected_ == 0) scroll_to(0);
      } else {
        // first_ is unsigned, so 0 - 1 would wrap to a huge number and jump to the end.
        scroll_to(first_ > 0 ? first_ - 1 : 0);
      }
      break;
    case Key::home:
      scroll_to(0);
      if (list) selected_ = 0;
      break;
    case Key::end:
      // One past the last line on purpose; scroll_to cuts it down to the start of the last page.
      scroll_to(layout_.lines.size());
      if (list) select(links - 1);
      break;
    case Key::tab:
    case Key::back_tab: {
      if (links == 0) return Outcome::none;
      if (selected_ < 0) {
        // Start from the links in sight.
        int start = key == Key::tab ? 0 : links - 1;
        for (int i = 0; i < links; ++i)
          if (layout_.link_lines[static_cast<size_t>(i)] >= first_) {
            start = key == Key::tab ? i : (i > 0 ? i - 1 : links - 1);
            break;
          }
        selected_ = start;
      } else {
        // Wraps at both ends. Adding links - 1 instead of subtracting 1 avoids a negative
        // remainder: of 3 links, going back from 0 gives 2 % 3 = 2.
        selected_ = key == Key::tab ? (selected_ + 1) % links : (selected_ + links - 1) % links;
      }
      make_visible(selected_);
      break;
    }
    case Key::enter:
      if (selected_ < 0) return Outcome::none;
      return show_panel(layout_.links[static_cast<size_t>(selected_)]) ? Outcome::redraw : Outcome::none;
    case Key::back:
      // Unlike Esc, Backspace does not close the window when the history is empty.
      return this->back() ? Outcome::redraw : Outcome::none;
    case Key::index:
      show_index();
      return Outcome::redraw;
    case Key::contents:
      show_contents();
      return Outcome::redraw;
    case Key::help: {
      // Makes the same choice as show_help_for_help, so that pressing F1 repeatedly does not fill
      // the history with the same panel.
      const USHORT shown = help_for_help_ != 0 && libraries_->panel(help_for_help_) ? help_for_help_
                                                                                     : kBuiltinHelpForHelp;
      if (view_ == View::panel && panel_id_ == shown) return Outcome::none;  // already there
      show_help_for_help();
      return Outcome::redraw;
    }
  }
  // Reached by keys that scroll or select. Keys that change the view return earlier, since the new
  // view may have the same position and selection as the old.
  return first_ != before_first || selected_ != before_selected ? Outcome::redraw : Outcome::none;
}

HelpViewer::Outcome HelpViewer::character(char c) {
  const int links = static_cast<int>(layout_.links.size());
  // Space and control characters are ignored. The cast keeps characters above 0x7F from counting
  // as negative where char is signed.
  if (!is_list() || links == 0 || static_cast<unsigned char>(c) <= ' ') return Outcome::none;
  // Folds a to z alone; other letters have to match exactly.
  auto fold = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  // The text of an entry is its first run.
  auto first_char = [this](int link) -> char {
    // The 0 returned for an entry without text matches no typed character, as those up to space
    // were refused above.
    for (size_t i = layout_.link_lines[static_cast<size_t>(link)]; i < layout_.lines.size(); ++i)
      for (const Run &run : layout_.lines[i].runs)
        if (run.link == link && !run.text.empty()) return run.text[0];
    return 0;
  };
  // Starts after the selected entry and ends with it: of 5 entries with 3 selected, the order is
  // 4, 0, 1, 2, 3. Repeating a letter thus cycles through its entries.
  for (int step = 1; step <= links; ++step) {
    const int i = (std::max(selected_, 0) + step) % links;
    if (fold(first_char(i)) == fold(c)) {
      const int before = selected_;
      select(i);
      return selected_ != before ? Outcome::redraw : Outcome::none;
    }
  }
  return Outcome::none;
}

int HelpViewer::link_at(LONG x, LONG y, bool whole_row) const {
  const RECTL area = text_area();
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop) return -1;
  // Lines that do not fit whole are not drawn, so they must not answer the mouse either.
  const size_t count = lines_fitting(layout_, first_, area.yTop - area.yBottom);
  const LONG origin = first_ < layout_.lines.size() ? layout_.lines[first_].top : 0;
  for (size_t i = first_; i < first_ + count; ++i) {
    const Line &line = layout_.lines[i];
    // Layout tops grow downward, window y grows upward. With the area's top at 352, origin 40 and
    // a line at 60 that is 20 high, top is 332 and the line covers y 312 to 331.
    const LONG top = area.yTop - (line.top - origin);
    if (y >= top || y < top - line.height) continue;
    for (const Run &run : line.runs) {
      if (run.link < 0) continue;
      // In a list the whole row counts, matching its highlight; in a panel x must lie within the
      // run.
      if (whole_row || (x >= area.xLeft + run.x && x < area.xLeft + run.x + run.width)) return run.link;
    }
  }
  return -1;
}

HelpViewer::Outcome HelpViewer::click(LONG x, LONG y) {
  const int link = link_at(x, y, is_list());
  if (link < 0) return Outcome::none;
  if (is_list()) {
    if (link == selected_) return Outcome::none;
    selected_ = link;
    return Outcome::redraw;
  }
  // Selected before the panel is shown, so the history records this link and back() highlights it
  // again.
  selected_ = link;
  return show_panel(layout_.links[static_cast<size_t>(link)]) ? Outcome::redraw : Outcome::none;
}

HelpViewer::Outcome HelpViewer::double_click(LONG x, LONG y) {
  if (!is_list()) return Outcome::none;
  const int link = link_at(x, y, true);
  if (link < 0) return Outcome::none;
  // As in click(), this goes into the history, so coming back to the list finds the opened entry
  // selected.
  selected_ = link;
  return show_panel(layout_.links[static_cast<size_t>(link)]) ? Outcome::redraw : Outcome::none;
}

void HelpViewer::draw(HPS hps) const {
  GpiSavePS(hps);
  // `hps` is the caller's space, not the measuring one, so the fonts have to be defined on it as
  // well.
  create_help_fonts(hps);
  const RECTL area = text_area();
  // Covers the whole window, because draw_layout fills just the text area and would leave the
  // margins unpainted.
  fill(hps, SYSCLR_HELPBACKGROUND, 0, 0, cx_, cy_);
  draw_layout(hps, layout_, area, first_, selected_);
  const std::string hint = std::string(history_.empty() ? "Esc Close    " : "Esc Back    ") +
                           (is_list() ? kListHint : kPanelHint);
  // The key bar along the bottom.
  const LONG bar = area.yBottom - 4;
  fill(hps, CLR_PALEGRAY, 0, 0, cx_, bar);
  // A line one pel high at the top of the bar; the hint's rectangle ends below it, so its
  // background does not paint over the line.
  fill(hps, CLR_DARKGRAY, 0, bar - 1, cx_, bar);
  GpiSetCharSet(hps, kLcidBody);
  RECTL hint_area{kMargin, 0, std::max<LONG>(cx_ - kMargin, kMargin), bar - 1};
  WinDrawText(hps, -1, hint.c_str(), &hint_area, CLR_BLACK, CLR_PALEGRAY, DT_LEFT | DT_VCENTER);
  // GPI refuses to delete the set id that is in use, so the default set is selected first.
  GpiSetCharSet(hps, LCID_DEFAULT);
  for (LONG lcid : {kLcidBody, kLcidBold, kLcidTitle}) GpiDeleteSetId(hps, lcid);
  GpiRestorePS(hps, -1);
}

}  // namespace plat::help
