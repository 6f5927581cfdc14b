// The zone's rules through the Windows API against the core's reading of
// them: every instant's reading is found again at that instant, and a reading
// that the zone's forward change skips is found skipped, with the change.
// Meaningful in any zone; under Wine the host's (TZ=Europe/Berlin
// wine test_win32.exe --gtest_filter='WinZoneRules*' tries one with changes).
#include <gtest/gtest.h>

#include <vector>

#include "clock/local_clock.h"
#include "clock/zone_rules.h"
#include "platform/win32/win_zone_rules.h"

namespace horolune::win32 {
namespace {

constexpr int64_t kHourMs = 3'600'000;

int64_t OffsetAt(const ZoneRules& zone, int64_t utc_ms) {
  return WallClockMilliseconds(zone.WallClockAt(utc_ms)) - utc_ms;
}

TEST(WinZoneRules, EveryReadingOf2024IsFoundAtItsInstant) {
  const WinZoneRules zone;
  const int64_t start = WallClockMilliseconds({2024, 1, 1, 0, 0, 0, 0});
  const int64_t end = WallClockMilliseconds({2025, 1, 1, 0, 0, 0, 0});
  std::vector<int64_t> changes;  // the first instant of each new offset
  int64_t offset = OffsetAt(zone, start);
  for (int64_t at = start; at < end; at += 3 * kHourMs) {
    const LocalDateTime reading = zone.WallClockAt(at + 123);
    EXPECT_EQ(reading.millisecond, 123);
    const ReadingInstants found = FindReading(zone, reading);
    EXPECT_FALSE(found.skipped);
    EXPECT_TRUE(found.first_ms == at + 123 || found.last_ms == at + 123) << at;
    if (const int64_t now = OffsetAt(zone, at); now != offset) {
      // The change lies within the last three hours: find its millisecond.
      int64_t lo = at - 3 * kHourMs;
      int64_t hi = at;
      while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (OffsetAt(zone, mid) == offset ? lo : hi) = mid;
      }
      if (now > offset) changes.push_back(hi);
      offset = now;
    }
  }
  // A zone with daylight saving goes forward once a year.
  DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
  TIME_ZONE_INFORMATION rules{};
  GetDynamicTimeZoneInformation(&dynamic);
  if (GetTimeZoneInformationForYear(2024, &dynamic, &rules) && rules.DaylightDate.wMonth != 0) {
    EXPECT_EQ(changes.size(), 1u);
  }
  for (const int64_t change : changes) {
    // A reading in the middle of the gap: the wall clock shows the one a
    // second before the change, then jumps on by 1 s + gap.
    const int64_t gap = OffsetAt(zone, change) - OffsetAt(zone, change - 1000);
    const LocalDateTime in_gap = AddMilliseconds(zone.WallClockAt(change - 1000), 1000 + gap / 2);
    const ReadingInstants found = FindReading(zone, in_gap);
    EXPECT_TRUE(found.skipped);
    EXPECT_EQ(found.first_ms, change);
    EXPECT_EQ(found.gap_end, zone.WallClockAt(change));
  }
}

TEST(WinZoneRules, NowAgreesWithTheLocalClock) {
  const WinZoneRules zone;
  SYSTEMTIME local;
  const int64_t before = UtcMillisecondsNow();
  GetLocalTime(&local);
  const int64_t after = UtcMillisecondsNow();
  const LocalDateTime reading{local.wYear,   local.wMonth,  local.wDay,         local.wHour,
                              local.wMinute, local.wSecond, local.wMilliseconds};
  const int64_t instant = FindReading(zone, reading).first_ms;
  // GetLocalTime ticks coarser than the precise clock.
  EXPECT_GE(instant, before - 100);
  EXPECT_LE(instant, after + 100);
}

}  // namespace
}  // namespace horolune::win32
