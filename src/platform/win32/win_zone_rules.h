// The system's time zone through the Windows API, with its yearly rules
// (dynamic daylight saving): SystemTimeToTzSpecificLocalTimeEx one way,
// TzSpecificLocalTimeToSystemTimeEx the other.
#pragma once

#include <windows.h>

#include "clock/zone_rules.h"

namespace horolune::win32 {

class WinZoneRules final : public ZoneRules {
 public:
  // Reads the zone in force now; a zone the user changes later is not followed.
  WinZoneRules();
  LocalDateTime WallClockAt(int64_t utc_ms) const override;
  int64_t InstantNear(const LocalDateTime& t) const override;

 private:
  DYNAMIC_TIME_ZONE_INFORMATION zone_{};
};

// The current instant, milliseconds since 1970-01-01 00:00:00 UTC.
int64_t UtcMillisecondsNow();

}  // namespace horolune::win32
