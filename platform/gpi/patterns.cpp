/*
 * Builds the 8 x 8 fill patterns once, on first use, and hands out pointers to them. dither_matrix
 * supplies thresholds for the dense shades, make turns a test on x and y into row bits, and
 * pattern_for maps a symbol to its entry. The table is constant once built, so the pointers stay
 * good for the life of the program.
 */
#include "patterns.h"

#include <array>

namespace plat::gpi {
namespace {

// Ordered-dither thresholds (0-63), so each denser step adds pels evenly and
// the sparse steps are regular lattices of dots.
std::array<std::array<int, 8>, 8> dither_matrix() {
  std::array<std::array<int, 8>, 8> m{};
  m[0][0] = 0;
  // Each pass doubles the filled square: old values are multiplied by 4 and the four copies get
  // offsets 0, 2, 3 and 1. The first pass gives rows 0 2 and 3 1; after three passes each value
  // from 0 to 63 occurs once.
  for (int size = 1; size < 8; size *= 2)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int v = 4 * m[y][x];
        m[y][x] = v;
        m[y][x + size] = v + 2;
        m[y + size][x] = v + 3;
        m[y + size][x + size] = v + 1;
      }
  return m;
}

template <typename F>
Pattern make(F set) {
  Pattern p{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (set(x, y)) p.rows[y] |= static_cast<uint8_t>(0x80 >> x);
  return p;
}

struct Table {
  Pattern dense[8];
  Pattern vert, horiz, diag1, diag2, diag3, diag4, blank, solid, halftone, hatch, diaghatch;
  Table() {
    auto m = dither_matrix();
    // Pels per cell of DENSE1 … DENSE8.
    static constexpr int kCoverage[8] = {56, 48, 40, 32, 24, 16, 8, 4};
    // A pel is set when its threshold is below the coverage, so exactly that many of the 64 are
    // set. Coverage 4 leaves x and y at 0 or 4, a dot every four pels.
    for (int i = 0; i < 8; ++i) dense[i] = make([&](int x, int y) { return m[y][x] < kCoverage[i]; });
    vert = make([](int x, int) { return x % 4 == 0; });
    horiz = make([](int, int y) { return y % 4 == 0; });
    // DIAG1/2 rise to the right, DIAG3/4 fall to the right; 2 and 4 are bold.
    diag1 = make([](int x, int y) { return (x - y + 8) % 4 == 0; });
    // Adding 8 keeps the left side of % positive. For x 0 and y 2 the bare remainder would be -2,
    // which passes the test for less than 2, while 6 % 4 = 2 rightly fails it.
    diag2 = make([](int x, int y) { return (x - y + 8) % 4 < 2; });
    diag3 = make([](int x, int y) { return (x + y) % 4 == 0; });
    diag4 = make([](int x, int y) { return (x + y) % 4 < 2; });
    blank = make([](int, int) { return false; });
    solid = make([](int, int) { return true; });
    halftone = make([](int x, int y) { return (x + y) % 2 == 0; });
    hatch = make([](int x, int y) { return x % 4 == 0 || y % 4 == 0; });
    diaghatch = make([](int x, int y) { return (x - y + 8) % 4 == 0 || (x + y) % 4 == 0; });
  }
};

const Table &table() {
  static const Table t;
  return t;
}

}  // namespace

bool Pattern::solid() const {
  for (uint8_t r : rows)
    if (r != 0xFF) return false;
  return true;
}

bool Pattern::empty() const {
  for (uint8_t r : rows)
    if (r != 0) return false;
  return true;
}

const Pattern *pattern_for(LONG symbol) {
  const Table &t = table();
  // The subtraction relies on the eight DENSE symbols being consecutive.
  if (symbol >= PATSYM_DENSE1 && symbol <= PATSYM_DENSE8) return &t.dense[symbol - PATSYM_DENSE1];
  switch (symbol) {
    case PATSYM_DEFAULT:
    case PATSYM_SOLID: return &t.solid;
    case PATSYM_VERT: return &t.vert;
    case PATSYM_HORIZ: return &t.horiz;
    case PATSYM_DIAG1: return &t.diag1;
    case PATSYM_DIAG2: return &t.diag2;
    case PATSYM_DIAG3: return &t.diag3;
    case PATSYM_DIAG4: return &t.diag4;
    case PATSYM_NOSHADE:
    case PATSYM_BLANK: return &t.blank;
    case PATSYM_HALFTONE: return &t.halftone;
    case PATSYM_HATCH: return &t.hatch;
    case PATSYM_DIAGHATCH: return &t.diaghatch;
    default: return nullptr;
  }
}

}  // namespace plat::gpi
