/*
 * Draws into an off-screen 24-bit bitmap and reads it back pel by pel, so tests can check what
 * drawing calls left there. The constructor builds the device context, the space and the bitmap on
 * top of each other, and the destructor takes them down in reverse. The comparisons all go through
 * pel() and answer with a text picture of the space when they fail. Rows count upwards from the
 * bottom, so pictures are written from the highest y down.
 */
#include "memory_ps.h"

#include <algorithm>
#include <sstream>

#include "test_env.h"

namespace testps {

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
  // The bitmap is deselected first, because one still selected into a space cannot be deleted.
  GpiSetBitmap(ps, NULLHANDLE);
  GpiDeleteBitmap(bitmap);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
}

RECTL MemoryPS::ink_bounds(LONG background) const {
  // Starts inside out, so the first differing pel sets all four sides. The right and top sides are
  // exclusive: a single pel at (3, 5) gives 3, 5, 4, 6.
  RECTL r{width, height, 0, 0};
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      if (pel(x, y) != background) {
        r.xLeft = std::min(r.xLeft, x);
        r.yBottom = std::min(r.yBottom, y);
        r.xRight = std::max(r.xRight, x + 1);
        r.yTop = std::max(r.yTop, y + 1);
      }
  // Any differing pel makes xRight at least 1, so 0 means that none was found.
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
      // The count goes up at each mismatch, but the position is kept for the first only, in
      // reading order: the topmost row, then the leftmost pel.
      if (got != want && wrong++ == 0) {
        first_x = x;
        first_y = y;
        first_got = got;
        first_want = want;
      }
      // A '-' stands wherever a colour other than white was wanted, so it also marks a pel drawn
      // in the wrong colour.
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

::testing::AssertionResult MemoryPS::same_pels_as(const MemoryPS &other) const {
  if (other.width != width || other.height != height)
    return ::testing::AssertionFailure() << "the spaces differ in size";
  return matches([&](LONG x, LONG y) { return other.pel(x, y); });
}

::testing::AssertionResult MemoryPS::shows(const std::vector<std::string> &rows,
                                           const std::map<char, LONG> &legend) const {
  if (LONG(rows.size()) != height) return ::testing::AssertionFailure() << "picture of wrong height";
  std::string got;
  bool same = true;
  for (LONG row = 0; row < height; ++row) {
    // The first string is the top row: with a height of 4, row 0 is y 3 and row 3 is y 0.
    const LONG y = height - 1 - row;
    if (LONG(rows[size_t(row)].size()) != width)
      return ::testing::AssertionFailure() << "picture row " << row << " of wrong width";
    for (LONG x = 0; x < width; ++x) {
      const LONG colour = pel(x, y);
      // A colour the legend lacks stays '?'. If two letters name the same colour, the later one in
      // key order is used, as the loop runs to the end.
      char letter = '?';
      for (const auto &[key, value] : legend)
        if (value == colour) letter = key;
      got += letter;
      same = same && letter == rows[size_t(row)][size_t(x)];
    }
    got += '\n';
  }
  if (same) return ::testing::AssertionSuccess();
  std::string want;
  for (const std::string &row : rows) want += row + '\n';
  return ::testing::AssertionFailure() << "shows\n" << got << "instead of\n" << want;
}

POINTL MemoryPS::position() const {
  POINTL p{-99999, -99999};
  GpiQueryCurrentPosition(ps, &p);
  return p;
}

}  // namespace testps
