// Planning across daylight-saving changes: readings a change skips never
// come, readings it repeats count at their first showing, and the real wait
// differs from the difference of the readings. Under a fake zone and under
// the process's own zone rules (TZ) in two zones.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock/local_clock.h"
#include "clock/world_planner.h"
#include "clock/zone_rules.h"
#include "clock_print.h"
#include "platform/posix/posix_zone_rules.h"
#include "support/scoped_env.h"

namespace horolune {
namespace {

constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kMinuteMs = 60'000;

int64_t Utc(const LocalDateTime& t) { return WallClockMilliseconds(t); }

// Offset +1 h, +2 h from forward_at until back_at (instants), like a zone in
// central Europe.
class FakeZone final : public ZoneRules {
 public:
  FakeZone(int64_t forward_at, int64_t back_at) : forward_at_(forward_at), back_at_(back_at) {}
  LocalDateTime WallClockAt(int64_t utc_ms) const override {
    return AddMilliseconds(LocalDateTime{}, utc_ms + Offset(utc_ms));
  }
  // The standard offset, as a platform might guess for any reading.
  int64_t InstantNear(const LocalDateTime& t) const override { return Utc(t) - kHourMs; }

 private:
  int64_t Offset(int64_t utc_ms) const {
    return utc_ms >= forward_at_ && utc_ms < back_at_ ? 2 * kHourMs : kHourMs;
  }
  int64_t forward_at_;
  int64_t back_at_;
};

// The world second shown at reading t, as a condition: it begins at t's
// world-second boundary (after the epoch, at or before t).
WorldSecondRuns SecondShownAt(const LocalDateTime& t) {
  const WorldTime w = WorldTimeAt(t);
  std::string why;
  return *WorldTimeOfDayRuns(w.Hour, w.Minute, w.Second, &why);
}

// One zone's two changes of 2024: where the forward gap and the repeated
// hour lie on the wall clock, and the instants of the changes.
struct ZoneRow {
  const char* zone;
  LocalDateTime gap_start;      // the first reading skipped
  int64_t forward_change_utc;   // when the clock goes forward
  LocalDateTime repeat_start;   // the first reading shown twice
  int64_t backward_change_utc;  // when the clock goes back
  friend void PrintTo(const ZoneRow& row, std::ostream* os) { *os << row.zone; }
};

const ZoneRow kZones[] = {
    {"Europe/Berlin",
     {2024, 3, 31, 2, 0, 0, 0},
     Utc({2024, 3, 31, 1, 0, 0, 0}),
     {2024, 10, 27, 2, 0, 0, 0},
     Utc({2024, 10, 27, 1, 0, 0, 0})},
    {"America/New_York",
     {2024, 3, 10, 2, 0, 0, 0},
     Utc({2024, 3, 10, 7, 0, 0, 0}),
     {2024, 11, 3, 1, 0, 0, 0},
     Utc({2024, 11, 3, 6, 0, 0, 0})},
};

void CheckReadings(const ZoneRules& zone, const ZoneRow& row) {
  const LocalDateTime in_gap = AddMilliseconds(row.gap_start, 30 * kMinuteMs);
  const ReadingInstants skipped = FindReading(zone, in_gap);
  EXPECT_TRUE(skipped.skipped);
  EXPECT_EQ(skipped.first_ms, row.forward_change_utc);
  EXPECT_EQ(skipped.gap_end, AddMilliseconds(row.gap_start, kHourMs));

  const ReadingInstants before_gap = FindReading(zone, AddMilliseconds(row.gap_start, -1));
  EXPECT_FALSE(before_gap.skipped);
  EXPECT_EQ(before_gap.first_ms, row.forward_change_utc - 1);
  EXPECT_EQ(before_gap.last_ms, before_gap.first_ms);

  const ReadingInstants repeated =
      FindReading(zone, AddMilliseconds(row.repeat_start, 30 * kMinuteMs));
  EXPECT_FALSE(repeated.skipped);
  EXPECT_EQ(repeated.first_ms, row.backward_change_utc - 30 * kMinuteMs);
  EXPECT_EQ(repeated.last_ms, row.backward_change_utc + 30 * kMinuteMs);
}

void CheckPlans(const ZoneRules& zone, const ZoneRow& row) {
  // A beginning inside the gap never comes: the next one, a world day
  // (57 min 36 s) on, does. The wait is an hour shorter than the readings say.
  {
    const LocalDateTime target = AddMilliseconds(row.gap_start, 30 * kMinuteMs);
    const WorldSecondRuns runs = SecondShownAt(target);
    const LocalDateTime from = AddMilliseconds(row.gap_start, -20 * kMinuteMs);
    const auto on_the_wall = NextWorldBeginning(from, runs);
    ASSERT_TRUE(on_the_wall);
    ASSERT_TRUE(FindReading(zone, *on_the_wall).skipped) << ToText(*on_the_wall);
    const PlanResult plan = PlanNextBeginning(from, FirstInstant(zone, from), runs, zone);
    ASSERT_TRUE(plan.beginning) << plan.error;
    EXPECT_EQ(plan.beginning->at, AddMilliseconds(*on_the_wall, 3'456'000));
    EXPECT_EQ(plan.beginning->wait_ms, Utc(plan.beginning->at) - Utc(from) - kHourMs);
    EXPECT_EQ(plan.beginning->at_utc_ms, FirstInstant(zone, plan.beginning->at));
  }
  // Shown twice: from before the repeated hour, its first showing; from the
  // second showing of an earlier reading, the second showing.
  {
    const LocalDateTime target = AddMilliseconds(row.repeat_start, 40 * kMinuteMs);
    const WorldSecondRuns runs = SecondShownAt(target);
    const auto at = NextWorldBeginning(AddMilliseconds(target, -2000), runs);
    ASSERT_TRUE(at);
    const LocalDateTime from = AddMilliseconds(row.repeat_start, 10 * kMinuteMs);
    const int64_t first_showing = row.backward_change_utc - 50 * kMinuteMs;
    const PlanResult first = PlanNextBeginning(from, first_showing, runs, zone);
    ASSERT_TRUE(first.beginning) << first.error;
    EXPECT_EQ(first.beginning->at, *at);
    EXPECT_EQ(first.beginning->wait_ms, Utc(*at) - Utc(from));
    const PlanResult second = PlanNextBeginning(from, first_showing + kHourMs, runs, zone);
    ASSERT_TRUE(second.beginning) << second.error;
    EXPECT_EQ(second.beginning->at, *at);
    EXPECT_EQ(second.beginning->wait_ms, Utc(*at) - Utc(from));
    // From before the change to a beginning after the repeated hour: an hour more.
    // Within a world day of from, so that it is the first of its kind.
    const LocalDateTime later = AddMilliseconds(row.repeat_start, kHourMs + 5 * kMinuteMs);
    const WorldSecondRuns later_runs = SecondShownAt(later);
    const auto later_at = NextWorldBeginning(AddMilliseconds(later, -2000), later_runs);
    ASSERT_TRUE(later_at);
    const PlanResult across = PlanNextBeginning(from, first_showing, later_runs, zone);
    ASSERT_TRUE(across.beginning);
    EXPECT_EQ(across.beginning->at, *later_at);
    EXPECT_EQ(across.beginning->wait_ms, Utc(*later_at) - Utc(from) + kHourMs);
  }
}

TEST(PlanZones, FakeZone) {
  const ZoneRow row{"fake",
                    {2024, 3, 31, 2, 0, 0, 0},
                    Utc({2024, 3, 31, 1, 0, 0, 0}),
                    {2024, 10, 27, 2, 0, 0, 0},
                    Utc({2024, 10, 27, 1, 0, 0, 0})};
  const FakeZone zone(row.forward_change_utc, row.backward_change_utc);
  CheckReadings(zone, row);
  CheckPlans(zone, row);
}

class PlanInZone : public ::testing::TestWithParam<ZoneRow> {};

TEST_P(PlanInZone, ReadingsAndPlans) {
  testing::ScopedEnv scoped("TZ", GetParam().zone);
  const PosixZoneRules zone;
  // A tz database without the 2024 rules would make every check below meaningless.
  ASSERT_EQ(zone.WallClockAt(GetParam().forward_change_utc),
            AddMilliseconds(GetParam().gap_start, kHourMs));
  CheckReadings(zone, GetParam());
  CheckPlans(zone, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Zones, PlanInZone, ::testing::ValuesIn(kZones), [](const auto& info) {
  std::string name = info.param.zone;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
});

TEST(PlanZones, NoChangeWaitIsTheDifferenceOfTheReadings) {
  testing::ScopedEnv scoped("TZ", "UTC");
  const PosixZoneRules zone;
  const LocalDateTime from{2024, 5, 17, 13, 45, 30, 123};
  const PlanResult plan = PlanNextBeginning(from, Utc(from), kEveryWorldDay, zone);
  ASSERT_TRUE(plan.beginning);
  EXPECT_EQ(plan.beginning->at, (LocalDateTime{2024, 5, 17, 14, 24, 0, 0}));
  EXPECT_EQ(plan.beginning->wait_ms, 2'309'877);
  EXPECT_EQ(plan.beginning->world, (WorldTime{0, 0, 0, 16, 7, 1453, 3}));

  std::string why;
  const PlanResult gone = PlanNextBeginning(from, Utc(from), *WorldDateRuns(881, 1, 1, &why), zone);
  EXPECT_FALSE(gone.beginning);
  EXPECT_EQ(gone.error, "it has begun for the last time before then");
  const PlanResult late =
      PlanNextBeginning(from, Utc(from), *WorldDateRuns(300000, 1, 1, &why), zone);
  EXPECT_FALSE(late.beginning);
  EXPECT_EQ(late.error, "it begins only after the year 9999");
}

}  // namespace
}  // namespace horolune
