/*
 * Centres the About window over the clock once per AboutPlacement object, then leaves its position
 * alone.
 */
#include "ui/about_placement.h"

#include <algorithm>

#include "ui/pointer_hint.h"

namespace horolune {
namespace {

// The 64-bit lengths keep the sum from overflowing. Start 10, outer 256, inner 300 gives 10 - 22 =
// -12, so 0.
int32_t CentredStart(int32_t start, int64_t outer, int64_t inner) {
  return SaturateToInt32(std::max<int64_t>(0, start + (outer - inner) / 2));
}

}  // namespace

Point CenteredAboutPosition(Point clock_position, Size clock_outer, Size about_outer) {
  return {CentredStart(clock_position.x, clock_outer.width, about_outer.width),
          CentredStart(clock_position.y, clock_outer.height, about_outer.height)};
}

std::optional<Point> AboutPlacement::ForShowing(Point clock_position, Size clock_outer,
                                                Size about_outer) {
  if (placed_) return std::nullopt;
  placed_ = true;
  return CenteredAboutPosition(clock_position, clock_outer, about_outer);
}

}  // namespace horolune
