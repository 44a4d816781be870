// The X11 backend lets go of the image of a window nothing draws into and
// brings it back from the server's copy: the same pixels in the image, and
// nothing changes on the screen.  On a server that takes cairo's pixel words
// as they are (24 bits) and on one whose pixels are converted (16 bits).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "x11_connection.h"

namespace {

using namespace plat::display;
using testdisplay::eventually;

constexpr int kWidth = 200, kHeight = 100;
constexpr int kScreenHeight = 768;
// Images unused for any time at all go.
constexpr ImageKeeping kAtOnce = {0};

// Colours every server depth holds exactly, so what comes back from a
// 16-bit server can be compared with what was painted.
constexpr uint32_t kStripes[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000};
constexpr uint32_t kCorner = 0xFFFF00FF;

struct ServerDepth {
  const char *name;
  int depth;
};

void PrintTo(const ServerDepth &depth, std::ostream *os) { *os << depth.name; }

const ServerDepth kDepths[] = {{"TwentyFourBits", 24}, {"SixteenBits", 16}};

std::vector<uint32_t> pixels_of(cairo_surface_t *image) {
  cairo_surface_flush(image);
  std::vector<uint32_t> pixels;
  const unsigned char *data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < cairo_image_surface_get_height(image); ++row)
    for (int column = 0; column < cairo_image_surface_get_width(image); ++column)
      pixels.push_back(reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(row) * stride)[column]);
  return pixels;
}

// Vertical stripes, and a corner of another colour at the lower left
// (cairo rows count from the top).
void paint_pattern(cairo_surface_t *image) {
  cairo_surface_flush(image);
  unsigned char *data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < kHeight; ++row) {
    auto *line = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(row) * stride);
    for (int column = 0; column < kWidth; ++column)
      line[column] = row >= kHeight - 10 && column < 20 ? kCorner : kStripes[column / 40 % 5];
  }
  cairo_surface_mark_dirty(image);
}

class X11Release : public ::testing::TestWithParam<ServerDepth>, protected testdisplay::X11Connection {
 protected:
  void SetUp() override {
    OpenX11(1024, kScreenHeight, GetParam().depth);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(DefaultDepth(probe_, DefaultScreen(probe_)), GetParam().depth);
  }

  void TearDown() override { CloseX11(); }

  // A shown window at (10, 10) painted with the pattern and presented;
  // the pixels as painted.
  SurfaceId open_painted(std::vector<uint32_t> *painted) {
    SurfaceId id = display_->create_surface({{10, 10, kWidth, kHeight}, 0, 0});
    EXPECT_TRUE(display_->set_visible(id, true));
    window_ = display_->window_of(id);
    EXPECT_TRUE(BecomesViewable(window_));
    cairo_surface_t *image = display_->image(id);
    EXPECT_NE(image, nullptr);
    if (!image) return id;
    paint_pattern(image);
    EXPECT_TRUE(display_->present(id, {0, 0, kWidth, kHeight}));
    *painted = pixels_of(image);
    return id;
  }

  // What the screen shows at a window point (top-row coordinates) as
  // 0xRRGGBB, whatever the server's depth: read from the root, so a window
  // over it counts.
  uint32_t shown_at(int x, int y_top) {
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(probe_, window_, DefaultRootWindow(probe_), x, y_top, &root_x, &root_y, &child);
    XImage *shot = XGetImage(probe_, DefaultRootWindow(probe_), root_x, root_y, 1, 1, AllPlanes, ZPixmap);
    if (!shot) return 0xDEADBEEF;
    unsigned long p = XGetPixel(shot, 0, 0);
    Visual *visual = DefaultVisual(probe_, DefaultScreen(probe_));
    auto channel = [p](unsigned long mask) {
      int shift = 0;
      while (!(mask >> shift & 1)) ++shift;
      unsigned long max = mask >> shift;
      return static_cast<uint32_t>((((p & mask) >> shift) * 255 + max / 2) / max);
    };
    uint32_t rgb = channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
    XDestroyImage(shot);
    return rgb;
  }

  // The pattern as the screen should show it at a few telling points.
  bool shows_pattern() {
    return shown_at(0, kHeight - 1) == (kCorner & 0xFFFFFF) && shown_at(19, kHeight - 10) == (kCorner & 0xFFFFFF) &&
           shown_at(20, kHeight - 1) == (kStripes[0] & 0xFFFFFF) && shown_at(60, 0) == (kStripes[1] & 0xFFFFFF) &&
           shown_at(199, 50) == (kStripes[4] & 0xFFFFFF);
  }

  static size_t image_bytes(int width, int height) {
    return static_cast<size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) * height;
  }

  Window window_ = 0;
};

