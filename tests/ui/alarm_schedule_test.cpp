// When an alarm fires: its world minute's beginning less its lead, on both
// sides of the epoch, on an element's day, and across a zone's changes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "clock/local_clock.h"
#include "support/fake_planner.h"
#include "ui/alarm_schedule.h"

namespace horolune {
namespace {

using testing::FakeZone;

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kWorldDayMs = 86'400 * 40;  // 57 min 36 s

LocalDateTime FromEpoch(int64_t d) { return AddMilliseconds(WorldEpoch, d); }
int64_t DOf(int64_t wall_ms) { return wall_ms - WallClockMilliseconds(WorldEpoch); }

AlarmSetting Alarm(int32_t hour, int32_t minute, int32_t weekday = kAlarmEveryDay,
                   int32_t lead = 0) {
  return {hour, minute, weekday, lead, true, ""};
}

// The world minute of alarm shown at reading t.
bool InMinute(const AlarmSetting& a, const LocalDateTime& t) {
  const WorldTime w = WorldTimeAt(t);
  return w.Hour == a.hour && w.Minute == a.minute &&
         (a.weekday == kAlarmEveryDay || w.Weekday == a.weekday);
}

// Millisecond by millisecond on the wall clock alone: the first beginning
// more than the lead after from, less the lead.
int64_t BruteMoment(const AlarmSetting& a, const LocalDateTime& from) {
  const int64_t lead = a.lead * kMinuteMs;
  LocalDateTime t = AddMilliseconds(from, lead + 1);
  bool before = InMinute(a, AddMilliseconds(t, -1));
  for (;;) {
    const bool now = InMinute(a, t);
    if (now && !before) return WallClockMilliseconds(t) - lead;
    before = now;
    t = AddMilliseconds(t, 1);
  }
}

TEST(AlarmSchedule, MomentsAtAndAroundTheEpoch) {
  const WallClockZone zone;
  // World 6:00 of the epoch's day begins 6 h x 3600 x 40 ms after it; before
  // the epoch a minute begins at its last second (-40k - 39 ms).
  const int64_t six = 6 * 3600 * 40;
  const int64_t six_before = -(40 * (6 * 3600 + 59) + 39);
  const struct {
    const char* name;
    int64_t from_d;
    AlarmSetting alarm;
    int64_t moment_d;
  } rows[] = {
      {"from the epoch", 0, Alarm(6, 0), six},
      {"a lead of 5 minutes", 0, Alarm(6, 0, kAlarmEveryDay, 5), six - 5 * kMinuteMs},
      {"from the moment itself: the next day's", six, Alarm(6, 0), six + kWorldDayMs},
      {"just before the moment", six - 1, Alarm(6, 0), six},
      {"on the day of 風 (3)", 0, Alarm(6, 0, 3), 3 * kWorldDayMs + six},
      {"on the day of 火 (0), a week on", six, Alarm(6, 0, 0), 8 * kWorldDayMs + six},
      {"before the epoch, backward", six_before - 10, Alarm(6, 0), six_before},
      {"across the epoch", six_before, Alarm(6, 0), six},
      {"the epoch's own minute, from before: its last second", -kMinuteMs, Alarm(0, 0),
       -(40 * 59 + 39)},
      {"a lead reaching back over the epoch", -kMinuteMs, Alarm(0, 1, kAlarmEveryDay, 1),
       2400 - kMinuteMs},
  };
  for (const auto& row : rows) {
    const AlarmMoment m = NextAlarmMoment(row.alarm, FromEpoch(row.from_d), zone);
    EXPECT_EQ(DOf(m.at), row.moment_d) << row.name;
    EXPECT_EQ(m.at, BruteMoment(row.alarm, FromEpoch(row.from_d))) << row.name;
    EXPECT_EQ(m.world.Hour, row.alarm.hour) << row.name;
    EXPECT_EQ(m.world.Minute, row.alarm.minute) << row.name;
  }
}

TEST(AlarmSchedule, AgreesWithTheConversionOnRandomReadings) {
  const WallClockZone zone;
  std::mt19937_64 random(30);
  std::uniform_int_distribution<int64_t> near_epoch(-2 * kWorldDayMs, 2 * kWorldDayMs);
  std::uniform_int_distribution<int32_t> hour(0, 23), minute(0, 59), lead(0, 60);
  for (int i = 0; i < 6; ++i) {
    const AlarmSetting a = Alarm(hour(random), minute(random), kAlarmEveryDay, lead(random));
    const LocalDateTime from = FromEpoch(near_epoch(random));
    EXPECT_EQ(NextAlarmMoment(a, from, zone).at, BruteMoment(a, from))
        << a.hour << ":" << a.minute << " lead " << a.lead << " from "
        << DOf(WallClockMilliseconds(from));
  }
}

TEST(AlarmSchedule, ThroughAZonesChanges) {
  // +1 h, +2 h from 2024-03-31 01:00 UTC (02:00 local skips to 03:00) until
  // 2024-10-27 01:00 UTC (03:00 local goes back to 02:00).
  const int64_t forward = WallClockMilliseconds({2024, 3, 31, 1, 0, 0, 0});
  const int64_t back = WallClockMilliseconds({2024, 10, 27, 1, 0, 0, 0});
  const FakeZone zone(forward, back);
  const WallClockZone wall;
  const LocalDateTime gap_start{2024, 3, 31, 2, 0, 0, 0};

  // Every world minute whose beginning falls in the gap never comes: each
  // alarm planned from before the gap fires at a reading outside it.
  for (int32_t m = 0; m < 60; m += 7) {
    const AlarmSetting a = Alarm(12, m);
    const AlarmMoment got = NextAlarmMoment(a, AddMilliseconds(gap_start, -kMinuteMs), zone);
    const AlarmMoment plain = NextAlarmMoment(a, AddMilliseconds(gap_start, -kMinuteMs), wall);
    const int64_t gap_from = WallClockMilliseconds(gap_start);
    if (plain.at >= gap_from && plain.at < gap_from + 3'600'000) {
      EXPECT_GE(got.at, gap_from + 3'600'000) << m;
    } else {
      EXPECT_EQ(got.at, plain.at) << m;
    }
  }

  // A lead across the forward change is real time: an alarm 30 minutes ahead
  // of a beginning just after 03:05 fires 90 minutes earlier on the wall
  // clock. (On its element's day only, so no earlier occurrence comes first.)
  {
    const LocalDateTime after_gap{2024, 3, 31, 3, 5, 0, 0};
    // The world minute that begins within 2.4 s after 03:05.
    const WorldTime w = WorldTimeAt(AddMilliseconds(after_gap, 2400));
    const AlarmSetting plain = Alarm(w.Hour, w.Minute, w.Weekday);
    AlarmSetting ahead = plain;
    ahead.lead = 30;
    const LocalDateTime one_oclock{2024, 3, 31, 1, 0, 0, 0};
    const AlarmMoment beginning = NextAlarmMoment(plain, one_oclock, zone);
    const AlarmMoment told = NextAlarmMoment(ahead, one_oclock, zone);
    ASSERT_GE(beginning.at, WallClockMilliseconds(after_gap));
    EXPECT_EQ(beginning.at - told.at, 90 * kMinuteMs);
    // Without a change between them, the lead is the readings' difference.
    EXPECT_EQ(beginning.at - NextAlarmMoment(ahead, one_oclock, wall).at, 30 * kMinuteMs);
  }

  // In the repeated hour an occurrence counts once: from its moment, the
  // next one is a world day later on the wall clock, never the same again.
  {
    const LocalDateTime repeat_start{2024, 10, 27, 2, 0, 0, 0};
    const AlarmMoment first = NextAlarmMoment(Alarm(3, 0), repeat_start, zone);
    const AlarmMoment next = NextAlarmMoment(Alarm(3, 0), WallClockReading(first.at), zone);
    EXPECT_GT(next.at, first.at);
    EXPECT_EQ(first.at, NextAlarmMoment(Alarm(3, 0), repeat_start, wall).at);
  }
}

}  // namespace
}  // namespace horolune
