// The process's time zone (TZ, or /etc/localtime) through localtime_r and mktime.
#pragma once

#include "clock/zone_rules.h"

namespace horolune {

class PosixZoneRules final : public ZoneRules {
 public:
  // Reads the zone's rules anew (tzset), for a process whose TZ was changed.
  PosixZoneRules();
  LocalDateTime WallClockAt(int64_t utc_ms) const override;
  int64_t InstantNear(const LocalDateTime& t) const override;
};

// The current instant, milliseconds since 1970-01-01 00:00:00 UTC.
int64_t UtcMillisecondsNow();

}  // namespace horolune
