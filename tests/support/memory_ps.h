// A memory presentation space with a bitmap to draw on in tests, and ways
// to look at its pels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "os2plat.h"
#include "plat/gpitest.h"

namespace testps {

constexpr LONG kWhite = 0xFFFFFF;

// Opens a memory device context, a presentation space on it (pels, micro,
// associated) and selects a fresh 24-bit bitmap, erased to white.
class MemoryPS {
 public:
  MemoryPS(LONG width, LONG height);
  ~MemoryPS();
  MemoryPS(const MemoryPS &) = delete;
  MemoryPS &operator=(const MemoryPS &) = delete;

  LONG pel(LONG x, LONG y) const { return PlatGpiQueryPelRGB(ps, x, y); }
  // Pels different from `background`, as an exclusive rectangle (empty: all 0).
  RECTL ink_bounds(LONG background = kWhite) const;
  int ink_count(LONG background = kWhite) const;
  // Every pel against an expected colour; a picture of the differences.
  ::testing::AssertionResult matches(const std::function<LONG(LONG x, LONG y)> &expected) const;
  ::testing::AssertionResult same_pels_as(const MemoryPS &other) const;
  // Rows from the top, one letter a pel: the colours a legend names.
  ::testing::AssertionResult shows(const std::vector<std::string> &rows, const std::map<char, LONG> &legend) const;
  // A picture of the space: '.' for `background`, '#' for anything else.
  std::string picture(LONG background = kWhite) const;
  void save(const std::string &name) const;  // a PNG in the test's scratch dir
  POINTL position() const;

  HDC dc = NULLHANDLE;
  HPS ps = NULLHANDLE;
  HBITMAP bitmap = NULLHANDLE;
  LONG width, height;
};

}  // namespace testps
