// The clock tick's timer: Enabled and Interval with the rules the clock relies
// on, turned into plain start and stop requests for the platform.
#pragma once

#include <cstdint>

#include "ui/clock_window_platform.h"

namespace horolune {

inline constexpr int32_t kShownTickInterval = 50;        // ms, window shown
inline constexpr int32_t kMinimizedTickInterval = 1000;  // ms, application minimized

class TickTimer {
 public:
  explicit TickTimer(ClockWindowPlatform& platform) : platform_(platform) {}

  bool Enabled() const { return enabled_; }
  int32_t Interval() const { return interval_; }

  // Enabling starts a new period: the first tick comes one interval later.
  // Setting the state it already has changes nothing.
  void SetEnabled(bool enabled);
  // A different value while enabled restarts the period with the new value;
  // the same value changes nothing; while disabled only the value is kept.
  void SetInterval(int32_t interval_ms);

 private:
  ClockWindowPlatform& platform_;
  bool enabled_ = false;
  int32_t interval_ = kShownTickInterval;
};

}  // namespace horolune
