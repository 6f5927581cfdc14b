// The local time zone's rules, as far as the planner needs them: which real
// instant a wall-clock reading is. The world follows the wall clock, so a
// plan's answers are readings; only the real wait until one of them, and
// times given in UTC, go through these rules.
#pragma once

#include <cstdint>

#include "clock/world_time.h"

namespace horolune {

// Instants are milliseconds since 1970-01-01 00:00:00 UTC.
class ZoneRules {
 public:
  virtual ~ZoneRules() = default;
  // The wall-clock reading at an instant (to the millisecond).
  virtual LocalDateTime WallClockAt(int64_t utc_ms) const = 0;
  // An instant at which the wall clock shows t, or one within a few hours of
  // where it would: exact for a reading shown once; for one a change skips or
  // repeats, whichever neighbour the platform picks. ReadingInstants sorts
  // those cases out.
  virtual int64_t InstantNear(const LocalDateTime& t) const = 0;
};

// When the wall clock shows one reading.
struct ReadingInstants {
  // Shown once: first == last. Repeated by a backward change: its first and
  // its second showing. Skipped by a forward change (never shown): both are
  // the instant of the change, and gap_end the reading shown from then on.
  int64_t first_ms = 0;
  int64_t last_ms = 0;
  bool skipped = false;
  LocalDateTime gap_end;
};

// Assumes at most one change of the zone's offset within a day of t, as in
// every zone of the tz database since offsets became whole minutes.
ReadingInstants FindReading(const ZoneRules& zone, const LocalDateTime& t);

// The instant a reading stands for: its first showing; for a skipped one, the
// change that skips it.
inline int64_t FirstInstant(const ZoneRules& zone, const LocalDateTime& t) {
  return FindReading(zone, t).first_ms;
}

}  // namespace horolune
