// The world clock follows the local wall clock's fields only: the process's time
// zone and its daylight-saving switches must not change the conversion.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock/world_time.h"
#include "clock_print.h"
#include "platform/posix/system_clock.h"
#include "support/scoped_env.h"

namespace horolune {
namespace {

// The wall-clock fields that the process's zone shows at a UTC instant.
LocalDateTime WallClockAt(time_t utc_seconds, int32_t millisecond) {
  tm local{};
  localtime_r(&utc_seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     millisecond};
}

time_t UtcSeconds(int y, int m, int d, int hh, int mm, int ss) {
  return static_cast<time_t>(WallClockMilliseconds({y, m, d, hh, mm, ss, 0}) / 1000);
}

constexpr const char* kZones[] = {"UTC",           "Asia/Tokyo",          "America/New_York",
                                  "Europe/London", "Australia/Lord_Howe", "Pacific/Kiritimati"};

TEST(TimeZone, SameFieldsGiveSameWorldTimeInEveryZone) {
  // Includes readings that a DST switch skips (London 2024-03-31 01:30) or shows
  // twice (London 2024-10-27 01:30), and Lord Howe's half-hour switch.
  const LocalDateTime readings[] = {
      {2001, 10, 21, 0, 0, 0, 0}, {2024, 3, 31, 1, 30, 0, 0}, {2024, 10, 27, 1, 30, 0, 0},
      {2024, 3, 10, 2, 30, 0, 0}, {2024, 4, 7, 1, 45, 0, 0},  {2024, 5, 17, 13, 45, 30, 123},
  };
  WorldTime reference[std::size(readings)];
  {
    testing::ScopedEnv zone("TZ", "UTC");
    for (size_t i = 0; i < std::size(readings); ++i) reference[i] = WorldTimeAt(readings[i]);
  }
  for (const char* name : kZones) {
    testing::ScopedEnv zone("TZ", name);
    for (size_t i = 0; i < std::size(readings); ++i) {
      EXPECT_EQ(WorldTimeAt(readings[i]), reference[i]) << name << " " << ToText(readings[i]);
    }
  }
}

TEST(TimeZone, RepeatedLocalHourRepeatsTheWorldTime) {
  testing::ScopedEnv zone("TZ", "Europe/London");
  // 00:30 and 01:30 UTC on 2024-10-27 both read 01:30 in London.
  const LocalDateTime first = WallClockAt(UtcSeconds(2024, 10, 27, 0, 30, 0), 0);
  const LocalDateTime second = WallClockAt(UtcSeconds(2024, 10, 27, 1, 30, 0), 0);
  ASSERT_EQ(first, second) << "tz database without the 2024 switch?";
  EXPECT_EQ(first, (LocalDateTime{2024, 10, 27, 1, 30, 0, 0}));
  EXPECT_EQ(WorldTimeAt(first), WorldTimeAt(second));
}

TEST(TimeZone, SkippedLocalHourMakesTheWorldJump) {
  testing::ScopedEnv zone("TZ", "Europe/London");
  // One real millisecond apart, the wall clock jumps from 00:59:59.999 to 02:00:00.000.
  const LocalDateTime before = WallClockAt(UtcSeconds(2024, 3, 31, 0, 59, 59), 999);
  const LocalDateTime after = WallClockAt(UtcSeconds(2024, 3, 31, 1, 0, 0), 0);
  ASSERT_EQ(before, (LocalDateTime{2024, 3, 31, 0, 59, 59, 999}));
  ASSERT_EQ(after, (LocalDateTime{2024, 3, 31, 2, 0, 0, 0}));
  // The world follows the wall clock: 25 times one hour and one millisecond.
  EXPECT_EQ(MillisecondsFromEpoch(after) - MillisecondsFromEpoch(before), 3'600'001);
  const WorldTime w_before = WorldTimeAt(before);
  const WorldTime w_after = WorldTimeAt(after);
  EXPECT_EQ(w_after, WorldTimeFromMilliseconds(MillisecondsFromEpoch(before) + 3'600'001));
  EXPECT_NE(w_before.Hour, w_after.Hour);
}

// The seconds come from the clock the program reads: time() follows a coarse
// clock that can lag it by a few milliseconds across a boundary.
time_t RealtimeSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// One reading of clock, checked against localtime_r of its own second; false
// when a second boundary fell inside the reading, which then proves nothing.
bool ReadingAgrees(const SystemLocalClock& clock, time_t* second) {
  const time_t before = RealtimeSeconds();
  const LocalDateTime now = clock.Now();
  const time_t after = RealtimeSeconds();
  if (before != after) return false;
  LocalDateTime expected = WallClockAt(before, now.millisecond);
  if (expected.second == 60) {
    expected.second = 59;
    expected.millisecond = 999;
  }
  EXPECT_EQ(now, expected);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
  *second = before;
  return true;
}

TEST(SystemLocalClock, AgreesWithLocaltime) {
  // Sanity under whatever TZ the test runs with: the fields are those of
  // localtime_r for the same second. Retry when a second boundary falls between.
  const SystemLocalClock clock;
  time_t second = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (ReadingAgrees(clock, &second)) return;
  }
  FAIL() << "the second changed during every attempt";
}

TEST(SystemLocalClock, OneClockReadTwentyTimesASecondFollowsEachNewSecond) {
  // As the shown clock reads it: the fields it keeps from one second must
  // give way to the next second's.
  const SystemLocalClock clock;
  time_t first = -1;
  time_t last = -1;
  for (int reading = 0; reading < 30 && (first == -1 || last < first + 1); ++reading) {
    time_t second = 0;
    if (ReadingAgrees(clock, &second)) {
      if (first == -1) first = second;
      last = second;
    }
    timespec pause{0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
  EXPECT_GE(last, first + 1) << "no two seconds read";
}

}  // namespace
}  // namespace horolune
