// The system's time zone through the Windows API, with the rules of each year
// (dynamic daylight saving, GetTimeZoneInformationForYear):
// SystemTimeToTzSpecificLocalTime one way, TzSpecificLocalTimeToSystemTime the
// other. Their Ex forms, which take the dynamic zone directly, are missing
// from Wine 8 (SystemTimeToTzSpecificLocalTimeEx aborts the process there).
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
  // The rules in force in a year (1601..30827), read once per year asked.
  const TIME_ZONE_INFORMATION& RulesOf(int32_t year) const;

  DYNAMIC_TIME_ZONE_INFORMATION zone_{};
  mutable int32_t rules_year_ = 0;  // none read yet
  mutable TIME_ZONE_INFORMATION rules_{};
};

// The current instant, milliseconds since 1970-01-01 00:00:00 UTC.
int64_t UtcMillisecondsNow();

}  // namespace horolune::win32
