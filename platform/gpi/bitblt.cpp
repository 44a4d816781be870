// Copying pels between presentation spaces, with raster operations.
#include <algorithm>

#include "objects.h"

using namespace plat::gpi;

namespace {

// The ternary raster operation: bit (P·4 + S·2 + D) of rop gives the result.
inline uint32_t rop3(uint32_t p, uint32_t s, uint32_t d, unsigned rop) {
  // The named operations are shortcuts that give the same result as the loop below without its
  // eight steps for each pel.
  switch (rop) {
    case ROP_SRCCOPY: return s;
    case ROP_PATCOPY: return p;
    case ROP_ZERO: return 0;
    case ROP_ONE: return 0xFFFFFF;
    case ROP_DSTINVERT: return ~d & 0xFFFFFF;
    default: break;
  }
  // Each set bit i of rop adds the colour bits where P, S and D match the three binary digits of
  // i. With rop 0x66, bits 1, 2, 5 and 6 are set; the P terms cancel out and S xor D remains.
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

// Bits 0, 1, 4 and 5 of rop (mask 0x33) are the results for S = 0, and the bits two places higher
// those for S = 1; any difference means the source matters. 0xF0 gives 0x3C ^ 0xF0 = 0xCC, masked
// 0, so no source; 0xCC gives 0xFF, masked 0x33.
bool uses_source(unsigned rop) { return ((rop >> 2) ^ rop) & 0x33; }

// Cuts row y, columns x0 to x1 inclusive, against the clip rectangles and returns sorted runs that
// never overlap. Overlapping rectangles must not visit a pel twice: an operation that reads the
// target, such as an inversion, would undo itself there.
std::vector<std::pair<int, int>> row_runs(const Canvas &c, int y, int x0, int x1) {
  std::vector<std::pair<int, int>> runs;
  for (const RECTL &r : c.clip) {
    if (y < r.yBottom || y >= r.yTop) continue;
    int a = std::max<int>(x0, r.xLeft), b = std::min<int>(x1, r.xRight - 1);
    if (a <= b) runs.emplace_back(a, b);
  }
  std::sort(runs.begin(), runs.end());
  std::vector<std::pair<int, int>> merged;
  for (auto run : runs) {
    // Runs that only touch are joined too: (0, 4) and (5, 9) become (0, 9). The max is needed
    // because a run may end inside the one before it.
    if (!merged.empty() && run.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, run.second);
    else
      merged.push_back(run);
  }
  return merged;
}

}  // namespace

extern "C" {

// Points 0 and 1 are opposite corners of the target in either order, point 2 the source corner,
// and point 3, when given, the opposite source corner, which allows stretching. Upper and right
// edges are exclusive.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL *aptlPoints, LONG lRop,
               ULONG flOptions) {
  Lock lock(gpi_lock());
  auto dst_ps = ps_of(hpsTarget);
  if (!dst_ps || !aptlPoints || lCount < 2 || lCount > 4 || lRop < 0 || lRop > 0xFF) return GPI_ERROR;
  if (flOptions > BBO_IGNORE) return GPI_ERROR;
  const unsigned rop = unsigned(lRop);
  const bool need_source = uses_source(rop);
  std::shared_ptr<PresentationSpace> src_ps;
  // The source space is looked up only when the operation depends on it, so a pattern fill works
  // with two points and no source handle.
  if (need_source) {
    src_ps = ps_of(hpsSource);
    if (!src_ps || lCount < 3) return GPI_ERROR;
  }
  const int64_t tx0 = std::min(aptlPoints[0].x, aptlPoints[1].x), tx1 = std::max(aptlPoints[0].x, aptlPoints[1].x);
  const int64_t ty0 = std::min(aptlPoints[0].y, aptlPoints[1].y), ty1 = std::max(aptlPoints[0].y, aptlPoints[1].y);
  const int64_t tw = tx1 - tx0, th = ty1 - ty0;
  if (tw <= 0 || th <= 0) return GPI_OK;
  int64_t sx0 = 0, sy0 = 0, sw = tw, sh = th;
  if (lCount >= 3) {
    sx0 = aptlPoints[2].x;
    sy0 = aptlPoints[2].y;
  }
  if (lCount == 4) {
    sx0 = std::min(aptlPoints[2].x, aptlPoints[3].x);
    sy0 = std::min(aptlPoints[2].y, aptlPoints[3].y);
    sw = std::max(aptlPoints[2].x, aptlPoints[3].x) - sx0;
    sh = std::max(aptlPoints[2].y, aptlPoints[3].y) - sy0;
    if (sw <= 0 || sh <= 0) return GPI_OK;
  }

  Target dst = target_of(*dst_ps);
  if (!dst.valid()) return GPI_OK;
  Target src;
  if (need_source) {
    src = target_of(*src_ps);
    if (!src.valid()) return GPI_ERROR;
  }
  const Canvas &dc = dst.canvas;
  const Paint pattern = dst_ps->paint();
  // Limits are inclusive: ty0 = -5 and ty1 = 10 on a canvas 100 high give rows 0 to 9. tx0 and ty0
  // stay unclipped, since the source position is measured from them.
  const int y_from = int(std::max<int64_t>(ty0, 0)), y_to = int(std::min<int64_t>(ty1, dc.height) - 1);
  const int x_from = int(std::max<int64_t>(tx0, 0)), x_to = int(std::min<int64_t>(tx1, dc.width) - 1);
  if (y_from > y_to || x_from > x_to) return GPI_OK;

  // The source pels are read before any is written: source and target may
  // be the same image, overlapping.  A pel whose source lies off the
  // source's image is left alone.
  const int rows = y_to - y_from + 1, cols = x_to - x_from + 1;
  const bool stretch = sw != tw || sh != th;
  std::vector<uint32_t> copy;
  std::vector<uint8_t> present;
  if (need_source) {
    const Canvas &sc = src.canvas;
    const RECTL on = sc.on_image;
    copy.assign(size_t(rows) * cols, 0);
    present.assign(size_t(rows) * cols, 0);
    for (int y = y_from; y <= y_to; ++y) {
      // y is never below ty0, so the division rounds down. With sh = 8 and th = 4, target rows 0
      // to 3 read source rows 0, 2, 4 and 6.
      const int64_t sy = sy0 + (int64_t(y) - ty0) * sh / th;
      if (sy < on.yBottom || sy >= on.yTop) continue;
      uint32_t *out = &copy[size_t(y - y_from) * cols];
      uint8_t *have = &present[size_t(y - y_from) * cols];
      const uint32_t *in = sc.pel(0, int(sy));
      if (!stretch) {
        // One run of the row: the target columns whose source is on the image.
        const int64_t from = std::max<int64_t>(x_from, on.xLeft - sx0 + tx0);
        // Target column x reads source column sx0 + x - tx0, and both limits solve that for x.
        // With sx0 = -3, tx0 = 10 and an image starting at 0, the first column with a source is
        // 13.
        const int64_t to = std::min<int64_t>(x_to, on.xRight - 1 - sx0 + tx0);
        if (from > to) continue;
        std::copy(in + (sx0 + from - tx0), in + (sx0 + to - tx0) + 1, out + (from - x_from));
        std::fill(have + (from - x_from), have + (to - x_from) + 1, 1);
        continue;
      }
      for (int x = x_from; x <= x_to; ++x) {
        const int64_t sx = sx0 + (int64_t(x) - tx0) * sw / tw;
        if (sx < on.xLeft || sx >= on.xRight) continue;
        out[x - x_from] = in[sx];
        have[x - x_from] = 1;
      }
    }
  }
  const Pattern *pat = pattern.pattern;
  const int dev_row_base = dc.device_height - dc.oy - dc.height;
  for (int y = y_from; y <= y_to; ++y) {
    uint32_t *row = dc.pel(0, y);
    const uint32_t *from = need_source ? &copy[size_t(y - y_from) * cols] : nullptr;
    const uint8_t *have = need_source ? &present[size_t(y - y_from) * cols] : nullptr;
    for (auto run : row_runs(dc, y, x_from, x_to)) {
      for (int x = run.first; x <= run.second; ++x) {
        const int k = x - x_from;
        if (need_source && !have[k]) continue;
        if (rop == ROP_SRCCOPY) {
          row[x] = 0xFF000000u | from[k];
          continue;
        }
        // The pattern is looked up by position on the device, not from the target's corner, so
        // neighbouring fills continue one pattern. Without a pattern every pel takes the
        // foreground colour.
        const bool set = !pat || pat->at(dc.ox + x, dev_row_base + y);
        const uint32_t p = set ? pattern.fg : pattern.bg;
        const uint32_t sv = need_source ? (from[k] & 0xFFFFFF) : 0;
        row[x] = 0xFF000000u | rop3(p, sv, row[x] & 0xFFFFFF, rop);
      }
    }
  }
  mark_dirty(dst);
  return GPI_OK;
}

}  // extern "C"
