// Memory presentation spaces to draw on, and stand-ins for the windows the
// helpers ask about: each has a size, gives a fresh space with the default
// font (as a window's own space has) and records what is invalidated and
// set on it.  A test may also give the helpers another font list.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "b2base.h"
#include "os2plat.h"
#include "tests/support/memory_ps.h"
#include "plat/gpitest.h"
#include "base/wnd/ps_platform.h"

namespace pstest {

constexpr LONG kWhite = 0xFFFFFF;
constexpr LONG kBlack = 0x000000;
constexpr LONG kRed = 0xFF0000;
constexpr LONG kYellow = 0xFFFF00;
constexpr LONG kDarkGray = 0x808080;
constexpr LONG kPaleGray = 0xC0C0C0;


using testps::MemoryPS;

// Draws `text` at a point with the platform call: what the helpers' output
// is compared with.
LONG draw(HPS ps, LONG x, LONG y, const std::string &text);
// The text box width the helpers centre by.
LONG text_width(HPS ps, const std::string &text);
// The advance of a text: where the position goes after drawing it.
LONG text_advance(HPS ps, const std::string &text);

// The fonts of the platform's list with a face name (all when null).
std::vector<FONTMETRICS> platform_fonts(const char *face = nullptr);
// The listed bitmap font of a face and size; fails the test when absent.
FONTMETRICS bitmap_font(const char *face, SHORT points);

// A metrics record as a display's list might hold it.  Widths and heights
// grow with the size so fonts can be told apart by their metrics, and the
// match number names each one.
FONTMETRICS fake_font(const char *face, SHORT points, LONG match, bool outline = false,
                      SHORT x_res = 96, SHORT y_res = 96);

// Installs stand-in calls for the lifetime of the object and puts the
// previous ones back at the end.
class FakeWindows {
 public:
  FakeWindows();
  ~FakeWindows();
  FakeWindows(const FakeWindows &) = delete;
  FakeWindows &operator=(const FakeWindows &) = delete;

  // A window of that size with its lower left corner at 0, 0.
  HWND add(LONG width, LONG height);

  struct Invalidation {
    HWND hwnd;
    RECTL rect;
    BOOL children;
  };
  const std::vector<Invalidation> &invalidations() const { return invalidations_; }
  // The presentation parameter font last set on the window, with its length.
  std::string font_pres_param(HWND hwnd) const;
  ULONG font_pres_param_length(HWND hwnd) const;

  // Serves these fonts instead of the platform's list.
  void serve_fonts(std::vector<FONTMETRICS> fonts);
  // The largest number of records asked for in one query.
  LONG largest_font_request() const { return largest_request_; }
  // Spaces handed out and not yet released.
  int open_spaces() const { return open_spaces_; }

 private:
  static HPS get_ps(HWND hwnd);
  static BOOL release_ps(HPS hps);
  static BOOL query_window_rect(HWND hwnd, PRECTL prcl);
  static BOOL invalidate_rect(HWND hwnd, const RECTL *prcl, BOOL children);
  static BOOL set_font_pres_param(HWND hwnd, ULONG cb, PCSZ name_size);
  static LONG query_fonts(HPS hps, ULONG options, PCSZ face, PLONG requested, LONG length,
                          PFONTMETRICS metrics);

  struct Window {
    LONG width, height;
    std::string font;
    ULONG font_length = 0;
  };
  std::map<HWND, Window> windows_;
  std::vector<Invalidation> invalidations_;
  bool serving_fonts_ = false;
  std::vector<FONTMETRICS> fonts_;
  LONG largest_request_ = 0;
  int open_spaces_ = 0;
  HWND next_ = 0x7E000001;
  b2base::ps::PlatformCalls previous_;
};

// A style with round metrics for layout tests: 7 pels wide, 16 high, a
// descender of 4, single spacing, no margins, left aligned, tab width 5.
STYLE layout_style();

}  // namespace pstest
