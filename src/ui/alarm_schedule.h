// When an alarm next fires: the beginning of its world minute (on its
// element's day when it has one) less its lead in real Earth minutes, as a
// wall-clock reading. The clock compares its readings with that moment, so
// the world's own rule (it follows the wall clock) decides the firing.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "clock/world_condition.h"
#include "clock/world_time.h"
#include "clock/zone_rules.h"
#include "settings/alarm_settings.h"

namespace horolune {

// No moment: an alarm that is off, or one that never begins again.
inline constexpr int64_t kNoAlarmMoment = std::numeric_limits<int64_t>::max();
// An occurrence found this much or more past its moment (a wall-clock jump
// forward, a zone's gap, a wake from sleep) is skipped, not told late.
inline constexpr int64_t kAlarmLateLimitMs = 60'000;

struct AlarmMoment {
  int64_t at = kNoAlarmMoment;  // WallClockMilliseconds of the reading it fires at
  WorldTime world;              // the world minute it is for, at its beginning
};

// The wall clock as its own zone, with no change ever: the rules the clock
// uses where the platform gives none.
class WallClockZone final : public ZoneRules {
 public:
  LocalDateTime WallClockAt(int64_t utc_ms) const override;
  int64_t InstantNear(const LocalDateTime& t) const override { return WallClockMilliseconds(t); }
};

// The reading wall_ms milliseconds after 1970-01-01 00:00:00.000 of the wall clock.
LocalDateTime WallClockReading(int64_t wall_ms);

// The world seconds at which alarm's world minute runs.
WorldSecondRuns AlarmRuns(const AlarmSetting& alarm);

// The first moment after the reading `from` (strictly later on the wall
// clock) at which alarm fires, whether it is on or not. The lead goes
// through zone: an alarm 5 minutes ahead of a beginning just after a
// forward change fires 5 real minutes before it. A beginning at a reading
// the zone skips never comes (the next one counts); one at a reading shown
// twice counts at its first showing. kNoAlarmMoment when none comes before
// the year 9999.
AlarmMoment NextAlarmMoment(const AlarmSetting& alarm, const LocalDateTime& from,
                            const ZoneRules& zone);

}  // namespace horolune
