// A memory presentation space with a bitmap, and ways to look at its pels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "os2plat.h"
#include "plat/gpitest.h"

namespace gpitest {

constexpr LONG kWhite = 0xFFFFFF;
constexpr LONG kBlack = 0x000000;
constexpr LONG kRed = 0xFF0000;
constexpr LONG kBlue = 0x0000FF;
constexpr LONG kGreen = 0x00FF00;
constexpr LONG kYellow = 0xFFFF00;
constexpr LONG kDarkGray = 0x808080;
constexpr LONG kPaleGray = 0xC0C0C0;

// Opens a memory device context, a presentation space on it (pels, micro,
// associated) and selects a fresh bitmap, erased to white.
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
  // A picture of the space: '.' for `background`, '#' for anything else.
  std::string picture(LONG background = kWhite) const;
  void save(const std::string &name) const;  // a PNG in the test's scratch dir

  HDC dc = NULLHANDLE;
  HPS ps = NULLHANDLE;
  HBITMAP bitmap = NULLHANDLE;
  LONG width, height;
};

inline void move(HPS ps, LONG x, LONG y) {
  POINTL p{x, y};
  GpiMove(ps, &p);
}

inline LONG box(HPS ps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1, LONG h_round = 0,
                LONG v_round = 0) {
  move(ps, x0, y0);
  POINTL c{x1, y1};
  return GpiBox(ps, control, &c, h_round, v_round);
}

}  // namespace gpitest
