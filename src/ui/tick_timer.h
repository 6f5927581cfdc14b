// The clock tick's timer: Enabled and Interval with the rules the clock relies
// on, turned into plain start and stop requests for the platform.
#pragma once

#include <cstdint>

#include "clock/world_time.h"
#include "ui/clock_window_platform.h"

namespace horolune {

inline constexpr int32_t kShownTickInterval = 50;  // ms, window shown

// Minimized, the clock only titles the application, and the title shows the
// world minute: each tick sleeps until the title text next changes. The wake
// is asked this much after the change so that it never lands before it (a
// wake that early would find the same title and cost a second one). Windows
// reads the wall clock at its 64 Hz clock interrupt, up to 15.6 ms behind the
// timer's own count; a wall clock slewed by time synchronisation (at most
// 500 ppm) drifts 1.2 ms more per world minute.
inline constexpr int32_t kTitleWakeMargin = 20;  // ms

// The minimized title changes every world minute: 2400 ms of local time.
inline constexpr int32_t kMinimizedTickPeriod = static_cast<int32_t>(kLocalMsPerWorldMinute);

// How much later than asked a periodic wake may come and still be kept, not
// restarted. Wine's and Qt's periodic timers keep their phase (each tick is
// due one interval after the one before, however late that one came), so
// once the timer runs at the world minute's period every wake lands where
// the next is asked for, and none costs a request to the system. A system
// whose timer drifts (a period rounded up to its clock interrupt) restarts
// the timer once the drift exceeds this. The title then shows a new minute at
// most kTitleWakeMargin + kPeriodicTickSlack ms (and the timer's resolution)
// after it began.
inline constexpr int32_t kPeriodicTickSlack = 10;  // ms

// ms from the local reading now until just after the minimized title changes:
// kTitleWakeMargin + 1 .. kTitleWakeMargin + 2400. Recomputed at each wake, so
// a jump of the local clock (set by the user, a daylight-saving change) costs
// at most one late title.
constexpr int32_t MinimizedTickDelay(const LocalDateTime& now,
                                     const LocalDateTime& epoch = WorldEpoch) {
  return static_cast<int32_t>(MillisecondsToNextWorldMinute(now, epoch)) + kTitleWakeMargin;
}

class TickTimer {
 public:
  explicit TickTimer(ClockWindowPlatform& platform) : platform_(platform) {}

  bool Enabled() const { return enabled_; }
  int32_t Interval() const { return interval_; }

  TickAccuracy Accuracy() const { return accuracy_; }

  // Enabling starts a new period: the first tick comes one interval later.
  // Setting the state it already has changes nothing.
  void SetEnabled(bool enabled);
  // A coarse periodic tick. A different value (or an exact wake before) while
  // enabled restarts the period with the new value; the same value changes
  // nothing; while disabled only the value is kept.
  void SetInterval(int32_t interval_ms);
  // An exact wake: the next tick comes delay_ms from now, never earlier, then
  // one every delay_ms until asked otherwise. The period restarts even at the
  // same value. While disabled only the value is kept, for the next enabling.
  void NextTickIn(int32_t delay_ms);
  // From inside a tick only: the next tick delay_ms from now, then one every
  // period_ms. When delay_ms is at most kPeriodicTickSlack short of period_ms,
  // an exact timer already ticking every period_ms goes on as it is (its next
  // tick comes one period after this one, which is when it is asked for, or
  // at most the slack later), and any other timer restarts at period_ms.
  // Otherwise as NextTickIn(delay_ms), and a later tick brings the period.
  void NextPeriodicTickIn(int32_t delay_ms, int32_t period_ms);

 private:
  void Restart();

  ClockWindowPlatform& platform_;
  bool enabled_ = false;
  int32_t interval_ = kShownTickInterval;
  TickAccuracy accuracy_ = TickAccuracy::kCoarse;
};

}  // namespace horolune
