#include "platform/posix/system_clock.h"

#include <sys/time.h>
#include <time.h>

namespace horolune {

LocalDateTime SystemLocalClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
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
