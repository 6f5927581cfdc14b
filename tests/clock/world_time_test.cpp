#include "clock/world_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "clock/local_clock.h"
#include "clock_print.h"

namespace horolune {
namespace {

struct CalendarRow {
  const char* name;
  LocalDateTime local;
  int64_t n;
  WorldTime world;  // Second, Minute, Hour, Day, Month, Year, Weekday
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const CalendarRow& row, std::ostream* os) { *os << row.name; }
};

constexpr CalendarRow kCalendarRows[] = {
    {"epoch", {2001, 10, 21, 0, 0, 0, 0}, 0, {0, 0, 0, 1, 1, 881, 0}},
    {"39ms_is_still_second_0", {2001, 10, 21, 0, 0, 0, 39}, 39, {0, 0, 0, 1, 1, 881, 0}},
    {"40ms_is_second_1", {2001, 10, 21, 0, 0, 0, 40}, 40, {1, 0, 0, 1, 1, 881, 0}},
    {"first_world_minute", {2001, 10, 21, 0, 0, 2, 400}, 2'400, {0, 1, 0, 1, 1, 881, 0}},
    {"world_noon", {2001, 10, 21, 0, 29, 0, 0}, 1'740'000, {0, 5, 12, 1, 1, 881, 0}},
    {"second_world_day", {2001, 10, 21, 0, 57, 36, 0}, 3'456'000, {0, 0, 0, 2, 1, 881, 1}},
    {"one_local_hour", {2001, 10, 21, 1, 0, 0, 0}, 3'600'000, {0, 0, 1, 2, 1, 881, 1}},
    {"one_hour_before_epoch", {2001, 10, 20, 23, 0, 0, 0}, 3'600'000, {0, 0, 1, 2, 1, 881, 1}},
    {"one_world_week", {2001, 10, 21, 7, 40, 48, 0}, 27'648'000, {0, 0, 0, 9, 1, 881, 0}},
    {"one_local_day", {2001, 10, 22, 0, 0, 0, 0}, 86'400'000, {0, 0, 0, 26, 1, 881, 1}},
    {"second_world_month", {2001, 10, 22, 4, 48, 0, 0}, 103'680'000, {0, 0, 0, 1, 2, 881, 6}},
    {"second_world_year", {2001, 11, 4, 9, 36, 0, 0}, 1'244'160'000, {0, 0, 0, 1, 1, 882, 0}},
    {"local_new_year_2002", {2002, 1, 1, 0, 0, 0, 0}, 6'220'800'000, {0, 0, 0, 1, 1, 886, 0}},
    {"may_2024", {2024, 5, 17, 13, 45, 30, 123}, 712'331'130'123, {33, 57, 7, 15, 7, 1453, 2}},
};

class CalendarTable : public ::testing::TestWithParam<CalendarRow> {};

TEST_P(CalendarTable, DistanceAndWorldTime) {
  const CalendarRow& row = GetParam();
  EXPECT_EQ(MillisecondsFromEpoch(row.local), row.n);
  EXPECT_EQ(WorldTimeAt(row.local), row.world);
  EXPECT_EQ(WorldTimeFromMilliseconds(row.n), row.world);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, CalendarTable, ::testing::ValuesIn(kCalendarRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The conversion is constexpr; a table row evaluated at compile time proves it.
static_assert(WorldTimeAt({2024, 5, 17, 13, 45, 30, 123}) == WorldTime{33, 57, 7, 15, 7, 1453, 2});

struct MinuteChangeRow {
  const char* name;
  LocalDateTime local;
  int64_t delay;  // local ms until the world minute shown changes
  friend void PrintTo(const MinuteChangeRow& row, std::ostream* os) { *os << row.name; }
};

constexpr MinuteChangeRow kMinuteChangeRows[] = {
    {"epoch", {2001, 10, 21, 0, 0, 0, 0}, 2'400},
    {"one_ms_after_epoch", {2001, 10, 21, 0, 0, 0, 1}, 2'399},
    {"last_ms_of_a_minute", {2001, 10, 21, 0, 0, 2, 399}, 1},
    {"at_a_boundary", {2001, 10, 21, 0, 0, 2, 400}, 2'400},
    {"one_ms_after_a_boundary", {2001, 10, 21, 0, 0, 2, 401}, 2'399},
    {"millisecond_999", {2001, 10, 21, 0, 0, 4, 999}, 2'201},
    // Second 60 counts as the next minute's second 0: 00:01:00.500.
    {"second_60", {2001, 10, 21, 0, 0, 60, 500}, 1'900},
    {"change_at_local_midnight", {2001, 10, 21, 23, 59, 59, 999}, 1},
    {"change_at_local_new_year", {2001, 12, 31, 23, 59, 59, 0}, 1'000},
    {"change_into_march_of_a_leap_year", {2004, 2, 29, 23, 59, 59, 500}, 500},
    {"may_2024", {2024, 5, 17, 13, 45, 30, 123}, 1'077},
    // Before the epoch the minute changes 1 ms after each multiple of 2400 ms.
    {"epoch_minus_2400_is_minute_1s_last_ms", {2001, 10, 20, 23, 59, 57, 600}, 1},
    {"mid_minute_before_epoch", {2001, 10, 20, 23, 59, 56, 400}, 1'201},
    {"epoch_minus_2401", {2001, 10, 20, 23, 59, 57, 599}, 2},
    // The epoch's minute runs on to epoch + 2400 ms; the wait stops at 2400.
    {"epoch_minus_2399", {2001, 10, 20, 23, 59, 57, 601}, 2'400},
    {"one_ms_before_epoch", {2001, 10, 20, 23, 59, 59, 999}, 2'400},
};

class MinuteChangeTable : public ::testing::TestWithParam<MinuteChangeRow> {};

TEST_P(MinuteChangeTable, Delay) {
  const MinuteChangeRow& row = GetParam();
  EXPECT_EQ(MillisecondsToNextWorldMinute(row.local), row.delay);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, MinuteChangeTable, ::testing::ValuesIn(kMinuteChangeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A world time down to the minute: what the minimized title shows.
WorldTime MinuteOf(const LocalDateTime& t) {
  WorldTime w = WorldTimeAt(t);
  w.Second = 0;
  return w;
}

TEST(MinuteChange, AgreesWithTheWorldTimeOnEveryMillisecondAroundTheEpoch) {
  // Three world minutes on each side, every reading against the distance to
  // the next reading whose minute differs, found by walking back from the end.
  const LocalDateTime first = AddMilliseconds(WorldEpoch, -3 * 2'400 - 7);
  constexpr int64_t kSpan = 6 * 2'400 + 14;
  std::vector<int64_t> to_change(kSpan + 1);
  to_change[kSpan] = 1'000'000;  // unknown past the end; never compared
  WorldTime next = MinuteOf(AddMilliseconds(first, kSpan));
  for (int64_t i = kSpan - 1; i >= 0; --i) {
    const WorldTime here = MinuteOf(AddMilliseconds(first, i));
    to_change[static_cast<size_t>(i)] =
        here == next ? to_change[static_cast<size_t>(i) + 1] + 1 : 1;
    next = here;
  }
  for (int64_t i = 0; i + 2'400 <= kSpan; ++i) {
    const LocalDateTime t = AddMilliseconds(first, i);
    const int64_t want = std::min<int64_t>(to_change[static_cast<size_t>(i)], 2'400);
    ASSERT_EQ(MillisecondsToNextWorldMinute(t), want) << ToText(t);
  }
}

TEST(WorldTime, RunsBackwardTowardTheEpochAndForwardAfterIt) {
  // Each 40 ms step toward the epoch takes one world second away; after it, adds one.
  const LocalDateTime before[] = {{2001, 10, 20, 23, 59, 59, 880},
                                  {2001, 10, 20, 23, 59, 59, 920},
                                  {2001, 10, 20, 23, 59, 59, 960}};
  const int expected_before[] = {3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(ToText(before[i]));
    const WorldTime w = WorldTimeAt(before[i]);
    EXPECT_EQ(w.Second, expected_before[i]);
    EXPECT_EQ(w.Minute, 0);
    EXPECT_EQ(w.Day, 1);
    EXPECT_EQ(w.Year, 881);
  }
  EXPECT_EQ(WorldTimeAt({2001, 10, 21, 0, 0, 0, 120}).Second, 3);
}

TEST(WorldTime, WeekRunsOnAcrossMonths) {
  // Month 1 begins on weekday 0, month 2 on weekday 6, month 3 on weekday 4.
  const int64_t ms_per_world_month = 30 * 3'456'000LL;
  const int32_t first_weekday[] = {0, 6, 4, 2, 0};
  for (int month = 0; month < 5; ++month) {
    const WorldTime w = WorldTimeFromMilliseconds(month * ms_per_world_month);
    EXPECT_EQ(w.Month, month + 1);
    EXPECT_EQ(w.Day, 1);
    EXPECT_EQ(w.Weekday, first_weekday[month]) << "month " << month + 1;
  }
}

TEST(WorldTime, FarDatesStayInRange) {
  // Year 9999 is far beyond 2^31 ms from the epoch; every field must still be in range.
  const WorldTime w = WorldTimeAt({9999, 12, 31, 23, 59, 59, 999});
  EXPECT_GT(w.Year, 881);
  EXPECT_GE(w.Weekday, 0);
  EXPECT_LE(w.Weekday, 7);
  EXPECT_EQ(w, WorldTimeFromMilliseconds(MillisecondsFromEpoch({9999, 12, 31, 23, 59, 59, 999})));
  const WorldTime early = WorldTimeAt({1, 1, 1, 0, 0, 0, 0});
  EXPECT_GT(early.Year, 881);
}

struct GaugeRow {
  const char* name;
  int32_t hour, minute, second;
  int32_t width;
  int32_t fill;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const GaugeRow& row, std::ostream* os) { *os << row.name; }
};

constexpr GaugeRow kGaugeRows[] = {
    {"midnight_width_1", 0, 0, 0, 1, 0},
    {"midnight_width_256", 0, 0, 0, 256, 0},
    {"midnight_width_max", 0, 0, 0, std::numeric_limits<int32_t>::max(), 0},
    {"noon_width_200", 12, 0, 0, 200, 100},
    {"07_57_33_width_256", 7, 57, 33, 256, 84},
    {"23_59_00_width_1", 23, 59, 0, 1, 0},
    {"23_59_01_width_1", 23, 59, 1, 1, 1},
    {"last_second_width_59_is_full", 23, 59, 59, 59, 59},
    {"last_second_width_60_stops_short", 23, 59, 59, 60, 59},
    {"width_0_at_noon", 12, 0, 0, 0, 0},
    {"width_0_at_last_second", 23, 59, 59, 0, 0},
    // S * width passes 32 bits for gauges wider than 24,855 pixels.
    {"wide_gauge_needs_64_bits", 23, 59, 59, 100'000, 99'998},
    {"max_width_last_second", 23, 59, 59, std::numeric_limits<int32_t>::max(), 2'147'458'791},
};

class GaugeTable : public ::testing::TestWithParam<GaugeRow> {};

TEST_P(GaugeTable, Fill) {
  const GaugeRow& row = GetParam();
  WorldTime w;
  w.Hour = row.hour;
  w.Minute = row.minute;
  w.Second = row.second;
  EXPECT_EQ(GaugeFill(w, row.width), row.fill);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, GaugeTable, ::testing::ValuesIn(kGaugeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GaugeFill, NeverExceedsWidthAndGrowsOverTheDay) {
  for (int32_t width : {1, 2, 59, 60, 61, 200, 86'400, 86'401}) {
    int32_t previous = 0;
    for (int32_t s = 0; s < kWorldSecondsPerDay; ++s) {
      const WorldTime w{s % 60, s / 60 % 60, s / 3600, 1, 1, 881, 0};
      const int32_t fill = GaugeFill(w, width);
      ASSERT_GE(fill, previous) << "width " << width << " second " << s;
      ASSERT_LE(fill, width) << "width " << width << " second " << s;
      if (width >= 60) {
        ASSERT_LT(fill, width) << "width " << width << " second " << s;
      }
      previous = fill;
    }
  }
}

struct ElementRow {
  int32_t weekday;
  std::string_view name;
};

TEST(ElementName, EveryIndexAndOutOfRange) {
  constexpr ElementRow kRows[] = {
      {0, "火"},
      {1, "土"},
      {2, "水"},
      {3, "風"},
      {4, "氷"},
      {5, "雷"},
      {6, "光"},
      {7, "闇"},
      {8, "err"},
      {-1, "err"},
      {std::numeric_limits<int32_t>::min(), "err"},
      {std::numeric_limits<int32_t>::max(), "err"},
  };
  for (const ElementRow& row : kRows) {
    EXPECT_EQ(ElementName(row.weekday), row.name) << "weekday " << row.weekday;
  }
}

}  // namespace
}  // namespace horolune
