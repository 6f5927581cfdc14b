/*
 * Tests calendar arithmetic on local readings and the clock that tests can set. A table covers
 * month, year and leap-day boundaries in both directions, and random round trips cover the range
 * between them. Both rely on adding a step and then its negative leading back to the same reading.
 */
#include "clock/local_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "clock_print.h"

namespace horolune {
namespace {

struct AddRow {
  const char* name;
  LocalDateTime start;
  int64_t ms;
  LocalDateTime expected;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const AddRow& row, std::ostream* os) { *os << row.name; }
};

// Milliseconds in one day: 24 * 60 * 60 * 1000.
constexpr int64_t kDay = 86'400'000;

// In world_day_from_epoch, 86'400'000 / 25 = 3'456'000 ms is one world day, or 57 min 36 s of
// local time. The 2100 and 2000 rows separate the two century rules: 2100 has no February 29, 2000
// has one.
constexpr AddRow kAddRows[] = {
    {"into_next_second", {2024, 1, 1, 0, 0, 0, 999}, 1, {2024, 1, 1, 0, 0, 1, 0}},
    {"end_of_january", {2024, 1, 31, 23, 59, 59, 999}, 1, {2024, 2, 1, 0, 0, 0, 0}},
    {"leap_day", {2024, 2, 28, 12, 0, 0, 0}, kDay, {2024, 2, 29, 12, 0, 0, 0}},
    {"after_leap_day", {2024, 2, 29, 23, 59, 59, 500}, 500, {2024, 3, 1, 0, 0, 0, 0}},
    {"no_leap_day_2023", {2023, 2, 28, 23, 59, 59, 999}, 1, {2023, 3, 1, 0, 0, 0, 0}},
    {"no_leap_day_2100", {2100, 2, 28, 0, 0, 0, 0}, kDay, {2100, 3, 1, 0, 0, 0, 0}},
    {"leap_day_2000", {2000, 2, 28, 0, 0, 0, 0}, kDay, {2000, 2, 29, 0, 0, 0, 0}},
    {"new_year", {2023, 12, 31, 23, 59, 59, 999}, 1, {2024, 1, 1, 0, 0, 0, 0}},
    {"back_over_new_year", {2024, 1, 1, 0, 0, 0, 0}, -1, {2023, 12, 31, 23, 59, 59, 999}},
    {"back_over_leap_day", {2024, 3, 1, 0, 0, 0, 0}, -kDay, {2024, 2, 29, 0, 0, 0, 0}},
    {"leap_year_forward", {2024, 1, 1, 0, 0, 0, 0}, 366 * kDay, {2025, 1, 1, 0, 0, 0, 0}},
    {"world_day_from_epoch", {2001, 10, 21, 0, 0, 0, 0}, 3'456'000, {2001, 10, 21, 0, 57, 36, 0}},
    {"before_1970", {1969, 12, 31, 23, 59, 59, 999}, 1, {1970, 1, 1, 0, 0, 0, 0}},
    {"second_60_normalised", {2016, 12, 31, 23, 59, 60, 0}, 0, {2017, 1, 1, 0, 0, 0, 0}},
};

class AddMillisecondsTable : public ::testing::TestWithParam<AddRow> {};

TEST_P(AddMillisecondsTable, ForwardAndBack) {
  const AddRow& row = GetParam();
  const LocalDateTime moved = AddMilliseconds(row.start, row.ms);
  EXPECT_EQ(moved, row.expected);
  // The way back is compared with the start plus 0 ms, not with the start itself, because a start
  // such as 23:59:60 comes back normalised as 00:00:00 of the next day.
  EXPECT_EQ(AddMilliseconds(moved, -row.ms), AddMilliseconds(row.start, 0));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, AddMillisecondsTable, ::testing::ValuesIn(kAddRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed seed repeats the same sequence of raw random numbers on each run, so a failure can be
// reproduced.
TEST(AddMilliseconds, RandomRoundTrips) {
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<int64_t> start(WallClockMilliseconds({1900, 1, 1, 0, 0, 0, 0}),
                                               WallClockMilliseconds({2400, 1, 1, 0, 0, 0, 0}));
  // Steps reach about 400 years either way, a whole Gregorian leap-year cycle, so results run from
  // about 1500 to 2800.
  std::uniform_int_distribution<int64_t> step(-400 * 366 * kDay, 400 * 366 * kDay);
  const LocalDateTime unix_epoch{1970, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 20'000; ++i) {
    // Adding a millisecond count to 1970-01-01 turns it into a reading with normalised fields,
    // which the exact comparison after the round trip needs.
    const LocalDateTime t = AddMilliseconds(unix_epoch, start(rng));
    const int64_t ms = step(rng);
    const LocalDateTime moved = AddMilliseconds(t, ms);
    ASSERT_EQ(WallClockMilliseconds(moved), WallClockMilliseconds(t) + ms) << ToText(t);
    ASSERT_EQ(AddMilliseconds(moved, -ms), t) << ToText(t) << " " << ms;
    // The sums above could hold even with a field out of range, such as second 60, so the ranges
    // are checked separately.
    ASSERT_TRUE(moved.month >= 1 && moved.month <= 12 && moved.day >= 1 && moved.day <= 31 &&
                moved.hour >= 0 && moved.hour < 24 && moved.minute >= 0 && moved.minute < 60 &&
                moved.second >= 0 && moved.second < 60 && moved.millisecond >= 0 &&
                moved.millisecond < 1000)
        << ToText(moved);
  }
}

TEST(FixedClock, ReadsWhatItWasSetTo) {
  FixedClock clock;
  EXPECT_EQ(clock.Now(), WorldEpoch);
  const LocalDateTime t{2024, 5, 17, 13, 45, 30, 123};
  clock.Set(t);
  EXPECT_EQ(clock.Now(), t);
  // 40 local milliseconds are one world second. The reading stands at world second 33, so adding 1
  // needs no wrap at 60.
  clock.Set(AddMilliseconds(clock.Now(), 40));
  EXPECT_EQ(WorldTimeAt(clock.Now()).Second, WorldTimeAt(t).Second + 1);
}

}  // namespace
}  // namespace horolune
