// The icons of message boxes, drawn by the layer: a yellow warning
// triangle with "!", a blue disc with "?" or "i", a red disc with a white
// cross.  Each pel is the average of 4 x 4 samples of the shape, so edges
// are smooth on the box's face.
#include <algorithm>
#include <cmath>

#include "platform/win/controls/ctl_common.h"
#include "platform/win/look.h"
#include "msgbox.h"

namespace plat::win::msgbox {
namespace {

using Rgb = LONG;

constexpr Rgb kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr Rgb kYellow = 0xFFD21E, kYellowEdge = 0x6E5A00;
constexpr Rgb kBlue = 0x2864C8, kBlueEdge = 0x0A2864;
constexpr Rgb kRed = 0xD21E1E, kRedEdge = 0x640A0A;

// The question mark, 12 x 15 cells from the top.
const char *const kQuestion[] = {
    "...######...", "..########..", ".###....###.", ".###....###.", "........###.",
    ".......####.", "......####..", ".....####...", ".....###....", ".....###....",
    "............", "............", ".....###....", ".....###....", ".....###....",
};

bool InQuestion(double x, double y) {
  const int col = static_cast<int>(std::floor(x - 10)), row = static_cast<int>(std::floor(y - 8.5));
  if (col < 0 || col >= 12 || row < 0 || row >= 15) return false;
  return kQuestion[row][col] == '#';
}

bool InInfo(double x, double y) {
  const double dx = x - 16, dy = y - 8.5;
  if (dx * dx + dy * dy <= 2.4 * 2.4) return true;
  if (y >= 13 && y < 24 && x >= 14.3 && x < 17.7) return true;     // the stem
  if (y >= 13 && y < 15 && x >= 12.3 && x < 17.7) return true;     // the serif above
  if (y >= 22.5 && y < 24.5 && x >= 12.3 && x < 19.7) return true; // the foot
  return false;
}

bool InCross(double x, double y) {
  const double dx = x - 16, dy = y - 16;
  if (std::max(std::fabs(dx), std::fabs(dy)) > 7.5) return false;
  return std::fabs(dx - dy) < 2.6 || std::fabs(dx + dy) < 2.6;
}

// The colour of the shape at (x, y), cells from the upper left of the 32 x
// 32 icon; back where the shape is not.
Rgb Sample(ULONG icon, double x, double y, Rgb back) {
  if (icon == MB_ICONEXCLAMATION) {
    // Apex (16, 1.5), base from (1, 30.5) to (31, 30.5).
    if (y < 1.5 || y > 30.5) return back;
    const double half = (y - 1.5) * 15.0 / 29.0;
    const double dx = std::fabs(x - 16);
    if (dx > half) return back;
    const double edge = 1.6;
    if (y > 30.5 - edge || dx > half - edge * 1.13) return kYellowEdge;
    const bool bar = y >= 10 && y < 22 && dx < 1.8 - (y - 10) * 0.04;
    const bool dot = y >= 24 && y < 27.2 && dx < 1.7;
    return bar || dot ? kBlack : kYellow;
  }
  const double dx = x - 16, dy = y - 16, r = std::sqrt(dx * dx + dy * dy);
  if (r > 15) return back;
  const bool hand = icon == MB_ICONHAND;
  if (r > 13.6) return hand ? kRedEdge : kBlueEdge;
  if (hand) return InCross(x, y) ? kWhite : kRed;
  if (icon == MB_ICONQUESTION) return InQuestion(x, y) ? kWhite : kBlue;
  return InInfo(x, y) ? kWhite : kBlue;
}

// The mean colour of a screen pel that covers `cell` icon cells a side
// from (x, y): the shape is drawn at the screen's size, never magnified.
Rgb Average(ULONG icon, double x, double y, double cell, Rgb back) {
  long r = 0, g = 0, b = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      Rgb c = Sample(icon, x + cell * (sx + 0.5) / 4, y + cell * (sy + 0.5) / 4, back);
      r += (c >> 16) & 0xFF;
      g += (c >> 8) & 0xFF;
      b += c & 0xFF;
    }
  }
  return static_cast<Rgb>(((r / 16) << 16) | ((g / 16) << 8) | (b / 16));
}

MRESULT EXPENTRY IconWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      ctl::Paint p(hwnd, SYSCLR_WINDOWSTATICTEXT);
      if (!p.hps) return nullptr;
      ctl::Fill(p.hps, p.rect, p.colours.back);
      const ULONG icon = WinQueryWindowULong(hwnd, QWL_STYLE) & 0xF0U;
      const LONG side = look::Px(kIconSize);
      const LONG left = p.rect.xLeft + (p.rect.xRight - p.rect.xLeft - side) / 2;
      const LONG top = p.rect.yTop - (p.rect.yTop - p.rect.yBottom - side) / 2;
      PaintIcon(p.hps, icon, left, top, p.colours.back);
      return nullptr;
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Registration {
  Registration() { WinRegisterClass(0, kIconClass, IconWindowProc, CS_SYNCPAINT, 0); }
} registration;

}  // namespace

void PaintIcon(HPS hps, ULONG icon, LONG left, LONG top, LONG back) {
  const int side = int(look::Px(kIconSize));
  const double cell = double(kIconSize) / side;
  for (int row = 0; row < side; ++row) {
    const LONG y = top - 1 - row;
    int run_start = 0;
    Rgb run = Average(icon, 0, row * cell, cell, back);
    for (int col = 1; col <= side; ++col) {
      Rgb c = col < side ? Average(icon, col * cell, row * cell, cell, back) : ~run;
      if (c == run) continue;
      if (run != back) ctl::HLine(hps, left + run_start, left + col - 1, y, run);
      run = c;
      run_start = col;
    }
  }
}

}  // namespace plat::win::msgbox
