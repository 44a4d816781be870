// A memory presentation space with a 24-bit bitmap selected, to draw on
// in the benchmarks.
#pragma once

#include "os2plat.h"

namespace benchsupport {

struct MemorySpace {
  HDC dc;
  HPS ps;
  HBITMAP bm;
  MemorySpace(LONG w, LONG h) {
    dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{0, 0};
    ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 h2{};
    h2.cbFix = sizeof h2;
    h2.cx = ULONG(w);
    h2.cy = ULONG(h);
    h2.cPlanes = 1;
    h2.cBitCount = 24;
    bm = GpiCreateBitmap(ps, &h2, 0, nullptr, nullptr);
    GpiSetBitmap(ps, bm);
  }
  ~MemorySpace() {
    GpiSetBitmap(ps, NULLHANDLE);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
  }
  MemorySpace(const MemorySpace &) = delete;
  MemorySpace &operator=(const MemorySpace &) = delete;
};

}  // namespace benchsupport
