#include "ui/screen_fit.h"

#include <algorithm>

#include "ui/pointer_hint.h"

namespace horolune {
namespace {

bool Overlaps(const Rect& a, const Rect& b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// Gap between two half-open ranges along one axis; 0 when they overlap.
int64_t Gap(int32_t a_lo, int32_t a_hi, int32_t b_lo, int32_t b_hi) {
  return std::max<int64_t>({0, int64_t{b_lo} - a_hi, int64_t{a_lo} - b_hi});
}

double DistanceSquared(const Rect& a, const Rect& b) {
  const double dx = static_cast<double>(Gap(a.left, a.right, b.left, b.right));
  const double dy = static_cast<double>(Gap(a.top, a.bottom, b.top, b.bottom));
  return dx * dx + dy * dy;
}

// The start of a window of length size moved into [lo, hi) as little as
// possible; the low edge wins when it does not fit.
int64_t PullIn(int64_t start, int64_t size, int64_t lo, int64_t hi) {
  if (start + size > hi) start = hi - size;
  if (start < lo) start = lo;
  return start;
}

}  // namespace

std::optional<Point> PullOntoNearestScreen(const Rect& window, std::span<const Rect> screens) {
  const Rect* nearest = nullptr;
  double best = 0;
  for (const Rect& screen : screens) {
    if (screen.IsEmpty()) continue;
    if (Overlaps(window, screen)) return std::nullopt;
    const double d = DistanceSquared(window, screen);
    if (nearest == nullptr || d < best) {
      nearest = &screen;
      best = d;
    }
  }
  if (nearest == nullptr) return std::nullopt;
  return Point{SaturateToInt32(PullIn(window.left, window.Width(), nearest->left, nearest->right)),
               SaturateToInt32(PullIn(window.top, window.Height(), nearest->top, nearest->bottom))};
}

}  // namespace horolune
