/*
 * Keeps one process-wide scale factor and converts 96-dpi sizes by it. choose_screen_scale() picks
 * a value from the user's text or else the display's dpi, but only set_screen_scale() stores it.
 */
#include "screen_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace plat {
namespace {

constexpr double kMinScale = 1.0, kMaxScale = 4.0;
constexpr double kSteps[] = {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

std::atomic<double> g_scale{1.0};

}  // namespace

double screen_scale() { return g_scale.load(std::memory_order_relaxed); }

void set_screen_scale(double scale) {
  // std::clamp would let a NaN through, so non-finite values become 1 first.
  if (!std::isfinite(scale)) scale = kMinScale;
  g_scale.store(std::clamp(scale, kMinScale, kMaxScale), std::memory_order_relaxed);
}

long scaled_pels(long pels96) {
  const double s = screen_scale();
  if (s == 1.0) return pels96;
  return std::lround(double(pels96) * s);
}

double scale_for_dpi(double dpi) {
  if (!std::isfinite(dpi) || dpi < 48 || dpi > 960) return 1.0;
  const double ratio = dpi / 96.0;
  double best = kSteps[0];
  // At 108 dpi the ratio 1.125 lies midway between 1 and 1.25; the margin keeps the earlier,
  // smaller step.
  for (double step : kSteps)
    if (std::fabs(ratio - step) < std::fabs(ratio - best) - 1e-9) best = step;
  return best;
}

double parse_scale(const char *text) {
  if (!text || !*text) return 0;
  char *end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value)) return 0;
  if (*end == '%') {
    value /= 100.0;
    ++end;
  }
  if (*end != 0 || value <= 0) return 0;
  // "130%" gives 1.3, then 5.2 quarters, so 1.25.
  value = std::round(value * 4.0) / 4.0;
  return std::clamp(value, kMinScale, kMaxScale);
}

double choose_screen_scale(const char *setting, double dpi) {
  if (double chosen = parse_scale(setting); chosen > 0) return chosen;
  return scale_for_dpi(dpi);
}

}  // namespace plat
