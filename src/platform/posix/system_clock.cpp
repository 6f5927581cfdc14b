#include "platform/posix/system_clock.h"

#include <sys/time.h>

namespace horolune {

LocalDateTime SystemLocalClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The zone's rules do not change while the program runs (TZ and the zone
  // file are read once), so one second always shows the same fields.
  if (now.tv_sec != cached_second_) {
    localtime_r(&now.tv_sec, &cached_local_);
    cached_second_ = now.tv_sec;
  }
  const tm& local = cached_local_;
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // A leap second (tm_sec 60) is shown as the last millisecond of its minute.
  t.second = local.tm_sec < 60 ? local.tm_sec : 59;
  t.millisecond = local.tm_sec < 60 ? static_cast<int32_t>(now.tv_nsec / 1'000'000) : 999;
  return t;
}

}  // namespace horolune
