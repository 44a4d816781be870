// What the painting benchmarks share: the lines of text their windows
// paint, and the process's resident memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include <vector>

#include "os2plat.h"

namespace benchsupport {

// WM_PAINT of a window showing `lines` lines of an agenda, `step` pels
// apart from the top.
inline MRESULT paintTextLines(HWND hwnd, int lines, LONG step) {
  RECTL update, all;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &all);
  GpiErase(hps);
  GpiSetColor(hps, CLR_BLACK);
  for (int line = 0; line < lines; ++line) {
    char text[96];
    int n = std::snprintf(text, sizeof text, "%02d  Tuesday, 14 March 1995  9:30 AM  Weekly staff meeting, room 4", line);
    POINTL at = {4, all.yTop - step * (line + 1)};
    GpiCharStringAt(hps, &at, n, text);
  }
  WinEndPaint(hps);
  return nullptr;
}

// VmRSS of this process in KiB, -1 when it cannot be read.
inline long residentKb() {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kb;
}

// Opens ten windows with `open(x)` (x = 0, 20, ...) and reports the
// resident memory with them open and what they added, under `counter`.
template <typename Open>
void measureTenWindows(benchmark::State &state, Open open, const char *counter) {
  long before = residentKb();
  std::vector<HWND> windows;
  for (int i = 0; i < 10; ++i) windows.push_back(open(20 * i));
  long after = residentKb();
  for (auto _ : state) benchmark::DoNotOptimize(residentKb());
  state.counters[counter] = static_cast<double>(after);
  state.counters["rss_kb_added"] = static_cast<double>(after - before);
  for (HWND hwnd : windows) WinDestroyWindow(hwnd);
}

}  // namespace benchsupport
