/*
 * Holds the wanted interval and accuracy and turns them into start and stop requests. While
 * disabled the values are only stored; SetEnabled later hands them to the platform through
 * Restart.
 */
#include "ui/tick_timer.h"

namespace horolune {

void TickTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    Restart();
  } else {
    platform_.StopTimer();
  }
}

void TickTimer::SetInterval(int32_t interval_ms) {
  if (interval_ms == interval_ && accuracy_ == TickAccuracy::kCoarse) return;
  interval_ = interval_ms;
  accuracy_ = TickAccuracy::kCoarse;
  Restart();
}

void TickTimer::NextTickIn(int32_t delay_ms) {
  interval_ = delay_ms;
  accuracy_ = TickAccuracy::kExact;
  Restart();
}

void TickTimer::NextPeriodicTickIn(int32_t delay_ms, int32_t period_ms) {
  // Never earlier than asked: a delay beyond the period restarts.
  if (delay_ms > period_ms || delay_ms < period_ms - kPeriodicTickSlack) {
    NextTickIn(delay_ms);
    return;
  }
  // For a period of 2400, delays of 2390 to 2400 get here, and an exact 2400 setting is left
  // running.
  if (accuracy_ == TickAccuracy::kExact && interval_ == period_ms) return;
  NextTickIn(period_ms);
}

void TickTimer::Restart() {
  if (enabled_) platform_.StartTimer(interval_, accuracy_);
}

}  // namespace horolune
