#include "ui/alarm_schedule.h"

#include "clock/local_clock.h"
#include "clock/world_planner.h"

namespace horolune {
namespace {

constexpr LocalDateTime kWallClockOrigin{1970, 1, 1, 0, 0, 0, 0};
constexpr int64_t kMsPerMinute = 60'000;
// Occurrences looked at for one moment: one more than the readings a zone's
// backward change can show twice in a row (a world minute recurs every
// 57.6 min of the wall clock, a change repeats at most a few hours).
constexpr int kMostOccurrencesTried = 8;

}  // namespace

LocalDateTime WallClockZone::WallClockAt(int64_t utc_ms) const { return WallClockReading(utc_ms); }

LocalDateTime WallClockReading(int64_t wall_ms) {
  return AddMilliseconds(kWallClockOrigin, wall_ms);
}

WorldSecondRuns AlarmRuns(const AlarmSetting& alarm) {
  const int64_t minute = int64_t{alarm.hour} * 3600 + int64_t{alarm.minute} * 60;
  if (alarm.weekday == kAlarmEveryDay) return {minute, 60, kWorldSecondsPerWorldDay};
  return {int64_t{alarm.weekday} * kWorldSecondsPerWorldDay + minute, 60, kWorldSecondsPerWeek};
}

AlarmMoment NextAlarmMoment(const AlarmSetting& alarm, const LocalDateTime& from,
                            const ZoneRules& zone) {
  const WorldSecondRuns runs = AlarmRuns(alarm);
  const int64_t from_wall = WallClockMilliseconds(from);
  const int64_t lead_ms = int64_t{alarm.lead} * kMsPerMinute;
  // The beginning must come more than the lead after from, in real time.
  int64_t after_utc = FirstInstant(zone, from);
  for (int tried = 0; tried < kMostOccurrencesTried; ++tried) {
    const int64_t target_utc = after_utc + lead_ms;
    const PlanResult plan = PlanNextBeginning(zone.WallClockAt(target_utc), target_utc, runs, zone);
    if (!plan.beginning) return {};
    const int64_t fire_utc = plan.beginning->at_utc_ms - lead_ms;
    const int64_t fire_wall = WallClockMilliseconds(zone.WallClockAt(fire_utc));
    // After a backward change the wall clock may show an earlier reading
    // than from for a later instant: that showing has already been.
    if (fire_wall > from_wall) return {fire_wall, plan.beginning->world};
    after_utc = fire_utc;
  }
  return {};
}

}  // namespace horolune
