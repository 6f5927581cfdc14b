#include "ui/tick_timer.h"

namespace horolune {

void TickTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    platform_.StartTimer(interval_);
  } else {
    platform_.StopTimer();
  }
}

void TickTimer::SetInterval(int32_t interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  if (enabled_) platform_.StartTimer(interval_);
}

void TickTimer::NextTickIn(int32_t delay_ms) {
  interval_ = delay_ms;
  if (enabled_) platform_.StartTimer(interval_);
}

}  // namespace horolune
