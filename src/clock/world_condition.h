// The world calendar run backward: given a local wall-clock reading and a
// condition on the world time, the reading at which the condition next begins.
//
// "Begins at t" means: the world time at t meets the condition and the world
// time at t - 1 ms does not (or, for the start of a day, month or year, is in
// another one). Everything is integer arithmetic on the world-second count
// k = N div 40 of world_time.h, k >= 0, and on the signed distance
// D = t - WorldEpoch in local milliseconds. After the epoch k = D div 40, so a
// world second k >= 1 begins at D = 40k. Before it the world runs backward,
// k = (-D) div 40: going forward in time the count falls, and second k begins
// when it is reached from k + 1, at D = -(40k + 39). The epoch's own second 0
// runs from D = -39 to D = 39 with no beginning at D = 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clock/world_time.h"

namespace horolune {

inline constexpr int64_t kWorldSecondsPerWorldDay = kWorldSecondsPerDay;     // 86,400
inline constexpr int64_t kWorldSecondsPerWeek = 8 * kWorldSecondsPerDay;     // 691,200
inline constexpr int64_t kWorldSecondsPerMonth = 30 * kWorldSecondsPerDay;   // 2,592,000
inline constexpr int64_t kWorldSecondsPerYear = 12 * kWorldSecondsPerMonth;  // 31,104,000
inline constexpr int32_t kWorldFirstYear = 881;
// The latest world year a condition may name: its first second, times 40 ms,
// stays far inside 64 bits (about 1.24e18 ms, 2^60.1, for this year).
inline constexpr int32_t kWorldLastYear = 999'999'999;

// A condition as the world seconds at which it holds: runs of `length`
// seconds, the first starting at world second `first`, then one every
// `period` seconds; or that one run only when `period` is 0. Each run is one
// occurrence: a run as long as its period (every day, month, year) still
// begins anew at each of its starts.
struct WorldSecondRuns {
  int64_t first = 0;   // 0 .. kWorldLastYear's last second
  int64_t length = 1;  // 1 .. period (or any, for a single run)
  int64_t period = 0;  // 0, or 1 .. kWorldSecondsPerYear

  friend constexpr bool operator==(const WorldSecondRuns&, const WorldSecondRuns&) = default;
};

namespace world_runs_detail {

constexpr int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a / b - (a % b < 0 ? 1 : 0);
}
constexpr int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  return -FloorDiv(-a, b);
}
// The smallest first + j * period >= k_min, j >= 0.
constexpr std::optional<int64_t> NextOf(int64_t first, int64_t period, int64_t k_min) {
  if (first >= k_min) return first;
  if (period == 0) return std::nullopt;
  return first + CeilDiv(k_min - first, period) * period;
}
// The largest first + j * period <= k_max, j >= 0.
constexpr std::optional<int64_t> PreviousOf(int64_t first, int64_t period, int64_t k_max) {
  if (first > k_max) return std::nullopt;
  if (period == 0) return first;
  return first + FloorDiv(k_max - first, period) * period;
}

}  // namespace world_runs_detail

// World seconds (k >= 0) at which a run starts or ends (its last second).
constexpr std::optional<int64_t> NextRunStart(const WorldSecondRuns& r, int64_t k_min) {
  return world_runs_detail::NextOf(r.first, r.period, k_min);
}
constexpr std::optional<int64_t> PreviousRunStart(const WorldSecondRuns& r, int64_t k_max) {
  return world_runs_detail::PreviousOf(r.first, r.period, k_max);
}
constexpr std::optional<int64_t> NextRunEnd(const WorldSecondRuns& r, int64_t k_min) {
  return world_runs_detail::NextOf(r.first + r.length - 1, r.period, k_min);
}
constexpr std::optional<int64_t> PreviousRunEnd(const WorldSecondRuns& r, int64_t k_max) {
  return world_runs_detail::PreviousOf(r.first + r.length - 1, r.period, k_max);
}

// D of the beginning of world second k (>= 0) going forward in time: after
// the epoch (forward, k >= 1) or before it (backward, where k is reached from
// k + 1; the last second of a run is where the run begins).
constexpr int64_t ForwardSecondStart(int64_t k) { return k * kLocalMsPerWorldSecond; }
constexpr int64_t BackwardSecondStart(int64_t k) {
  return -(k * kLocalMsPerWorldSecond + kLocalMsPerWorldSecond - 1);
}

