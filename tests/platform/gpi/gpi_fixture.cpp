#include "gpi_fixture.h"

#include <sstream>

#include "support/test_env.h"

namespace gpitest {

MemoryPS::MemoryPS(LONG w, LONG h) : width(w), height(h) {
  dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = ULONG(w);
  header.cy = ULONG(h);
  header.cPlanes = 1;
  header.cBitCount = 24;
  bitmap = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bitmap);
  GpiErase(ps);
}

MemoryPS::~MemoryPS() {
  GpiSetBitmap(ps, NULLHANDLE);
  GpiDeleteBitmap(bitmap);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
}

RECTL MemoryPS::ink_bounds(LONG background) const {
  RECTL r{width, height, 0, 0};
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      if (pel(x, y) != background) {
        r.xLeft = std::min(r.xLeft, x);
        r.yBottom = std::min(r.yBottom, y);
        r.xRight = std::max(r.xRight, x + 1);
        r.yTop = std::max(r.yTop, y + 1);
      }
  if (r.xRight == 0) return RECTL{0, 0, 0, 0};
  return r;
}

int MemoryPS::ink_count(LONG background) const {
  int n = 0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) n += pel(x, y) != background;
  return n;
}

::testing::AssertionResult MemoryPS::matches(const std::function<LONG(LONG, LONG)> &expected) const {
  std::ostringstream diff;
  int wrong = 0;
  LONG first_x = 0, first_y = 0, first_got = 0, first_want = 0;
  for (LONG y = height - 1; y >= 0; --y) {
    for (LONG x = 0; x < width; ++x) {
      LONG got = pel(x, y), want = expected(x, y);
      if (got != want && wrong++ == 0) {
        first_x = x;
        first_y = y;
        first_got = got;
        first_want = want;
      }
      diff << (got == want ? (got == kWhite ? '.' : '#') : (want == kWhite ? '+' : '-'));
    }
    diff << '\n';
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pels differ, first at (" << first_x << ", " << first_y << "): 0x" << std::hex
         << first_got << " instead of 0x" << first_want << std::dec
         << "  ('+' extra, '-' missing, top row first)\n"
         << diff.str();
}

std::string MemoryPS::picture(LONG background) const {
  std::string s;
  for (LONG y = height - 1; y >= 0; --y) {
    for (LONG x = 0; x < width; ++x) s += pel(x, y) == background ? '.' : '#';
    s += '\n';
  }
  return s;
}

void MemoryPS::save(const std::string &name) const {
  PlatGpiSavePNG(ps, (testenv::root() + "/" + name + ".png").c_str());
}

}  // namespace gpitest
