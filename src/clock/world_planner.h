// When, on the local clock, a condition on the world time next begins, and
// the world days in a row as a calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/world_condition.h"
#include "clock/world_time.h"
#include "clock/zone_rules.h"

namespace horolune {

// The latest reading a plan may answer with: the readings the tool reads and
// prints are years 0001..9999.
inline constexpr LocalDateTime kLatestPlannedReading{9999, 12, 31, 23, 59, 59, 999};

// On the wall clock alone, as if no zone change ever came: the earliest reading
// after `from` at which one of r's runs begins, or the latest at or before `at`.
// nullopt when there is none (a single run already begun, or not yet).
std::optional<LocalDateTime> NextWorldBeginning(const LocalDateTime& from,
                                                const WorldSecondRuns& r);
std::optional<LocalDateTime> LastWorldBeginning(const LocalDateTime& at, const WorldSecondRuns& r);

struct PlannedBeginning {
  LocalDateTime at;   // the reading at which the condition begins
  int64_t at_utc_ms;  // the instant the clock shows it (its first showing)
  int64_t wait_ms;    // real milliseconds from the from instant to it, > 0
  WorldTime world;    // the world time at that reading
};

struct PlanResult {
  std::optional<PlannedBeginning> beginning;
  std::string error;  // why there is none, when there is none
};

// The next beginning as the clock will show it. from_utc_ms is the real
// instant of `from` (for a repeated reading, the showing one is in). A
// beginning at a reading a forward change skips never comes: the plan goes on
// to the condition's first beginning from the end of the gap. A reading
// shown twice counts at its first showing, or at its second when `from` lies
// between the two.
PlanResult PlanNextBeginning(const LocalDateTime& from, int64_t from_utc_ms,
                             const WorldSecondRuns& r, const ZoneRules& zone);

// One world day as the clock shows it: from the reading at which it begins
// to the one at which the next begins (exclusive).
struct WorldDayRow {
  LocalDateTime start;
  LocalDateTime end;
  WorldTime world;  // the day's Year, Month, Day and Weekday; time fields 0
};

// The world day in progress at `from` and the count - 1 (count >= 1) that
// follow, or an empty list with *error set when they run past
// kLatestPlannedReading. Before the epoch a day begins at its last world
// second; the day of the epoch, reached from both sides, spans two Earth
// spans of a day (1 h 55 min 12 s less 1 ms).
std::vector<WorldDayRow> WorldDays(const LocalDateTime& from, int32_t count, std::string* error);

}  // namespace horolune
