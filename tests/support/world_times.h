// A world time of day for tests that draw the clock face: the other fields
// keep their defaults.
#pragma once

#include <cstdint>

#include "clock/world_time.h"

namespace horolune::testing {

inline WorldTime TimeOfDay(int32_t hour, int32_t minute, int32_t second) {
  WorldTime w;
  w.Hour = hour;
  w.Minute = minute;
  w.Second = second;
  return w;
}

}  // namespace horolune::testing
