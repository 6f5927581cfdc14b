#include "platform/posix/posix_zone_rules.h"

#include <time.h>

namespace horolune {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

PosixZoneRules::PosixZoneRules() { tzset(); }

LocalDateTime PosixZoneRules::WallClockAt(int64_t utc_ms) const {
  const int64_t seconds = FloorDiv(utc_ms, 1000);
  const time_t utc = static_cast<time_t>(seconds);
  tm local{};
  localtime_r(&utc, &local);
  // Zones with leap seconds ("right/") show a 60th second: it reads as the
  // last millisecond of its minute, as the clock itself shows it.
  const bool leap = local.tm_sec > 59;
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          leap ? 59 : local.tm_sec,
          leap ? 999 : static_cast<int32_t>(utc_ms - seconds * 1000)};
}

int64_t PosixZoneRules::InstantNear(const LocalDateTime& t) const {
  tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;  // the rules decide; for a skipped or repeated reading, either side
  const time_t utc = mktime(&local);
  return static_cast<int64_t>(utc) * 1000 + t.millisecond;
}

int64_t UtcMillisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace horolune
