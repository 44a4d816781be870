// Stale handles and drawing from several threads.
#include <thread>
#include <vector>

#include "gpi_fixture.h"

namespace gpitest {
namespace {

// Every call on a destroyed space fails cleanly and touches nothing.
TEST(GpiDestroyPS, EveryCallOnADestroyedSpaceFails) {
  // Only the handle value leaves the inner block. The MemoryPS that owned it is gone before the
  // first call, so each call below gets a handle that was once valid, not a random number.
  HPS stale;
  {
    MemoryPS m(8, 8);
    stale = m.ps;
  }
  POINTL p{1, 1}, pts[3] = {{0, 0}, {4, 4}, {0, 0}};
  RECTL r{0, 0, 8, 8};
  FONTMETRICS fm;
  // A count of 1 with a real buffer, like the record length set in fa, keeps the other arguments
  // plausible, so the stale handle is the reason for the failure.
  LONG n = 1, formats[2];
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  EXPECT_FALSE(GpiSetColor(stale, CLR_RED));
  EXPECT_EQ(GpiQueryColor(stale), CLR_ERROR);
  EXPECT_FALSE(GpiSetPattern(stale, PATSYM_DENSE8));
  EXPECT_FALSE(GpiMove(stale, &p));
  EXPECT_EQ(GpiLine(stale, &p), GPI_ERROR);
  EXPECT_EQ(GpiBox(stale, DRO_FILL, &p, 0, 0), GPI_ERROR);
  EXPECT_FALSE(GpiBeginArea(stale, BA_BOUNDARY));
  EXPECT_EQ(GpiEndArea(stale), GPI_ERROR);
  EXPECT_FALSE(GpiErase(stale));
  EXPECT_EQ(GpiSavePS(stale), GPI_ERROR);
  EXPECT_FALSE(GpiRestorePS(stale, -1));
  EXPECT_EQ(GpiCharStringAt(stale, &p, 1, "x"), GPI_ERROR);
  EXPECT_FALSE(GpiQueryTextBox(stale, 1, "x", TXTBOX_COUNT, pts));
  EXPECT_EQ(WinDrawText(stale, -1, "x", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(GpiQueryFonts(stale, QF_PUBLIC, nullptr, &n, sizeof fm, &fm), GPI_ALTERROR);
  EXPECT_FALSE(GpiQueryFontMetrics(stale, sizeof fm, &fm));
  EXPECT_EQ(GpiCreateLogFont(stale, nullptr, 1, &fa), GPI_ERROR);
  EXPECT_FALSE(GpiSetCharSet(stale, 0));
  EXPECT_EQ(GpiSetBitmap(stale, NULLHANDLE), HBM_ERROR);
  EXPECT_FALSE(GpiQueryDeviceBitmapFormats(stale, 2, formats));
  EXPECT_EQ(GpiQueryDevice(stale), HDC_ERROR);
  EXPECT_FALSE(GpiDestroyPS(stale));
  EXPECT_EQ(PlatGpiQueryPelRGB(stale, 0, 0), -1);
  // Each blit needs one good end: the stale space is tried first as the source, then as the
  // target. The ink count of 0 afterwards shows that the failed copy left the live bitmap alone.
  MemoryPS live(8, 8);
  EXPECT_EQ(GpiBitBlt(live.ps, stale, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(stale, live.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(live.ink_count(), 0);
}

// Spaces of different threads draw side by side, text included.
TEST(GpiLock, ThreadsDrawIntoTheirOwnSpaces) {
  constexpr int kThreads = 4;
  // Sized before any thread starts and never resized, so each thread can write its own element
  // without a lock.
  std::vector<std::string> pictures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([t, &pictures] {
      MemoryPS m(120, 30);
      for (int round = 0; round < 40; ++round) {
        GpiErase(m.ps);
        GpiSetColor(m.ps, CLR_BLUE);
        box(m.ps, DRO_OUTLINE, 0, 0, 119, 29);
        RECTL r{0, 0, 120, 30};
        WinDrawText(m.ps, -1, "Tarvo 3.1", &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
      }
      pictures[size_t(t)] = m.picture();
    });
  }
  // The pictures may be read only after every thread has been joined.
  for (auto &th : threads) th.join();
  // The reference is drawn once with no erase, so a fresh space must look like an erased one for
  // the pictures to match.
  MemoryPS alone(120, 30);
  GpiSetColor(alone.ps, CLR_BLUE);
  box(alone.ps, DRO_OUTLINE, 0, 0, 119, 29);
  RECTL r{0, 0, 120, 30};
  WinDrawText(alone.ps, -1, "Tarvo 3.1", &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
  for (const std::string &p : pictures) EXPECT_EQ(p, alone.picture());
}

}  // namespace
}  // namespace gpitest