TEST_P(X11Release, ImageComesBackWithTheSamePixels) {
  std::vector<uint32_t> painted;
  SurfaceId id = open_painted(&painted);
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(display_->release_images(kAtOnce), image_bytes(kWidth, kHeight));
  uint32_t next_ms = 0;
  EXPECT_EQ(display_->release_images(kAtOnce, &next_ms), 0u) << "let go of twice";
  EXPECT_EQ(next_ms, UINT32_MAX) << "no image left to let go of";
  cairo_surface_t *back = display_->image(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(back), kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(back), kHeight);
  EXPECT_EQ(pixels_of(back), painted);
  EXPECT_TRUE(eventually([&] { return shows_pattern(); }));
}

// An image in use stays: one asked for or presented within the time
// given, and one a presentation space still holds a reference to.
TEST_P(X11Release, ImageInUseIsKept) {
  std::vector<uint32_t> painted;
  SurfaceId id = open_painted(&painted);
  cairo_surface_t *image = display_->image(id);
  ASSERT_NE(image, nullptr);
  uint32_t next_ms = 0;
  EXPECT_EQ(display_->release_images(ImageKeeping{60'000}, &next_ms), 0u) << "just used";
  EXPECT_GT(next_ms, 50'000u) << "due when the minute asked for is over";
  EXPECT_LE(next_ms, 60'000u);
  cairo_surface_t *held = cairo_surface_reference(image);
  EXPECT_EQ(display_->release_images(kAtOnce), 0u) << "held";
  EXPECT_EQ(display_->image(id), image);
  cairo_surface_destroy(held);
  EXPECT_EQ(display_->release_images(kAtOnce), image_bytes(kWidth, kHeight));
}

// Drawing into the image brought back puts what changed, and the rest of
// the window (also where it is uncovered again) shows what it showed.
TEST_P(X11Release, DrawingAfterwardsShowsTheNewAndKeepsTheOld) {
  std::vector<uint32_t> painted;
  SurfaceId id = open_painted(&painted);
  ASSERT_GT(display_->release_images(kAtOnce), 0u);
  cairo_surface_t *image = display_->image(id);
  ASSERT_NE(image, nullptr);
  cairo_t *cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 100, 0, 20, 10);  // surface rect (100, 90, 20, 10): the top, past the middle
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(display_->present(id, {100, 90, 20, 10}));
  ASSERT_TRUE(eventually([&] { return shown_at(110, 5) == 0x0000FFu; }));
  EXPECT_TRUE(shows_pattern());

  // A window of another client over it, gone again: the server repaints
  // the uncovered part from its copy.
  Window cover = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, kScreenHeight - 200, 300, 200, 0, 0,
                                     WhitePixel(probe_, DefaultScreen(probe_)));
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  XChangeWindowAttributes(probe_, cover, CWOverrideRedirect, &attributes);
  XMapRaised(probe_, cover);
  XSync(probe_, False);
  ASSERT_TRUE(eventually([&] { return shown_at(60, 0) == 0xFFFFFFu; }));
  XDestroyWindow(probe_, cover);
  XSync(probe_, False);
  EXPECT_TRUE(eventually([&] { return shows_pattern() && shown_at(110, 5) == 0x0000FFu; }));
}

// A new size while the image is let go of keeps the pixels at the lower
// left, as it does for a kept image.
TEST_P(X11Release, NewSizeKeepsThePixelsAtTheLowerLeft) {
  std::vector<uint32_t> painted;
  SurfaceId id = open_painted(&painted);
  ASSERT_GT(display_->release_images(kAtOnce), 0u);
  ASSERT_TRUE(display_->set_geometry(id, {10, 10, kWidth + 40, kHeight + 30}));
  cairo_surface_t *image = display_->image(id);
  ASSERT_NE(image, nullptr);
  std::vector<uint32_t> grown = pixels_of(image);
  int width = kWidth + 40;
  for (int row = 0; row < kHeight; ++row)
    for (int column = 0; column < kWidth; ++column)
      ASSERT_EQ(grown[static_cast<size_t>(row + 30) * width + column], painted[static_cast<size_t>(row) * kWidth + column])
          << "at " << column << "," << row;
}

// Shown again while its image is let go of, the window keeps its pixels;
// hidden, it has no image to let go of.
TEST_P(X11Release, ShowingAgainKeepsThePixelsAndHidingDropsThem) {
  std::vector<uint32_t> painted;
  SurfaceId id = open_painted(&painted);
  ASSERT_GT(display_->release_images(kAtOnce), 0u);
  ASSERT_TRUE(display_->set_visible(id, true));
  cairo_surface_t *image = display_->image(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixels_of(image), painted);
  ASSERT_TRUE(display_->set_visible(id, false));
  EXPECT_EQ(display_->release_images(kAtOnce), 0u);
  EXPECT_EQ(display_->image(id), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, X11Release, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<ServerDepth> &info) { return std::string(info.param.name); });

}  // namespace
