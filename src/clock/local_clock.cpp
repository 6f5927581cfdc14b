/*
 * Turns the reading into one count of milliseconds, adds the offset there and divides the sum back
 * into fields, so carries across days, months and years need no cases of their own.
 */
#include "clock/local_clock.h"

namespace horolune {
namespace {

// Inverse of DaysFromCivil: days since 1970-01-01 to y-m-d.
constexpr void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  // Counts from 0000-03-01 instead, so a leap day comes last in its year: z = 0 gives doy 306 and
  // mp 10, hence January 1.
  z += 719'468;
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t doe = z - era * 146'097;                                        // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                  // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                       // [0, 11]
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  // Plain division rounds toward zero; a total of -1 ms must give day -1, leaving 86399999
  // (23:59:59.999).
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms) {
  const int64_t total = WallClockMilliseconds(t) + ms;
  const int64_t days = FloorDiv(total, 86'400'000);
  int64_t rest = total - days * 86'400'000;  // [0, 86399999]
  LocalDateTime r;
  CivilFromDays(days, r.year, r.month, r.day);
  r.millisecond = static_cast<int32_t>(rest % 1000);
  rest /= 1000;
  r.second = static_cast<int32_t>(rest % 60);
  rest /= 60;
  r.minute = static_cast<int32_t>(rest % 60);
  r.hour = static_cast<int32_t>(rest / 60);
  return r;
}

}  // namespace horolune
