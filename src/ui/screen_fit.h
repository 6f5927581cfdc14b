// Keeping the clock reachable when the screens have changed since its position
// was saved (a monitor removed, a smaller resolution).
#pragma once

#include <optional>
#include <span>

#include "images/geometry.h"

namespace horolune {

// When no part of a window at top_left of the given size lies on any of
// screens, the top-left corner that pulls it onto the screen nearest to it just
// far enough to be fully visible there (its left and top edges win when it is
// larger than that screen). nullopt when the window is at least partly on a
// screen, or when no screen is known. Works for any int32 position.
std::optional<Point> PullOntoNearestScreen(Point top_left, Size size,
                                           std::span<const Rect> screens);

}  // namespace horolune
