// Where the About window opens: centred over the clock the first time, then
// wherever the user leaves it.
#pragma once

#include <optional>

#include "horolune_version.h"
#include "images/geometry.h"

namespace horolune {

inline constexpr char kAboutVersionText[] = "Version " HOROLUNE_VERSION_SHORT;

// Centred over the clock window's outer rectangle (div truncating toward
// zero), a negative coordinate raised to 0; nothing limits it at the right or
// bottom.
Point CenteredAboutPosition(Point clock_position, Size clock_outer, Size about_outer);

class AboutPlacement {
 public:
  // The position for this showing: the centred one the first time, nullopt
  // (stay where it was last) every later time.
  std::optional<Point> ForShowing(Point clock_position, Size clock_outer, Size about_outer);
  bool Placed() const { return placed_; }

 private:
  bool placed_ = false;
};

}  // namespace horolune
