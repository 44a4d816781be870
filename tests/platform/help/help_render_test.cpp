// Drawing help panels on a memory presentation space: ink stays inside the
// area, every line inside its own band, links and the selection show, and
// the whole help window is saved as a picture to look at.
#include <cstdlib>
#include <filesystem>

#include "platform/help/help_render.h"
#include "platform/help/help_viewer.h"
#include "help_fixture.h"

namespace helptest {
namespace {

using plat::help::GpiTextMeasure;
using plat::help::Layout;

LONG rgb_of(HPS ps, LONG color) { return GpiQueryRGBColor(ps, 0, color); }

class HelpRender : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = sample_library();
    ASSERT_TRUE(plat::help::create_help_fonts(ps_.ps));
  }
  Layout lay_out(uint16_t panel, LONG width) {
    GpiTextMeasure m(ps_.ps);
    return plat::help::layout_panel(*plat::helpfile::find_panel(lib_, panel), width, m);
  }
  plat::helpfile::Library lib_;
  MemoryPS ps_{400, 300};
};

TEST_F(HelpRender, InkStaysInTheAreaAndEachLineInItsBand) {
  const RECTL area{20, 30, 380, 270};
  for (LONG inset : {0, 40, 150}) {
    RECTL a{area.xLeft, area.yBottom, area.xRight - inset, area.yTop};
    Layout layout = lay_out(1700, a.xRight - a.xLeft);
    GpiErase(ps_.ps);
    plat::help::draw_layout(ps_.ps, layout, a, 3, -1);
    const LONG white = 0xFFFFFF, background = rgb_of(ps_.ps, SYSCLR_HELPBACKGROUND);
    // The bands of the lines drawn, from the area's top down.
    std::vector<std::pair<LONG, LONG>> bands;  // [bottom, top)
    size_t shown = plat::help::lines_fitting(layout, 3, a.yTop - a.yBottom);
    ASSERT_GT(shown, 3u);
    for (size_t i = 3; i < 3 + shown; ++i) {
      LONG top = a.yTop - (layout.lines[i].top - layout.lines[3].top);
      bands.emplace_back(top - layout.lines[i].height, top);
    }
    for (size_t i = 1; i < bands.size(); ++i) EXPECT_LE(bands[i].second, bands[i - 1].first) << "bands overlap";
    int ink = 0;
    for (LONG y = 0; y < ps_.height; ++y)
      for (LONG x = 0; x < ps_.width; ++x) {
        LONG p = ps_.pel(x, y);
        bool inside = x >= a.xLeft && x < a.xRight && y >= a.yBottom && y < a.yTop;
        if (!inside) {
          ASSERT_EQ(p, white) << "pel outside the area at " << x << "," << y << " inset " << inset;
          continue;
        }
        if (p == background) continue;
        ++ink;
        bool in_band = false;
        for (const auto &[bottom, top] : bands) in_band = in_band || (y >= bottom && y < top);
        ASSERT_TRUE(in_band) << "ink between lines at " << x << "," << y;
      }
    EXPECT_GT(ink, 500) << inset;
  }
}

TEST_F(HelpRender, LinksAreBlueAndTheSelectedOneIsHighlighted) {
  Layout layout = lay_out(1501, 360);
  ASSERT_EQ(layout.links.size(), 2u);
  const RECTL area{20, 30, 380, 270};
  auto count = [&](LONG rgb) {
    int n = 0;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
      for (LONG x = area.xLeft; x < area.xRight; ++x) n += ps_.pel(x, y) == rgb;
    return n;
  };
  plat::help::draw_layout(ps_.ps, layout, area, 0, -1);
  const LONG blue = rgb_of(ps_.ps, CLR_BLUE), hilite = rgb_of(ps_.ps, SYSCLR_HILITEBACKGROUND);
  int blue_before = count(blue);
  EXPECT_GT(blue_before, 40);  // the link text and its underline
  EXPECT_EQ(count(hilite), 0);
  plat::help::draw_layout(ps_.ps, layout, area, 0, 1);
  EXPECT_GT(count(hilite), 100);
  EXPECT_LT(count(blue), blue_before);  // one link is drawn highlighted instead
}

TEST_F(HelpRender, PagesFitWholeLinesAndTheLastPageEndsTheDocument) {
  Layout layout = lay_out(1700, 300);
  const LONG h = 200;
  size_t last = plat::help::last_page_first(layout, h);
  ASSERT_GT(last, 0u);
  const auto &end = layout.lines.back();
  EXPECT_LE(end.top + end.height - layout.lines[last].top, h);
  EXPECT_GT(end.top + end.height - layout.lines[last - 1].top, h);
  EXPECT_EQ(plat::help::lines_fitting(layout, last, h), layout.lines.size() - last);
  EXPECT_EQ(plat::help::lines_fitting(layout, 0, 1), 0u);
  EXPECT_EQ(plat::help::lines_fitting(layout, layout.lines.size(), h), 0u);
}

// The whole help window, as a person sees it, for a look with an image
// viewer: help_panel.png in the test's scratch dir (RECORD_KEEP_TEST_FILES=1
// keeps it), or in $RECORD_HELP_PICTURES when set.
TEST_F(HelpRender, TheHelpWindowAsAPicture) {
  plat::help::LibrarySet libraries;
  std::string d = scratch_dir("pictures");
  write_file(d + "/program.hlp", read_file(std::string(RECORD_DATA_DIR) + "/tarvo.hlp"));
  plat::help::OpenLibrary program;
  std::string detail;
  ASSERT_EQ(plat::help::read_library(d + "/program.hlp", &program, &detail), 0u) << detail;
  std::vector<plat::help::OpenLibrary> list;
  list.push_back(std::move(program));
  libraries.assign(std::move(list));
  plat::help::HelpViewer viewer(&libraries);
  viewer.set_size(560, 440);
  ASSERT_TRUE(viewer.show_panel(1501));
  viewer.key(plat::help::HelpViewer::Key::tab);
  MemoryPS window(560, 440);
  viewer.draw(window.ps);
  const char *out = std::getenv("RECORD_HELP_PICTURES");
  std::string where = out ? out : d;
  std::filesystem::create_directories(where);
  EXPECT_TRUE(PlatGpiSavePNG(window.ps, (where + "/help_panel.png").c_str()));
  viewer.show_index();
  viewer.draw(window.ps);
  EXPECT_TRUE(PlatGpiSavePNG(window.ps, (where + "/help_index.png").c_str()));
  // Something was drawn in the text area, and the key bar is there.
  EXPECT_EQ(window.pel(2, 2), GpiQueryRGBColor(window.ps, 0, CLR_PALEGRAY));
}

}  // namespace
}  // namespace helptest
