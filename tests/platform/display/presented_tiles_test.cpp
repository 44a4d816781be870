// Presents put only the tiles whose pixels changed since they were last put.
#include <gtest/gtest.h>

#include "platform/display/backend.h"
#include "platform/display/presented_tiles.h"

namespace plat::display {
namespace {

constexpr int kW = PresentedTiles::kTileWidth, kH = PresentedTiles::kTileHeight;

class Tiles : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = make_image(5 * kW - 11, 4 * kH - 3);  // the last column and row are partial
    ASSERT_NE(image_, nullptr);
    fill(0, 0, width(), height(), 1, 1, 1);
  }
  void TearDown() override { cairo_surface_destroy(image_); }
  int width() const { return cairo_image_surface_get_width(image_); }
  int height() const { return cairo_image_surface_get_height(image_); }
  void fill(int x, int y, int w, int h, double r, double g, double b) {
    cairo_t *cr = cairo_create(image_);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image_);
  }
  Rect all() const { return {0, 0, width(), height()}; }

  cairo_surface_t *image_ = nullptr;
  PresentedTiles tiles_;
};

void expect_rect(const Rect &got, const Rect &want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
}

TEST_F(Tiles, TheFirstPresentPutsTheWholeRectThenNothingUntilPixelsChange) {
  expect_rect(tiles_.changed(image_, all()), all());
  EXPECT_EQ(tiles_.changed(image_, all()).width, 0);
  // Painting the same pixels again changes nothing on the screen.
  fill(0, 0, width(), height(), 1, 1, 1);
  EXPECT_EQ(tiles_.changed(image_, all()).width, 0);
}

TEST_F(Tiles, AChangedLineOfAWholeRepaintPutsOnlyItsTiles) {
  tiles_.changed(image_, all());
  fill(kW + 5, kH + 2, 10, 3, 0, 0, 0);  // inside tile (1, 1)
  expect_rect(tiles_.changed(image_, all()), {kW, kH, kW, kH});
  // Across tiles: the box of the tiles it touches, clipped to the image.
  fill(2 * kW - 1, 3 * kH + 1, width(), 1, 0, 0, 1);
  expect_rect(tiles_.changed(image_, all()), {kW, 3 * kH, width() - kW, height() - 3 * kH});
}

// A paint whose present comes later (a held space) is not taken as shown
// by a present of another rect that shares its tiles.
TEST_F(Tiles, PixelsOutsideTheRectAreNeverTakenAsShown) {
  tiles_.changed(image_, all());
  fill(4, 4, 2, 2, 1, 0, 0);         // painted, not yet presented
  fill(40, 10, 2, 2, 0, 1, 0);       // the same tile, presented now
  Rect first = tiles_.changed(image_, {40, 10, 2, 2});
  expect_rect(first, {0, 0, kW, kH});  // the whole tile goes, with the pending pixels
  fill(4, 4, 2, 2, 0, 0, 1);         // the pending paint changes once more
  expect_rect(tiles_.changed(image_, {4, 4, 2, 2}), {0, 0, kW, kH});
}

TEST_F(Tiles, OnlyTilesThatMeetTheRectAreLookedAt) {
  tiles_.changed(image_, all());
  fill(0, 0, 4, 4, 0, 0, 0);                       // tile (0, 0)
  fill(3 * kW + 1, 2 * kH + 1, 4, 4, 0, 0, 0);     // tile (3, 2)
  expect_rect(tiles_.changed(image_, {3 * kW, 2 * kH, 10, 10}), {3 * kW, 2 * kH, kW, kH});
  // The other change is still owed when its own rect is presented.
  expect_rect(tiles_.changed(image_, {0, 0, 4, 4}), {0, 0, kW, kH});
}

TEST_F(Tiles, ForgettingOrANewSizePutsEverythingAgain) {
  tiles_.changed(image_, all());
  tiles_.forget();
  expect_rect(tiles_.changed(image_, all()), all());
  cairo_surface_t *bigger = regrow_image(image_, width() + kW, height());
  cairo_surface_destroy(image_);
  image_ = bigger;
  expect_rect(tiles_.changed(image_, all()), all());
  EXPECT_EQ(tiles_.changed(image_, {0, 0, 0, 5}).width, 0);  // an empty rect puts nothing
}

}  // namespace
}  // namespace plat::display
