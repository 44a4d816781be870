// Repaint cost of a window-sized memory presentation space: raised cells
// like the calendar's, filled boxes, and thirty lines of text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os2plat.h"
#include "bench/support/memory_space.h"

namespace {

using Space = benchsupport::MemorySpace;

// GpiBox draws from the current position to the opposite corner, so the move has to come first.
// Both corners belong to the box, which is why callers pass the last pel and not the one after it.
void box(HPS ps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINTL a{x0, y0}, b{x1, y1};
  GpiMove(ps, &a);
  GpiBox(ps, control, &b, 0, 0);
}

// A raised cell: outline, pale face, shadow and highlight areas.
void raised(HPS ps, LONG l, LONG b, LONG r, LONG t, LONG d) {
  GpiSetColor(ps, CLR_DARKGRAY);
  box(ps, DRO_OUTLINE, l, b, r - 1, t - 1);
  GpiSetColor(ps, CLR_PALEGRAY);
  box(ps, DRO_FILL, l + 1, b + 1, r - 2, t - 2);
  // An L along the bottom and right edges, d pels wide, with its ends mitred. For l = 0, b = 0, r
  // = 91, t = 60, d = 3 it runs (90,1) (90,59) (87,56) (87,4) (4,4) (1,1). The last point equals
  // the start, which closes the outline.
  const POINTL shadow[] = {{r - 1, b + 1}, {r - 1, t - 1}, {r - 1 - d, t - 1 - d}, {r - 1 - d, b + 1 + d},
                           {l + 1 + d, b + 1 + d}, {l + 1, b + 1}};
  POINTL start{l + 1, b + 1};
  GpiSetColor(ps, CLR_DARKGRAY);
  GpiMove(ps, &start);
  // With BA_NOBOUNDARY only the interior is filled; no line is drawn round it.
  GpiBeginArea(ps, BA_NOBOUNDARY);
  GpiPolyLine(ps, 6, shadow);
  GpiEndArea(ps);
  // The matching L along the left and top edges. It lies one pel inside the shadow's bottom left
  // corner and is drawn second, so it wins where the two meet.
  const POINTL light[] = {{l + 1, t - 2}, {r - 2, t - 2}, {r - 2 - d, t - 2 - d}, {l + 1 + d, t - 2 - d},
                          {l + 1 + d, b + 2 + d}, {l + 1, b + 2}};
  POINTL start2{l + 1, b + 2};
  GpiSetColor(ps, CLR_WHITE);
  GpiMove(ps, &start2);
  GpiBeginArea(ps, BA_NOBOUNDARY);
  GpiPolyLine(ps, 6, light);
  GpiEndArea(ps);
}

void paint_boxes(HPS ps) {
  GpiErase(ps);
  // Seven cells of 91 pels and six of 60 cover 637 x 360, the lower part of the space, as y grows
  // upwards. The box below takes the 120 rows above them.
  for (LONG row = 0; row < 6; ++row)
    for (LONG col = 0; col < 7; ++col) raised(ps, col * 91, row * 60, (col + 1) * 91, (row + 1) * 60, 3);
  GpiSetColor(ps, CLR_YELLOW);
  GpiSetPattern(ps, PATSYM_DENSE8);
  box(ps, DRO_OUTLINEFILL, 0, 360, 639, 479);
  // The space is painted again in the next pass, and raised() sets colours but no pattern, so its
  // faces would come out dotted without this.
  GpiSetPattern(ps, PATSYM_SOLID);
}

void paint_text(HPS ps) {
  char line[96];
  GpiSetColor(ps, CLR_BLACK);
  for (int i = 0; i < 30; ++i) {
    int n = std::snprintf(line, sizeof line, "%2d  Meeting with the committee at 10:30, room %d", i + 1, 100 + i);
    // Baselines go down from 470 to 470 - 16 * 29 = 6, so the last line still lies inside the 480
    // rows.
    POINTL at{8, 470 - 16 * i};
    GpiCharStringAt(ps, &at, n, line);
  }
}

void BM_RepaintBoxesAndText(benchmark::State &state) {
  Space s(640, 480);
  for (auto _ : state) {
    paint_boxes(s.ps);
    paint_text(s.ps);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepaintBoxesAndText)->Unit(benchmark::kMillisecond);

void BM_BoxesOnly(benchmark::State &state) {
  Space s(640, 480);
  for (auto _ : state) paint_boxes(s.ps);
}
BENCHMARK(BM_BoxesOnly)->Unit(benchmark::kMillisecond);

void BM_ThirtyTextLines(benchmark::State &state) {
  Space s(640, 480);
  // Erased once, outside the timing: later passes draw over the same text.
  GpiErase(s.ps);
  for (auto _ : state) paint_text(s.ps);
}
BENCHMARK(BM_ThirtyTextLines)->Unit(benchmark::kMillisecond);

// Texts never drawn before: every line is shaped anew.
void BM_ThirtyNewTextLines(benchmark::State &state) {
  Space s(640, 480);
  GpiErase(s.ps);
  char line[96];
  // Counts on across passes, so no text comes twice in one run of the loop.
  long serial = 0;
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) {
      int n = std::snprintf(line, sizeof line, "Event %ld: meeting with the committee at 10:30", ++serial);
      POINTL at{8, 470 - 16 * i};
      GpiCharStringAt(s.ps, &at, n, line);
    }
  }
}
BENCHMARK(BM_ThirtyNewTextLines)->Unit(benchmark::kMillisecond);

void BM_DrawTextCentred(benchmark::State &state) {
  Space s(640, 480);
  GpiErase(s.ps);
  char day[4];
  for (auto _ : state) {
    for (int d = 1; d <= 31; ++d) {
      std::snprintf(day, sizeof day, "%d", d);
      // Day 31 falls in column 3, row 4: left 273, bottom 240, right 363, top 299.
      RECTL r{(d % 7) * 91, (d / 7) * 60, (d % 7) * 91 + 90, (d / 7) * 60 + 59};
      WinDrawText(s.ps, -1, day, &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
    }
  }
}
BENCHMARK(BM_DrawTextCentred)->Unit(benchmark::kMillisecond);

void BM_BitBltWholeSpace(benchmark::State &state) {
  Space a(640, 480), b(640, 480);
  paint_boxes(a.ps);
  // Target bottom left, target top right, source bottom left. With three points the source takes
  // the target's size, so nothing is stretched.
  const POINTL pts[3] = {{0, 0}, {640, 480}, {0, 0}};
  for (auto _ : state) GpiBitBlt(b.ps, a.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
}
BENCHMARK(BM_BitBltWholeSpace)->Unit(benchmark::kMillisecond);

// Positions of every character of a long string (an editor line, a long
// title): the time per character should not grow with the length.
void BM_QueryCharStringPos(benchmark::State &state) {
  Space s(64, 64);
  const size_t n = static_cast<size_t>(state.range(0));
  std::string text;
  while (text.size() < n) text += "Weekly staff meeting, room 4; ";
  text.resize(n);
  // One more than the characters: the last point is where the text ends, and the call writes it
  // too.
  std::vector<POINTL> positions(n + 1);
  for (auto _ : state) {
    // A new text each time, so no shaping is reused from the time before.
    text[0] = static_cast<char>('A' + state.iterations() % 26);
    GpiQueryCharStringPos(s.ps, 0, static_cast<LONG>(n), text.data(), nullptr, positions.data());
    benchmark::DoNotOptimize(positions.back().x);
  }
  // Counts characters, so the items per second can be compared between lengths.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_QueryCharStringPos)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
