#include "clock/zone_rules.h"

#include <algorithm>

namespace horolune {
namespace {

constexpr int64_t kDayMs = 86'400'000;

// The zone's offset from UTC at an instant, in milliseconds (wall minus UTC).
int64_t OffsetAt(const ZoneRules& zone, int64_t utc_ms) {
  return WallClockMilliseconds(zone.WallClockAt(utc_ms)) - utc_ms;
}

}  // namespace

ReadingInstants FindReading(const ZoneRules& zone, const LocalDateTime& t) {
  const int64_t wall = WallClockMilliseconds(t);
  const int64_t near = zone.InstantNear(t);
  // The offsets in force a day either side cover every instant the reading
  // can stand for, a change included.
  const int64_t before = OffsetAt(zone, near - kDayMs);
  const int64_t after = OffsetAt(zone, near + kDayMs);
  const int64_t offsets[] = {before, OffsetAt(zone, near), after};
  ReadingInstants found;
  bool any = false;
  for (const int64_t offset : offsets) {
    const int64_t instant = wall - offset;
    if (OffsetAt(zone, instant) != offset) continue;  // the reading is not shown with this offset
    found.first_ms = any ? std::min(found.first_ms, instant) : instant;
    found.last_ms = any ? std::max(found.last_ms, instant) : instant;
    any = true;
  }
  if (any) return found;
  // Skipped: the clock went forward from `before` to a larger `after` at an
  // instant in (wall - after, wall - before]. Find it by halving: this probes
  // the zone rules (about 25 times for a change of a few hours), not the world.
  int64_t lo = wall - after;   // the old offset still holds here
  int64_t hi = wall - before;  // the new one holds here
  if (hi <= lo) {
    // Rules that disagree with themselves: take the platform's own answer.
    found.first_ms = found.last_ms = near;
    return found;
  }
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    (OffsetAt(zone, mid) == before ? lo : hi) = mid;
  }
  found.first_ms = found.last_ms = hi;
  found.skipped = true;
  found.gap_end = zone.WallClockAt(hi);
  return found;
}

}  // namespace horolune
