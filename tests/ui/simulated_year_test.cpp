// A year of the clock on the fake platform: the local wall clock of a zone with
// daylight saving walks through a whole year in big steps, with dense stretches
// across both switches and every month's and the year's end; the window ticks,
// is minimized and restored, and switches skins. At sampled ticks the world
// time drawn must agree with a computation of its own here, and the heap must
// stay flat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "clock/date_text.h"
#include "support/heap_watch.h"
#include "support/scoped_env.h"
#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

// Days from 2001-10-21 (the world epoch's local date) to y-m-d, counted by
// whole years and months rather than by a closed formula.
int64_t DaysSinceEpochDate(int y, int m, int d) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto leap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
  const auto day_of_year = [&](int year, int month, int day) {
    int64_t n = day - 1;
    for (int i = 1; i < month; ++i) n += kMonthDays[i - 1] + (i == 2 && leap(year) ? 1 : 0);
    return n;
  };
  int64_t days = -day_of_year(2001, 10, 21);
  for (int year = 2001; year < y; ++year) days += leap(year) ? 366 : 365;
  return days + day_of_year(y, m, d);
}

// The world time of a local wall-clock reading: 25 world milliseconds to one
// local one from the epoch; 60 s, 60 min, 24 h, 30-day months, 12-month years
// from 881, an eight-day week.
WorldTime ExpectedWorld(const LocalDateTime& t) {
  const int64_t local_ms =
      ((DaysSinceEpochDate(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000 +
      t.second * 1000 + t.millisecond;
  const int64_t s = local_ms * 25 / 1000;  // positive for every reading used here
  const int64_t days = s / 86400;
  WorldTime w;
  w.Second = static_cast<int32_t>(s % 60);
  w.Minute = static_cast<int32_t>(s / 60 % 60);
  w.Hour = static_cast<int32_t>(s / 3600 % 24);
  w.Day = static_cast<int32_t>(days % 30 + 1);
  w.Month = static_cast<int32_t>(days / 30 % 12 + 1);
  w.Year = static_cast<int32_t>(881 + days / 360);
  w.Weekday = static_cast<int32_t>(days % 8);
  return w;
}

// The local wall-clock reading of a UTC instant in milliseconds, in the zone
// TZ names.
LocalDateTime LocalReading(int64_t utc_ms) {
  const time_t seconds = static_cast<time_t>(utc_ms / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int32_t>(utc_ms % 1000)};
}

// The UTC instants of the walk: one every 37 min 1.234 s through 2026, and
// one every ten seconds through each step in which the zone switched or a
// local month (the year's last included) ended.
std::vector<int64_t> Walk() {
  const int64_t start = int64_t{1767225600} * 1000;                  // 2026-01-01 00:00:00 UTC
  const int64_t end = int64_t{1798761600} * 1000 + 3 * 3600 * 1000;  // past 2027-01-01
  std::vector<int64_t> walk;
  int last_month = LocalReading(start).month;
  int last_offset = -1;
  for (int64_t t = start; t < end; t += 37 * 60000 + 1234) {
    const time_t seconds = static_cast<time_t>(t / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    const int offset = static_cast<int>(tm.tm_gmtoff);
    const LocalDateTime local = LocalReading(t);
    if ((last_offset != -1 && offset != last_offset) || local.month != last_month) {
      // Somewhere in the last step the zone switched or a month ended: walk
      // that step again second by second.
      for (int64_t u = t - 37 * 60000; u < t; u += 10007) walk.push_back(u);
    }
    last_offset = offset;
    last_month = local.month;
    walk.push_back(t);
  }
  return walk;
}

class SimulatedYear : public ::testing::Test {
 protected:
  // A zone with both switches; each test runs in its own process under ctest.
  ScopedEnv tz_{"TZ", "Europe/London"};
};

TEST_F(SimulatedYear, TheWorldTimeDrawnAgreesAllYearAndTheHeapStaysFlat) {
  ClockHarness h;
  FakePlatform& p = h.platform;
  h.WriteStandardConfig(0, 0, 2, 0);
  h.Start();
  const std::vector<int64_t> walk = Walk();
  ASSERT_GT(walk.size(), 14000u);

  int skin = 0;
  int checked = 0;
  int titles = 0;
  int switches = 0;
  int backwards = 0;  // ticks whose wall clock stood before the last one's
  size_t heap_after_warm_up = 0;
  LocalDateTime previous;
  for (size_t i = 0; i < walk.size(); ++i) {
    const LocalDateTime local = LocalReading(walk[i]);
    if (i > 0 && WallClockMilliseconds(local) < WallClockMilliseconds(previous)) ++backwards;
    previous = local;
    const WorldTime want = ExpectedWorld(local);
    h.clock.Set(local);

    if (i % 1500 == 750) {
      // Minimized, the title carries the world date and time.
      h.form->pmMinimizeClick();
      h.form->TimerTimer();
      ASSERT_EQ(p.title(), TitleText(want)) << "step " << i;
      p.Restore();
      ++titles;
    }
    if (i % 2000 == 1999) {
      skin = 1 - skin;
      h.form->SkinMenuClick(skin);
      ++switches;
    }
    h.form->TimerTimer();
    p.ClearLog();

    if (i % 5 == 0 || i + 1 == walk.size()) {
      ASSERT_EQ(h.form->World(), want) << "step " << i;
      const int digits[6] = {want.Hour / 10,   want.Hour % 10,   want.Minute / 10,
                             want.Minute % 10, want.Second / 10, want.Second % 10};
      for (int cell = 0; cell < 6; ++cell) {
        ASSERT_EQ(h.DigitShown(cell, skin), digits[cell]) << "step " << i << " cell " << cell;
      }
      const int64_t seconds = want.Hour * 3600 + want.Minute * 60 + want.Second;
      ASSERT_EQ(h.GaugeShown(skin), (seconds * kGaugeSize.width + 59) / 86400) << "step " << i;
      ++checked;
    }
    if (i == 3000) heap_after_warm_up = CurrentHeapBytes();
  }
  // Everything allocated after the warm-up has been given back, but for
  // small change.
  EXPECT_LT(CurrentHeapBytes(), heap_after_warm_up + 64 * 1024);
  EXPECT_GT(checked, 2800);
  EXPECT_GE(titles, 9);
  EXPECT_GE(switches, 7);
  EXPECT_GE(backwards, 1) << "the autumn switch sets the wall clock back";
  EXPECT_EQ(h.form->Regions().LiveCount(), 1u) << "only the window's shape is alive";
}

}  // namespace
}  // namespace horolune::testing
