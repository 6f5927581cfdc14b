#include "ui/screen_fit.h"

#include <algorithm>

#include "ui/pointer_hint.h"

namespace horolune {
namespace {

// A rectangle in 64 bits, so that a window near the end of the int32 range
// keeps its size.
struct Span64 {
  int64_t lo = 0;
  int64_t hi = 0;  // exclusive
};

bool Overlaps(Span64 a, Span64 b) { return a.lo < b.hi && b.lo < a.hi; }

// Gap between two ranges; 0 when they touch or overlap.
double Gap(Span64 a, Span64 b) {
  return static_cast<double>(std::max<int64_t>({0, b.lo - a.hi, a.lo - b.hi}));
}

// The start of a range of length size moved into [lo, hi) as little as
// possible; the low edge wins when it does not fit.
int64_t PullIn(Span64 range, Span64 screen) {
  int64_t start = range.lo;
  const int64_t size = range.hi - range.lo;
  if (start + size > screen.hi) start = screen.hi - size;
  if (start < screen.lo) start = screen.lo;
  return start;
}

}  // namespace

std::optional<Point> PullOntoNearestScreen(Point top_left, Size size,
                                           std::span<const Rect> screens) {
  const Span64 wx{top_left.x, int64_t{top_left.x} + std::max(size.width, 0)};
  const Span64 wy{top_left.y, int64_t{top_left.y} + std::max(size.height, 0)};
  const Rect* nearest = nullptr;
  double best = 0;
  for (const Rect& screen : screens) {
    if (screen.IsEmpty()) continue;
    const Span64 sx{screen.left, screen.right};
    const Span64 sy{screen.top, screen.bottom};
    if (Overlaps(wx, sx) && Overlaps(wy, sy)) return std::nullopt;
    const double dx = Gap(wx, sx);
    const double dy = Gap(wy, sy);
    const double d = dx * dx + dy * dy;
    if (nearest == nullptr || d < best) {
      nearest = &screen;
      best = d;
    }
  }
  if (nearest == nullptr) return std::nullopt;
  return Point{SaturateToInt32(PullIn(wx, {nearest->left, nearest->right})),
               SaturateToInt32(PullIn(wy, {nearest->top, nearest->bottom}))};
}

}  // namespace horolune
