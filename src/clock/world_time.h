// World calendar: local wall-clock fields to the game world's time.
//
// The world clock runs 25 times as fast as the local wall clock, counted from
// WorldEpoch. Everything here works on the wall-clock fields themselves (a day
// count from the civil date), never on time_t, so the result does not depend on
// the process's time zone or daylight-saving rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/catalog.h"

namespace horolune {

// Local wall-clock reading, to the millisecond, as the system clock shows it.
// Ranges: month 1..12, day 1..31, hour 0..23, minute 0..59, second 0..59
// (60 is tolerated and counts as the next minute), millisecond 0..999.
struct LocalDateTime {
  int32_t year = 1970;
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;

  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// One world instant. Field order and widths follow the shared record layout.
struct WorldTime {
  int32_t Second = 0;   // 0..59
  int32_t Minute = 0;   // 0..59
  int32_t Hour = 0;     // 0..23
  int32_t Day = 1;      // 1..30
  int32_t Month = 1;    // 1..12
  int32_t Year = 881;   // 881 and up
  int32_t Weekday = 0;  // 0..7, index into ElementName

  friend constexpr bool operator==(const WorldTime&, const WorldTime&) = default;
};

// 2001-10-21 00:00:00.000 local time is world 881-01-01 00:00:00, weekday 0.
inline constexpr LocalDateTime WorldEpoch{2001, 10, 21, 0, 0, 0, 0};

inline constexpr int64_t kWorldRate = 25;              // world ms per local ms
inline constexpr int64_t kLocalMsPerWorldSecond = 40;  // 1000 / kWorldRate
inline constexpr int64_t kLocalMsPerWorldMinute = 60 * kLocalMsPerWorldSecond;  // 2400
inline constexpr int32_t kWorldSecondsPerDay = 86'400;

// Days from 1970-01-01 to the proleptic Gregorian date y-m-d (negative before).
// Valid for any y in int32 range; m 1..12, d 1..31 (out-of-range days roll over).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                    // [0, 399]
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
  return era * 146'097 + doe - 719'468;
}

// Milliseconds from 1970-01-01 00:00:00.000 of the same wall clock to t.
// The wall clock is treated as a uniform scale: no zone, no DST.
constexpr int64_t WallClockMilliseconds(const LocalDateTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day);
  return (((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// N: the whole milliseconds between WorldEpoch and t, as a non-negative count.
// A time before the epoch mirrors the time equally far after it.
constexpr int64_t MillisecondsFromEpoch(const LocalDateTime& t,
                                        const LocalDateTime& epoch = WorldEpoch) {
  const int64_t diff = WallClockMilliseconds(t) - WallClockMilliseconds(epoch);
  return diff < 0 ? -diff : diff;
}

// World time for a distance of n >= 0 local milliseconds from the epoch.
constexpr WorldTime WorldTimeFromMilliseconds(int64_t n) {
  WorldTime w;
  int64_t t = n / kLocalMsPerWorldSecond;  // whole world seconds; the fraction is dropped
  w.Second = static_cast<int32_t>(t % 60);
  t /= 60;
  w.Minute = static_cast<int32_t>(t % 60);
  t /= 60;
  w.Hour = static_cast<int32_t>(t % 24);
  const int64_t days = t / 24;
  w.Weekday = static_cast<int32_t>(days % 8);
  w.Day = static_cast<int32_t>(days % 30 + 1);
  const int64_t months = days / 30;
  w.Month = static_cast<int32_t>(months % 12 + 1);
  w.Year = static_cast<int32_t>(months / 12 + 881);
  return w;
}

constexpr WorldTime WorldTimeAt(const LocalDateTime& t, const LocalDateTime& epoch = WorldEpoch) {
  return WorldTimeFromMilliseconds(MillisecondsFromEpoch(t, epoch));
}

// Local milliseconds from t to the first reading whose world minute (and so
// every field above the seconds) differs from t's: 1..kLocalMsPerWorldMinute.
// After the epoch a minute begins at each multiple of 2400 ms from it. Before
// it the world runs backward, so a minute begins 1 ms after each multiple
// (epoch - 2400 ms still shows minute 1, the next millisecond minute 0). The
// epoch's own minute thus spans 2399 ms before it and 2400 ms after; from its
// earlier part the result stops at 2400 all the same, one world minute.
constexpr int64_t MillisecondsToNextWorldMinute(const LocalDateTime& t,
                                                const LocalDateTime& epoch = WorldEpoch) {
  const int64_t diff = WallClockMilliseconds(t) - WallClockMilliseconds(epoch);
  if (diff >= 0) return kLocalMsPerWorldMinute - diff % kLocalMsPerWorldMinute;
  if (-diff < kLocalMsPerWorldMinute) return kLocalMsPerWorldMinute;
  return -diff % kLocalMsPerWorldMinute + 1;
}

// Pixels of a gauge_width-pixel gauge to show for w's time of day.
// (S * width + 59) div 86400, the product formed in 64 bits. The +59 is not a
// full rounding up: gauges of 60 pixels or more never reach their full width.
constexpr int32_t GaugeFill(const WorldTime& w, int32_t gauge_width) {
  const int32_t s = w.Hour * 3600 + w.Minute * 60 + w.Second;  // 0..86399
  return static_cast<int32_t>((static_cast<int64_t>(s) * gauge_width + 59) / kWorldSecondsPerDay);
}

// The elements' names, weekday 0..7, in Japanese (date_text.h has them in
// each language).
// Translators: the elements that name the world's eight weekdays: fire,
// earth, water, wind, ice, lightning, light, dark. Shown in the dates
// "...(火)" and the planner's lists.
inline constexpr const char* kElementNames[8] = {N_("火"), N_("土"), N_("水"), N_("風"),
                                                 N_("氷"), N_("雷"), N_("光"), N_("闇")};

// The weekday's element name (UTF-8); "err" for any index outside 0..7.
constexpr std::string_view ElementName(int32_t weekday) {
  return static_cast<uint32_t>(weekday) < 8 ? std::string_view(kElementNames[weekday])
                                            : std::string_view("err");
}

}  // namespace horolune
