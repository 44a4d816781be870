// A memory presentation space with a bitmap, and ways to look at its pels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "os2plat.h"
#include "tests/support/memory_ps.h"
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


using testps::MemoryPS;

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
