// The world calendar run backward: when a condition on the world time next
// begins, at the epoch, across it, across a world year; checked against the
// forward conversion on random readings.
#include "clock/world_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clock/local_clock.h"
#include "clock/world_planner.h"
#include "clock_print.h"

namespace horolune {
namespace {

WorldSecondRuns Time(int32_t h, int32_t m, int32_t s = -1) {
  std::string why;
  return *WorldTimeOfDayRuns(h, m, s, &why);
}
WorldSecondRuns Weekday(int32_t weekday) {
  std::string why;
  return *WorldWeekdayRuns(weekday, &why);
}
WorldSecondRuns Date(int32_t y, int32_t m, int32_t d) {
  std::string why;
  return *WorldDateRuns(y, m, d, &why);
}

// The arithmetic runs at compile time too: the first world day after the
// epoch, and the epoch's day reached from before it.
static_assert(NextBeginningFromEpoch(0, kEveryWorldDay) == 3'456'000);
static_assert(NextBeginningFromEpoch(-3'600'000, kEveryWorldDay) == -3'455'999);
static_assert(LastBeginningFromEpoch(0, kEveryWorldDay) == -3'455'999);

struct NextRow {
  const char* name;
  LocalDateTime from;
  WorldSecondRuns runs;
  std::optional<LocalDateTime> at;
  friend void PrintTo(const NextRow& row, std::ostream* os) { *os << row.name; }
};

constexpr LocalDateTime kEpoch = WorldEpoch;
constexpr LocalDateTime kJustBefore{2001, 10, 20, 23, 59, 59, 990};  // 10 ms before the epoch
constexpr LocalDateTime kHourBefore{2001, 10, 20, 23, 0, 0, 0};      // world 881-01-02 01:00

const NextRow kNextRows[] = {
    // After the epoch a second k begins at 40k ms.
    {"epoch_next_day", kEpoch, kEveryWorldDay, LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    {"epoch_next_second_1", kEpoch, Time(0, 0, 1), LocalDateTime{2001, 10, 21, 0, 0, 0, 40}},
    {"epoch_next_minute_1", kEpoch, Time(0, 1), LocalDateTime{2001, 10, 21, 0, 0, 2, 400}},
    {"epoch_next_noon", kEpoch, Time(12, 0), LocalDateTime{2001, 10, 21, 0, 28, 48, 0}},
    {"epoch_next_fire_day_is_a_week_on", kEpoch, Weekday(0),
     LocalDateTime{2001, 10, 21, 7, 40, 48, 0}},
    {"epoch_next_earth_day", kEpoch, Weekday(1), LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    {"epoch_next_month", kEpoch, kEveryWorldMonth, LocalDateTime{2001, 10, 22, 4, 48, 0, 0}},
    {"epoch_next_year", kEpoch, kEveryWorldYear, LocalDateTime{2001, 11, 4, 9, 36, 0, 0}},
    {"epoch_date_881_01_01_is_gone", kEpoch, Date(881, 1, 1), std::nullopt},
    {"epoch_date_881_01_02", kEpoch, Date(881, 1, 2), LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    // Before it the world runs backward: a run begins at its last second,
    // 40k + 39 ms before the epoch.
    {"before_minute_0_begins_at_its_last_second",
     {2001, 10, 20, 23, 59, 0, 0},
     Time(0, 0),
     LocalDateTime{2001, 10, 20, 23, 59, 57, 601}},
    {"before_second_0_begins_39ms_before",
     {2001, 10, 20, 23, 59, 59, 0},
     Time(0, 0, 0),
     LocalDateTime{2001, 10, 20, 23, 59, 59, 961}},
    {"before_day_0_begins_57m36s_less_1ms_before", kHourBefore, kEveryWorldDay,
     LocalDateTime{2001, 10, 20, 23, 2, 24, 1}},
    {"before_date_881_01_01",
     {2001, 10, 1, 0, 0, 0, 0},
     Date(881, 1, 1),
     LocalDateTime{2001, 10, 20, 23, 2, 24, 1}},
    {"before_year_881_begins",
     {2001, 10, 1, 0, 0, 0, 0},
     kEveryWorldYear,
     LocalDateTime{2001, 10, 6, 14, 24, 0, 1}},
    {"before_dark_day",
     {2001, 10, 20, 0, 0, 0, 0},
     Weekday(7),
     LocalDateTime{2001, 10, 20, 0, 57, 36, 1}},
    // Across it: the runs of the epoch's own second, minute and day span
    // both sides and do not begin again at the epoch.
    {"across_day_0_spans_the_epoch", kJustBefore, kEveryWorldDay,
     LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    {"across_minute_0_next_is_day_1s", kJustBefore, Time(0, 0),
     LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    {"across_second_1_after", kJustBefore, Time(0, 0, 1), LocalDateTime{2001, 10, 21, 0, 0, 0, 40}},
    {"across_date_881_01_02_already_in_it", kHourBefore, Date(881, 1, 2),
     LocalDateTime{2001, 10, 21, 0, 57, 36, 0}},
    {"across_date_881_01_01_in_progress", kJustBefore, Date(881, 1, 1), std::nullopt},
    // Across a world year, after the epoch and before it.
    {"year_882_from_its_eve",
     {2001, 11, 4, 9, 0, 0, 0},
     Date(882, 1, 1),
     LocalDateTime{2001, 11, 4, 9, 36, 0, 0}},
    {"last_minute_of_881_to_00_00",
     {2001, 11, 4, 9, 33, 40, 0},
     Time(0, 0),
     LocalDateTime{2001, 11, 4, 9, 36, 0, 0}},
    {"backward_into_881_12_30",
     {2001, 10, 6, 14, 0, 0, 0},
     Date(881, 12, 30),
     LocalDateTime{2001, 10, 6, 14, 24, 0, 1}},
    {"backward_year_882_seen_from_before_it",
     {2001, 9, 1, 0, 0, 0, 0},
     Date(882, 1, 1),
     LocalDateTime{2001, 10, 6, 13, 26, 24, 1}},
    // A reading of today's.
    {"may_2024_next_day",
     {2024, 5, 17, 13, 45, 30, 123},
     kEveryWorldDay,
     LocalDateTime{2024, 5, 17, 14, 24, 0, 0}},
    {"may_2024_next_07_58",
     {2024, 5, 17, 13, 45, 30, 123},
     Time(7, 58),
     LocalDateTime{2024, 5, 17, 13, 45, 31, 200}},
    // The latest reading planned for.
    {"after_9999_is_none", {9999, 12, 31, 23, 59, 0, 0}, kEveryWorldYear, std::nullopt},
};

class NextBeginning : public ::testing::TestWithParam<NextRow> {};

TEST_P(NextBeginning, Table) {
  const NextRow& row = GetParam();
  EXPECT_EQ(NextWorldBeginning(row.from, row.runs), row.at);
}

INSTANTIATE_TEST_SUITE_P(Rows, NextBeginning, ::testing::ValuesIn(kNextRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldRuns, MinuteRunsAgreeWithTheClockTicksMinuteWake) {
  // Away from the epoch's own minute, the wake the clock computes for the
  // next world minute is the next beginning of any minute.
  const WorldSecondRuns every_minute{0, 60, 60};
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> offset(-40'000'000'000, 40'000'000'000);
  for (int i = 0; i < 2000; ++i) {
    const int64_t d = offset(random);
    if (d < 0 && d > -kLocalMsPerWorldMinute) continue;
    const LocalDateTime from = AddMilliseconds(WorldEpoch, d);
    const auto at = NextWorldBeginning(from, every_minute);
    ASSERT_TRUE(at);
    EXPECT_EQ(WallClockMilliseconds(*at) - WallClockMilliseconds(from),
              MillisecondsToNextWorldMinute(from))
        << ToText(from);
  }
}

// The oracle: the conditions as predicates on the forward conversion.
struct Condition {
  enum Kind { kTime, kWeekday, kDate, kDay, kMonth, kYear } kind;
  int32_t a = 0, b = 0, c = 0;  // hour minute second(-1) / weekday / year month day

  WorldSecondRuns Runs() const {
    switch (kind) {
      case kTime:
        return Time(a, b, c);
      case kWeekday:
        return Weekday(a);
      case kDate:
        return Date(a, b, c);
      case kDay:
        return kEveryWorldDay;
      case kMonth:
        return kEveryWorldMonth;
      case kYear:
        return kEveryWorldYear;
    }
    return {};
  }
  // Whether the world time at t meets the condition while the one at t - 1 ms does not.
  bool BeginsAt(int64_t d) const {
    // The world time at a reading d ms from the epoch, by the forward conversion.
    const WorldTime now = WorldTimeFromMilliseconds(d < 0 ? -d : d);
    const WorldTime before = WorldTimeFromMilliseconds(d - 1 < 0 ? 1 - d : d - 1);
    switch (kind) {
      case kTime:
        return Meets(now) && !Meets(before);
      case kWeekday:
        return now.Weekday == a && before.Weekday != a;
      case kDate:
        return Meets(now) && !Meets(before);
      case kDay:
        return now.Day != before.Day || now.Month != before.Month || now.Year != before.Year;
      case kMonth:
        return now.Month != before.Month || now.Year != before.Year;
      case kYear:
        return now.Year != before.Year;
    }
    return false;
  }
  bool Meets(const WorldTime& w) const {
    if (kind == kTime) return w.Hour == a && w.Minute == b && (c < 0 || w.Second == c);
    return w.Year == a && w.Month == b && w.Day == c;
  }
};

// Calls f(d) for every reading at which the world time can change in
// (from_d, to_d]: the world-second boundaries, at 40k ms after the epoch and
// 40k + 39 ms before it.
template <typename F>
void ForEachBoundary(int64_t from_d, int64_t to_d, F f) {
  // Before the epoch, -(40k + 39) <= to_d holds from k_lo on.
  const int64_t k_lo = to_d < 0 ? std::max<int64_t>(0, (-to_d - 39 + 39) / 40) : 0;
  for (int64_t k = (from_d < 0 ? -from_d : 0) / 40 + 1; k >= k_lo; --k) {
    const int64_t d = -(40 * k + 39);
    if (d > from_d && d <= to_d) f(d);
  }
  for (int64_t k = from_d < 0 ? 1 : from_d / 40 + 1; 40 * k <= to_d; ++k) f(40 * k);
}

TEST(WorldRuns, OracleOnRandomReadings) {
  // Readings spread within a few world days of the epoch, on both sides, or
  // over the years 1 to 9999, and up to half a world day before a month,
  // year or date starts; every world-second
  // boundary between the reading and the answer is checked with the forward
  // conversion, and the answer itself. Seeded, so a failure repeats.
  std::mt19937_64 random(20011021);
  const auto pick = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  constexpr int64_t kDayMs = 40 * kWorldSecondsPerWorldDay;
  // Boundaries are checked up to half a world day on (or the answer, when
  // sooner): 43,200 at most, which keeps the test short under the sanitizers.
  constexpr int64_t kScanMs = kDayMs / 2;
  int checked = 0;
  constexpr int64_t kYear1 =
      WallClockMilliseconds({1, 1, 1, 0, 0, 0, 0}) - WallClockMilliseconds(WorldEpoch);
  constexpr int64_t kYear9999 =
      WallClockMilliseconds({9999, 12, 30, 0, 0, 0, 0}) - WallClockMilliseconds(WorldEpoch);
  for (int i = 0; i < 120; ++i) {
    Condition cond{};
    std::optional<int64_t> expected;  // where a date is placed to begin
    int64_t from_d = pick(-3 * kDayMs, 3 * kDayMs);
    switch (i % 6) {
      case 0:
        cond = {Condition::kTime, static_cast<int32_t>(pick(0, 23)),
                static_cast<int32_t>(pick(0, 59)), static_cast<int32_t>(pick(-1, 59))};
        break;
      case 1:
        cond = {Condition::kWeekday, static_cast<int32_t>(pick(0, 7))};
        break;
      case 2:
        cond = {Condition::kDay};
        break;
      case 3: {
        const int64_t month = pick(0, 200);
        const int64_t start = 40 * month * kWorldSecondsPerMonth;
        from_d = (pick(0, 1) ? start : -start) - pick(1, kScanMs);
        cond = {Condition::kMonth};
        break;
      }
      case 4: {
        const int64_t year = pick(0, 30);
        const int64_t start = 40 * year * kWorldSecondsPerYear;
        from_d = (pick(0, 1) ? start : -start) - pick(1, kScanMs);
        cond = {Condition::kYear};
        break;
      }
      case 5: {
        // A date up to about 14,000 world years on, planned for from a
        // little before it begins: after the epoch at its first second,
        // before it at its last.
        const int64_t day = i % 12 == 5 ? pick(0, 3) : pick(0, 5'000'000);
        const int64_t first = day * kWorldSecondsPerWorldDay;
        expected = pick(0, 1) ? ForwardSecondStart(first)
                              : BackwardSecondStart(first + kWorldSecondsPerWorldDay - 1);
        if (expected == 0) expected.reset();  // day 0 does not begin at the epoch
        from_d = (expected ? *expected : 0) - pick(1, kScanMs);
        cond = {Condition::kDate, static_cast<int32_t>(881 + day / 360),
                static_cast<int32_t>(day % 360 / 30 + 1), static_cast<int32_t>(day % 30 + 1)};
        break;
      }
    }
    // Half the readings of the first three kinds anywhere in the years 1 to 9999.
    if (i % 6 < 3 && i % 12 >= 6) from_d = pick(kYear1, kYear9999);
    const auto next = NextBeginningFromEpoch(from_d, cond.Runs());
    if (!next) {
      // Only a date that has begun for the last time: no beginning in the
      // next three world days either.
      ASSERT_EQ(cond.kind, Condition::kDate) << from_d;
      ASSERT_FALSE(expected) << i;
      ForEachBoundary(from_d, from_d + kScanMs,
                      [&](int64_t d) { ASSERT_FALSE(cond.BeginsAt(d)) << from_d << " " << d; });
      continue;
    }
    ASSERT_GT(*next, from_d);
    if (expected) {
      EXPECT_EQ(*next, *expected) << i;
    }
    ASSERT_TRUE(cond.BeginsAt(*next)) << i << " from " << from_d << " at " << *next;
    ForEachBoundary(from_d, std::min(*next - 1, from_d + kScanMs), [&](int64_t d) {
      ASSERT_FALSE(cond.BeginsAt(d)) << i << " from " << from_d << " earlier at " << d;
    });
    if (*next - from_d <= kScanMs) ++checked;
  }
  // Most answers lie within the scan: a check that covers the whole way.
  EXPECT_GT(checked, 50);
}

TEST(WorldRuns, LastBeginningIsWhereTheRunInProgressBegan) {
  std::mt19937_64 random(881);
  std::uniform_int_distribution<int64_t> offset(-10'000'000'000, 10'000'000'000);
  const WorldSecondRuns conditions[] = {kEveryWorldDay, kEveryWorldMonth, Weekday(3), Time(6, 0)};
  for (int i = 0; i < 400; ++i) {
    const int64_t d = offset(random);
    const WorldSecondRuns& r = conditions[i % 4];
    const auto last = LastBeginningFromEpoch(d, r);
    ASSERT_TRUE(last);
    EXPECT_LE(*last, d);
    // Nothing begins between it and the reading, and planning from just before
    // it finds it again.
    const auto next = NextBeginningFromEpoch(*last, r);
    ASSERT_TRUE(next);
    EXPECT_GT(*next, d);
    EXPECT_EQ(NextBeginningFromEpoch(*last - 1, r), last);
  }
}

struct ParseRow {
  const char* name;
  const char* text;
  std::optional<WorldSecondRuns> runs;
  const char* why;
  friend void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }
};

TEST(WorldConditionText, TimesOfDay) {
  const ParseRow rows[] = {
      {"hh_mm", "06:00", Time(6, 0), ""},
      {"one_digit_hour", "6:00", Time(6, 0), ""},
      {"hh_mm_ss", "23:59:59", Time(23, 59, 59), ""},
      {"midnight", "0:00:00", Time(0, 0, 0), ""},
      {"24_00", "24:00", std::nullopt, "no world hour 24 (a world day has the hours 0 to 23)"},
      {"minute_60", "12:60", std::nullopt, "no world minute 60 (minutes run 0 to 59)"},
      {"second_60", "12:00:60", std::nullopt, "no world second 60 (seconds run 0 to 59)"},
      {"one_digit_minute", "12:5", std::nullopt,
       "expected a world time of day as HH:MM or HH:MM:SS"},
      {"no_minute", "12", std::nullopt, "expected a world time of day as HH:MM or HH:MM:SS"},
      {"trailing", "12:00:00:00", std::nullopt,
       "expected a world time of day as HH:MM or HH:MM:SS"},
      {"sign", "-1:00", std::nullopt, "expected a world time of day as HH:MM or HH:MM:SS"},
      {"empty", "", std::nullopt, "expected a world time of day as HH:MM or HH:MM:SS"},
  };
  for (const ParseRow& row : rows) {
    std::string why;
    EXPECT_EQ(ParseWorldTimeOfDay(row.text, &why), row.runs) << row.name;
    if (!row.runs) {
      EXPECT_EQ(why, row.why) << row.name;
    }
  }
}

TEST(WorldConditionText, Dates) {
  const ParseRow rows[] = {
      {"first_day", "881-01-01", Date(881, 1, 1), ""},
      {"short_fields", "1453-7-5", Date(1453, 7, 5), ""},
      {"far", "999999999-12-30", Date(999'999'999, 12, 30), ""},
      {"before_881", "880-12-30", std::nullopt, "the world's calendar begins with the year 881"},
      {"month_13", "881-13-01", std::nullopt,
       "no world month 13 (a world year has the months 1 to 12)"},
      {"month_0", "881-00-01", std::nullopt,
       "no world month 0 (a world year has the months 1 to 12)"},
      {"day_31", "881-01-31", std::nullopt,
       "no world day 31 (every world month has the days 1 to 30)"},
      {"day_0", "881-01-00", std::nullopt,
       "no world day 0 (every world month has the days 1 to 30)"},
      {"ten_digit_year", "1000000000-01-01", std::nullopt, "expected a world date as YYYY-MM-DD"},
      {"slashes", "881/01/01", std::nullopt, "expected a world date as YYYY-MM-DD"},
      {"no_day", "881-01", std::nullopt, "expected a world date as YYYY-MM-DD"},
  };
  for (const ParseRow& row : rows) {
    std::string why;
    EXPECT_EQ(ParseWorldDate(row.text, &why), row.runs) << row.name;
    if (!row.runs) {
      EXPECT_EQ(why, row.why) << row.name;
    }
  }
}

TEST(WorldConditionText, Elements) {
  const char* const names[] = {"火", "土", "水", "風", "氷", "雷", "光", "闇"};
  const char* const words[] = {"fire", "EARTH",     "Water", "wind",
                               "ice",  "lightning", "light", "dark"};
  for (int32_t weekday = 0; weekday < 8; ++weekday) {
    EXPECT_EQ(ParseElement(names[weekday]), weekday);
    EXPECT_EQ(ParseElement(words[weekday]), weekday);
    EXPECT_EQ(ParseElement(std::to_string(weekday)), weekday);
  }
  for (const char* bad : {"8", "-1", "", "fir", "firee", "00", "火火", "err"}) {
    EXPECT_EQ(ParseElement(bad), std::nullopt) << bad;
  }
  std::string why;
  EXPECT_EQ(WorldWeekdayRuns(8, &why), std::nullopt);
  EXPECT_EQ(why, "no weekday 8 (a world week has the days 0 to 7)");
}

TEST(WorldDays, CalendarAcrossTheEpoch) {
  std::string error;
  const auto rows = WorldDays({2001, 10, 20, 23, 30, 0, 0}, 3, &error);
  ASSERT_EQ(rows.size(), 3u) << error;
  // The epoch's day, reached backward and then forward: twice as long less 1 ms.
  EXPECT_EQ(rows[0].start, (LocalDateTime{2001, 10, 20, 23, 2, 24, 1}));
  EXPECT_EQ(rows[0].end, (LocalDateTime{2001, 10, 21, 0, 57, 36, 0}));
  EXPECT_EQ(rows[0].world, (WorldTime{0, 0, 0, 1, 1, 881, 0}));
  EXPECT_EQ(rows[1].start, rows[0].end);
  EXPECT_EQ(rows[1].world, (WorldTime{0, 0, 0, 2, 1, 881, 1}));
  EXPECT_EQ(rows[2].end, (LocalDateTime{2001, 10, 21, 2, 52, 48, 0}));

  // Before it each day runs 57:36 and the dates count down.
  const auto before = WorldDays({2001, 10, 20, 21, 0, 0, 0}, 2, &error);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].world, (WorldTime{0, 0, 0, 4, 1, 881, 3}));
  EXPECT_EQ(before[0].start, (LocalDateTime{2001, 10, 20, 20, 9, 36, 1}));
  EXPECT_EQ(before[0].end, (LocalDateTime{2001, 10, 20, 21, 7, 12, 1}));
  EXPECT_EQ(before[1].world, (WorldTime{0, 0, 0, 3, 1, 881, 2}));

  EXPECT_TRUE(WorldDays({9999, 12, 31, 23, 0, 0, 0}, 2, &error).empty());
  EXPECT_EQ(error, "the world days run past the year 9999");
}

}  // namespace
}  // namespace horolune