// The smallest D > from_d (local ms from the epoch) at which one of r's runs
// begins; nullopt when none does (a single run already begun).
constexpr std::optional<int64_t> NextBeginningFromEpoch(int64_t from_d, const WorldSecondRuns& r) {
  const int64_t k0 = (from_d < 0 ? -from_d : from_d) / kLocalMsPerWorldSecond;
  if (from_d < 0) {
    // Backward beginnings still ahead lie at seconds below k0: the latest run end there.
    if (k0 >= 1) {
      if (const auto k = PreviousRunEnd(r, k0 - 1)) return BackwardSecondStart(*k);
    }
    // Then past the epoch; second 0 does not begin there.
    if (const auto k = NextRunStart(r, 1)) return ForwardSecondStart(*k);
    return std::nullopt;
  }
  if (const auto k = NextRunStart(r, k0 + 1)) return ForwardSecondStart(*k);
  return std::nullopt;
}

// The largest D <= at_d at which one of r's runs begins: when the occurrence
// in progress at at_d began.
constexpr std::optional<int64_t> LastBeginningFromEpoch(int64_t at_d, const WorldSecondRuns& r) {
  const int64_t k0 = (at_d < 0 ? -at_d : at_d) / kLocalMsPerWorldSecond;
  if (at_d >= 0) {
    if (const auto k = PreviousRunStart(r, k0); k && *k >= 1) return ForwardSecondStart(*k);
    // A run starting at second 0 began before the epoch, as does any run
    // that ends before the forward run starts.
    if (const auto k = NextRunEnd(r, 0)) return BackwardSecondStart(*k);
    return std::nullopt;
  }
  // Backward beginnings at or before at_d lie at seconds k0 and above.
  if (const auto k = NextRunEnd(r, k0)) return BackwardSecondStart(*k);
  return std::nullopt;
}

// The conditions. Each checks its fields and gives the runs, or nullopt with
// *why set to the reason the condition can never begin.

// A world time of day: hour 0..23, minute 0..59, second 0..59, or second -1
// for the whole world minute (it begins at its first second going forward,
// at its last going backward).
std::optional<WorldSecondRuns> WorldTimeOfDayRuns(int32_t hour, int32_t minute, int32_t second,
                                                  std::string* why);
// The start of a world day of one element: weekday 0..7.
std::optional<WorldSecondRuns> WorldWeekdayRuns(int32_t weekday, std::string* why);
// The start of the world date year-month-day: year kWorldFirstYear ..
// kWorldLastYear, month 1..12, day 1..30.
std::optional<WorldSecondRuns> WorldDateRuns(int32_t year, int32_t month, int32_t day,
                                             std::string* why);
// The start of each world day, month, year.
inline constexpr WorldSecondRuns kEveryWorldDay{0, kWorldSecondsPerWorldDay,
                                                kWorldSecondsPerWorldDay};
inline constexpr WorldSecondRuns kEveryWorldMonth{0, kWorldSecondsPerMonth, kWorldSecondsPerMonth};
inline constexpr WorldSecondRuns kEveryWorldYear{0, kWorldSecondsPerYear, kWorldSecondsPerYear};

// The condition texts, as a player types them. Each gives the runs, or
// nullopt with *why set to what is wrong.
// "HH:MM" or "HH:MM:SS" (the hour may have one digit).
std::optional<WorldSecondRuns> ParseWorldTimeOfDay(std::string_view text, std::string* why);
// "YYYY-MM-DD": the year in 3 to 9 digits, month and day in 1 or 2.
std::optional<WorldSecondRuns> ParseWorldDate(std::string_view text, std::string* why);
// An element: its name as the clock shows it ("火" .. "闇"), its index 0..7,
// or its English word (fire, earth, water, wind, ice, lightning, light, dark;
// any case). The weekday, or nullopt.
std::optional<int32_t> ParseElement(std::string_view text);
// The English word of weekday 0..7 ("fire" .. "dark"); "err" otherwise.
std::string_view ElementWord(int32_t weekday);

}  // namespace horolune
