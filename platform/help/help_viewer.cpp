#include "help/help_viewer.h"

#include <algorithm>

#include "help/help_render.h"

namespace plat::help {

namespace {

constexpr LONG kMargin = 10;      // left and right of the text
constexpr LONG kTopMargin = 8;
constexpr size_t kMaxHistory = 64;
const char kHint[] = "Esc Close    Backspace Previous    Tab Next link    Ctrl+I Index    Ctrl+T Contents";

void fill(HPS hps, LONG color, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (x1 <= x0 || y1 <= y0) return;
  GpiSetColor(hps, color);
  GpiSetPattern(hps, PATSYM_SOLID);
  POINTL a{x0, y0}, b{x1 - 1, y1 - 1};
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
}

}  // namespace

HelpViewer::HelpViewer(const LibrarySet *libraries) : libraries_(libraries) {
  dc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  ps_ = GpiCreatePS(0, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  create_help_fonts(ps_);
  bar_ = GpiTextMeasure(ps_).line_height(TextStyle::body) + 8;
}

HelpViewer::~HelpViewer() {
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

void HelpViewer::set_show_panel_ids(bool show) {
  if (show == show_ids_) return;
  show_ids_ = show;
  relayout();
}

RECTL HelpViewer::text_area() const {
  return RECTL{kMargin, bar_ + 4, std::max<LONG>(cx_ - kMargin, kMargin + 1), std::max<LONG>(cy_ - kTopMargin, bar_ + 5)};
}

LONG HelpViewer::text_height() const {
  RECTL r = text_area();
  return r.yTop - r.yBottom;
}

size_t HelpViewer::page_lines() const { return std::max<size_t>(1, lines_fitting(layout_, first_, text_height())); }

void HelpViewer::relayout() {
  if (view_ == View::none) {
    layout_ = Layout{};
    return;
  }
  helpfile::Panel shown = content_;
  if (show_ids_ && view_ == View::panel) shown.title = "[" + std::to_string(panel_id_) + "] " + shown.title;
  LayoutOptions options;
  options.bullets = view_ == View::panel;
  RECTL area = text_area();
  GpiTextMeasure m(ps_);
  layout_ = layout_panel(shown, area.xRight - area.xLeft, m, options);
  first_ = std::min(first_, last_page_first(layout_, text_height()));
  if (selected_ >= static_cast<int>(layout_.links.size())) selected_ = -1;
}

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

bool HelpViewer::show_panel(USHORT id) {
  const helpfile::Panel *p = libraries_->panel(id);
  if (!p) return false;
  go(View::panel, id, *p);
  return true;
}

void HelpViewer::show_index() { go(View::index, 0, libraries_->index_panel()); }
void HelpViewer::show_contents() { go(View::contents, 0, libraries_->contents_panel()); }

bool HelpViewer::back() {
  while (!history_.empty()) {
    Place place = history_.back();
    history_.pop_back();
    if (place.view == View::panel) {
      const helpfile::Panel *p = libraries_->panel(place.panel);
      if (!p) continue;
      content_ = *p;
    } else if (place.view == View::index) {
      content_ = libraries_->index_panel();
    } else {
      content_ = libraries_->contents_panel();
    }
    view_ = place.view;
    panel_id_ = place.panel;
    first_ = place.first;
    selected_ = place.selected;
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
  relayout();
}

void HelpViewer::scroll_to(size_t first) { first_ = std::min(first, last_page_first(layout_, text_height())); }

void HelpViewer::make_visible(int link) {
  size_t line = layout_.link_lines[static_cast<size_t>(link)];
  if (line < first_ || line >= first_ + page_lines()) scroll_to(line);
}

HelpViewer::Outcome HelpViewer::key(Key key) {
  const size_t before_first = first_;
  const int before_selected = selected_;
  const int links = static_cast<int>(layout_.links.size());
  switch (key) {
    case Key::escape:
      return Outcome::close;
    case Key::page_down:
      scroll_to(first_ + page_lines());
      break;
    case Key::page_up: {
      // Back by as many lines as fit above the current first line.
      size_t n = first_;
      const LONG h = text_height();
      while (n > 0) {
        const Line &above = layout_.lines[first_ - 1];
        if (above.top + above.height - layout_.lines[n - 1].top > h) break;
        --n;
      }
      if (n == first_ && first_ > 0) n = first_ - 1;
      scroll_to(n);
      break;
    }
    case Key::line_down:
      scroll_to(first_ + 1);
      break;
    case Key::line_up:
      scroll_to(first_ > 0 ? first_ - 1 : 0);
      break;
    case Key::home:
      scroll_to(0);
      break;
    case Key::end:
      scroll_to(layout_.lines.size());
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
        selected_ = key == Key::tab ? (selected_ + 1) % links : (selected_ + links - 1) % links;
      }
      make_visible(selected_);
      break;
    }
    case Key::enter:
      if (selected_ < 0) return Outcome::none;
      return show_panel(layout_.links[static_cast<size_t>(selected_)]) ? Outcome::redraw : Outcome::none;
    case Key::back:
      return this->back() ? Outcome::redraw : Outcome::none;
    case Key::index:
      show_index();
      return Outcome::redraw;
    case Key::contents:
      show_contents();
      return Outcome::redraw;
    case Key::help:
      return help_for_help_ != 0 && show_panel(help_for_help_) ? Outcome::redraw : Outcome::none;
  }
  return first_ != before_first || selected_ != before_selected ? Outcome::redraw : Outcome::none;
}

HelpViewer::Outcome HelpViewer::click(LONG x, LONG y) {
  const RECTL area = text_area();
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop) return Outcome::none;
  const size_t count = lines_fitting(layout_, first_, area.yTop - area.yBottom);
  const LONG origin = first_ < layout_.lines.size() ? layout_.lines[first_].top : 0;
  for (size_t i = first_; i < first_ + count; ++i) {
    const Line &line = layout_.lines[i];
    const LONG top = area.yTop - (line.top - origin);
    if (y >= top || y < top - line.height) continue;
    for (const Run &run : line.runs) {
      if (run.link < 0 || x < area.xLeft + run.x || x >= area.xLeft + run.x + run.width) continue;
      selected_ = run.link;
      return show_panel(layout_.links[static_cast<size_t>(run.link)]) ? Outcome::redraw : Outcome::none;
    }
  }
  return Outcome::none;
}

void HelpViewer::draw(HPS hps) const {
  GpiSavePS(hps);
  create_help_fonts(hps);
  const RECTL area = text_area();
  fill(hps, SYSCLR_HELPBACKGROUND, 0, 0, cx_, cy_);
  draw_layout(hps, layout_, area, first_, selected_);
  // The key bar along the bottom.
  const LONG bar = area.yBottom - 4;
  fill(hps, CLR_PALEGRAY, 0, 0, cx_, bar);
  fill(hps, CLR_DARKGRAY, 0, bar - 1, cx_, bar);
  GpiSetCharSet(hps, kLcidBody);
  RECTL hint{kMargin, 0, std::max<LONG>(cx_ - kMargin, kMargin), bar - 1};
  WinDrawText(hps, -1, kHint, &hint, CLR_BLACK, CLR_PALEGRAY, DT_LEFT | DT_VCENTER);
  GpiSetCharSet(hps, LCID_DEFAULT);
  for (LONG lcid : {kLcidBody, kLcidBold, kLcidTitle}) GpiDeleteSetId(hps, lcid);
  GpiRestorePS(hps, -1);
}

}  // namespace plat::help
