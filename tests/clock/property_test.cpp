// The conversion against a second, independent formulation: the epoch distance
// through std::chrono calendar types, and the world fields from the total world
// milliseconds through std::lldiv chains.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "clock/world_time.h"
#include "clock_print.h"

namespace horolune {
namespace {

using std::chrono::milliseconds;

// Treats the fields as if they were UTC, so no time zone or daylight-saving rule enters the count.
// Going through sys_days leaves month lengths and leap years to the library.
milliseconds ChronoSinceUnixEpoch(const LocalDateTime& t) {
  const std::chrono::year_month_day date{std::chrono::year{t.year},
                                         std::chrono::month{static_cast<unsigned>(t.month)},
                                         std::chrono::day{static_cast<unsigned>(t.day)}};
  const std::chrono::sys_days days{date};
  return days.time_since_epoch() + std::chrono::hours{t.hour} + std::chrono::minutes{t.minute} +
         std::chrono::seconds{t.second} + milliseconds{t.millisecond};
}

int64_t ChronoDistance(const LocalDateTime& t) {
  const int64_t diff = (ChronoSinceUnixEpoch(t) - ChronoSinceUnixEpoch(WorldEpoch)).count();
  // The distance has no sign: one hour before the epoch and one hour after it both give 3'600'000,
  // so world time runs forward on either side.
  return diff < 0 ? -diff : diff;
}

// n must not be negative, since lldiv would then give negative remainders. Each quotient feeds the
// next division and each remainder becomes a field. For n = 3'600'000 that is 90'000 seconds, 1500
// minutes, 25 hours, then 1 day and 1 hour: day 2, 1:00, weekday 1.
WorldTime ReferenceWorldTime(int64_t n) {
  // World milliseconds: 25 per local millisecond; 1000 per world second.
  const std::lldiv_t seconds = std::lldiv(n * 25, 1000);
  const std::lldiv_t minutes = std::lldiv(seconds.quot, 60);
  const std::lldiv_t hours = std::lldiv(minutes.quot, 60);
  const std::lldiv_t days = std::lldiv(hours.quot, 24);
  const std::lldiv_t years = std::lldiv(days.quot, 360);
  const std::lldiv_t months = std::lldiv(years.rem, 30);
  WorldTime w;
  w.Second = static_cast<int32_t>(minutes.rem);
  w.Minute = static_cast<int32_t>(hours.rem);
  w.Hour = static_cast<int32_t>(days.rem);
  // Days and months count from 1 and the year from 881, so the remainders and quotients, which
  // start at 0, are shifted.
  w.Day = static_cast<int32_t>(months.rem + 1);
  w.Month = static_cast<int32_t>(months.quot + 1);
  w.Year = static_cast<int32_t>(years.quot + 881);
  // Taken from the total number of days, because 30-day months and 360-day years must not restart
  // the eight-day week at each month.
  w.Weekday = static_cast<int32_t>(days.quot % 8);
  return w;
}

LocalDateTime RandomInstant(std::mt19937_64& rng) {
  std::uniform_int_distribution<int32_t> year(1900, 2400), month(1, 12), hour(0, 23), minute(0, 59),
      millisecond(0, 999);
  LocalDateTime t;
  t.year = year(rng);
  t.month = month(rng);
  // The day is drawn last among the date fields, once the month's length is known: February 2024
  // allows 29, February 2023 only 28.
  const std::chrono::year_month_day_last last{
      std::chrono::year{t.year},
      std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(t.month)}}};
  std::uniform_int_distribution<int32_t> day(1, static_cast<int32_t>(unsigned{last.day()}));
  t.day = day(rng);
  t.hour = hour(rng);
  t.minute = minute(rng);
  // Seconds share the 0 to 59 range of the minutes, so the same distribution serves for both.
  t.second = minute(rng);
  t.millisecond = millisecond(rng);
  return t;
}

TEST(WorldTimeProperty, MatchesIndependentFormulation) {
  std::mt19937_64 rng(20011021);
  // Counts readings before the epoch. About 20'000 of the 100'000 are expected there, so the limit
  // of 10'000 leaves ample room for chance.
  int before_epoch = 0;
  for (int i = 0; i < 100'000; ++i) {
    const LocalDateTime t = RandomInstant(rng);
    const int64_t n = ChronoDistance(t);
    // The distance is compared before the fields, so a failure shows whether the calendar part or
    // the split into world units disagrees.
    ASSERT_EQ(MillisecondsFromEpoch(t), n) << ToText(t);
    ASSERT_EQ(WorldTimeAt(t), ReferenceWorldTime(n)) << ToText(t);
    if (WallClockMilliseconds(t) < WallClockMilliseconds(WorldEpoch)) ++before_epoch;
  }
  // 1900..2001 is a fifth of the range: the sample must have covered the mirror side.
  EXPECT_GT(before_epoch, 10'000);
}

TEST(WorldTimeProperty, EveryFieldInRange) {
  std::mt19937_64 rng(881);
  for (int i = 0; i < 20'000; ++i) {
    const LocalDateTime t = RandomInstant(rng);
    const WorldTime w = WorldTimeAt(t);
    // Year 881 is the lower limit even for readings before 2001, because their distance is counted
    // forward too.
    ASSERT_TRUE(w.Second >= 0 && w.Second < 60 && w.Minute >= 0 && w.Minute < 60 && w.Hour >= 0 &&
                w.Hour < 24 && w.Day >= 1 && w.Day <= 30 && w.Month >= 1 && w.Month <= 12 &&
                w.Year >= 881 && w.Weekday >= 0 && w.Weekday < 8)
        << ToText(t) << " -> " << ToText(w);
  }
}

}  // namespace
}  // namespace horolune
