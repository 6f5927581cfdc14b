/*
 * Places windows on a set of screen rectangles, treating each axis as a separate half-open range.
 * Both placement functions choose the screen at the smallest squared distance, one measuring from
 * the whole window and the other from the clock's centre, and then let PullIn shift the window
 * inside it. Empty screens are skipped and the earlier of two equally near screens wins. Sums stay
 * in 64 bits until the final saturation.
 */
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
  // A gap can come close to 2^32, and its square would overflow int64, so the distance is a
  // double.
  return static_cast<double>(std::max<int64_t>({0, b.lo - a.hi, a.lo - b.hi}));
}

// The start of a range of length size moved into [lo, hi) as little as
// possible; the low edge wins when it does not fit.
int64_t PullIn(Span64 range, Span64 screen) {
  int64_t start = range.lo;
  const int64_t size = range.hi - range.lo;
  if (start + size > screen.hi) start = screen.hi - size;
  // Tested last so that the low edge wins: a 2500 wide range on 0..1920 is first moved to -580,
  // then to 0.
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
    // A window that merely touches a screen's edge does not overlap it, so it is still pulled in,
    // at distance 0.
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

Point PlacementBesideClock(Point clock_top_left, Size clock_outer, Size window_outer,
                           std::span<const Rect> screens) {
  const Span64 cx{clock_top_left.x, int64_t{clock_top_left.x} + std::max(clock_outer.width, 0)};
  const Span64 cy{clock_top_left.y, int64_t{clock_top_left.y} + std::max(clock_outer.height, 0)};
  const int64_t centre_x = (cx.lo + cx.hi) / 2;
  const int64_t centre_y = (cy.lo + cy.hi) / 2;
  const Rect* home = nullptr;
  double best = 0;
  for (const Rect& screen : screens) {
    if (screen.IsEmpty()) continue;
    const Span64 sx{screen.left, screen.right};
    const Span64 sy{screen.top, screen.bottom};
    const Span64 px{centre_x, centre_x + 1};
    const Span64 py{centre_y, centre_y + 1};
    const double dx = Gap(px, sx);
    const double dy = Gap(py, sy);
    const double d = dx * dx + dy * dy;
    if (home == nullptr || d < best) {
      home = &screen;
      best = d;
    }
  }
  if (home == nullptr) return clock_top_left;
  const int64_t width = std::max(window_outer.width, 0);
  const int64_t height = std::max(window_outer.height, 0);
  int64_t top = 0;
  // The bottom is exclusive: a clock ending at 900 and a height of 180 just fit a screen ending at
  // 1080.
  if (cy.hi + height <= home->bottom) {
    top = cy.hi;
  } else if (cy.lo - height >= home->top) {
    top = cy.lo - height;
  } else {
    // May lie above the screen: height 1200 on 0..1080 gives -60, which PullIn raises to 0.
    top = (int64_t{home->top} + home->bottom - height) / 2;
  }
  const int64_t left = centre_x - width / 2;
  return Point{SaturateToInt32(PullIn({left, left + width}, {home->left, home->right})),
               SaturateToInt32(PullIn({top, top + height}, {home->top, home->bottom}))};
}

}  // namespace horolune
