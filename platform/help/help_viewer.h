// What the help window shows and how it answers keys and the mouse: the
// current view (a panel, the index or the contents), its layout for the
// window's size, the scroll position, the selected link and the history.
// Kept apart from the window so it is driven and drawn in tests.
//
// A panel reads like a page: the arrows and page keys scroll it, Tab moves
// among its links.  The index and the contents are lists: one entry is
// always selected, the arrows and page keys move the selection, a typed
// letter goes to the next entry that begins with it, Enter or a double
// click opens the entry's panel.
#pragma once

#include <cstddef>
#include <vector>

#include "help_layout.h"
#include "help_library.h"
#include "plat/gpi.h"

namespace plat::help {

class HelpViewer {
 public:
  enum class View { none, panel, index, contents };
  enum class Key { escape, page_up, page_down, line_up, line_down, home, end, tab, back_tab, enter, back, index,
                   contents, help };
  // The panel id the built-in help for help is shown under.
  static constexpr USHORT kBuiltinHelpForHelp = 0;
  enum class Outcome { none, redraw, close };

  // The libraries must outlive the viewer.
  explicit HelpViewer(const LibrarySet *libraries);
  ~HelpViewer();
  HelpViewer(const HelpViewer &) = delete;
  HelpViewer &operator=(const HelpViewer &) = delete;

  void set_size(LONG cx, LONG cy);
  // Pels kept free at the right of the text (the window's scroll bar).
  void set_right_inset(LONG pels);
  void set_show_panel_ids(bool show);
  void set_help_for_help(USHORT panel) { help_for_help_ = panel; }

  // Shows a panel (false when no library has it), the index or the
  // contents; what was shown before goes on the history.
  bool show_panel(USHORT id);
  void show_index();
  void show_contents();
  // The help-for-help panel, or the built-in text on using the help window
  // when there is none.
  void show_help_for_help();
  // Back to what was shown before; false when there is nothing.
  bool back();
  // After the libraries changed, or the window was closed: nothing is
  // shown, the history is dropped.
  void reset();

  Outcome key(Key key);
  // A typed character: in a list, the next entry beginning with it.
  Outcome character(char c);
  // A click at (x, y) of the window (origin lower left): on a panel it
  // follows the link there; in a list it selects the entry, and a double
  // click opens it.
  Outcome click(LONG x, LONG y);
  Outcome double_click(LONG x, LONG y);
  // Scrolls so that line `first` is at the top (kept within the document).
  Outcome scroll_to_line(size_t first);

  // Draws the whole window, cx x cy pels from (0, 0).
  void draw(HPS hps) const;

  View view() const { return view_; }
  bool is_list() const { return view_ == View::index || view_ == View::contents; }
  // The scroll bar's range: the first line of the last page, and how many
  // lines a page shows.
  size_t last_first() const;
  size_t page_lines() const;
  USHORT panel_id() const { return panel_id_; }
  size_t first_line() const { return first_; }
  int selected_link() const { return selected_; }
  const Layout &layout() const { return layout_; }
  size_t history_depth() const { return history_.size(); }
  // Where the text goes, in window coordinates.
  RECTL text_area() const;
  LONG cx() const { return cx_; }
  LONG cy() const { return cy_; }

 private:
  struct Place {
    View view = View::none;
    USHORT panel = 0;
    size_t first = 0;
    int selected = -1;
  };

  void go(View view, USHORT panel, const helpfile::Panel &content);
  void relayout();
  void scroll_to(size_t first);
  void make_visible(int link);
  void select(int link);
  int link_at(LONG x, LONG y, bool whole_row) const;
  const helpfile::Panel *content_of(View view, USHORT panel, helpfile::Panel *store) const;
  LONG text_height() const;

  const LibrarySet *libraries_;
  HDC dc_ = NULLHANDLE;
  HPS ps_ = NULLHANDLE;  // measures text with the help fonts
  LONG bar_ = 0;         // height of the key bar along the bottom
  LONG cx_ = 480, cy_ = 360;
  LONG inset_ = 0;
  bool show_ids_ = false;
  USHORT help_for_help_ = 0;
  View view_ = View::none;
  USHORT panel_id_ = 0;
  helpfile::Panel content_;
  Layout layout_;
  size_t first_ = 0;
  int selected_ = -1;
  std::vector<Place> history_;
};

}  // namespace plat::help
