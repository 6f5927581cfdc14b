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

// Where a window that belongs to the clock (the planner) opens the first time:
// just below the clock when it fits there on the clock's screen, else just
// above it, else centred on that screen; centred on the clock across, and
// always within that screen (its left and top edges win when the window is
// larger), so that its title bar is never out of reach. The clock's screen is
// the one holding the centre of the clock's outer rectangle, or the nearest.
// clock_top_left when no screen is known.
Point PlacementBesideClock(Point clock_top_left, Size clock_outer, Size window_outer,
                           std::span<const Rect> screens);

}  // namespace horolune
