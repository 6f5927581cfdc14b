/*
 * Finds the local readings at which world conditions begin, by turning a reading into a signed
 * distance from the epoch, searching there in integers and turning the result back.
 * PlanNextBeginning also checks each candidate against the zone's rules and searches on past
 * skipped ones. WorldDays chains searches, each day's end being the next one's start.
 */
#include "clock/world_planner.h"

#include "clock/local_clock.h"

namespace horolune {
namespace {

// Keeps the sign, unlike MillisecondsFromEpoch: the search treats times before the epoch
// differently.
int64_t FromEpoch(const LocalDateTime& t) {
  return WallClockMilliseconds(t) - WallClockMilliseconds(WorldEpoch);
}

LocalDateTime AtFromEpoch(int64_t d) { return AddMilliseconds(WorldEpoch, d); }

bool PastLatest(int64_t d) { return d > FromEpoch(kLatestPlannedReading); }

// Forward zone changes between two beginnings; far more than any zone has in
// the span of a plan that stays inside the year 9999.
constexpr int kMostGapsInARow = 64;

}  // namespace

std::optional<LocalDateTime> NextWorldBeginning(const LocalDateTime& from,
                                                const WorldSecondRuns& r) {
  const auto d = NextBeginningFromEpoch(FromEpoch(from), r);
  if (!d || PastLatest(*d)) return std::nullopt;
  return AtFromEpoch(*d);
}

std::optional<LocalDateTime> LastWorldBeginning(const LocalDateTime& at, const WorldSecondRuns& r) {
  const auto d = LastBeginningFromEpoch(FromEpoch(at), r);
  if (!d) return std::nullopt;
  return AtFromEpoch(*d);
}

PlanResult PlanNextBeginning(const LocalDateTime& from, int64_t from_utc_ms,
                             const WorldSecondRuns& r, const ZoneRules& zone) {
  PlanResult result;
  LocalDateTime after = from;
  for (int gap = 0; gap <= kMostGapsInARow; ++gap) {
    const auto d = NextBeginningFromEpoch(FromEpoch(after), r);
    // Only a single run can end here; a repeating one always has a later beginning.
    if (!d) {
      result.error = gap == 0 ? "it has begun for the last time before then"
                              : "it begins for the last time in a gap a daylight-saving "
                                "change skips";
      return result;
    }
    if (PastLatest(*d)) {
      result.error = "it begins only after the year 9999";
      return result;
    }
    const LocalDateTime at = AtFromEpoch(*d);
    const ReadingInstants instants = FindReading(zone, at);
    // The search is strictly after its start, so resuming 1 ms before gap_end lets a beginning at
    // gap_end itself count.
    if (instants.skipped) {
      // The first beginning at or after the gap's end.
      after = AddMilliseconds(instants.gap_end, -1);
      continue;
    }
    // With showings at 1,000 and 5,000 and from_utc_ms 2,000, the first has passed, so the second
    // is taken and the wait is 3,000.
    const int64_t at_ms = instants.first_ms > from_utc_ms ? instants.first_ms : instants.last_ms;
    result.beginning = PlannedBeginning{at, at_ms, at_ms - from_utc_ms, WorldTimeAt(at)};
    return result;
  }
  result.error = "the zone's rules skip every beginning";
  return result;
}

std::vector<WorldDayRow> WorldDays(const LocalDateTime& from, int32_t count, std::string* error) {
  std::vector<WorldDayRow> rows;
  // Every reading from year 1 on lies in some world day, so both exist.
  int64_t start = *LastBeginningFromEpoch(FromEpoch(from), kEveryWorldDay);
  for (int32_t i = 0; i < count; ++i) {
    // From the epoch day's start at -3,455,999 this gives 3,456,000, passing over the epoch
    // itself.
    const int64_t end = *NextBeginningFromEpoch(start, kEveryWorldDay);
    if (PastLatest(end)) {
      *error = "the world days run past the year 9999";
      return {};
    }
    WorldDayRow row{AtFromEpoch(start), AtFromEpoch(end), WorldTimeAt(AtFromEpoch(start))};
    // Before the epoch a day begins at 23:59:59, after it at 00:00:00; clearing the time makes
    // such rows alike.
    row.world.Hour = row.world.Minute = row.world.Second = 0;
    rows.push_back(row);
    start = end;
  }
  return rows;
}

}  // namespace horolune
